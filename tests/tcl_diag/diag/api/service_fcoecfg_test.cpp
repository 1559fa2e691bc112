// The FCoE boot configuration block of a port's NVRAM: its length, a read
// into a buffer, a write of the same length, and the refusals.
#include "ServiceTestUtil.h"
#include "VtmapiFcoeCfg.h"

#include <cstring>
#include <vector>

using namespace vtdm_test;


TEST(ServiceFcoeCfg, BlockIsReadAndWrittenAsStored) {
  ServiceHost host("demo");
  const uint32_t eth3 = HandleOf("eth3");
  uint32_t len = 0;
  ASSERT_EQ(0u, VtmapiGetFcoeCfg(eth3, nullptr, &len));
  EXPECT_EQ(1024u, len);
  std::vector<uint8_t> small(100, 0xAA);
  len = 100;
  EXPECT_EQ(3u, VtmapiGetFcoeCfg(eth3, small.data(), &len));
  EXPECT_EQ(1024u, len);
  EXPECT_EQ(std::vector<uint8_t>(100, 0xAA), small);

  std::vector<uint32_t> block(256);
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint32_t>(0x01020304u * (i + 1));
  EXPECT_EQ(5u, VtmapiSetFcoeCfg(eth3, block.data(), 1020));
  ASSERT_EQ(0u, VtmapiSetFcoeCfg(eth3, block.data(), 1024));
  std::vector<uint8_t> want(1024);
  memcpy(want.data(), block.data(), 1024);
  // The block of a Morvik port 0 sits at 0x1000 of its NVRAM.
  EXPECT_EQ(std::string(want.begin(), want.end()), NvramBytes(host.root(), "eth3", 0x1000, 1024));
  std::vector<uint8_t> read(1024);
  len = 1024;
  ASSERT_EQ(0u, VtmapiGetFcoeCfg(eth3, read.data(), &len));
  EXPECT_EQ(want, read);
}

TEST(ServiceFcoeCfg, Refusals) {
  ServiceHost host("demo");
  uint32_t len = 0;
  EXPECT_EQ(5u, VtmapiGetFcoeCfg(HandleOf("eth3"), nullptr, nullptr));
  EXPECT_EQ(5u, VtmapiSetFcoeCfg(HandleOf("eth3"), nullptr, 1024));
  EXPECT_EQ(36u, VtmapiGetFcoeCfg(HandleOf("eth0"), nullptr, &len)) << "a Wexa port has no FCoE block";
  EXPECT_EQ(36u, VtmapiGetFcoeCfg(HandleOf("eth1"), nullptr, &len)) << "nor a second-generation port";
  // A Zr4 function reads and writes the adapter's whole 8,196-byte image.
  ASSERT_EQ(0u, VtmapiGetFcoeCfg(HandleOf("eth6"), nullptr, &len));
  EXPECT_EQ(8196u, len);
  std::vector<uint8_t> block(8196);
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i * 7 + 1);
  std::vector<uint32_t> words((block.size() + 3) / 4);
  memcpy(words.data(), block.data(), block.size());
  EXPECT_EQ(5u, VtmapiSetFcoeCfg(HandleOf("eth6"), words.data(), 1024)) << "not the image's length";
  ASSERT_EQ(0u, VtmapiSetFcoeCfg(HandleOf("eth6"), words.data(), 8196));
  std::vector<uint8_t> read(8196);
  len = 100;
  EXPECT_EQ(3u, VtmapiGetFcoeCfg(HandleOf("eth6"), read.data(), &len));
  EXPECT_EQ(8196u, len);
  ASSERT_EQ(0u, VtmapiGetFcoeCfg(HandleOf("eth6"), read.data(), &len));
  EXPECT_EQ(block, read);
  EXPECT_EQ(4u, VtmapiGetFcoeCfg(0xFFFF, nullptr, &len));
}
