// The NIC device processor in this process on a demo host of the test's
// own: the help listing, the cfg usage paragraphs chosen by the keyword,
// the statistics baseline that resetstats takes, and the flow-control text.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "CliMgmt.h"
#include "CmdSettingsObj.h"
#include "CommandRun.h"
#include "DataContainer.h"
#include "Ndis.h"
#include "NdisCmdsProcessor.h"
#include "NdisDisplays.h"
#include "SimAdapter.h"
#include "SimHost.h"
#include "TestRoot.h"

namespace {

using clicmd_test::Golden;

std::vector<uint64_t> Numbers(const std::string& list) {
  std::vector<uint64_t> out;
  std::stringstream in(list);
  std::string item;
  while (std::getline(in, item, ',')) out.push_back(std::stoull(item, nullptr, 0));
  return out;
}

std::string List(const std::vector<uint64_t>& values) {
  std::string out;
  for (size_t i = 0; i < values.size(); ++i) out += (i ? "," : "") + std::to_string(values[i]);
  return out;
}

class NdisCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(0u, DataContainer::GetInstance()->ConnectHost(&local_, true, false, nullptr));
  }
  void TearDown() override { DataContainer::DeleteInstance(); }

  // Selects the NIC device at the PCI address in the NIC device list.
  void Select(const char* bdf) {
    CliMgmt* ctx = CliMgmt::GetInstance();
    ASSERT_TRUE(ctx->BuildTargetList(kCliTargetNdis, false));
    for (const TargetItem& item : ctx->GetTargetList()) {
      auto* ndis = dynamic_cast<Ndis*>(item.GetDataObject());
      TslyStringT<char> text;
      if (ndis != nullptr && ndis->GetBDF(text) == 0 && text == bdf) {
        ASSERT_TRUE(ctx->SetSelection(kCliTargetNdis, item));
        return;
      }
    }
    FAIL() << "no NIC device at " << bdf;
  }

  // Runs a command of the processor as the framework does; the console's
  // text goes to out.
  int Run(std::vector<std::string> words, std::string& out) {
    CmdArgs args;
    for (const std::string& w : words) args.push_back(TslyStringT<char>(w.c_str()));
    testing::internal::CaptureStdout();
    CmdProcessor* cmd = proc_.FindCmd(&proc_, args);
    const int status = proc_.ExecuteCmd(&proc_, cmd, args);
    fflush(stdout);
    out = testing::internal::GetCapturedStdout();
    return status;
  }

  int Usage(unsigned id, std::string& out) {
    CmdArgs none;
    testing::internal::CaptureStdout();
    const int status = NdisCmdsProcessor::Usage(&proc_, none, id);
    fflush(stdout);
    out = testing::internal::GetCapturedStdout();
    return status;
  }

  // Adds the amounts to the simulated driver's counters at the positions.
  void AddToCounters(const char* ifname, const std::vector<std::pair<size_t, int64_t>>& changes) {
    std::vector<uint64_t> values = Numbers(vtdm::GetSimState(root_, ifname, "stats"));
    for (const auto& c : changes) {
      ASSERT_LT(c.first, values.size());
      values[c.first] += c.second;
    }
    std::string err;
    ASSERT_TRUE(vtdm::SetSimState(root_, ifname, "stats", List(values), &err)) << err;
  }

  std::string root_ = vtdm_test::BuildHost("demo");
  vtdm_test::ScopedRoot scoped_{root_};
  CmdSettingsObj local_{"localhost", 5985, "", "", "", kConnTypeLocal, false, "basic", ""};
  NdisCmdsProcessor proc_{nullptr, "Ndis", "-t", "use this command to query/configure ndis devices", 0, 0};
};

TEST_F(NdisCommands, HelpListsTheCommandsThatApply) {
  Select("03:00.00");
  std::string out;
  EXPECT_EQ(0, Usage(0, out));
  // No network test on a NIC device of a Linux host.
  EXPECT_EQ(Golden("help_ndis.txt"), out);
}

