// The firmware front end's interpreter on the demo host: the status
// catalogue, the command table, the option checks of crc and dumpnvram, the
// end of an operation with and without a device restart, the hidden Tcl
// commands and file names that reach an engine as one word.
#include "FwUpgInterp.h"
#include "FwUpgStatus.h"
#include "FwUpgTestUtil.h"
#include "FwUpgZv2.h"
#include "Kzx2Helper.h"
#include "SeamRecorder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <linux/sockios.h>

#include <fstream>
#include <string>
#include <vector>

using namespace vtdm_test;

namespace {

std::string Unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      char c = s[++i];
      out += c == 'r' ? '\r' : c == 'n' ? '\n' : c;
    } else {
      out += s[i];
    }
  }
  return out;
}

TEST(FwUpgStatus, CatalogueTextsVerbatim) {
  std::ifstream golden(std::string(VTDM_FWUPG_GOLDEN_DIR) + "/status-texts.txt");
  std::string line;
  uint64_t expected = 0;
  while (std::getline(golden, line)) {
    size_t tab = line.find('\t');
    ASSERT_NE(std::string::npos, tab);
    uint64_t code = std::stoull(line.substr(0, tab));
    ASSERT_EQ(expected, code);
    const char* text = FwUpgStatusText(code);
    ASSERT_NE(nullptr, text) << code;
    EXPECT_EQ(Unescape(line.substr(tab + 1)), text) << code;
    EXPECT_EQ(code, Err_ListZv2[code].code);
    ++expected;
  }
  EXPECT_EQ(169u, expected);
  EXPECT_EQ(0xffffffffu, Err_ListZv2[169].code);
  EXPECT_EQ(nullptr, Err_ListZv2[169].text);
  EXPECT_EQ(nullptr, FwUpgStatusText(169));
}

TEST(FwUpgInterp, CommandTable) {
  const char* names[] = {"cfg", "upgrade", "_upgrade", "_prg", "_dump", "_crc", "dir", "q",
                         "_reset", "phy", "crc", "update_cfg", "_update_cfg", "xml", "dumpnvram"};
  int i = 0;
  for (; Cmd_List[i].szCmdName != nullptr; ++i) {
    ASSERT_LT(i, 15);
    EXPECT_STREQ(names[i], Cmd_List[i].szCmdName);
    EXPECT_NE(nullptr, Cmd_List[i].pfnCmdFunc);
  }
  EXPECT_EQ(15, i);
  EXPECT_EQ(nullptr, Cmd_List[15].pfnCmdFunc);
  Tcl_Interp* interp = CreateInterp();
  ASSERT_NE(nullptr, interp);
  EXPECT_TRUE(g_TclInitialized);
  EXPECT_STREQ("0", Tcl_GetVar(interp, "tcl_interactive", TCL_GLOBAL_ONLY));
  for (const char* name : names) EXPECT_EQ(TCL_OK, Tcl_Eval(interp, (std::string("info commands ") + name).c_str()));
  // The commands that reach files and programs are not there.
  for (const char* line : {"exec true", "open /etc/hostname", "socket localhost 80", "source /etc/hostname",
                           "cd /", "file delete /tmp/x"}) {
    EXPECT_EQ(TCL_ERROR, Tcl_Eval(interp, line)) << line;
    EXPECT_NE(std::string::npos, std::string(Tcl_GetStringResult(interp)).find("invalid command name")) << line;
  }
  Tcl_DeleteInterp(interp);
}

TEST(FwUpgInterp, HexadecimalTexts) {
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {{"", true}, {"12", true}, {"0x1F", true}, {"0X1f", true}, {"0x1g", false}, {"1x2", false},
               {"a", false}, {"00x12", true}};
  for (const Case& c : cases) EXPECT_EQ(c.ok, IsValidHexaDecimalStr(c.text)) << c.text;
  EXPECT_FALSE(IsValidHexaDecimalStr(std::string(128, '1').c_str()));
  EXPECT_TRUE(IsValidHexaDecimalStr(std::string(127, '1').c_str()));
}

