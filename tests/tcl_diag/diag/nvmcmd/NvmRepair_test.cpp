// Identity repairs of Zr4 configuration images on a Vk7 chip of two ports
// (its function blocks are not rotated: physical function f is block f):
// the MAC text, the numbering of the function and port MAC addresses from a
// base, the base found again, the serial number field, and the factory
// restore that cannot load its images. Offsets are the image's layout.
#include "NvmRepair.h"

#include "Zr4OptionDevice.h"
#include "Zr4TestDir.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using vtdm_test::FuncAt;
using vtdm_test::PortAt;
using vtdm_test::Zr4OptionDevice;

uint64_t RepairMacAt(const std::vector<uint32_t>& cfg, uint32_t byte) {
  return uint64_t{cfg[byte / 4]} << 32 | cfg[byte / 4 + 1];
}

TEST(NvmRepair, MacText) {
  uint64_t mac = 0x00101812A0B1;
  char text[13] = "";
  EXPECT_EQ(0, convert_mac_address(1, text, &mac));
  EXPECT_STREQ("00101812A0B1", text);
  char in[] = "0A0B0C0D0E0F";
  EXPECT_EQ(0, convert_mac_address(0, in, &mac));
  EXPECT_EQ(0x0A0B0C0D0E0Full, mac);
}

TEST(NvmRepair, NumbersEveryMacFromTheBase) {
  Zr4OptionDevice d(vtdm_test::kChipVk7, 2);
  std::vector<uint32_t> a(kNvmCfgBytes / 4, 0xEEEEEEEE), b(kNvmCfgBytes / 4, 0);
  const uint64_t base = 0x00101812A0B0;
  EXPECT_EQ(0, fix_mac_in_cfg(a.data(), b.data(), "SN12345", 7, "00101812A0B0", 12));
  for (const std::vector<uint32_t>* image : {&a, &b}) {
    for (uint32_t f = 0; f < 16; ++f)
      for (uint32_t field : {0x00u, 0x1Cu, 0x24u}) EXPECT_EQ(base + f, RepairMacAt(*image, FuncAt(f) + field)) << f;
    EXPECT_EQ(base + 16, RepairMacAt(*image, PortAt(0) + 0x34));
    EXPECT_EQ(base + 17, RepairMacAt(*image, PortAt(1) + 0x34));
    EXPECT_EQ(0, memcmp(reinterpret_cast<const char*>(image->data()) + 20, "SN12345", 7));
  }
  // The rest of the serial number field is left as it was.
  EXPECT_EQ(0xEEu, reinterpret_cast<const uint8_t*>(a.data())[27]);
  EXPECT_EQ(0xEEEEEEEEu, a[PortAt(2) / 4 + 0x34 / 4]);  // a third port is not written
  char text[13] = "";
  EXPECT_EQ(0, get_mac_from_cfg(a.data(), text));
  EXPECT_STREQ("00101812A0B0", text);
  uint64_t found = 0;
  EXPECT_EQ(0, get_base_mac_from_nvm_cfg(a.data(), &found));
  EXPECT_EQ(base, found);
  // An empty serial number writes the placeholder and a zero byte; the MAC
  // repair (no text) leaves the field alone.
  EXPECT_EQ(0, fix_mac_in_cfg(a.data(), nullptr, "", 0, nullptr, 0));
  EXPECT_EQ(0, memcmp(reinterpret_cast<const char*>(a.data()) + 20, "0987654321\0", 11));
  EXPECT_EQ(0, fix_mac_in_cfg(a.data(), nullptr, nullptr, 0, "000000000001", 12));
  EXPECT_EQ(0, memcmp(reinterpret_cast<const char*>(a.data()) + 20, "0987654321\0", 11));
  EXPECT_EQ(1u, RepairMacAt(a, FuncAt(0)));
}

TEST(NvmRepair, NoBaseFromFourPairs) {
  Zr4OptionDevice d(vtdm_test::kChipVk7, 2);
  std::vector<uint32_t> a(kNvmCfgBytes / 4, 0);
  // Every block of one key (upper word, top of the lower word), lower
  // words apart by 0x100 except where set below.
  for (uint32_t f = 0; f < 16; ++f) a[FuncAt(f) / 4] = 0x10, a[FuncAt(f) / 4 + 1] = 0x18120000 + 0x100 * f;
  for (uint32_t f = 0; f < 5; ++f) a[FuncAt(f) / 4] = 0x10, a[FuncAt(f) / 4 + 1] = 0x1812A0B0 + f;
  uint64_t found = 7;
  EXPECT_EQ(1, get_base_mac_from_nvm_cfg(a.data(), &found));
  EXPECT_EQ(7u, found);
  EXPECT_EQ(2, get_base_mac_from_nvm_cfg(nullptr, &found));
  // A fifth pair shows the base.
  a[FuncAt(5) / 4] = 0x10, a[FuncAt(5) / 4 + 1] = 0x1812A0B5;
  EXPECT_EQ(0, get_base_mac_from_nvm_cfg(a.data(), &found));
  EXPECT_EQ(0x00101812A0B0u, found);
}

