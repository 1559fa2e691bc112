// cfg and rescfg on an in-memory NVRAM: the items given on the command line
// (the acceptance's command-line mode) and typed at the prompt, what each
// stores, the dump file, and the resource value; expected words from the
// item table's places and hand-built values.
#include "Zv2CfgCmds.h"
#include "Zv2CmdRun.h"
#include "Zv2TestDevice.h"

#include "TestRoot.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <unistd.h>
#include <vector>

using vtdm_test::CmdOutcome;
using vtdm_test::PrintedText;
using vtdm_test::RunCmd;
using vtdm_test::Zv2TestDevice;

namespace {

// A single-port K372 chip (0x164C) with copper ports and Vaux present.
void K372(Zv2TestDevice* d) {
  d->Toe("BOARD", std::to_string(0x164C));
  d->Toe("PHY_TYPE", "COPPER");
  d->Toe("VAUX_PRESET", "1");
}

// The NVRAM areas written, by their first address.
std::set<uint32_t> WrittenAreas(const Zv2TestDevice& d) {
  std::set<uint32_t> at;
  for (const auto& w : d.Writes()) at.insert(w.addr & ~0xFFu);
  return at;
}

// The VPD area's bytes as the engine's words hold them.
std::string VpdText(const Zv2TestDevice& d) {
  std::string a(128, '\0');
  for (uint32_t i = 0; i < 128; i += 4) {
    const uint32_t w = d.Word(0x300 + i);
    memcpy(&a[i], &w, 4);
  }
  return a;
}

TEST(Zv2CfgCmd, CommandLineMode) {
  struct Case {
    std::vector<std::string> words;
    int status;
    std::string result;
    std::set<uint32_t> written;  // 0x0 the directory, 0x100, 0x200, 0x300
  } cases[] = {
      {{"cfg", "17=1", "save"}, 0, "", {0x0, 0x100, 0x200}},
      // The accepted value sets the save flag, and the last word ends.
      {{"cfg", "17=1"}, 0, "", {0x0, 0x100, 0x200}},
      {{"cfg", "default"}, 0, "", {}},
      {{"cfg", "default", "save"}, 0, "", {0x0, 0x100, 0x200, 0x300}},
      {{"cfg", "17="}, 0, "0", {}},
      {{"cfg", "17=", "4="}, 0, "0 0000", {}},
      {{"cfg", "5={164A}"}, 0, "", {0x0, 0x100, 0x200}},
      {{"cfg", "8=Acme NIC", "11=SN-77"}, 0, "", {0x0, 0x100, 0x200, 0x300}},
      {{"cfg", "17=1", "cancel"}, 0, "", {}},
      {{"cfg", "17=1", "a"}, 0, "", {}},
      // Words from a command line are never run as a script.
      {{"cfg", "5=[format %04X 4660]"}, 1, "Invalid value (5=[format %04X 4660]): ", {}},
      {{"cfg", "17=7"}, 1, "Invalid value (17=7): ", {}},
      {{"cfg", "99=1"}, 1, "Invalid value (99=1): ", {}},
      {{"cfg", "17=1", "99=1"}, 1, "Invalid value (99=1): ", {}},
      {{"cfg", "8=" + std::string(48, 'x')}, 1, "Invalid value (8=" + std::string(48, 'x') + "): ", {}},
      {{"cfg", "dump"}, 1, "Error, config dump file name missing.", {}},
      {{"cfg", "-otherfn", "17=1"}, 1, "", {}},
  };
  for (const Case& c : cases) {
    Zv2TestDevice d;
    K372(&d);
    PrintedText printed;
    const CmdOutcome out = RunCmd(zv2::toe_nvm_cfg_cmd, d.record().m_tcl_interp, c.words);
    const std::string what = c.words.back();
    EXPECT_EQ(c.status, out.status) << what;
    EXPECT_EQ(c.result, out.result) << what;
    std::set<uint32_t> written = WrittenAreas(d);
    // Every area written carries its check word.
    EXPECT_TRUE(written.count(0x0) == 0 || d.Intact(0x14, 0xFC)) << what;
    EXPECT_TRUE(written.count(0x100) == 0 || d.Intact(0x100, 0x1FC)) << what;
    EXPECT_TRUE(written.count(0x200) == 0 || d.Intact(0x200, 0x2FC)) << what;
    EXPECT_EQ(c.written, written) << what;
    EXPECT_FALSE(zv2::g_other_function) << what;
  }
}

TEST(Zv2CfgCmd, StoredValuesLandInTheirWords) {
  Zv2TestDevice d;
  K372(&d);
  PrintedText printed;
  ASSERT_EQ(0, RunCmd(zv2::toe_nvm_cfg_cmd, d.record().m_tcl_interp, {"cfg", "17=1", "5={164A}"}).status);
  // Item 17 is bit 24 of the first port feature word (0x214); the device id
  // the low half of 0x104.
  EXPECT_EQ(1u, d.Word(0x214) >> 24 & 1);
  EXPECT_EQ(0x164Au, d.Word(0x104) & 0xFFFF);
  EXPECT_EQ("Warning: Please power-cycle (NOT just reboot) the system\n"
            "         for the data change to take effect.\n",
            printed.Take());
}

// K372 keeps its EPB values where the dual-port chips keep their PCIe
// power budget (0x1DC to 0x1F8): items 51 to 56 edited there reach their
// words, and the words no item names keep what they held.
TEST(Zv2CfgCmd, K372EpbItemsAreStored) {
  Zv2TestDevice d;
  K372(&d);
  d.SetWord(0x1E4, 0x5A5A0101);
  d.SetWord(0x1F8, 0x0BADF00D);
  PrintedText printed;
  ASSERT_EQ(0, RunCmd(zv2::toe_nvm_cfg_cmd, d.record().m_tcl_interp,
                      {"cfg", "51=10:20:30:40", "52=1:2:3:4", "53=1234ABCD", "56=FEED"})
                   .status);
  // D3:D2:D1:D0, D0 in the low byte.
  EXPECT_EQ(0x0A141E28u, d.Word(0x1E0));
  EXPECT_EQ(0x01020304u, d.Word(0x1DC));
  EXPECT_EQ(0x1234ABCDu, d.Word(0x1E8));
  EXPECT_EQ(0xFEEDu, d.Word(0x1F4));
  EXPECT_EQ(0x5A5A0101u, d.Word(0x1E4));
  EXPECT_EQ(0x0BADF00Du, d.Word(0x1F8));
  EXPECT_TRUE(d.Intact(0x100, 0x1FC));
  const CmdOutcome out = RunCmd(zv2::toe_nvm_cfg_cmd, d.record().m_tcl_interp, {"cfg", "51=", "53="});
  EXPECT_EQ("10:20:30:40 1234ABCD", out.result);
}

TEST(Zv2CfgCmd, VpdItemsAreWrittenToTheVpdBlock) {
  Zv2TestDevice d;
  K372(&d);
  ASSERT_EQ(0, RunCmd(zv2::toe_nvm_cfg_cmd, d.record().m_tcl_interp, {"cfg", "8=Acme NIC", "11=SN-77", "58={}"}).status);
  const std::string a = VpdText(d);
  // Identifier string "Acme NIC" with its NUL (9 bytes), the read-only part
  // from 12: PN, EC, MN empty (the block was blank), SN "SN-77".
  EXPECT_EQ('\x82', a[0]);
  EXPECT_EQ(9, a[1]);
  EXPECT_EQ(std::string("Acme NIC", 9), a.substr(3, 9));
  EXPECT_EQ('\x90', a[12]);
  // RV fills the read-only part's 112 bytes: 112 - 17 - 3 = 92.
  EXPECT_EQ(std::string("PN\0EC\0SN\x05SN-77MN\0RV\x5C", 20), a.substr(15, 20));
  EXPECT_EQ('\x78', a[127]);
  // Read back through the items.
  const CmdOutcome out = RunCmd(zv2::toe_nvm_cfg_cmd, d.record().m_tcl_interp, {"cfg", "8=", "11=", "58="});
  EXPECT_EQ("{Acme NIC} SN-77 {\"\"}", out.result);
}

TEST(Zv2CfgCmd, DumpsAReplayableCommand) {
  vtdm_test::ScopedTempDir dir;
  const std::string path = dir.path() + "/cfg.txt";
  Zv2TestDevice d;
  K372(&d);
  d.SetWord(0x214, 1u << 24);  // item 17 on
  PrintedText printed;
  CmdOutcome out = RunCmd(zv2::toe_nvm_cfg_cmd, d.record().m_tcl_interp, {"cfg", "dump", path});
  EXPECT_EQ(0, out.status);
  EXPECT_EQ("cfg info dumped to file " + path + ".\n", printed.Take());
  const std::string text = vtdm_test::ReadText(path);
  // The listing: each item's label and display form, a label's line break
  // continued as a comment.
  EXPECT_EQ(0u, text.find("#  1: [P] MAC Address                                     : 00:00:00:00:00:00\n"));
  EXPECT_NE(std::string::npos,
            text.find("# 13: [P] Led Mode { MacMode(0), PhyMode1(1), \n#         PhyMode2(2),..., PhyMode7(7) }  "));
  EXPECT_NE(std::string::npos, text.find("# 17: [P] Magic Packet WoL { Disable(0), Enable(1) }      : Enabled\n"));
  // The command: every item but the MAC addresses, numeric forms, quotes
  // escaped, an empty text as "".
  const size_t cmd = text.find("nvm cfg \\\n");
  ASSERT_NE(std::string::npos, cmd);
  EXPECT_EQ(std::string::npos, text.find("\"1=", cmd));
  EXPECT_NE(std::string::npos, text.find("        \"17=1\" \\\n", cmd));
  EXPECT_NE(std::string::npos, text.find("        \"8=\\\"\\\"\" \\\n", cmd));
  EXPECT_EQ("\" \\\n\n", text.substr(text.size() - 5));
  // An existing dump is appended to.
  out = RunCmd(zv2::toe_nvm_cfg_cmd, d.record().m_tcl_interp, {"cfg", "dump", path});
  EXPECT_EQ(2 * text.size(), vtdm_test::ReadText(path).size());
  // A name that cannot be opened.
  out = RunCmd(zv2::toe_nvm_cfg_cmd, d.record().m_tcl_interp, {"cfg", "dump", dir.path() + "/no/such/file"});
  EXPECT_EQ(1, out.status);
  EXPECT_EQ("Failed to open file.", out.result);
}

TEST(Zv2CfgCmd, InteractiveEditor) {
  struct Case {
    const char* lines;
    int status;
    const char* saved;  // the last printed line
    uint32_t deviceId;
  } cases[] = {
      {"5=[format %04X 4660]\nsa\n", 0, "Config saved.\n", 0x1234},
      {"5=164B\n", 1, nullptr, 0},  // the input ends: nothing stored
      {"5=164B\na\n", 0, "Config not saved.\n", 0},
      {"bogus\n5=[error no]\nsave\n", 0, "Config saved.\n", 0},
  };
  for (const Case& c : cases) {
    Zv2TestDevice d;
    K372(&d);
    d.record().m_toe_getch = [] { return static_cast<int>('x'); };
    vtdm_test::ConsoleInput input(c.lines);
    PrintedText printed;
    const CmdOutcome out = RunCmd(zv2::toe_nvm_cfg_cmd, d.record().m_tcl_interp, {"cfg"});
    EXPECT_EQ(c.status, out.status) << c.lines;
    const std::string text = printed.Take();
    // Each pass shows the items and the prompt.
    EXPECT_NE(std::string::npos, text.find("17: [P] Magic Packet WoL { Disable(0), Enable(1) }      : Disabled\n"));
    EXPECT_NE(std::string::npos, text.find("Choice (<option>=<value>, default, save, dump <file>, cancel): "));
    if (c.saved == nullptr) {
      EXPECT_EQ("Error reading input.", out.result);
      EXPECT_EQ(std::vector<uint32_t>{2}, Zv2TestDevice::codes());
      EXPECT_TRUE(d.Writes().empty());
      continue;
    }
    const std::string saved = c.saved;
    EXPECT_EQ(saved, text.substr(text.size() - saved.size())) << c.lines;
    EXPECT_EQ(c.deviceId, d.Word(0x104) & 0xFFFF) << c.lines;
  }
}

TEST(Zv2ResCfgCmd, PendingTasks) {
  struct Case {
    std::vector<std::string> words;
    int status;
    const char* result;
    bool written;
    uint32_t word10;
  } cases[] = {
      {{"rescfg", "1=64"}, 0, "", true, 0xABCD0040},
      {{"rescfg", "0=100"}, 0, "", true, 0xABCD0064},
      {{"rescfg", "default", "1=64"}, 0, "", true, 0xABCD0020},
      {{"rescfg", "1="}, 0, "7", false, 0xABCD0007},
      {{"rescfg", "1=64", "cancel"}, 0, "", false, 0xABCD0007},
      {{"rescfg", "1=x4"}, 0, "", true, 0xABCD0007},
      {{"rescfg", "2=5"}, 1, "Invalid value (2=5): ", false, 0xABCD0007},
  };
  for (const Case& c : cases) {
    Zv2TestDevice d;
    K372(&d);
    d.SetWord(0x214 + 40, 0xABCD0007);
    PrintedText printed;
    const CmdOutcome out = RunCmd(zv2::toe_nvm_rescfg_cmd, d.record().m_tcl_interp, c.words);
    const std::string what = c.words.back();
    EXPECT_EQ(c.status, out.status) << what;
    EXPECT_EQ(c.result, out.result) << what;
    EXPECT_EQ(c.word10, d.Word(0x214 + 40)) << what;
    EXPECT_EQ(c.written, !d.Writes().empty()) << what;
    EXPECT_TRUE(!c.written || d.Intact(0x200, 0x2FC)) << what;
    EXPECT_EQ(c.status != 0 ? "" : c.written ? "Config saved.\n" : "Config not saved.\n", printed.Take()) << what;
  }
  // The second port's block on a dual-port chip that is not port 0.
  Zv2TestDevice d;
  d.Toe("BOARD", std::to_string(0x5709));
  d.Toe("PORT0", "0");
  ASSERT_EQ(0, RunCmd(zv2::toe_nvm_rescfg_cmd, d.record().m_tcl_interp, {"rescfg", "1=9"}).status);
  EXPECT_EQ(9u, d.Word(0x288 + 40));
  EXPECT_EQ(0u, d.Word(0x214 + 40));
}

TEST(Zv2WolCfg, EnablesUnlessTheChipsRuleRefuses) {
  struct Case {
    uint32_t board;
    const char* phy;
    const char* vaux;  // null: not in the context
    int enable;
    bool refused;
  } cases[] = {
      {0x164C, "COPPER", "1", 1, false},
      {0x164C, "COPPER", "0", 1, true},
      {0x164C, "COPPER", nullptr, 1, true},
      // A fibre NIC (item 14 is 0 here) cannot wake.
      {0x164C, "SERDES", "1", 1, true},
      {0x164C, "SERDES", "0", 0, false},
      // Chips outside the rule's list.
      {0x1600, "SERDES", "0", 1, false},
  };
  for (const Case& c : cases) {
    Zv2TestDevice d;
    d.Toe("BOARD", std::to_string(c.board));
    d.Toe("PHY_TYPE", c.phy);
    if (c.vaux != nullptr) d.Toe("VAUX_PRESET", c.vaux);
    d.SetWord(0x214, c.enable != 0 ? 0 : 1u << 24);
    PrintedText printed;
    EXPECT_EQ(0, zv2::set_wol_cfg(d.record(), c.enable)) << c.board << c.phy;
    EXPECT_EQ(c.refused ? "The WOL can't be enabled for this device\n" : "", printed.Take()) << c.board << c.phy;
    // Item 17 is bit 24 of the port's first feature word; only FEAT_INFO is
    // written.
    const uint32_t want = c.refused ? 0u : static_cast<uint32_t>(c.enable);
    EXPECT_EQ(want, d.Word(0x214) >> 24 & 1) << c.board << c.phy;
    EXPECT_EQ(c.refused ? std::set<uint32_t>{} : std::set<uint32_t>{0x200}, WrittenAreas(d)) << c.board << c.phy;
  }
  Zv2TestDevice none;
  Tcl_UnsetVar2(none.record().m_tcl_interp, "::toe", "BOARD", TCL_GLOBAL_ONLY);
  EXPECT_EQ(1, zv2::set_wol_cfg(none.record(), 1));
}

}  // namespace