// Option checks of crc and dumpnvram on every family's function: the status
// each line ends with (2 improper usage; an unserved engine answers 1). The
// second generation's engine serves crc: on the demo adapter its first check
// programs the blank VPD block and its walk finds a region whose check word
// does not match (21): the mismatch is the answer, never "reboot required".
// The Morvik engine's crc programs the demo adapter's blank VPD area the
// same way (95); every check word there matches, so the next crc passes.
TEST(FwUpgInterp, OptionErrorsOfCrcAndDumpnvram) {
  ClearFwUpgEngineOps();
  LibraryOnHost host;
  ASSERT_EQ(0u, host.status);
  struct Case {
    std::vector<std::string> words;
    uint32_t code, secondGenCode, morvikCode;
  };
  const Case cases[] = {
      {{"crc", "-print"}, 2, 2, 2},
      {{"crc", "-no_print", "x"}, 2, 2, 2},
      {{"crc", "-NO_PRINT"}, 1, 21, 95},
      {{"crc"}, 1, 21, 0},
      {{"dumpnvram"}, 2, 2, 2},
      {{"dumpnvram", "?"}, 0, 0, 0},
      {{"dumpnvram", "help"}, 0, 0, 0},
      {{"dumpnvram", "-A", "/out.bin"}, 2, 2, 2},
      {{"dumpnvram", "-l", "/out.bin"}, 2, 2, 2},
      {{"dumpnvram", "-vpd", "-bogus", "/out.bin"}, 2, 2, 2},
      {{"dumpnvram", "0", "/out.bin"}, 2, 2, 2},
      {{"dumpnvram", "1", "2", "3", "/out.bin"}, 2, 2, 2},
  };
  // Once the NVRAM was written in the process, every later line that
  // succeeds ends with 95 on these adapters (the demo second-generation
  // adapter is a K375, 0x5709): the reset is left to a reboot.
  bool written = false;
  for (DemoFunction f : {kSecondGen, kMorvik, kZr4}) {
    Select(host, f.ifname);
    EXPECT_EQ(f.nicType, g_AdapterInfoEx.adap_info.nic_type);
    for (const Case& c : cases) {
      std::string line;
      for (const std::string& w : c.words) line += w + " ";
      uint32_t want = f.nicType == kSecondGen.nicType ? c.secondGenCode
                      : f.nicType == kMorvik.nicType  ? c.morvikCode
                                                      : c.code;
      if (written && want == 0) want = 95;
      EXPECT_EQ(want, RunLine(c.words)) << f.ifname << ": " << line;
      // The first crc of a served engine wrote the blank VPD.
      written = written || (c.words[0] == "crc" && want != 2 && f.nicType != kZr4.nicType);
    }
  }
}

// The third and fourth words of a ranged dump must be integers: Tcl's text,
// no status.
TEST(FwUpgInterp, DumpRangeWordsAreIntegers) {
  LibraryOnHost host;
  Select(host, kMorvik.ifname);
  Tcl_Interp* interp = CreateInterp();
  ASSERT_NE(nullptr, interp);
  g_uUpgRetCode = 0;
  EXPECT_EQ(TCL_ERROR, Tcl_Eval(interp, "dumpnvram 0x10 abc /out.bin"));
  EXPECT_NE(std::string::npos, std::string(Tcl_GetStringResult(interp)).find("expected integer"));
  EXPECT_EQ(0u, g_uUpgRetCode);
  Tcl_DeleteInterp(interp);
}

int SetFlagsIoctls(const SeamRecorder& rec, const std::string& ifname) {
  int n = 0;
  for (const auto& e : rec.Events())
    if (e.kind == vtdm::DriverEvent::kIoctl && e.code == SIOCSIFFLAGS && e.target == ifname) ++n;
  return n;
}

// "q" restarts the device after "_reset" and leaves it alone otherwise.
TEST(FwUpgInterp, QuitWithAndWithoutReset) {
  LibraryOnHost host;
  for (DemoFunction f : {kSecondGen, kMorvik, kZr4}) {
    Select(host, f.ifname);
    {
      SeamRecorder rec;
      RunLine({"dir"});
      EXPECT_EQ(0, SetFlagsIoctls(rec, f.ifname)) << f.ifname;
    }
    {
      SeamRecorder rec;
      uint32_t code = RunLine({"_reset"});
      EXPECT_GT(SetFlagsIoctls(rec, f.ifname), 0) << f.ifname;
      EXPECT_EQ(0u, code) << f.ifname;
    }
    // A second word to "q" is improper usage.
    Tcl_Interp* interp = CreateInterp();
    g_uUpgRetCode = 0;
    EXPECT_EQ(TCL_ERROR, Tcl_Eval(interp, "q now"));
    EXPECT_EQ(2u, g_uUpgRetCode);
    Tcl_DeleteInterp(interp);
  }
}

