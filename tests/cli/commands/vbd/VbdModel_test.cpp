// The function context's handlers and displays in-process, on a demo host
// whose counters the tests change between readings: statistics against the
// baseline of "resetstats", the pause-frame sums, the context checks, the
// older chips' device ids and the partition block.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CliStatus.h"
#include "Function.h"
#include "FunctionDisplays.h"
#include "ShellTestUtil.h"
#include "VbdCmdsProcessor.h"

namespace {

using vtdm_test::ConsoleOf;
using vtdm_test::DemoModel;

// The second-generation driver's counters in its order: value n * 1000 at
// position n - 1 unless listed; the tests replace single counters.
// Positions (0-based) of the counters the custom statistics read.
enum : int { kRxXon = 31, kRxXoff = 32, kTxXon = 33, kTxXoff = 34, kRxMacCtrl = 35, kCounters = 40 };

std::string CounterLine(const std::vector<long>& values) {
  std::string line;
  for (size_t i = 0; i < values.size(); ++i) line += (i ? "," : "") + std::to_string(values[i]);
  return line;
}

std::string Row(const std::string& label, const std::string& value) {
  char text[160];
  snprintf(text, sizeof text, "%-50s : %-10s\r\n", label.c_str(), value.c_str());
  return text;
}

class VbdModel : public DemoModel {
 protected:
  void SetUp() override {
    DemoModel::SetUp();
    processor_.reset(new VbdCmdsProcessor(nullptr, "VBD", "-t", "use this command to query/configure vbd devices", 0, 0));
  }

  // Makes the function at the PCI location the selection of the vbd list.
  void Select(const std::string& bdf) {
    ASSERT_TRUE(ctx()->BuildTargetList(kCliTargetVbd, false));
    for (const TargetItem& item : ctx()->GetTargetList()) {
      auto* function = dynamic_cast<Function*>(item.GetDataObject());
      TslyStringT<char> text;
      if (function != nullptr && function->GetBDF(text) == 0 && std::string(text) == bdf) {
        ASSERT_TRUE(ctx()->SetSelection(kCliTargetVbd, item));
        return;
      }
    }
    FAIL() << "no function " << bdf;
  }

  // eth1's counters: all zero but the listed ones.
  void SetCounters(const std::vector<std::pair<int, long>>& set) {
    std::vector<long> values(kCounters, 0);
    for (const auto& p : set) values[p.first] = p.second;
    host_.Set("eth1", "stats", CounterLine(values));
  }

  std::string Run(int (*handler)(MultipleCmdsProcessor*, CmdArgs&), std::vector<std::string> words, int* status) {
    CmdArgs args;
    for (const std::string& w : words) args.push_back(TslyStringT<char>(w.c_str()));
    return ConsoleOf([&] { *status = handler(processor_.get(), args); });
  }

  std::string Stats() {
    int status = -1;
    const std::string out = Run(&VbdCmdsProcessor::CmdStats, {}, &status);
    EXPECT_EQ(0, status);
    return out;
  }

