// The user block command, the virtual NVRAM file and the VPD display on an
// in-memory NVRAM; blocks and areas laid by hand.
#include "TestRoot.h"
#include "Zv2CmdRun.h"
#include "Zv2File.h"
#include "Zv2TestDevice.h"
#include "Zv2UserBlock.h"
#include "Zv2VirtualNvm.h"
#include "Zv2Vpd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using vtdm_test::CmdOutcome;
using vtdm_test::PrintedText;
using vtdm_test::RunCmd;
using vtdm_test::Zv2TestDevice;

namespace {

constexpr uint32_t kUsrBlk = 0xA0000000 | 0x01000000;

// A user block of 64 data bytes (1, 2, ... 64) and its check word at 0x600,
// in directory entry 0.
void OldBlock(Zv2TestDevice* d) {
  d->Entry(0, 0xFFFFFFFF, kUsrBlk | 68, 0x600);
  for (uint32_t i = 0; i < 64; ++i) d->nvram[0x600 + i] = static_cast<uint8_t>(i + 1);
  d->PutCheck(0x600, 0x640);
  d->PutCheck(0x14, 0xFC);
}

TEST(Zv2UserBlock, CommandEdgeCases) {
  const vtdm_test::CmdCase cases[] = {
      {{"usrblk", "10"}, 1, "Byte count must be a multiple of four bytes.", {}},
      {{"usrblk", "64"}, 1, "A bigger user block exists.", {}},
      {{"usrblk", "60"}, 1, "A bigger user block exists.", {}},
      {{"usrblk"}, 1, "wrong # args: should be \"usrblk size\"", {}},
      {{"usrblk", "x"}, 1, "expected integer but got \"x\"", {}},
      {{"usrblk", "0x20000"}, 1, "Not enough space in NVM.", {27}},
      {{"usrblk", "-4"}, 1, "Not enough space in NVM.", {27}},
  };
  for (const vtdm_test::CmdCase& c : cases) {
    Zv2TestDevice d;
    OldBlock(&d);
    vtdm_test::ExpectCase(d, zv2::toe_nvm_usrblk_cmd, c);
    EXPECT_TRUE(d.Writes().empty()) << c.words.back();
  }
}

TEST(Zv2UserBlock, GrowsKeepingItsData) {
  Zv2TestDevice d;
  OldBlock(&d);
  const std::vector<uint8_t> old(d.nvram.begin() + 0x600, d.nvram.begin() + 0x640);
  const CmdOutcome out = RunCmd(zv2::toe_nvm_usrblk_cmd, d.record().m_tcl_interp, {"usrblk", "128"});
  ASSERT_EQ(0, out.status) << out.result;
  // The freed entry and room are taken again: 128 bytes and the check word.
  EXPECT_EQ(0xFFFFFFFFu, d.Word(0x14));
  EXPECT_EQ(kUsrBlk | 132u, d.Word(0x18));
  EXPECT_EQ(0x600u, d.Word(0x1C));
  EXPECT_TRUE(d.Intact(0x14, 0xFC));
  EXPECT_EQ(old, std::vector<uint8_t>(d.nvram.begin() + 0x600, d.nvram.begin() + 0x640));
  EXPECT_EQ(std::vector<uint8_t>(64, 0), std::vector<uint8_t>(d.nvram.begin() + 0x640, d.nvram.begin() + 0x680));
  EXPECT_TRUE(d.Intact(0x600, 0x680));
}

TEST(Zv2UserBlock, CreatedWhereThereIsNone) {
  Zv2TestDevice d;
  d.PutCheck(0x14, 0xFC);
  ASSERT_EQ(0, RunCmd(zv2::toe_nvm_usrblk_cmd, d.record().m_tcl_interp, {"usrblk", "16"}).status);
  EXPECT_EQ(kUsrBlk | 20u, d.Word(0x18));
  EXPECT_EQ(0x600u, d.Word(0x1C));
  EXPECT_TRUE(d.Intact(0x600, 0x610));
  // A directory with no free entry.
  Zv2TestDevice full;
  for (uint32_t i = 0; i < 16; ++i) full.Entry(i, 0, 0x20000000 | 4, 0x8000 + 16 * i);
  const CmdOutcome out = RunCmd(zv2::toe_nvm_usrblk_cmd, full.record().m_tcl_interp, {"usrblk", "16"});
  EXPECT_EQ(1, out.status);
  EXPECT_EQ("No directory entry left.", out.result);
  EXPECT_EQ(std::vector<uint32_t>{25}, Zv2TestDevice::codes());
}

// The image area of this 64 KiB NVRAM (0x600 to its end: 0xFA00 bytes, no
// bootcode and no other image) taken whole by a block and its check word:
// created where there is none, or grown over the old block keeping its
// data. One word more is refused as no room (code 27) and nothing is
// written: the old block stays where and what it was.
TEST(Zv2UserBlock, ABlockThatExactlyFillsTheFreeRoomIsWrittenAndOneWordMoreIsNot) {
  const struct {
    bool old;
    const char* size;
    int status;
  } cases[] = {{false, "63996", 0}, {false, "64000", 1}, {true, "63996", 0}, {true, "64000", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.old ? "over the old block, " : "no block, ") + c.size);
    Zv2TestDevice d;
    if (c.old)
      OldBlock(&d);
    else
      d.PutCheck(0x14, 0xFC);
    const std::vector<uint8_t> before = d.nvram;
    const CmdOutcome out = RunCmd(zv2::toe_nvm_usrblk_cmd, d.record().m_tcl_interp, {"usrblk", c.size});
    EXPECT_EQ(c.status, out.status) << out.result;
    if (c.status != 0) {
      EXPECT_EQ("Not enough space in NVM.", out.result);
      EXPECT_EQ(std::vector<uint32_t>{27}, Zv2TestDevice::codes());
      EXPECT_TRUE(d.Writes().empty());
      EXPECT_TRUE(before == d.nvram);
      continue;
    }
    EXPECT_EQ(0xFFFFFFFFu, d.Word(0x14));
    EXPECT_EQ(kUsrBlk | 0xFA00u, d.Word(0x18));
    EXPECT_EQ(0x600u, d.Word(0x1C));
    EXPECT_TRUE(d.Intact(0x14, 0xFC));
    EXPECT_TRUE(d.Intact(0x600, 0xFFFC)) << "the check word in the NVRAM's last word";
    const uint32_t kept = c.old ? 64 : 0;
    EXPECT_TRUE(std::equal(before.begin() + 0x600, before.begin() + 0x600 + kept, d.nvram.begin() + 0x600));
    EXPECT_TRUE(std::all_of(d.nvram.begin() + 0x600 + kept, d.nvram.begin() + 0xFFFC, [](uint8_t b) { return b == 0; }));
  }
}

