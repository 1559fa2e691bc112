// The ipmi command on an in-memory NVRAM: its editor on the command line and
// at the prompt, the block's check word, its refusals and its help text.
#include "Zv2CmdRun.h"
#include "Zv2IpmiCmd.h"
#include "Zv2Layout.h"
#include "Zv2TestDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

using vtdm_test::CmdOutcome;
using vtdm_test::PrintedText;
using vtdm_test::RunCmd;
using vtdm_test::Zv2TestDevice;

namespace {

// Where the block's settings byte lies in the NVRAM: byte 213 of the block
// as the engine's words hold it is bits 15..8 of the word at 212, the NVRAM
// byte at 214.
uint8_t SettingsByte(Zv2TestDevice& d) {
  u32_t index = 0, start = 0;
  EXPECT_EQ(0, zv2::nvm_find_dir_entry_internal(d.record(), 0x70000000, &index));
  EXPECT_EQ(0, zv2::nvm_get_dir_info_internal(d.record(), index, &start, nullptr, nullptr, nullptr, nullptr));
  return d.nvram[start + 214];
}

CmdOutcome Ipmi(Zv2TestDevice* d, std::vector<std::string> words) {
  words.insert(words.begin(), "ipmi");
  return RunCmd(zv2::toe_ipmi_cmd, d->record().m_tcl_interp, words);
}

// A store reprograms the block in its place (0x600, 552 bytes).
const char kSaved[] = "Saving config...\nProgramming from: 0x00000600 to 0x00000828\nConfig saved.\n";

TEST(Zv2IpmiCmd, EditorOnTheCommandLine) {
  struct Case {
    std::vector<std::string> words;
    const char* result;
    const char* printed;
    uint8_t settings;
  } cases[] = {
      // A speed above 4 is refused, yet the unchanged settings are stored.
      {{"cfg", "1=5"}, "", kSaved, 0x00},
      {{"cfg", "1=3", "2=1", "4=1"}, "", kSaved, 0xA3},
      {{"cfg", "2="}, "0", "Config not saved.\n", 0x00},
      {{"cfg", "1=2", "1=", "3=", "9="}, "2 0", kSaved, 0x02},
      {{"cfg", "default"}, "", "Config not saved.\n", 0x00},
      {{"cfg", "1=3", "default", "save"}, "", kSaved, 0x04},
      {{"cfg", "1=3", "cancel"}, "", "Config not saved.\n", 0x00},
      // Command-line words are not run as a script.
      {{"cfg", "1=[expr 1+2]"}, "", kSaved, 0x00},
  };
  for (const Case& c : cases) {
    Zv2TestDevice d;
    ASSERT_EQ(0, Ipmi(&d, {"crc"}).status);  // the block created
    PrintedText printed;
    const CmdOutcome out = Ipmi(&d, c.words);
    const std::string what = c.words.back();
    EXPECT_EQ(0, out.status) << what;
    EXPECT_EQ(c.result, out.result) << what;
    EXPECT_EQ(c.printed, printed.Take()) << what;
    EXPECT_EQ(c.settings, SettingsByte(d)) << what;
    EXPECT_EQ("OK", Ipmi(&d, {"crc"}).result.substr(0, 2)) << what;
  }
}

TEST(Zv2IpmiCmd, EditorAtThePrompt) {
  Zv2TestDevice d;
  ASSERT_EQ(0, Ipmi(&d, {"crc"}).status);  // the block created
  vtdm_test::ConsoleInput input("1=[expr 1+2]\nsave\n");
  PrintedText printed;
  const CmdOutcome out = Ipmi(&d, {"cfg"});
  EXPECT_EQ(0, out.status);
  const std::string first =
      " 1: Link speed {10/100(0),10(1),100(2),1000(3),all(4)}  : 10/100\n"
      " 2: Link duplexity {Full(0), Half(1)}                   : Full\n"
      " 3: Link pause capability {Enable(0), Disable(1)}       : Enabled\n"
      " 4: Link Auto-neg {Enable(0), Disable(1)}               : Enabled\n"
      "Choice (<option>=<value>, save, cancel): ";
  const std::string text = printed.Take();
  EXPECT_EQ(first, text.substr(0, first.size()));
  EXPECT_EQ(" 1: Link speed {10/100(0),10(1),100(2),1000(3),all(4)}  : 1000\n",
            text.substr(first.size(), 63));
  EXPECT_EQ(kSaved, text.substr(text.size() - strlen(kSaved)));
  EXPECT_EQ(3, SettingsByte(d));
  // The input ends before an item ends the editor.
  vtdm_test::ConsoleInput none("");
  const CmdOutcome cut = Ipmi(&d, {"cfg"});
  EXPECT_EQ(1, cut.status);
  EXPECT_EQ("Error reading input.", cut.result);
}

TEST(Zv2IpmiCmd, CheckWordAndRefusals) {
  Zv2TestDevice d;
  // A new block: 06 00 00 00 and zeros, check word 0x15595776 (worked out
  // by hand with the block's other test).
  EXPECT_EQ("OK 358176630", Ipmi(&d, {"crc"}).result);
  u32_t index = 0, start = 0;
  ASSERT_EQ(0, zv2::nvm_find_dir_entry_internal(d.record(), 0x70000000, &index));
  ASSERT_EQ(0, zv2::nvm_get_dir_info_internal(d.record(), index, &start, nullptr, nullptr, nullptr, nullptr));
  d.nvram[start + 100] = 0x5A;
  const CmdOutcome changed = Ipmi(&d, {"crc"});
  EXPECT_EQ(0, changed.status);
  const std::string computed = changed.result.substr(0, changed.result.find(' '));
  EXPECT_EQ(computed + " 358176630", changed.result);
  EXPECT_NE("358176630", computed);
  EXPECT_EQ("Fixed " + computed, Ipmi(&d, {"cr", "-fix"}).result);
  EXPECT_EQ("OK " + computed, Ipmi(&d, {"crc"}).result);

  const vtdm_test::CmdCase cases[] = {
      {{"ipmi"}, 1, "wrong # args: should be \"ipmi option=(cfg|crc) ?arg...?\"", {}},
      {{"ipmi", "bogus"}, 1, "bad option \"bogus\": must be cfg or crc", {}},
      {{"ipmi", "c"}, 1, "ambiguous option \"c\": must be cfg or crc", {}},
      {{"ipmi", "crc", "-x"}, 1, "wrong # args: should be \"crc ?-fix?\"", {}},
  };
  for (const auto& c : cases) vtdm_test::ExpectCase(d, zv2::toe_ipmi_cmd, c);
  for (const char* dev : {"0", "99"}) {
    Zv2TestDevice v;
    v.Toe("DEV", dev);
    vtdm_test::ExpectCase(v, zv2::toe_ipmi_cmd, {{"ipmi", "crc"}, 1, "Cannot operate on virtual/arbitrary PCI device.", {}});
    EXPECT_TRUE(v.log.empty());
  }
}

TEST(Zv2IpmiCmd, HelpText) {
  char buf[512];
  u32_t len = 0;
  ASSERT_EQ(0, zv2::toe_ipmi_what_cb(buf, nullptr, 0, &len));
  EXPECT_EQ(226u, len);
  EXPECT_EQ(std::string("ipmi            IPMI-PT manipulation.\n\n"
                        "Usage: ipmi cfg [item=choice]*\n"
                        "           # Configure IPMI config table\n"
                        "       ipmi crc [-fix]\n"
                        "           # Check IPMI config table integrity\n"
                        "Example: ipmi cfg 1=0 2=1\n"
                        "         ipmi crc \n"),
            buf);
  EXPECT_EQ(-1, zv2::toe_ipmi_what_cb(buf, nullptr, 1, &len));
}

}  // namespace