// A VPD image as NVRAM keeps it: a word, the ID string and the read-only
// fields SN (when given) and RV.
std::string RepairVpdBytes(const std::string& sn, const std::string& v4 = "") {
  std::string ro;
  if (!sn.empty()) ro += "SN" + std::string(1, char(sn.size())) + sn;
  if (!v4.empty()) ro += "V4" + std::string(1, char(v4.size())) + v4;
  ro += std::string("RV\x01\x00", 4);
  std::string v(4, '\0');
  v += std::string("\x82\x04\x00", 3) + "Demo";
  v += std::string("\x90", 1) + char(ro.size()) + std::string(1, '\0') + ro;
  v += "\x78";
  while (v.size() % 4 != 0) v += '\0';
  return v;
}

TEST(NvmRepair, SerialNumberChoice) {
  const struct {
    const char *a, *b, *vpd, *chosen;
  } cases[] = {
      {"ABC123", "XYZ", "ABC", "ABC"},
      {"ABC123", "XYZ", "", "0987654321"},
      {"QQQ", "ABC", "ABC", "ABC"},
      {"SAME", "SAME", "OTHER", "SAME"},
      {"ABC123", "XYZ", "ZZZ", "0987654321"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + "/" + c.b + "/" + c.vpd);
    Zr4OptionDevice d(vtdm_test::kChipVk7, 2);
    d.PutVpd(RepairVpdBytes(c.vpd));
    std::vector<uint32_t> a(kNvmCfgBytes / 4, 0x41414141), b(kNvmCfgBytes / 4, 0x41414141);
    memset(reinterpret_cast<char*>(a.data()) + 20, 0, 16);
    memset(reinterpret_cast<char*>(b.data()) + 20, 0, 16);
    memcpy(reinterpret_cast<char*>(a.data()) + 20, c.a, strlen(c.a));
    memcpy(reinterpret_cast<char*>(b.data()) + 20, c.b, strlen(c.b));
    EXPECT_EQ(0, fix_serial_number(d.interp(), a.data(), b.data()));
    for (const std::vector<uint32_t>* image : {&a, &b})
      EXPECT_STREQ(c.chosen, reinterpret_cast<const char*>(image->data()) + 20);
  }
}

TEST(NvmRepair, MacBaseFromImagesOrVpd) {
  Zr4OptionDevice d(vtdm_test::kChipVk7, 2);
  std::vector<uint32_t> a(kNvmCfgBytes / 4, 0), b(kNvmCfgBytes / 4, 0);
  // No image shows a base and the VPD has no V4: nothing to number from.
  d.PutVpd(RepairVpdBytes("SN1"));
  EXPECT_EQ(1, fix_mac_address(d.interp(), a.data(), b.data()));
  EXPECT_EQ(0u, RepairMacAt(a, FuncAt(0)));
  // The VPD's V4 field.
  d.PutVpd(RepairVpdBytes("SN1", "00101812A0B0"));
  EXPECT_EQ(0, fix_mac_address(d.interp(), a.data(), b.data()));
  EXPECT_EQ(0x00101812A0B0u + 3, RepairMacAt(b, FuncAt(3)));
  EXPECT_EQ(0x00101812A0B0u + 17, RepairMacAt(a, PortAt(1) + 0x34));
  EXPECT_EQ(0u, a[20 / 4]);  // the serial number is left alone
  // DEFAULT_CFG's base wins over the VPD when NVM_CFG1 shows none.
  std::fill(a.begin(), a.end(), 0);
  EXPECT_EQ(0, fix_mac_address(d.interp(), a.data(), b.data()));
  EXPECT_EQ(0x00101812A0B0u, RepairMacAt(a, FuncAt(0)));
  d.PutVpd(RepairVpdBytes("SN1", "000000000777"));
  std::fill(a.begin(), a.end(), 0);
  EXPECT_EQ(0, fix_mac_address(d.interp(), a.data(), b.data()));
  EXPECT_EQ(0x00101812A0B0u + 15, RepairMacAt(a, FuncAt(15)));
}

TEST(NvmRepair, FactoryRestoreWithoutDefaultsFails) {
  Zr4OptionDevice d(vtdm_test::kChipVk7, 2);
  // NVM_CFG1 is there, DEFAULT_CFG is not.
  vtdm_test::PutZr4TestDir(&d.device(), 0x2000, 1, {{12, 0x2000, 36}, {10, 0x4000, kNvmCfgBytes}});
  const std::vector<uint8_t> before = d.device().nvram;
  EXPECT_NE(0, factory_restore(d.interp()));
  EXPECT_EQ(before, d.device().nvram);
}

}  // namespace