  std::unique_ptr<VbdCmdsProcessor> processor_;
};

TEST_F(VbdModel, StatsCountFromTheBaselineOfResetstats) {
  SetCounters({{kRxMacCtrl, 36000}});
  Select("03:00.00");
  EXPECT_NE(std::string::npos, Stats().find(Row("MAC Rx. w/ no Pause Command", "36000")));
  int status = -1;
  EXPECT_EQ("", Run(&VbdCmdsProcessor::CmdResetStats, {}, &status));
  EXPECT_EQ(0, status);
  EXPECT_NE(std::string::npos, Stats().find(Row("MAC Rx. w/ no Pause Command", "0")));
  SetCounters({{kRxMacCtrl, 36500}});
  EXPECT_NE(std::string::npos, Stats().find(Row("MAC Rx. w/ no Pause Command", "500")));
  // A counter below its baseline prints raw; a function keeps its baseline.
  SetCounters({{kRxMacCtrl, 700}});
  EXPECT_NE(std::string::npos, Stats().find(Row("MAC Rx. w/ no Pause Command", "700")));
  SetCounters({{kRxMacCtrl, 36900}});
  EXPECT_NE(std::string::npos, Stats().find(Row("MAC Rx. w/ no Pause Command", "900")));
}

TEST_F(VbdModel, PauseFrameRowsSumTheirTwoCounters) {
  SetCounters({{kRxXon, 2}, {kRxXoff, 5}, {kTxXon, 1}, {kTxXoff, 0}});
  Select("03:00.00");
  int status = -1;
  Run(&VbdCmdsProcessor::CmdResetStats, {}, &status);
  SetCounters({{kRxXon, 12}, {kRxXoff, 30}, {kTxXon, 4}, {kTxXoff, 7}});
  const std::string out = Stats();
  EXPECT_NE(std::string::npos, out.find(Row("MAC Rx. Xoff", "25") + Row("MAC Rx. Xon", "10")));
  EXPECT_NE(std::string::npos, out.find(Row("Pause frames received", "35") + Row("Pause frames sent", "10")));
}

// The statistics refresh first; "stats" without a selected function says the
// refresh failed and still answers 0.
TEST_F(VbdModel, StatsWithoutAFunctionSayTheRefreshFailed) {
  ASSERT_TRUE(ctx()->BuildTargetList(kCliTargetVbd, false));
  int status = -1;
  EXPECT_EQ("Failed to get latest statistics.\r\n", Run(&VbdCmdsProcessor::CmdStats, {}, &status));
  EXPECT_EQ(0, status);
  EXPECT_EQ("", Run(&VbdCmdsProcessor::CmdResetStats, {}, &status));
  EXPECT_EQ(1041, status);
}

// The context: the vbd and device views are the processor's, any other
// target type is not, and a selection that left the list is refused.
TEST_F(VbdModel, ContextChecks) {
  CmdArgs none;
  ASSERT_TRUE(ctx()->BuildTargetList(kCliTargetAdapter, false));
  EXPECT_EQ(1004, processor_->IsNotApplicable(none));
  EXPECT_EQ("Not a valid context for executing VBD related commands!\r\n",
            ConsoleOf([&] { EXPECT_EQ(1004, processor_->PreExecute(none)); }));
  int status = -1;
  EXPECT_EQ("Not a valid context for executing iSCSI related commands!\r\n",
            Run(&VbdCmdsProcessor::CmdCfg, {"Resource"}, &status));
  EXPECT_EQ(1004, status);
  Select("04:00.00");
  EXPECT_EQ(0, processor_->IsNotApplicable(none));
  EXPECT_EQ("", ConsoleOf([&] { EXPECT_EQ(0, processor_->PreExecute(none)); }));
  CmdArgs cable{TslyStringT<char>("CableDiag")};
  EXPECT_EQ(1002, processor_->IsNotApplicable(cable));
  // Rebuilding the list makes new objects: the old selection is not in it.
  ASSERT_TRUE(ctx()->BuildTargetList(kCliTargetVbd, false));
  EXPECT_EQ("Failed to set selected the vbd device!\r\n",
            ConsoleOf([&] { status = processor_->PreExecute(none); }));
  EXPECT_EQ(1006, status);
  // In the device view of a Linux host the selection is no function.
  ASSERT_TRUE(ctx()->BuildTargetList(kCliTargetDevcon, false));
  ASSERT_TRUE(ctx()->SetSelection(kCliTargetDevcon, ctx()->GetTargetList().front()));
  EXPECT_EQ(1002, processor_->IsNotApplicable(none));
  EXPECT_EQ("Command not applicable in the current context.\n",
            Run(&VbdCmdsProcessor::CmdResetStats, {}, &status));
  EXPECT_EQ(1002, status);
  // No function selected: cfg Resource and StorageMgmt answer 2 silently.
  EXPECT_EQ("", Run(&VbdCmdsProcessor::CmdCfg, {"Resource"}, &status));
  EXPECT_EQ(2, status);
  EXPECT_EQ("", Run(&VbdCmdsProcessor::CmdCfg, {"StorageMgmt"}, &status));
  EXPECT_EQ(2, status);
}

TEST_F(VbdModel, UsageOfAnUnknownIdPrintsNothing) {
  CmdArgs none;
  int status = -1;
  EXPECT_EQ("", ConsoleOf([&] { status = VbdCmdsProcessor::Usage(processor_.get(), none, 4); }));
  EXPECT_EQ(8, status);
}

TEST(FunctionCustomStat, LegacyDeviceIds) {
  for (uint32_t id : {0x1600u, 0x1601u, 0x1653u, 0x1654u, 0x1658u, 0x1659u, 0x165Du, 0x165Eu, 0x1668u,
                      0x1669u, 0x166Au, 0x166Bu, 0x166Du, 0x166Eu, 0x1676u, 0x1677u, 0x167Cu, 0x167Du,
                      0x167Eu, 0x1696u, 0x169Cu, 0x169Du, 0x16DDu, 0x16F7u, 0x16FDu, 0x16FEu})
    EXPECT_TRUE(FunctionCustomStatCxtInfo::IsLegacyDevice(id)) << std::hex << id;
  // The demo host's chips and neighbours of the list are not.
  for (uint32_t id : {0x1687u, 0x1639u, 0x168Eu, 0x1656u, 0x1602u, 0x165Fu, 0x16FFu, 0u})
    EXPECT_FALSE(FunctionCustomStatCxtInfo::IsLegacyDevice(id)) << std::hex << id;
}

std::string PartitionRow(const char* label, const char* value) {
  char text[160];
  snprintf(text, sizeof text, "%-30s : %-10s\r\n", label, value);
  return text;
}

const char kPartitionHead[] = "\r\nNic Partition                 \r\n-----------\r\n";

TEST(NicPartitionEntry, NetworkAndIscsiWithBandwidth) {
  NicPartitionEntryView entry;
  entry.settings = 0x2 | 0x4 | (10u << 8) | (100u << 16);
  entry.networkMac = 0x0000554433221000ull;  // bytes 00 10 22 33 44 55
  entry.iscsiMac = 0x0000ABCDEF012345ull;
  const std::string linuxHost = ConsoleOf([&] { PrintNicPartitionEntry(entry, true, 1); });
  EXPECT_EQ(std::string(kPartitionHead) + PartitionRow("Physical Network MAC Address", "001022334455") +
                PartitionRow("Physical iSCSI MAC Address", "452301EFCDAB") +
                PartitionRow("Maximum Bandwidth (%)", "100"),
            linuxHost);
  const std::string windowsHost = ConsoleOf([&] { PrintNicPartitionEntry(entry, true, 0); });
  EXPECT_EQ(std::string(kPartitionHead) + PartitionRow("Physical Network MAC Address", "001022334455") +
                PartitionRow("Physical iSCSI MAC Address", "452301EFCDAB") +
                PartitionRow("Relative Bandwidth Weight (%)", "10") +
                PartitionRow("Maximum Bandwidth (%)", "100"),
            windowsHost);
}

TEST(NicPartitionEntry, OnlyTheIscsiPersonality) {
  NicPartitionEntryView entry;
  entry.settings = 0x4 | (25u << 16);
  entry.networkMac = entry.iscsiMac = entry.fcoeMac = 0x0000060504030201ull;
  EXPECT_EQ(std::string(kPartitionHead) + PartitionRow("Physical iSCSI MAC Address", "010203040506") +
                PartitionRow("Maximum Bandwidth (%)", "25"),
            ConsoleOf([&] { PrintNicPartitionEntry(entry, true, 1); }));
}

TEST(NicPartitionEntry, FcoeRowsNeedTheFeature) {
  NicPartitionEntryView entry;
  entry.settings = 0x8 | (50u << 16);
  entry.fcoeMac = 0x0000000000000001ull;
  entry.fcoeNodeWwn = 0x0807060504030201ull;
  entry.fcoePortWwn = 0xF0E0D0C0B0A09080ull;
  EXPECT_EQ(std::string(kPartitionHead) + PartitionRow("Physical FCoE MAC Address", "010000000000") +
                PartitionRow("Physical FCoE Node WWN", "01:02:03:04:05:06:07:08") +
                PartitionRow("Physical FCoE Port WWN", "80:90:a0:b0:c0:d0:e0:f0") +
                PartitionRow("Maximum Bandwidth (%)", "50"),
            ConsoleOf([&] { PrintNicPartitionEntry(entry, true, 1); }));
  EXPECT_EQ(std::string(kPartitionHead) + PartitionRow("Maximum Bandwidth (%)", "50"),
            ConsoleOf([&] { PrintNicPartitionEntry(entry, false, 1); }));
}

// One address leaves the index column empty; several are numbered from 0.
TEST(FunctionVitalSigns, AddressRowsNumberOnlySeveralAddresses) {
  const std::vector<TslyStringT<char>> one{TslyStringT<char>("192.168.1.5")};
  EXPECT_EQ("IPv4 Address" + std::string(14, ' ') + ": 192.168.1.5\r\n",
            ConsoleOf([&] { PrintFunctionAddressRows("IPv4 Address", one); }));
  const std::vector<TslyStringT<char>> two{TslyStringT<char>("fd00::1"), TslyStringT<char>("fe80::2")};
  EXPECT_EQ("IPv6 Address            0 : fd00::1   \r\nIPv6 Address            1 : fe80::2   \r\n",
            ConsoleOf([&] { PrintFunctionAddressRows("IPv6 Address", two); }));
  EXPECT_EQ("", ConsoleOf([&] { PrintFunctionAddressRows("IPv4 Address", {}); }));
}

}  // namespace
