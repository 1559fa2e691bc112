// The front end's option calls on an in-memory second-generation NVRAM: an
// option record written (the VPD's V0 and YB read back from the NVRAM, a
// write the device does not take refused with code 18), the chips an option
// is refused on, and the option groups shown, with the texts printed.
#include "Zv2CfgCmds.h"
#include "Zv2CmdRun.h"
#include "Zv2TestDevice.h"

#include <gtest/gtest.h>

#include <string>

using vtdm_test::PrintedText;
using vtdm_test::RunCmd;
using vtdm_test::Zv2TestDevice;

namespace {

// A single-port K372 chip (0x164C) with copper ports and Vaux present.
void OptOnK372(Zv2TestDevice* d) {
  d->Toe("BOARD", std::to_string(0x164C));
  d->Toe("PHY_TYPE", "COPPER");
  d->Toe("VAUX_PRESET", "1");
}

_FWUPG_CFG_DATA OptRequest(uint64_t flag, uint64_t value = 0, const char* text = nullptr) {
  _FWUPG_CFG_DATA r = {};
  r.option_flag = flag;
  r.param_value = value;
  r.pStr = text;
  return r;
}

std::string OptShown(Zv2TestDevice& d, uint64_t selector, int* status) {
  PrintedText printed;
  _FWUPG_CFG_DATA r = OptRequest(0, selector);
  *status = zv2::show_nvm_cfg(d.record(), &r);
  return printed.Take();
}

TEST(Zv2OptionCfg, VpdFieldsAreWrittenAndReadBack) {
  Zv2TestDevice d;
  OptOnK372(&d);
  _FWUPG_CFG_DATA v0 = OptRequest(0x2000000, 0, "7.10.2");
  EXPECT_EQ(0, zv2::set_nvm_cfg(d.record(), &v0));
  const char yb[] = {3, 0x41, 0x0A, 0x7F};
  _FWUPG_CFG_DATA ybr = OptRequest(0x8000000, 0, yb);
  EXPECT_EQ(0, zv2::set_nvm_cfg(d.record(), &ybr));
  EXPECT_TRUE(Zv2TestDevice::codes().empty());
  int status = -1;
  EXPECT_EQ("rbx/pxe firmware not found in the NVRAM\nmanagement firmware not found in the NVRAM\nwol: 0\n"
            "VPD (V0): 7.10.2\n",
            OptShown(d, 0, &status));
  EXPECT_EQ(0, status);
  EXPECT_EQ("VPD (YB): 0x41 0xa 0x7f \n", OptShown(d, 0x8000, &status));
  // The editor reads the same V0 field.
  EXPECT_EQ("7.10.2", RunCmd(zv2::toe_nvm_cfg_cmd, d.record().m_tcl_interp, {"cfg", "58="}).result);
  // A text longer than the field keeps its first 16 characters.
  _FWUPG_CFG_DATA longer = OptRequest(0x2000000, 0, "1.2.3.45678901234567");
  EXPECT_EQ(0, zv2::set_nvm_cfg(d.record(), &longer));
  EXPECT_EQ("1.2.3.4567890123", RunCmd(zv2::toe_nvm_cfg_cmd, d.record().m_tcl_interp, {"cfg", "58="}).result);
}

// The VPD area takes no write: nothing reads back, so the option fails with
// "NVRAM update failed" (18) instead of reporting success.
TEST(Zv2OptionCfg, AVpdWriteTheDeviceDoesNotTakeFails) {
  Zv2TestDevice d;
  OptOnK372(&d);
  d.failFrom = 0x300;
  d.failTo = 0x400;
  d.failReads = false;
  for (uint64_t flag : {uint64_t{0x2000000}, uint64_t{0x8000000}}) {
    Zv2TestDevice::codes().clear();
    const char yb[] = {1, 0x55};
    _FWUPG_CFG_DATA r = OptRequest(flag, 0, flag == 0x2000000 ? "7.10.2" : yb);
    EXPECT_EQ(1, zv2::set_nvm_cfg(d.record(), &r)) << flag;
    ASSERT_FALSE(Zv2TestDevice::codes().empty()) << flag;
    EXPECT_EQ(18u, Zv2TestDevice::codes().back()) << flag;
  }
}

TEST(Zv2OptionCfg, OptionsTheirChipsRefuse) {
  const struct {
    uint32_t board;
    uint64_t flag;
  } refused[] = {{0x163B, 512}, {0x164C, 512}, {0x164A, 8192}, {0x164C, 0x1000000}, {0x164C, 256}};
  for (const auto& r : refused) {
    Zv2TestDevice d;
    OptOnK372(&d);
    d.Toe("BOARD", std::to_string(r.board));
    PrintedText printed;
    _FWUPG_CFG_DATA q = OptRequest(r.flag, 1);
    EXPECT_EQ(1, zv2::set_nvm_cfg(d.record(), &q)) << r.flag;
    EXPECT_EQ("This feature is not supported by the NIC.\n", printed.Take()) << r.flag;
    EXPECT_TRUE(d.Writes().empty()) << r.flag;
  }
}

TEST(Zv2OptionCfg, WakeOnLanFollowsTheRuleOfItsSwitch) {
  Zv2TestDevice d;
  OptOnK372(&d);
  _FWUPG_CFG_DATA on = OptRequest(64, 1);
  EXPECT_EQ(0, zv2::set_nvm_cfg(d.record(), &on));
  // Item 17 is bit 24 of the first port feature word.
  EXPECT_EQ(1u, d.Word(0x214) >> 24 & 1);
  int status = -1;
  EXPECT_NE(std::string::npos, OptShown(d, 0, &status).find("\nwol: 1\n"));
  Zv2TestDevice noVaux;
  OptOnK372(&noVaux);
  noVaux.Toe("VAUX_PRESET", "0");
  PrintedText printed;
  EXPECT_EQ(0, zv2::set_nvm_cfg(noVaux.record(), &on));
  EXPECT_EQ("The WOL can't be enabled for this device\n", printed.Take());
  EXPECT_TRUE(noVaux.Writes().empty());
}

TEST(Zv2OptionCfg, TheOptionGroupsShown) {
  Zv2TestDevice d;
  OptOnK372(&d);
  d.Toe("VID", "0x1E6B");
  d.Toe("DID", "0x164C");
  d.Toe("SVID", "0x1E6D");
  d.Toe("SSID", "0x1234");
  const struct {
    uint64_t selector;
    int status;
    std::string text;
  } cases[] = {
      {2, 0, "RBX Boot Protocol: 0\n"},
      {8, 0, "No L1 Entry: 0\n"},
      {0x1000, 0, "Vaux Current Overdraw: 0\nAllow Gigabit Link on Vaux: 0\n"},
      {0x8000, 0, ""},  // no YB field
      {0x40000, 0, "1E6B, 164C, 1E6D, 1234\n"},
      {4, 1, "Invalid option specified.\n"},
  };
  for (const auto& c : cases) {
    int status = -1;
    EXPECT_EQ(c.text, OptShown(d, c.selector, &status)) << c.selector;
    EXPECT_EQ(c.status, status) << c.selector;
  }
}

}  // namespace
