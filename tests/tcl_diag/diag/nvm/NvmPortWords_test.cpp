// The Morvik per-port configuration words and the external PHY type.
#include "NvmPortWords.h"
#include "NvmTestDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using vtdm_test::NvmTestDevice;

namespace {

TEST(NvmPortWords, OffsetsByPortAndPath) {
  const struct {
    const char* func;
    uint32_t reg720;  // bit 0: bit 1 says four-port
    uint32_t item, offset;
    int rc;
  } rows[] = {
      {"0", 0x1, 1, 300, 0},  {"0", 0x1, 2, 304, 0},  {"0", 0x1, 3, 684, 0},  {"1", 0x1, 1, 2068, 0},
      {"1", 0x1, 3, 2452, 0}, {"3", 0x3, 1, 2468, 0}, {"2", 0x3, 2, 704, 0},  {"0", 0x1, 4, 0, -1},
      {"0", 0x1, 0, 0, -1},
  };
  for (const auto& r : rows) {
    NvmTestDevice dev;
    dev.Toe("FUNC_NUM", r.func);
    dev.regs[0xA720] = r.reg720;
    uint32_t offset = 0;
    EXPECT_EQ(r.rc, get_K8V47_NVM_offset(dev.record(), r.item, &offset)) << r.func << " " << r.item;
    EXPECT_EQ(r.offset, offset) << r.func << " " << r.item;
  }
}

TEST(NvmPortWords, DataFromNvramOrImage) {
  NvmTestDevice dev;
  dev.Toe("FUNC_NUM", "1");  // path 1, port 0
  dev.regs[0xA720] = 0x1;
  dev.SetWord(2068, 0x1E6B168E);
  dev.SetWord(2068 + 384, 0x00000A55);
  dev.SetWord(2068 + 52, 0x44);
  dev.SetWord(2872, 0x77);
  const struct {
    uint32_t item, value;
  } rows[] = {{1, 0x1E6B168E}, {3, 0x0900}, {4, 0x44}, {5, 0x77}};
  for (const auto& r : rows) {
    uint32_t v = 0;
    EXPECT_EQ(0, get_K8V47_NVM_data(dev.record(), r.item, nullptr, 0, &v)) << r.item;
    EXPECT_EQ(r.value, v) << r.item;
  }
  uint32_t v = 0;
  EXPECT_EQ(-1, get_K8V47_NVM_data(dev.record(), 6, nullptr, 0, &v));
  // From a complete image: words as they lie; the image bounds the read.
  std::vector<uint32_t> image(1024, 0);
  image[(2068 + 384) / 4] = 0x00001A00;
  EXPECT_EQ(0, get_K8V47_NVM_data(dev.record(), 3, reinterpret_cast<const uint8_t*>(image.data()), 4096, &v));
  EXPECT_EQ(0x1A00u, v);
  EXPECT_EQ(-1, get_K8V47_NVM_data(dev.record(), 5, reinterpret_cast<const uint8_t*>(image.data()), 2872, &v));
  dev.failFrom = 2068;
  dev.failTo = 2072;
  EXPECT_EQ(-1, get_K8V47_NVM_data(dev.record(), 1, nullptr, 0, &v));
}

TEST(NvmPortWords, ExternalPhyType) {
  NvmTestDevice dev;
  dev.regs[0xA2B4] = 0x1000;
  dev.regs[0x1000 + 400 + 436] = 0x12A0A34;  // port 1: 0x0A00 after the mask, read as 0x0900
  dev.regs[0x1000 + 400 + 412] = 0x1700;
  uint32_t type = 7;
  EXPECT_EQ(0, get_K8V47_ext_phy_type(dev.record(), 1, &type));
  EXPECT_EQ(0x0900u, type);
  const struct {
    uint32_t expected;
    int result;
  } rows[] = {{0x0900, 1}, {0x0A00, 1}, {0x1700, 1}, {0x17FF, 1}, {0x1800, 0}};
  for (const auto& r : rows) EXPECT_EQ(r.result, check_K8V47_ext_phy_type(dev.record(), 1, r.expected)) << r.expected;
  dev.regsFail = true;
  EXPECT_EQ(-1, get_K8V47_ext_phy_type(dev.record(), 1, &type));
  EXPECT_EQ(0u, type);
  EXPECT_EQ(0, check_K8V47_ext_phy_type(dev.record(), 1, 0x0900));
}

TEST(NvmPortWords, MacAddressesPresent) {
  // Two-port: port 0 of each path; four-port: ports 0 and 1 of each path.
  const struct {
    uint32_t reg720;
    std::vector<uint32_t> macs;  // the port bases given a MAC
    int result;
  } rows[] = {
      {0x1, {300, 2068}, 1},
      {0x1, {300}, 0},
      {0x3, {300, 2068, 700, 2468}, 1},
      {0x3, {300, 2068, 700}, 0},
  };
  for (const auto& r : rows) {
    NvmTestDevice dev;
    dev.regs[0xA720] = r.reg720;
    for (uint32_t base : r.macs) dev.SetWord(base + 20, 0x00040000);
    EXPECT_EQ(r.result, common_nvm_is_l2_mac_initialized()) << r.macs.size();
  }
}

}  // namespace
