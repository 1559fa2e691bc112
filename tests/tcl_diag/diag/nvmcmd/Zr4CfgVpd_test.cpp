// The items of a Zr4 configuration show that read the adapter's VPD image
// or its LLDP address, and the summary of a show of no records, on the
// demo host's Zr4 with and without a VPD image in its directory. The VPD
// bytes and the printed lines are written out here by hand.
#include "Zr4Cfg.h"

#include "Zr4OptionDevice.h"

#include <gtest/gtest.h>

namespace {

using vtdm_test::PortAt;
using vtdm_test::Zr4OptionDevice;

// A VPD image as NVRAM keeps it: a word, then the ID string "Zr4 Demo" and
// the read-only fields SN, V0, V9 and RV.
std::string VpdBytes() {
  std::string ro;
  auto field = [&ro](const char* k, const std::string& v) { ro += std::string(k, 2) + char(v.size()) + v; };
  field("SN", "SN1234");
  field("V0", "v0text");
  field("V9", "1.2.3");
  field("RV", std::string(1, '\0'));
  std::string v(4, '\0');
  v += std::string("\x82\x08\x00", 3) + "Zr4 Demo";
  v += std::string("\x90", 1) + char(ro.size()) + std::string(1, '\0') + ro;
  v += "\x78";
  while (v.size() % 4 != 0) v += '\0';
  return v;
}

FWUPG_CFG_DATA_T ShowCode(uint64_t code) { return vtdm_test::CfgRecord(0x80, code); }

struct VpdDemo {
  VpdDemo() : d(vtdm_test::kChipJw, 2) {
    d.Select(0, 1);
    d.At(0x000) = 1u << 29 | 1u << 4;  // SR-IOV, MF mode 1
    d.At(0x024) = 1u << 2;             // beacon
    d.At(0x034) = 1u << 13;            // NC-SI
    d.At(0x06C) = 1u << 31;            // recovery mode
    d.At(PortAt(1) + 0x34) = 0x00000E12;
    d.At(PortAt(1) + 0x38) = 0x34567890;
  }
  int Run(FWUPG_CFG_DATA_T* r, uint32_t n) {
    const Zr4CfgCall call = {d.interp(), d.image.data(), nullptr};
    return Zr4ShowRecords(call, r, n);
  }
  Zr4OptionDevice d;
};

TEST(Zr4CfgVpd, ItemsWithoutAVpdImage) {
  VpdDemo demo;
  // The serial number goes on without its image; V0 ends the show.
  FWUPG_CFG_DATA_T items[3] = {ShowCode(0x80000000), ShowCode(0x100000000), ShowCode(0x200)};
  EXPECT_EQ(0, demo.Run(items, 3));
  EXPECT_EQ("Unable to find VPD image in NVM\nUnable to find VPD image in NVM\n", demo.d.Printed());
  FWUPG_CFG_DATA_T two[2] = {ShowCode(0x80000000), ShowCode(0x200)};
  EXPECT_EQ(0, demo.Run(two, 2));
  EXPECT_EQ("Unable to find VPD image in NVM\nSRIOV: 1\n", demo.d.Printed());
  // The summary prints nothing more than that.
  EXPECT_EQ(0, demo.Run(items, 0));
  EXPECT_EQ("Unable to find VPD image in NVM\n", demo.d.Printed());
}

TEST(Zr4CfgVpd, ItemsAndSummaryWithAVpdImage) {
  VpdDemo demo;
  demo.d.PutVpd(VpdBytes());
  FWUPG_CFG_DATA_T items[2] = {ShowCode(0x80000000), ShowCode(0x100000000)};
  EXPECT_EQ(0, demo.Run(items, 2));
  EXPECT_EQ("VPD (SN)              : SN1234\nVPD (V0)              : v0text\n", demo.d.Printed());
  EXPECT_EQ(0, demo.Run(items, 0));
  EXPECT_EQ(
      "VPD (SN)              : SN1234\n"
      "VPD (V0)              : v0text\n"
      "VPD (V9)              : 1.2.3\n"
      "MF Mode               : 0x1\n"
      "Beacon wol            : Enabled\n"
      "Magic packet wol      : Disabled\n"
      "NCSI                  : 1\n"
      "SRIOV                 : Enabled\n"
      "Override Secure Mode  : Disabled\n"
      "Recovery Mode         : Enabled\n",
      demo.d.Printed());
}

// V0 set by code: the rebuilt VPD goes to the firmware (the call stops at
// the unknown code after it, so the VPD is the last image handed over);
// without a VPD image the set stops with its message.
TEST(Zr4CfgVpd, V0SetByCode) {
  VpdDemo demo;
  demo.d.PutVpd(VpdBytes());
  demo.d.device().log.clear();
  FWUPG_CFG_DATA_T items[2] = {vtdm_test::CfgRecord(0x2000000, 0), vtdm_test::CfgRecord(0x8, 0)};
  items[0].pStr = "newv0";
  bool store = true;
  const Zr4CfgCall call = {demo.d.interp(), demo.d.image.data(), nullptr};
  EXPECT_EQ(-1, Zr4SetRecords(call, items, 2, false, &store));
  EXPECT_FALSE(store);
  ASSERT_FALSE(demo.d.device().Writes().empty());
  EXPECT_EQ(0u, demo.d.device().Writes().back().addr);
  const std::string sent(reinterpret_cast<const char*>(demo.d.device().nvram.data()), 0x100);
  EXPECT_NE(std::string::npos, sent.find(std::string("V0\x05newv0", 8))) << "the V0 field";
  EXPECT_NE(std::string::npos, sent.find("SN1234")) << "the other fields kept";
  demo.d.Printed();
  VpdDemo bare;
  FWUPG_CFG_DATA_T v0 = vtdm_test::CfgRecord(0x2000000, 0);
  v0.pStr = "newv0";
  const Zr4CfgCall bareCall = {bare.d.interp(), bare.d.image.data(), nullptr};
  EXPECT_EQ(-1, Zr4SetRecords(bareCall, &v0, 1, false, &store));
  EXPECT_NE(std::string::npos, bare.d.Printed().find("Failed to program VPD V0 into Extended VPD.\n"));
  EXPECT_TRUE(bare.d.device().Writes().empty());
}

TEST(Zr4CfgVpd, LldpAddressFromThePortsWords) {
  VpdDemo demo;
  FWUPG_CFG_DATA_T r = ShowCode(0x400000000);
  EXPECT_EQ(0, demo.Run(&r, 1));
  EXPECT_EQ(0x00000E1234567890ull, r.param_value);
  EXPECT_EQ(99u, r.param_index);
  EXPECT_EQ("LLDP MAC Address: 0E:12:34:56:78:90\n\n", demo.d.Printed());
}

}  // namespace
