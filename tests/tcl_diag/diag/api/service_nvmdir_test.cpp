// A Morvik port's iSCSI and FCoE boot blocks are read and written where the
// adapter's NVRAM directory lists them, on either port; a Zr4 adapter's
// iSCSI and FCoE boot images where the active copy of its directory lists
// them.
#include "NvmDirEdit.h"
#include "ServiceTestUtil.h"
#include "VtmapiApi.h"
#include "VtmapiFcoeCfg.h"

#include <cstring>
#include <fcntl.h>
#include <unistd.h>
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

// The simulated Zr4 adapter's NVRAM behind its secure access.
std::string SecureNvm(const std::string& root, const char* ifname, off_t at, size_t n) {
  std::string out(n, '\0');
  int fd = open((root + "/sim/" + ifname + "/bootcfg.bin").c_str(), O_RDONLY);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(static_cast<ssize_t>(n), pread(fd, &out[0], n, at));
  close(fd);
  return out;
}
void PatchSecureNvm(const std::string& root, const char* ifname, const std::string& bytes) {
  int fd = open((root + "/sim/" + ifname + "/bootcfg.bin").c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(static_cast<ssize_t>(bytes.size()), pwrite(fd, bytes.data(), bytes.size(), 0));
  close(fd);
}

constexpr uint32_t kZr4Copy0 = 0x2000, kZr4Copy1 = 0x3000;
constexpr uint32_t kZr4IscsiCfg = 29, kZr4FcoeCfg = 31;  // ISCSI_CFG, FCOE_CFG

// A Zr4 boot image through the C API: 0 or the failing status.
uint32_t SetZr4Image(const char* ifname, uint32_t type, std::vector<uint32_t>* image) {
  const uint32_t bytes = static_cast<uint32_t>(type == kZr4IscsiCfg ? 24580 : 8196);
  if (type == kZr4IscsiCfg) return VtmapiSetIscsiCfg(HandleOf(ifname), image->data(), bytes);
  return VtmapiSetFcoeCfg(HandleOf(ifname), image->data(), bytes);
}
uint32_t GetZr4Image(const char* ifname, uint32_t type, std::vector<uint32_t>* image) {
  uint32_t len = static_cast<uint32_t>(image->size() * 4);
  if (type == kZr4IscsiCfg) return VtmapiGetIscsiCfg(HandleOf(ifname), image->data(), &len);
  len = type == kZr4IscsiCfg ? 24580 : 8196;
  return VtmapiGetFcoeCfg(HandleOf(ifname), reinterpret_cast<uint8_t*>(image->data()), &len);
}

}  // namespace

TEST(ServiceNvmDirectory, Zr4BootImagesFollowTheActiveDirectoryCopy) {
  // eth5 and eth6 are functions of the demo Zr4 adapter. Copy 1 (sequence
  // 2) is the active copy while its check word holds; a copy whose check
  // word does not match is passed over for the other.
  struct Case {
    const char* ifname;
    uint32_t type, bytes;
    bool breakCopy1;
  };
  const Case cases[] = {{"eth5", kZr4IscsiCfg, 24580, false},
                        {"eth6", kZr4FcoeCfg, 8196, false},
                        {"eth5", kZr4IscsiCfg, 24580, true},
                        {"eth6", kZr4FcoeCfg, 8196, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ifname) + (c.breakCopy1 ? ", copy 1 broken" : ""));
    ServiceHost host("demo");
    std::string img = SecureNvm(host.root(), c.ifname, 0, 0x4000);
    const uint32_t oldAt = Zr4StartOf(img, kZr4Copy1, c.type);
    EXPECT_EQ(oldAt, Zr4StartOf(img, kZr4Copy0, c.type));
    const uint32_t copy0At = 0x110000, copy1At = 0x118000;
    MoveZr4Image(&img, kZr4Copy0, c.type, copy0At);
    MoveZr4Image(&img, kZr4Copy1, c.type, copy1At);
    if (c.breakCopy1) img.at(kZr4Copy1 + 12 + 20 * Zr4Word(img, kZr4Copy1 + 4)) ^= 0x01;
    PatchSecureNvm(host.root(), c.ifname, img);
    const uint32_t at = c.breakCopy1 ? copy0At : copy1At, notAt = c.breakCopy1 ? copy1At : copy0At;

    std::vector<uint32_t> image = Pattern((c.bytes + 3) / 4 * 4, 0x01020305 + c.type);
    ASSERT_EQ(0u, SetZr4Image(c.ifname, c.type, &image));
    const std::string want(reinterpret_cast<const char*>(image.data()), c.bytes);
    EXPECT_EQ(want, SecureNvm(host.root(), c.ifname, at, c.bytes));
    EXPECT_EQ(std::string(c.bytes, '\0'), SecureNvm(host.root(), c.ifname, oldAt, c.bytes));
    EXPECT_EQ(std::string(c.bytes, '\0'), SecureNvm(host.root(), c.ifname, notAt, c.bytes));
    std::vector<uint32_t> back(image.size(), 0);
    ASSERT_EQ(0u, GetZr4Image(c.ifname, c.type, &back));
    EXPECT_EQ(want, std::string(reinterpret_cast<const char*>(back.data()), c.bytes));
  }
}

