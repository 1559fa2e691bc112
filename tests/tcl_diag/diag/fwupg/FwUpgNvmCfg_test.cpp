// The option accessors by number hand their records to the engine facade,
// whose Zr4 configuration entry points read and store the selected NIC's
// configuration image.
#include "FwUpgTestUtil.h"
#include "SimAdapter.h"

using namespace vtdm_test;

namespace {

std::string Options(const LibraryOnHost& host, const char* ifname) {
  return vtdm::GetSimState(host.root(), ifname, "nvm_cfg");
}

}  // namespace

TEST(FwUpgNvmCfg, OptionsByNumberGoThroughTheFacade) {
  LibraryOnHost host;
  Select(host, kZr4.ifname);
  std::string err;
  ASSERT_TRUE(vtdm::SetSimState(host.root(), kZr4.ifname, "nvm_cfg", "29:0:0x4", &err)) << err;
  int v = 0;
  ASSERT_EQ(0, GetNvmCfgOptionByNumber(29, &v));
  EXPECT_EQ(4, v);
  EXPECT_TRUE(SetNvmCfgOptionByNumber(true, 29, 6));
  // The demo Zr4 is a JW adapter: its link speed is set on both ports.
  EXPECT_EQ("29:0:0x6,29:1:0x6", Options(host, kZr4.ifname));
  ASSERT_EQ(0, GetNvmCfgOptionByNumber(29, &v));
  EXPECT_EQ(6, v);
  EXPECT_EQ(1, GetNvmCfgOptionByNumber(29, nullptr));
  EXPECT_EQ(2u, g_uUpgRetCode);
}

TEST(FwUpgNvmCfg, AFailedReadIsAFailure) {
  LibraryOnHost host;
  // A NIC without a Zr4 configuration image: the read fails, never a value
  // left unread, and nothing is written.
  Select(host, kMorvik.ifname);
  int v = 12345;
  EXPECT_EQ(1, GetNvmCfgOptionByNumber(29, &v));
  EXPECT_EQ(12345, v);
  EXPECT_FALSE(SetNvmCfgOptionByNumber(true, 29, 1));
  EXPECT_EQ("", Options(host, kMorvik.ifname));
}

// The accessors run the front end's own "cfg" lines: the option by number
// ("cfg -show #<n>"), by name ("cfg -show fec_force_mode" is option 145),
// several in one interpreter, and a write ("cfg <n>=<v>").
TEST(FwUpgNvmCfg, AccessorsRunTheCfgLines) {
  LibraryOnHost host;
  Select(host, kZr4.ifname);
  std::string err;
  ASSERT_TRUE(vtdm::SetSimState(host.root(), kZr4.ifname, "nvm_cfg", "29:0:0x4,145:0:0x2,20:0:0x1", &err)) << err;
  int v = 0;
  ASSERT_EQ(0, GetNvmCfgOptionByName("fec_force_mode", &v));
  EXPECT_EQ(2, v);
  EXPECT_EQ("cfg -show fec_force_mode", std::string(g_szUpgCommand));
  EXPECT_EQ(1, GetNvmCfgOptionByName("no_such_option", &v));
  EXPECT_EQ(2u, g_uUpgRetCode);
  EXPECT_EQ(1, GetNvmCfgOptionByName(nullptr, &v));
  ASSERT_EQ(0, GetNvmCfgOptionByNumber(29, &v));
  EXPECT_EQ("cfg -show #29", std::string(g_szUpgCommand));
  // Several in one interpreter; the values array is as long as the list.
  const int options[] = {20, 29, 145};
  int values[] = {-1, -1, -1};
  ASSERT_EQ(0, GetNvmCfgOptionsByNumber(options, values, 3));
  EXPECT_EQ(1, values[0]);
  EXPECT_EQ(4, values[1]);
  EXPECT_EQ(2, values[2]);
  EXPECT_EQ(1, GetNvmCfgOptionsByNumber(options, nullptr, 3));
  EXPECT_EQ(2u, g_uUpgRetCode);
  // An option the command refuses ("#" with no number) keeps its value and
  // the others are still read.
  int shortValues[] = {7, -1};
  const int withBad[] = {-5, 29};
  EXPECT_EQ(1, GetNvmCfgOptionsByNumber(withBad, shortValues, 2));
  EXPECT_EQ(7, shortValues[0]);
  EXPECT_EQ(4, shortValues[1]);
  EXPECT_TRUE(SetNvmCfgOptionByNumber(true, 29, 6));
  EXPECT_EQ("cfg 29=6 -noreset", std::string(g_szUpgCommand));
  EXPECT_EQ("20:0:0x1,29:0:0x6,29:1:0x6,145:0:0x2", Options(host, kZr4.ifname));
}