TEST_F(NdisCommands, CfgUsageShowsTheParagraphOfTheLastKeywordOnce) {
  Select("03:00.00");
  std::string out;
  CmdArgs advanced = {"Advanced", "foo"};
  testing::internal::CaptureStdout();
  NdisCmdsProcessor::CmdCfg(&proc_, advanced);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(0, Usage(4, out));
  EXPECT_EQ(Golden("usage_cfg_advanced.txt"), out);
  // The word was consumed by that text.
  EXPECT_EQ(0, Usage(4, out));
  EXPECT_EQ(Golden("usage_cfg.txt"), out);

  // "cfg iSCSIBoot ?" asks for the usage, which ends with its paragraph;
  // the next one is without it.
  EXPECT_EQ(1049, Run({"cfg", "iSCSIBoot", "?"}, out));
  EXPECT_EQ(Golden("usage_cfg_iscsiboot.txt"), out);
  EXPECT_EQ(0, Run({"cfg", "?"}, out));
  EXPECT_EQ(Golden("usage_cfg.txt"), out);
  // StorageMgmt's bit changes no text.
  EXPECT_EQ(1049, Run({"cfg", "StorageMgmt", "help"}, out));
  EXPECT_EQ(Golden("usage_cfg.txt"), out);

  // Ids without a command print nothing.
  for (unsigned id : {1u, 2u, 5u, 7u, 10u, 99u}) {
    EXPECT_EQ(8, Usage(id, out)) << id;
    EXPECT_EQ("", out) << id;
  }
  EXPECT_EQ(0, Usage(8, out));
  EXPECT_EQ(Golden("usage_networkdiag.txt"), out);
}

TEST_F(NdisCommands, CfgUsageWithoutADeviceKeepsTheWord) {
  Select("03:00.00");
  CmdArgs advanced = {"Advanced"};
  testing::internal::CaptureStdout();
  NdisCmdsProcessor::CmdCfg(&proc_, advanced);
  testing::internal::GetCapturedStdout();
  CliMgmt::GetInstance()->ClearSelection(kCliTargetNdis);
  std::string out;
  EXPECT_EQ(45, Usage(4, out));
  EXPECT_EQ("", out);
  Select("03:00.00");
  EXPECT_EQ(0, Usage(4, out));
  EXPECT_EQ(Golden("usage_cfg_advanced.txt"), out);
}

// The power management block that no command shows: its heading, then the
// power saving mode by the flag.
TEST(NdisPowerManagement, ShowsThePowerSavingModeOfItsFlag) {
  for (bool on : {true, false}) {
    testing::internal::CaptureStdout();
    ShowNdisPowerManagement(on);
    fflush(stdout);
    EXPECT_EQ(std::string("\nPower Management\n----------------\nPower Saving Mode:\t\t\t\t") + (on ? "Enable" : "Disable") +
                  "\n",
              testing::internal::GetCapturedStdout());
  }
}

TEST_F(NdisCommands, StatsCountFromTheBaselineResetstatsTook) {
  Select("04:00.00");
  std::string out;
  // Morvik driver: rx_ucast_packets, rx_mcast_packets, rx_bcast_packets at
  // positions 2 to 4, tx_ucast_packets, tx_mcast_packets, tx_bcast_packets
  // at 17 to 19; the demo host's stat lines give eth3 13011, 1302 and 133
  // frames sent.
  ASSERT_EQ(0, Run({"stats", "general"}, out));
  EXPECT_NE(std::string::npos, out.find("Directed Frames Tx.       : 13011     \r\n")) << out;
  EXPECT_NE(std::string::npos, out.find("Frames Tx. OK             : 14446     \r\n")) << out;

  ASSERT_EQ(0, Run({"resetstats"}, out));
  EXPECT_EQ("", out);
  AddToCounters("eth3", {{17, 250}, {18, 7}, {19, 3}, {2, 40}});
  ASSERT_EQ(0, Run({"stats", "general"}, out));
  const std::string expected =
      "\r\n\r\nGeneral Statistics        \r\n------------------        \r\n"
      "Frames Tx. OK             : 260       \r\n"
      "Frames Rx. OK             : 40        \r\n"
      "Directed Frames Tx.       : 250       \r\n"
      "Multicast Frames Tx.      : 7         \r\n"
      "Broadcast Frames Tx.      : 3         \r\n"
      "Directed Frames Rx.       : 40        \r\n"
      "Multicast Frames Rx.      : 0         \r\n"
      "Broadcast Frames Rx.      : 0         \r\n"
      "Frames Rx. with CRC Error : 0         \r\n";
  EXPECT_EQ(expected, out);

  // A counter that fell below its baseline (a driver reload) prints raw and
  // the device counts from zero again: every counter raw from then on.
  AddToCounters("eth3", {{18, -1000}});
  ASSERT_EQ(0, Run({"stats", "general"}, out));
  EXPECT_NE(std::string::npos, out.find("Multicast Frames Tx.      : 309       \r\n")) << out;
  ASSERT_EQ(0, Run({"stats", "general"}, out));
  EXPECT_NE(std::string::npos, out.find("Directed Frames Tx.       : 13261     \r\n")) << out;
}

