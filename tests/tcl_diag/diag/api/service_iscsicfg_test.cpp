// The iSCSI boot configuration block of the simulated adapters' NVRAM through
// the device-access API: its length per family, the block as stored, a write
// that must match the block's length, the temporary diagnostics mode, and an
// iSCSI child's handle standing for its network function.
#include "ServiceTestUtil.h"
#include "VtmapiApi.h"

#include <cstring>

#include <vector>

using namespace vtdm_test;

namespace {

// Where the simulated adapters keep a port's block.
constexpr off_t kBlockAt = 0x2000;

TEST(ServiceIscsiCfg, LengthsBlocksAndRefusals) {
  ServiceHost host("demo");
  const uint32_t eth1 = HandleOf("eth1"), eth3 = HandleOf("eth3"), eth5 = HandleOf("eth5");
  uint32_t len = 0;
  EXPECT_EQ(5u, VtmapiGetIscsiCfg(eth1, nullptr, nullptr));
  EXPECT_EQ(5u, VtmapiSetIscsiCfg(eth1, nullptr, 1024));
  // The second generation keeps the 1,024-byte block, Morvik the 2,048-byte one.
  ASSERT_EQ(0u, VtmapiGetIscsiCfg(eth1, nullptr, &len));
  EXPECT_EQ(1024u, len);
  ASSERT_EQ(0u, VtmapiGetIscsiCfg(eth3, nullptr, &len));
  EXPECT_EQ(2048u, len);
  EXPECT_FALSE(InDiag("eth3"));
  // Zr4 keeps the adapter's whole 24,580-byte image.
  ASSERT_EQ(0u, VtmapiGetIscsiCfg(eth5, nullptr, &len));
  EXPECT_EQ(24580u, len);
  EXPECT_FALSE(InDiag("eth5"));

  // A short buffer: 3 with the length.
  std::vector<uint32_t> buf(512, 0);
  len = 100;
  EXPECT_EQ(3u, VtmapiGetIscsiCfg(eth3, buf.data(), &len));
  EXPECT_EQ(2048u, len);

  // The block as NVRAM holds it.
  std::string stored(2048, '\0');
  for (size_t i = 0; i < stored.size(); ++i) stored[i] = static_cast<char>(i * 7 + 1);
  PatchNvram(host.root(), "eth3", kBlockAt, stored);
  len = 2048;
  ASSERT_EQ(0u, VtmapiGetIscsiCfg(eth3, buf.data(), &len));
  EXPECT_EQ(stored, std::string(reinterpret_cast<const char*>(buf.data()), 2048));

  // A write of another length is refused; one of the block's length lands as given.
  std::vector<uint32_t> block(512, 0x01020304u);
  EXPECT_EQ(5u, VtmapiSetIscsiCfg(eth3, block.data(), 1024));
  EXPECT_EQ(stored, NvramBytes(host.root(), "eth3", kBlockAt, 2048));
  ASSERT_EQ(0u, VtmapiSetIscsiCfg(eth3, block.data(), 2048));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.data()), 2048),
            NvramBytes(host.root(), "eth3", kBlockAt, 2048));
  EXPECT_FALSE(InDiag("eth3"));
}

TEST(ServiceIscsiCfg, Zr4ImageWrittenAndReadBack) {
  ServiceHost host("demo");
  const uint32_t eth5 = HandleOf("eth5");
  std::vector<uint32_t> image(24580 / 4);
  for (size_t i = 0; i < image.size(); ++i) image[i] = 0x01000000u * (i & 0xFF) + static_cast<uint32_t>(i);
  EXPECT_EQ(5u, VtmapiSetIscsiCfg(eth5, image.data(), 2048)) << "not the image's length";
  ASSERT_EQ(0u, VtmapiSetIscsiCfg(eth5, image.data(), 24580));
  EXPECT_FALSE(InDiag("eth5"));
  // The simulated adapter keeps the NVRAM behind its secure access in
  // bootcfg.bin; its directory lists the iSCSI image at 0x104000.
  std::string stored(24580, '\0');
  int fd = open((host.root() + "/sim/eth5/bootcfg.bin").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(24580, pread(fd, &stored[0], stored.size(), 0x104000));
  close(fd);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.data()), 24580), stored);
  std::vector<uint32_t> read(image.size(), 0);
  uint32_t len = 24580;
  ASSERT_EQ(0u, VtmapiGetIscsiCfg(eth5, read.data(), &len));
  EXPECT_EQ(24580u, len);
  EXPECT_EQ(image, read);
}

TEST(ServiceIscsiCfg, AnIscsiChildsHandleReachesItsNetworkFunction) {
  ServiceHost host("demo");
  ADAPTER_INFO* child = nullptr;
  for (ADAPTER_INFO* a = tmapi.iscsi_list; a != nullptr; a = a->next)
    if (a->l2_adapter != nullptr && strcmp(a->l2_adapter->service_name, "eth1") == 0) child = a;
  ASSERT_NE(nullptr, child);
  std::vector<uint32_t> block(256, 0xA5A5A5A5u);
  ASSERT_EQ(0u, VtmapiSetIscsiCfg(child->handle, block.data(), 1024));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.data()), 1024),
            NvramBytes(host.root(), "eth1", kBlockAt, 1024));
  // The other port of the adapter keeps its own block.
  EXPECT_EQ(std::string(1024, '\0'), NvramBytes(host.root(), "eth2", kBlockAt, 1024));
}

}  // namespace