TEST(Zv2UserBlock, VirtualNvramFile) {
  // Device index 0 is the virtual image, whose file is never named.
  {
    Zv2TestDevice d;
    d.Toe("DEV", "0");
    const CmdOutcome out = RunCmd(zv2::toe_nvm_usrblk_cmd, d.record().m_tcl_interp, {"usrblk", "16"});
    EXPECT_EQ(1, out.status);
    EXPECT_EQ("error: virtnvm file does not exist.", out.result);
    EXPECT_EQ(std::vector<uint32_t>{13}, Zv2TestDevice::codes());
    EXPECT_TRUE(d.log.empty());
  }
  // A file is held rounded up to whole words, and dropped by clear_gbuf.
  vtdm_test::ScopedTempDir dir;
  const std::string path = dir.path() + "/nvram.img";
  vtdm_test::WriteText(path, "ABCDEF");
  Zv2TestDevice d;
  ASSERT_EQ(0, zv2::read_from_vnvm_file(d.record(), path.c_str()));
  EXPECT_EQ(8u, zv2::g_file_size);
  EXPECT_EQ(0, memcmp(zv2::g_buf, "ABCDEF\0\0", 8));
  zv2::clear_gbuf();
  EXPECT_EQ(nullptr, zv2::g_buf);
  EXPECT_EQ(0u, zv2::g_file_size);
  PrintedText printed;
  EXPECT_EQ(0, zv2::write_to_vnvm_file(d.record(), path.c_str()));
  EXPECT_EQ("NVM image file modification is not allowed\n", printed.Take());
}

TEST(Zv2UserBlock, ShowsTheVpdFields) {
  Zv2TestDevice d;
  zv2::_vpd_info_t info;
  memset(&info, 0, sizeof info);
  strcpy(info.id_string, "Acme");
  strcpy(info.serial_num, "S12");
  strcpy(info.vendor_v0, "v0");
  info.yb_data[0] = 0x01, info.yb_data[1] = 0xAB, info.yb_len = 2;
  zv2::media_vpd_t area;
  zv2::set_vpd_info(&info, &area);
  for (uint32_t i = 0; i < 256; i += 4) {
    uint32_t w;
    memcpy(&w, area.bytes + i, 4);
    d.SetWord(0x300 + i, w);
  }
  PrintedText printed;
  ASSERT_EQ(0, RunCmd(zv2::toe_nvm_vpd_show_cmd, d.record().m_tcl_interp, {"vpd"}).status);
  EXPECT_EQ("VPD information :\nProduct Name: Acme\nProduct Name: S12\nVPD (V0): v0\nVPD (YB): 0x1 0xab \n",
            printed.Take());
}

// The switch to another device: "device <n> -no_display" evaluated, its
// outcome not used; without a "device" command nothing happens.
TEST(Zv2UserBlock, DeviceSwitchCommand) {
  Tcl_Interp* interp = Tcl_CreateInterp();
  _NVM_INTERFACE_ nvm;
  memset(&nvm, 0, sizeof nvm);
  nvm.m_tcl_interp = interp;
  zv2::exec_dev(nvm, 3);
  EXPECT_EQ(nullptr, Tcl_GetVar(interp, "::asked", TCL_GLOBAL_ONLY));
  ASSERT_EQ(TCL_OK, Tcl_Eval(interp, "proc device {args} {lappend ::asked $args; return}"));
  zv2::exec_dev(nvm, 3);
  zv2::exec_dev(nvm, 12);
  EXPECT_STREQ("{3 -no_display} {12 -no_display}", Tcl_GetVar(interp, "::asked", TCL_GLOBAL_ONLY));
  Tcl_DeleteInterp(interp);
}

}  // namespace