TEST_F(NdisCommands, LinkStatisticsCountFromTheBaselineToo) {
  Select("05:00.00");
  std::string out;
  ASSERT_EQ(0, Run({"resetstats"}, out));
  // Zr4 driver: tx_ucast_pkts at position 9, rx_bcast_pkts at 5; the
  // driver's tx_mcast_pkts (position 10, 1502 by the demo host's stat lines)
  // fell below its baseline.
  AddToCounters("eth5", {{9, 12}, {5, 5}, {10, -1000}});
  const std::string input = root_ + "/answers";
  vtdm_test::WriteText(input, "");
  ASSERT_NE(nullptr, freopen(input.c_str(), "r", stdin));
  ASSERT_EQ(0, Run({"stats"}, out));
  EXPECT_NE(std::string::npos, out.find("Directed Frames Transmitted 12\r\n")) << out;
  EXPECT_NE(std::string::npos, out.find("Broadcast Frames Received  5\r\n")) << out;
  EXPECT_NE(std::string::npos, out.find("Multicast Frames Received  0\r\n")) << out;
  // A counter below its baseline shows its own value, not a wrapped difference.
  EXPECT_NE(std::string::npos, out.find("Multicast Frames Transmitted 502\r\n")) << out;
  // The link dump is never baseline-relative.
  EXPECT_NE(std::string::npos, out.find("LinkChangeCount            7\r\n")) << out;
}

TEST_F(NdisCommands, ContextChecksOfTheProcessor) {
  CmdArgs none;
  std::string out;
  // Another context: the message and 1004; the search skips the processor.
  ASSERT_TRUE(CliMgmt::GetInstance()->BuildTargetList(kCliTargetHost, false));
  testing::internal::CaptureStdout();
  EXPECT_EQ(1004, proc_.PreExecute(none));
  out = testing::internal::GetCapturedStdout();
  EXPECT_EQ("Not a valid context for executing NDIS related commands!\r\n", out);
  EXPECT_EQ(1004, proc_.IsNotApplicable(none));

  Select("03:00.00");
  EXPECT_EQ(0, proc_.IsNotApplicable(none));
  testing::internal::CaptureStdout();
  EXPECT_EQ(0, proc_.PreExecute(none));
  EXPECT_EQ("", testing::internal::GetCapturedStdout());
  // A selection that the rebuilt list no longer holds.
  ASSERT_TRUE(CliMgmt::GetInstance()->BuildTargetList(kCliTargetNdis, false));
  testing::internal::CaptureStdout();
  EXPECT_EQ(3, proc_.PreExecute(none));
  EXPECT_EQ("Failed to set selected adapter!\r\n", testing::internal::GetCapturedStdout());
  // The diagnostics words take the processor out of the search on a device
  // of a managed family.
  Select("03:00.00");
  CmdArgs diag = {"diag"};
  EXPECT_EQ(1002, proc_.IsNotApplicable(diag));
  CmdArgs cable = {"CableDiag"};
  EXPECT_EQ(1002, proc_.IsNotApplicable(cable));
  // resetstats without a NIC device.
  CliMgmt::GetInstance()->ClearSelection(kCliTargetNdis);
  testing::internal::CaptureStdout();
  EXPECT_EQ(1002, NdisCmdsProcessor::CmdResetStats(&proc_, none));
  EXPECT_EQ("Command not applicable in the current context.\n", testing::internal::GetCapturedStdout());
  testing::internal::CaptureStdout();
  EXPECT_EQ(0, NdisCmdsProcessor::CmdStats(&proc_, none));
  EXPECT_EQ("Failed to get latest statistics.\r\n", testing::internal::GetCapturedStdout());
}

TEST(NdisFlowControl, TextsOfBothHostKinds) {
  const struct {
    uint32_t value;
    uint32_t os;
    const char* text;
  } cases[] = {
      {0x80000003u, 1, "Auto On, Rx On, Tx On"}, {0x80000003u, 0, "Rx, Tx Enabled"},
      {0x80000002u, 1, "Auto On, Rx On, Tx Off"}, {2, 1, "Auto Off, Rx On, Tx Off"},
      {1, 1, "Auto Off, Rx Off, Tx On"},          {0, 1, "Auto Off, Rx Off, Tx Off"},
      {0, 0, "Disabled"},                         {0x80000000u, 0, "Disabled"},
      {1, 0, "Tx Enabled"},                       {0x80000002u, 0, "Rx Enabled"},
      {4, 1, ""},                                 {4, 0, ""},
      {0x80000004u, 1, ""},                       {0x40000001u, 1, ""},
      {0xFFFFFFFFu, 1, ""},
  };
  for (const auto& c : cases)
    EXPECT_STREQ(c.text, NdisFlowControlText(c.value, c.os).GetString()) << std::hex << c.value << " os " << c.os;
}

}  // namespace