// An engine's program command standing in for the engines: it writes NVRAM
// word 4 back unchanged through the current interface record (and, given a
// second word, then writes past the end of the NVRAM, which fails).
int RewritingPrg(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const[]) {
  _NVM_INTERFACE_ nvm = nvm_interface(interp);
  u32_t w = 0;
  if (nvm.m_td_read_nv_mem32(0, 4, &w, false) != 0) return 1;
  if (nvm.m_td_write_nv_mem32(0, 4, w, false) != 0) return 1;
  if (objc > 1 && nvm.m_td_write_nv_mem32(0, 0x7FFFFFF0, w, false) != 0) return 1;
  return 0;
}

// After an NVRAM write, "q" leaves a Morvik adapter and the demo's K375 chip
// (0x5709) alone and asks for a reboot (95), unless "_reset" asked for the
// device's restart; a write that failed after one that worked leaves the
// device in diagnostics mode with the failure's status.
TEST(FwUpgInterp, QuitAfterAnNvramWrite) {
  LibraryOnHost host;
  FwUpgEngineOps ops = {};
  ops.toe_nvm_prg_cmd = RewritingPrg;
  ops.tcl_al_nvm_prg_cmd = RewritingPrg;
  struct Case {
    DemoFunction f;
    const char* line;
    uint32_t code;
    bool restarted, inDiag;
  } cases[] = {
      {kSecondGen, "_prg", 95, false, false},
      {kMorvik, "_prg", 95, false, false},
      {kSecondGen, "_prg; _reset", 0, true, false},
      {kMorvik, "_prg; _reset", 0, true, false},
      // The simulated driver refuses the write past the end (device-access
      // status 28, "An Error occurred during communicating to driver").
      {kMorvik, "_prg fail", 99, false, true},
  };
  for (const Case& c : cases) {
    // The stand-in replaces the engines' own program commands, which the
    // selection joins to the facade.
    Select(host, c.f.ifname);
    RegisterFwUpgEngineOps(ops);
    snprintf(g_szUpgCommand, sizeof g_szUpgCommand, "%s", c.line);
    SeamRecorder rec;
    Tcl_Interp* interp = CreateInterp();
    ProcessCommand(interp);
    Tcl_DeleteInterp(interp);
    EXPECT_EQ(c.code, g_uUpgRetCode) << c.f.ifname << ": " << c.line;
    EXPECT_EQ(c.restarted, SetFlagsIoctls(rec, c.f.ifname) > 0) << c.f.ifname << ": " << c.line;
    EXPECT_EQ(c.inDiag, g_bIsInDiag) << c.f.ifname << ": " << c.line;
    if (g_bIsInDiag) {
      VtmapiUnInitDiag(g_AdapterInfoEx.adap_info.handle);
      g_bIsInDiag = false;
    }
  }
  ClearFwUpgEngineOps();
}

// A family the front end does not serve: no device context, and the
// engines' commands fail.
TEST(FwUpgInterp, OtherFamilyIsRefused) {
  LibraryOnHost host;
  Select(host, kWexa.ifname);
  Tcl_Interp* interp = CreateInterp();
  EXPECT_EQ(16u, g_Kzx2Helper.SetSelectedNIC(nvm_interface_internal(interp, nullptr)));
  Tcl_DeleteInterp(interp);
  EXPECT_EQ(1u, RunLine({"crc"}));
  EXPECT_EQ(60u, RunLine({"cfg", "1=2"}));
  EXPECT_EQ(3u, RunLine({"phy", "-upg", "/x.bin"}));
}

