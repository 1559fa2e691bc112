// The function context's commands run one-shot by PelorCli on the demo host,
// locally and through a vtlxremote serving the demo host on a root of its own:
// info and stats of every PCI function, the usage texts and the cfg keywords
// that answer without reaching a class of their own. The goldens were
// checked against demo.host by hand (golden/SOURCES).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandRun.h"

namespace {

using clicmd_test::AfterBanner;
using clicmd_test::Golden;
using clicmd_test::RunLocal;
using clicmd_test::RunRemote;

// The one-shot words that select a function by its PCI location and run one
// command (a quoted command line is one word).
std::vector<std::string> OnFunction(const std::string& bdf, const std::string& command) {
  return {"-t", "vbd", "-f", "bdf", "-i", bdf, command};
}

// The command's text: what follows the banner, without the dots that a slow
// connection of the host prints while it waits.
std::string CommandText(const std::string& out) {
  std::string text = AfterBanner(out);
  const size_t dots = text.find_first_not_of('.');
  return dots == std::string::npos ? std::string() : text.substr(dots);
}

// "bb:dd.ff" as the golden files name it.
std::string FileKey(std::string bdf) {
  for (char& c : bdf)
    if (c == ':' || c == '.') c = '_';
  return bdf;
}

// The cases of the local road alone: no agent, no portmapper, so they run
// beside the tests that hold the portmapper lock.
class VbdRoadsLocal : public ::testing::Test {
 protected:
  vtdm_test::ScopedTempDir home_{"home"};
};

// The cases that start an agent hold the machine's portmapper lock.
class VbdRoads : public VbdRoadsLocal {
 protected:
  void SetUp() override { ASSERT_TRUE(vtlx_test::HoldPortmapperLock()); }
};

// Every PCI function of the demo host: its network functions and the Zr4
// adapter's iSCSI and FCoE offload functions.
const char* const kFunctions[] = {"02:00.00", "03:00.00", "03:00.01", "04:00.00", "04:00.01",
                                  "05:00.00", "05:00.01", "05:00.02", "05:00.03", "06:00.00"};

// The functions whose custom statistics the description tells: the Wexa
// adapter's maker statistics and the FCoE offload function's counters are
// not part of the description.
const char* const kStatsFunctions[] = {"03:00.00", "03:00.01", "04:00.00", "04:00.01",
                                       "05:00.00", "05:00.01", "05:00.02", "06:00.00"};

TEST_F(VbdRoads, InfoOfEveryFunctionOnBothRoads) {
  vtlx_test::AgentProcess agent(vtlx_test::AgentDemoRoot());
  ASSERT_TRUE(agent.WaitRegistered());
  for (const char* bdf : kFunctions) {
    const std::string expected = Golden("info_" + FileKey(bdf) + ".txt");
    ASSERT_FALSE(expected.empty()) << bdf;
    for (const std::string& word : {std::string("info"), std::string("info all")}) {
      const auto local = RunLocal(OnFunction(bdf, word), home_.path());
      EXPECT_EQ(0, local.status) << bdf << " " << word;
      EXPECT_EQ(expected, CommandText(local.out)) << bdf << " " << word << " (local)";
      const auto remote = RunRemote(OnFunction(bdf, word), home_.path());
      EXPECT_EQ(0, remote.status) << bdf << " " << word;
      EXPECT_EQ(expected, CommandText(remote.out)) << bdf << " " << word << " (remote)";
    }
  }
}

TEST_F(VbdRoads, StatsOfEveryDescribedFunctionOnBothRoads) {
  vtlx_test::AgentProcess agent(vtlx_test::AgentDemoRoot());
  ASSERT_TRUE(agent.WaitRegistered());
  for (const char* bdf : kStatsFunctions) {
    const std::string expected = Golden("stats_" + FileKey(bdf) + ".txt");
    ASSERT_FALSE(expected.empty()) << bdf;
    // The agent's road reads a counter the driver does not keep as 0.
    std::string expectedRemote = Golden("stats_remote_" + FileKey(bdf) + ".txt");
    if (expectedRemote.empty()) expectedRemote = expected;
    const auto local = RunLocal(OnFunction(bdf, "stats"), home_.path());
    EXPECT_EQ(0, local.status) << bdf;
    EXPECT_EQ(expected, CommandText(local.out)) << bdf << " (local)";
    const auto remote = RunRemote(OnFunction(bdf, "stats all"), home_.path());
    EXPECT_EQ(0, remote.status) << bdf;
    EXPECT_EQ(expectedRemote, CommandText(remote.out)) << bdf << " (remote)";
  }
}

// The displays one at a time: the words choose them, in any letter case.
TEST_F(VbdRoadsLocal, InfoWordsChooseOneDisplay) {
  const std::string all = Golden("info_04_00_00.txt");
  const size_t vital = all.find("\r\nVital Signs");
  const size_t partition = all.find("\r\nNic Partition");
  ASSERT_NE(std::string::npos, vital);
  ASSERT_NE(std::string::npos, partition);
  EXPECT_EQ("\r\n" + all.substr(vital, partition - vital),
            CommandText(RunLocal(OnFunction("04:00.00", "info VitalSigns"), home_.path()).out));
  EXPECT_EQ(all.substr(0, vital), CommandText(RunLocal(OnFunction("04:00.00", "info DRIVER"), home_.path()).out));
  // The demo's Morvik runs in multi-function mode: its partition shows
  // (the last block: a partition with FCoE has no SR-IOV blocks).
  EXPECT_EQ("\r\n" + all.substr(partition),
            CommandText(RunLocal(OnFunction("04:00.00", "info nicpartition"), home_.path()).out));
  // The second-generation adapter is not partitioned: no partition shows.
  EXPECT_EQ("\r\n", CommandText(RunLocal(OnFunction("03:00.00", "info nicpartition"), home_.path()).out));
}

// The help listing of the function context holds the four commands in table
// order, each name in 12 columns; another context lists none of them.
TEST_F(VbdRoadsLocal, HelpListsTheFunctionCommands) {
  const std::string block =
      "info        : display information about the VBD device\r\n"
      "cfg         : configure the VBD device\r\n"
      "stats       : display statistics of the VBD device\r\n"
      "resetstats  : reset the statistics\r\n";
  const auto run = RunLocal(OnFunction("04:00.00", "help"), home_.path());
  EXPECT_EQ(0, run.status);
  EXPECT_NE(std::string::npos, CommandText(run.out).find(block)) << run.out;
  const auto adapter = RunLocal({"-t", "phyadapters", "-f", "bdf", "-i", "04:00", "help"}, home_.path());
  EXPECT_EQ(std::string::npos, adapter.out.find("display information about the VBD device")) << adapter.out;
  EXPECT_NE(std::string::npos, adapter.out.find("help        : list of available commands")) << adapter.out;
}

struct UsageCase {
  const char* command;
  const char* golden;
  const char* before;  // what the handler printed before the usage
  int status;
};

// "cmd ?" prints the usage and runs nothing; handlers that answer 2 or a
// help word get the usage after their own text; the cfg usage carries the
// paragraph of the keyword that was given.
TEST_F(VbdRoadsLocal, UsageTexts) {
  const UsageCase cases[] = {
      {"info ?", "usage_info.txt", "", 0},
      {"cfg ?", "usage_cfg.txt", "", 0},
      {"stats ?", "usage_stats.txt", "", 0},
      {"resetstats ?", "usage_resetstats.txt", "", 0},
      {"info foo", "usage_info.txt", "Unexpected number of arguments.\r\n", 2},
      {"info help", "usage_info.txt", "", -1},
      {"cfg", "usage_cfg.txt", "", 2},
      {"cfg foo", "usage_cfg_resource.txt", "", 2},
      {"cfg Resource ?", "usage_cfg_resource.txt", "", -1},
      {"cfg Resource a b", "usage_cfg_resource.txt", "", 2},
      {"cfg storagemgmt help", "usage_cfg_storagemgmt.txt", "", -1},
      {"cfg Advanced ?", "usage_cfg.txt", "", -1},
  };
  for (const UsageCase& c : cases) {
    const std::string usage = Golden(c.golden);
    ASSERT_FALSE(usage.empty()) << c.golden;
    const auto run = RunLocal(OnFunction("04:00.00", c.command), home_.path());
    EXPECT_EQ("\r\n" + std::string(c.before) + usage, CommandText(run.out)) << c.command;
    if (c.status >= 0) {
      EXPECT_EQ(c.status, run.status) << c.command;
    }
  }
}

struct AnswerCase {
  const char* bdf;
  const char* command;
  const char* output;
  int status;
};

// The keywords that belong to other contexts, the classes this build does
// not carry, the words that show nothing, and the function's own
// advanced-parameter listing.
TEST_F(VbdRoadsLocal, AnswersWithoutAClassOfTheirOwn) {
  const char* const unavailable = "\r\nFeature not supported for the NIC.\r\n\n";
  const AnswerCase cases[] = {
      {"04:00.00", "cfg iSCSIBoot", "\r\nCommand is valid for NDIS NIC only\n", -1},
      {"04:00.00", "cfg power", "\r\nCommand is valid for NDIS NIC only\n", -1},
      {"04:00.00", "cfg iSCSIMgmt", "\r\nCommand is valid for iSCSI NIC only\n", -1},
      {"04:00.00", "stats custom", "\r\n", 0},
      {"04:00.00", "stats ?x", "\r\n", 0},
      {"04:00.00", "resetstats", "\r\n", 0},
      // The function's own listing: each name, ":", 5 - (length + 1) / 8
      // tabs and the value (the Morvik port's driver defaults, its mtu 9000;
      // no flow control in multi-function mode).
      {"04:00.00", "cfg Advanced",
       "\r\nChecksum Offload:\t\t\tTxRxChecksumEnabled (Default)\n"
       "Jumbo Packet:\t\t\t\t9000\n"
       "Receive Buffers:\t\t\t4078 (Default)\n"
       "Rx VLAN Offload:\t\t\tEnabled (Default)\n"
       "Speed & Duplex:\t\t\t\t10000baseSR/Full\n"
       "Tcp Segmentation Offload:\t\tEnabled (Default)\n"
       "Transmit Buffers:\t\t\t4078 (Default)\n"
       "Tx VLAN Offload:\t\t\tEnabled (Default)\n"
       "Wake Up Capability:\t\t\tMagic Packet (Default)\n",
       0},
      // The local host keeps no resource configuration to read.
      {"04:00.00", "cfg Resource", "\r\nFailed to get resource configuration.\n", 1041 & 0xFF},
      {"04:00.00", "cfg StorageMgmt", unavailable, 16},
      // A Zr4 function reserves resources, but no resource class serves its
      // chip: nothing is shown or changed.
      {"05:00.00", "cfg Resource CONFIG=FCFS", "\r\n", 0},
  };
  for (const AnswerCase& c : cases) {
    const auto run = RunLocal(OnFunction(c.bdf, c.command), home_.path());
    EXPECT_EQ(c.output, CommandText(run.out)) << c.command;
    if (c.status >= 0) {
      EXPECT_EQ(c.status, run.status) << c.command;
    }
  }
}

// A resource word of nothing but "=" is refused before anything is read.
TEST_F(VbdRoadsLocal, ResourceWordOfEqualSignsIsUnknown) {
  const auto run = RunLocal(OnFunction("04:00.00", "cfg Resource =="), home_.path());
  EXPECT_EQ("\r\nUnknown parameter ==\n" + Golden("usage_cfg_resource.txt"), CommandText(run.out));
  EXPECT_EQ(2, run.status);
}

}  // namespace