namespace {

std::string AddressRows(const std::vector<const char*>& list) {
  std::vector<TslyStringT<char>> texts;
  for (const char* a : list) texts.push_back(TslyStringT<char>(a));
  testing::internal::CaptureStdout();
  PrintNdisAddressRows("IPV4 Address", texts);
  fflush(stdout);
  return testing::internal::GetCapturedStdout();
}

TEST(NdisAddressRows, EmptyAndUnsetEntriesAreLeftOut) {
  const std::string na = "IPV4 Address              : N/A       \r\n";
  EXPECT_EQ(na, AddressRows({}));
  EXPECT_EQ(na, AddressRows({""}));
  // A first entry of 0.0.0.0 stands for the whole list.
  EXPECT_EQ(na, AddressRows({"0.0.0.0", "10.0.0.1"}));
  EXPECT_EQ("IPV4 Address              : 10.0.0.1  \r\n"
            "IPV4 Address              : 10.0.0.2  \r\n",
            AddressRows({"10.0.0.1", "", "10.0.0.2", "0.0.0.0"}));
}

TEST(NdisLinkDump, RowsOfTheLinkStateEntries) {
  const struct {
    const char* name;
    uint64_t value;
    const char* label;
    const char* text;
  } cases[] = {
      {"Chip Mode", 0, "ChipMode", "CHIP_MODE_2X40"},
      {"chip mode", 13, "ChipMode", "CHIP_MODE_1X25G"},
      {"Chip Mode", 14, "ChipMode", "CHIP_MODE_UNKNOWN"},
      {"MFW Link State", 1, "MfwLinkState", "LINK_UP"},
      {"MFW Link State", 2, "MfwLinkState", "LINK_UNKNOWN"},
      {"Mac Fault", 3, "MacFault", "LOCAL_REMOTE_FAULT"},
      {"Mac Fault", 4, "MacFault", "FAULT_UNKNOWN"},
      {"Rx Signal Detect", 0, "RxSignalDetect", "NOT_PRESENT"},
      {"Rx Signal Detect", 7, "RxSignalDetect", "UNKNOWN"},
      {"Link Speed", 10, "LinkSpeed", "SPEED_100GBPS"},
      {"Link Speed", 0, "LinkSpeed", "SPEED_UNKNOWN"},
      {"Link Speed", 11, "LinkSpeed", "SPEED_UNKNOWN"},
      {"Module", 34, "Module", "10G_BASET"},
      {"Module", 35, "Module", "MODULE_UNKNOWN"},
      {"Module", 40, "Module", "MODULE_UNKNOWN"},
      {"Module", 48, "Module", "MULTI_RATE_10G_40G_SR"},
      {"Module", 58, "Module", "MULTI_RATE_1G_10G_LR"},
      {"Module", 59, "Module", "MODULE_UNKNOWN"},
      {"Module", 255, "Module", "UNKNOWN"},
      {"Module", 256, "Module", "MODULE_UNKNOWN"},
      {"Flow Control", 4, "FlowControl", "PFC"},
      {"Flow Control", 5, "FlowControl", "UNKNOWN"},
      {"Autoneg", 3, "Autoneg", "PARALLEL_DETECTION_USED"},
      {"AnLpAdvSpeeds", 64, "AnLpAdvSpeeds", "LINK_PARTNER_100G_CAPABLE"},
      {"AnLpAdvSpeeds", 3, "AnLpAdvSpeeds", "UNKNOWN"},
      {"AnLpAdvFlowControl", 0xC0000, "AnLpAdvFlowControl", "LINK_PARTNER_BOTH_PAUSE"},
      {"AnLpAdvFlowControl", 0x40001, "AnLpAdvFlowControl", "UNKNOWN"},
      {"RxDfe", 1, "RxDfe", "RX_DFE_ON"},
      {"RxDfe", 2, "RxDfe", "UNKNOWN"},
      // The entries shown as numbers keep their own names.
      {"Pcs Link", 1, "Pcs Link", "1"},
      {"lfacount", 5000000000ull, "lfacount", "5000000000"},
      {"MfwRawLinkState", 3, "MfwRawLinkState", "3"},
  };
  for (const auto& c : cases) {
    TslyStringT<char> label, text;
    ASSERT_TRUE(NdisLinkDumpRow(TslyStringT<char>(c.name), c.value, label, text)) << c.name;
    EXPECT_STREQ(c.label, label.GetString()) << c.name << " " << c.value;
    EXPECT_STREQ(c.text, text.GetString()) << c.name << " " << c.value;
  }
  TslyStringT<char> label, text;
  EXPECT_FALSE(NdisLinkDumpRow(TslyStringT<char>("Directed Frames Transmitted"), 1, label, text));
  EXPECT_FALSE(NdisLinkDumpRow(TslyStringT<char>("Chip"), 1, label, text));
}

}  // namespace