// A file name holding Tcl's special characters reaches the engine as one
// word and runs nothing.
std::vector<std::string> gSeen;
int RecordingDump(ClientData, Tcl_Interp*, int objc, Tcl_Obj* const objv[]) {
  gSeen.clear();
  for (int i = 0; i < objc; ++i) gSeen.push_back(Tcl_GetString(objv[i]));
  return 0;
}

TEST(FwUpgInterp, FileNameIsOneWord) {
  LibraryOnHost host;
  Select(host, kZr4.ifname);
  FwUpgEngineOps ops = {};
  ops.tcl_al_nvm_dump_cmd = RecordingDump;
  RegisterFwUpgEngineOps(ops);
  g_bIsEEPROMUpdate = false;  // as in a process that wrote nothing yet
  const std::string name = "/out/a [set ::pwned 1] $env(HOME) \"b.bin";
  EXPECT_EQ(0u, RunLine({"dumpnvram", "-vpd", name}));
  ASSERT_EQ(3u, gSeen.size());
  EXPECT_EQ("dumpnvram", gSeen[0]);
  EXPECT_EQ("-vpd", gSeen[1]);
  // The engine opens host paths: the name reaches it under the host's root.
  EXPECT_EQ(host.root() + name, gSeen[2]);
  // DumpNvram builds the same line.
  uint32_t code = 99;
  EXPECT_EQ(0u, DumpNvram(1, name.c_str(), code));
  EXPECT_EQ(0u, code);
  ASSERT_EQ(3u, gSeen.size());
  EXPECT_EQ(host.root() + name, gSeen[2]);
  EXPECT_EQ(1u, DumpNvram(7, name.c_str(), code));
  EXPECT_EQ(2u, code);
  ClearFwUpgEngineOps();
}

// "phy -upg <file>" on the Zr4 adapter whose external PHY is of type 1: a
// PHY image whose tag 0x23 names type 1 passes the image filter and goes to
// the PHY, whose write the simulated adapter does not take (106); one whose
// tag names another PHY, or a file that is no image, is refused by the
// filter with 98; the words and a missing file are checked first.
TEST(FwUpgInterp, PhyImagesThroughTheFilter) {
  LibraryOnHost host;
  ASSERT_EQ(0u, host.status);
  ScopedTempDir dir;
  auto put = [&](const char* name, std::vector<uint32_t> words) {
    std::string bytes;
    for (uint32_t w : words)
      for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<char>(w >> (8 * k)));
    return PutTestFile(dir.path(), name, bytes);
  };
  const std::string good = put("phy-1.bin", {0x669955AA, 1, 0x23, 0, 0x11223344, 0x55667788});
  const std::string other = put("phy-b.bin", {0x669955AA, 1, 0x32383438, 0, 0x11223344});
  const std::string plain = put("plain.bin", {0x12345678, 1, 0x23, 0});
  const struct {
    std::vector<std::string> words;
    uint32_t code;
  } cases[] = {
      {{"phy", "-upg", good}, 106},
      {{"phy", "-upg", other}, 98},
      {{"phy", "-upg", plain}, 98},
      {{"phy", "-upg", dir.path() + "/none.bin"}, 63},
      {{"phy", "-UPG", good}, 2},
      {{"phy", "-upg"}, 2},
  };
  for (const auto& c : cases) {
    Select(host, kZr4.ifname);
    g_TslyAdapterInfoEx.ext_phy_config = 0x1;
    EXPECT_EQ(c.code, RunLine(c.words)) << c.words.back();
  }
}

// cfg: option words and their checks, before any engine runs.
TEST(FwUpgInterp, CfgWords) {
  LibraryOnHost host;
  Select(host, kZr4.ifname);
  ClearFwUpgEngineOps();
  struct Case {
    std::vector<std::string> words;
    uint32_t code;
  } cases[] = {
      {{"cfg"}, 2},
      {{"cfg", "-noreset"}, 2},
      {{"cfg", "-show"}, 2},
      {{"cfg", "-show", "#0x1g"}, 2},
      {{"cfg", "-show", "nosuch"}, 2},
      {{"cfg", "-vpdv0"}, 2},
      {{"cfg", "-vpdv0", "1.2"}, 2},
      {{"cfg", "-vpdyb", "12 zz"}, 2},
      {{"cfg", "nonumber"}, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(c.code, RunLine(c.words)) << c.words.back();
}

}  // namespace
