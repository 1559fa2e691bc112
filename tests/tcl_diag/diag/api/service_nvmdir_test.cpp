// A Morvik port's iSCSI and FCoE boot blocks are read and written where the
// adapter's NVRAM directory lists them, on either port.
#include "NvmDirEdit.h"
#include "ServiceTestUtil.h"
#include "VtmapiApi.h"
#include "VtmapiFcoeCfg.h"

#include <cstring>
#include <vector>

using namespace vtdm_test;

namespace {

constexpr uint32_t kIscsi = 0xC0000000, kIscsi2 = 0x50000000;  // I_B_CFG, I_B_CFG2
constexpr uint32_t kFcoe = 0x10000001, kFcoe2 = 0x30000001;    // FEB_CFG, FEB_CFG2

std::string Nvram(const std::string& root, const char* ifname) { return NvramBytes(root, ifname, 0, 0x20000); }

std::vector<uint32_t> Pattern(size_t bytes, uint32_t seed) {
  std::vector<uint32_t> w(bytes / 4);
  for (size_t i = 0; i < w.size(); ++i) w[i] = seed * static_cast<uint32_t>(i + 1);
  return w;
}

std::string AsBytes(const std::vector<uint32_t>& w) { return std::string(reinterpret_cast<const char*>(w.data()), w.size() * 4); }

}  // namespace

TEST(ServiceNvmDirectory, BootBlocksFollowTheDirectory) {
  ServiceHost host("demo");
  // eth3 is the first port of the demo Morvik adapter, eth4 the second.
  struct Case {
    const char* ifname;
    uint32_t iscsiType, fcoeType, otherIscsi, otherFcoe;
  };
  const Case cases[] = {{"eth3", kIscsi, kFcoe, kIscsi2, kFcoe2}, {"eth4", kIscsi2, kFcoe2, kIscsi, kFcoe}};
  uint32_t moved = 0x40000;
  for (const Case& c : cases) {
    std::string img = Nvram(host.root(), c.ifname);
    const uint32_t iscsiAt = moved, fcoeAt = moved + 0x1000;
    moved += 0x4000;
    const uint32_t oldIscsi = NvmStartOf(img, c.iscsiType), oldFcoe = NvmStartOf(img, c.fcoeType);
    MoveNvmImage(&img, c.iscsiType, iscsiAt);
    MoveNvmImage(&img, c.fcoeType, fcoeAt);
    PatchNvram(host.root(), c.ifname, 0, img);
    const std::string others = NvramBytes(host.root(), c.ifname, NvmStartOf(img, c.otherIscsi), 2048) +
                               NvramBytes(host.root(), c.ifname, NvmStartOf(img, c.otherFcoe), 1024);

    const std::vector<uint32_t> iscsi = Pattern(2048, 0x01030507), fcoe = Pattern(1024, 0x0B0D1113);
    ASSERT_EQ(0u, VtmapiSetIscsiCfg(HandleOf(c.ifname), iscsi.data(), 2048)) << c.ifname;
    ASSERT_EQ(0u, VtmapiSetFcoeCfg(HandleOf(c.ifname), const_cast<uint32_t*>(fcoe.data()), 1024)) << c.ifname;
    EXPECT_EQ(AsBytes(iscsi), NvramBytes(host.root(), c.ifname, iscsiAt, 2048)) << c.ifname;
    EXPECT_EQ(AsBytes(fcoe), NvramBytes(host.root(), c.ifname, fcoeAt, 1024)) << c.ifname;
    EXPECT_EQ(std::string(2048, '\0'), NvramBytes(host.root(), c.ifname, oldIscsi, 2048)) << c.ifname;
    EXPECT_EQ(std::string(1024, '\0'), NvramBytes(host.root(), c.ifname, oldFcoe, 1024)) << c.ifname;
    EXPECT_EQ(others, NvramBytes(host.root(), c.ifname, NvmStartOf(img, c.otherIscsi), 2048) +
                          NvramBytes(host.root(), c.ifname, NvmStartOf(img, c.otherFcoe), 1024))
        << c.ifname << ": the other port's blocks";
    std::vector<uint32_t> back(512);
    uint32_t len = 2048;
    ASSERT_EQ(0u, VtmapiGetIscsiCfg(HandleOf(c.ifname), back.data(), &len));
    EXPECT_EQ(iscsi, back) << c.ifname;
  }
}

TEST(ServiceNvmDirectory, BootBlocksTheDirectoryDoesNotListAreRefused) {
  ServiceHost host("demo");
  std::string img = Nvram(host.root(), "eth3");
  RetypeNvmImage(&img, kIscsi, 0x10000000);  // now RBX
  RetypeNvmImage(&img, kFcoe, 0xC0800003);   // now BDN
  PatchNvram(host.root(), "eth3", 0, img);
  const std::vector<uint32_t> iscsi = Pattern(2048, 7), fcoe = Pattern(1024, 9);
  uint32_t len = 2048;
  std::vector<uint32_t> buf(512);
  EXPECT_EQ(247u, VtmapiGetIscsiCfg(HandleOf("eth3"), buf.data(), &len));
  EXPECT_EQ(247u, VtmapiSetIscsiCfg(HandleOf("eth3"), iscsi.data(), 2048));
  len = 1024;
  EXPECT_EQ(247u, VtmapiGetFcoeCfg(HandleOf("eth3"), reinterpret_cast<uint8_t*>(buf.data()), &len));
  EXPECT_EQ(247u, VtmapiSetFcoeCfg(HandleOf("eth3"), const_cast<uint32_t*>(fcoe.data()), 1024));
  EXPECT_EQ(img, Nvram(host.root(), "eth3")) << "nothing written";
}

TEST(ServiceNvmDirectory, SecondGenerationIscsiBlockFollowsItsDirectory) {
  ServiceHost host("demo");
  // eth1 is the first function of the demo second-generation adapter: its
  // block is ISB_CFG (type 0xC0000000 of the second generation's directory).
  constexpr uint32_t kIsbCfg = 0xC0000000;
  std::string img = Nvram(host.root(), "eth1");
  const uint32_t oldAt = Zv2NvmStartOf(img, kIsbCfg);
  MoveZv2NvmImage(&img, kIsbCfg, 0x40000);
  PatchNvram(host.root(), "eth1", 0, img);
  const std::vector<uint32_t> block = Pattern(1024, 0x02040608);
  ASSERT_EQ(0u, VtmapiSetIscsiCfg(HandleOf("eth1"), block.data(), 1024));
  EXPECT_EQ(AsBytes(block), NvramBytes(host.root(), "eth1", 0x40000, 1024));
  EXPECT_EQ(std::string(1024, '\0'), NvramBytes(host.root(), "eth1", oldAt, 1024));
  std::vector<uint32_t> back(256);
  uint32_t len = 1024;
  ASSERT_EQ(0u, VtmapiGetIscsiCfg(HandleOf("eth1"), back.data(), &len));
  EXPECT_EQ(block, back);

  RetypeZv2NvmImage(&img, kIsbCfg, 0x70000000);  // now IPMI_CFG
  PatchNvram(host.root(), "eth1", 0, img);
  const std::string before = Nvram(host.root(), "eth1");
  len = 1024;
  EXPECT_EQ(247u, VtmapiGetIscsiCfg(HandleOf("eth1"), back.data(), &len));
  EXPECT_EQ(247u, VtmapiSetIscsiCfg(HandleOf("eth1"), block.data(), 1024));
  EXPECT_EQ(before, Nvram(host.root(), "eth1")) << "nothing written";
}