TEST(ServiceNvmDirectory, Zr4BootImagesTheDirectoryDoesNotListAreRefused) {
  struct Case {
    const char* ifname;
    uint32_t type;
    bool bothCopiesBroken;  // no valid copy: the directory lists only itself
  };
  const Case cases[] = {{"eth5", kZr4IscsiCfg, false},
                        {"eth6", kZr4FcoeCfg, false},
                        {"eth5", kZr4IscsiCfg, true},
                        {"eth6", kZr4FcoeCfg, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ifname) + (c.bothCopiesBroken ? ", no valid copy" : ""));
    ServiceHost host("demo");
    std::string img = SecureNvm(host.root(), c.ifname, 0, 0x4000);
    if (c.bothCopiesBroken) {
      img.at(kZr4Copy0 + 12) ^= 0x40;
      img.at(kZr4Copy1 + 12) ^= 0x40;
    } else {
      RetypeZr4Image(&img, kZr4Copy0, c.type, 5);  // now RBX
      RetypeZr4Image(&img, kZr4Copy1, c.type, 5);
    }
    PatchSecureNvm(host.root(), c.ifname, img);
    const std::string before = SecureNvm(host.root(), c.ifname, 0, 0x120000);
    std::vector<uint32_t> image = Pattern(24580, 3);
    EXPECT_EQ(247u, SetZr4Image(c.ifname, c.type, &image));
    EXPECT_EQ(247u, GetZr4Image(c.ifname, c.type, &image));
    EXPECT_EQ(before, SecureNvm(host.root(), c.ifname, 0, 0x120000)) << "nothing written";
  }
}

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
    // The old places keep what they held (a sealed, empty block).
    const std::string oldBlocks =
        NvramBytes(host.root(), c.ifname, oldIscsi, 2048) + NvramBytes(host.root(), c.ifname, oldFcoe, 1024);
    const std::string others = NvramBytes(host.root(), c.ifname, NvmStartOf(img, c.otherIscsi), 2048) +
                               NvramBytes(host.root(), c.ifname, NvmStartOf(img, c.otherFcoe), 1024);

    const std::vector<uint32_t> iscsi = Pattern(2048, 0x01030507), fcoe = Pattern(1024, 0x0B0D1113);
    ASSERT_EQ(0u, VtmapiSetIscsiCfg(HandleOf(c.ifname), iscsi.data(), 2048)) << c.ifname;
    ASSERT_EQ(0u, VtmapiSetFcoeCfg(HandleOf(c.ifname), const_cast<uint32_t*>(fcoe.data()), 1024)) << c.ifname;
    EXPECT_EQ(AsBytes(iscsi), NvramBytes(host.root(), c.ifname, iscsiAt, 2048)) << c.ifname;
    EXPECT_EQ(AsBytes(fcoe), NvramBytes(host.root(), c.ifname, fcoeAt, 1024)) << c.ifname;
    EXPECT_EQ(oldBlocks,
              NvramBytes(host.root(), c.ifname, oldIscsi, 2048) + NvramBytes(host.root(), c.ifname, oldFcoe, 1024))
        << c.ifname;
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
  const std::string oldBlock = NvramBytes(host.root(), "eth1", oldAt, 1024);
  MoveZv2NvmImage(&img, kIsbCfg, 0x40000);
  PatchNvram(host.root(), "eth1", 0, img);
  const std::vector<uint32_t> block = Pattern(1024, 0x02040608);
  ASSERT_EQ(0u, VtmapiSetIscsiCfg(HandleOf("eth1"), block.data(), 1024));
  EXPECT_EQ(AsBytes(block), NvramBytes(host.root(), "eth1", 0x40000, 1024));
  EXPECT_EQ(oldBlock, NvramBytes(host.root(), "eth1", oldAt, 1024)) << "the old place is left as it was";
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