// Once the NVRAM was written in the process, every later command line's "q"
// asks for a reboot (95) on a Zr4 adapter: a read then still counts as
// success and gives its value.
TEST(FwUpgNvmCfg, AReadAfterAnNvramWriteEndsWith95AndSucceeds) {
  LibraryOnHost host;
  Select(host, kZr4.ifname);
  std::string err;
  ASSERT_TRUE(vtdm::SetSimState(host.root(), kZr4.ifname, "nvm_cfg", "29:0:0x4", &err)) << err;
  g_bIsEEPROMUpdate = false;  // as in a process that wrote nothing yet
  int v = 0;
  ASSERT_EQ(0, GetNvmCfgOptionByNumber(29, &v));
  EXPECT_EQ(0u, g_uUpgRetCode) << "nothing was written yet";
  // The option's write goes into the Zr4 configuration image in NVRAM.
  EXPECT_EQ(95u, RunLine({"cfg", "29=5"}));
  v = 0;
  ASSERT_EQ(0, GetNvmCfgOptionByNumber(29, &v));
  EXPECT_EQ(5, v);
  EXPECT_EQ(95u, g_uUpgRetCode);
  int values[] = {0};
  const int options[] = {29};
  EXPECT_EQ(0, GetNvmCfgOptionsByNumber(options, values, 1));
  EXPECT_EQ(5, values[0]);
  EXPECT_TRUE(SetNvmCfgOptionByNumber(false, 29, 5));
  EXPECT_EQ(95u, g_uUpgRetCode);
}

// The list forms hand their records to the Zr4 engine in one diagnostics
// session; an empty list or none is code 2.
TEST(FwUpgNvmCfg, RecordListsGoToTheEngine) {
  LibraryOnHost host;
  Select(host, kZr4.ifname);
  std::string err;
  ASSERT_TRUE(vtdm::SetSimState(host.root(), kZr4.ifname, "nvm_cfg", "29:0:0x4,145:0:0x2", &err)) << err;
  FWUPG_CFG_DATA_T rows[2] = {};
  rows[0].option_flag = 0x80;
  rows[0].param_value = 0x10;
  rows[0].param_index = 29;
  rows[1] = rows[0];
  rows[1].param_index = 145;
  ASSERT_EQ(0, GetNvmCfgOptionsByNumberEx(rows, 2));
  EXPECT_EQ(4u, rows[0].param_value);
  EXPECT_EQ(2u, rows[1].param_value);
  FWUPG_CFG_DATA_T set = {};
  set.option_flag = 0x4000;
  set.param_index = 145;
  set.param_value = 1;
  EXPECT_EQ(0, SetNvmCfgOptionsByNumberEx(&set, 1));
  EXPECT_EQ("29:0:0x4,145:0:0x1,145:1:0x1", Options(host, kZr4.ifname));
  for (int count : {0, -1}) {
    EXPECT_EQ(1, GetNvmCfgOptionsByNumberEx(rows, count));
    EXPECT_EQ(1, SetNvmCfgOptionsByNumberEx(rows, count));
  }
  EXPECT_EQ(1, GetNvmCfgOptionsByNumberEx(nullptr, 1));
  EXPECT_EQ(2u, g_uUpgRetCode);
}

TEST(FwUpgNvmCfg, ABinaryFileIsReadWhole) {
  LibraryOnHost host;
  const std::string bytes("\x01\x00\xFF" "abc", 6);
  const std::string path = PutTestFile("/tmp/fwupg-bin", "whole.bin", bytes);
  char* buffer = ReadBinFileIntoBuffer(path.c_str());
  ASSERT_NE(nullptr, buffer);
  EXPECT_EQ(bytes, std::string(buffer, 6));
  delete[] buffer;
  EXPECT_EQ(nullptr, ReadBinFileIntoBuffer("/tmp/fwupg-bin/missing.bin"));
}

// "cfg" with N=V sets option N whether "-noreset" comes before or after it;
// "-show" with "#" and a number written in hexadecimal ("0x") selects that
// option. The option is written into the NVRAM, so each line ends with 95.
TEST(FwUpgNvmCfg, CfgLinesOfTheOptionNumbers) {
  g_bIsEEPROMUpdate = false;  // as in a process that wrote nothing yet
  LibraryOnHost host;
  Select(host, kZr4.ifname);
  std::string err;
  ASSERT_TRUE(vtdm::SetSimState(host.root(), kZr4.ifname, "nvm_cfg", "29:0:0x4", &err)) << err;
  const struct {
    std::vector<std::string> words;
    int value;
  } sets[] = {{{"cfg", "-noreset", "29=7"}, 7}, {{"cfg", "29=3", "-noreset"}, 3}};
  for (const auto& s : sets) {
    EXPECT_EQ(95u, RunLine(s.words));
    EXPECT_EQ(95u, RunLine({"cfg", "-show", "#0x1D"}));
    EXPECT_EQ(static_cast<uint64_t>(s.value), gcfg_data.param_value);
  }
}
