// The FCoE side of the storage commands, run one-shot by PelorCli on the demo
// host locally and through a vtlxremote serving the demo host on a root of its
// own. The expected texts are written by hand from the demo host's description:
// the Morvik's eth3 carries an FCoE child (FCoE device 0) whose FC host logs
// into a fabric with one online target of two disks; the Zr4's FCoE function on
// eth6 (FCoE device 1) logs into its own fabric with no target.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CommandRun.h"
#include "FcoeChildCmdsProcessors.h"
#include "FcoeCmdsProcessor.h"
#include "FcoeVports.h"
#include "RemoteTestUtil.h"
#include "TestRoot.h"

namespace {

using clicmd_test::Golden;
using clicmd_test::Printed;
using clicmd_test::RunResult;

std::string StorageGolden(const std::string& name) {
  std::ifstream in(std::string(STORAGE_GOLDEN_DIR) + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The words that select the first target of a type ("0") or the Zr4's FCoE
// device by its MAC ("zr4"), then the command.
std::vector<std::string> Words(const char* type, const char* which, const std::string& command) {
  if (std::string(which) == "zr4") return {"-t", type, "-f", "mac", "-i", "026B00050006", command};
  return {"-t", type, command};
}

// The cases of the local road alone: no agent, no portmapper, so they run
// beside the tests that hold the portmapper lock.
class FcoeCommandsLocal : public ::testing::Test {
 protected:
  RunResult Run(bool remote, const std::vector<std::string>& words) {
    return remote ? clicmd_test::RunRemote(words, home_.path()) : clicmd_test::RunLocal(words, home_.path());
  }

  // The root the road's host lives on: PelorCli's own demo host, or the
  // agent's.
  static std::string RootOf(bool remote) { return remote ? vtlx_test::AgentDemoRoot() : pelorcli_test::DemoRoot(); }

  vtdm_test::ScopedTempDir home_{"home"};
};

// The cases that start an agent hold the machine's portmapper lock.
class FcoeCommands : public FcoeCommandsLocal {
 protected:
  void SetUp() override { ASSERT_TRUE(vtlx_test::HoldPortmapperLock()); }
};

struct Case {
  const char* type;
  const char* index;
  const char* command;
  const char* golden;
  const char* remoteGolden = nullptr;  // when the agent's answer differs
};

TEST_F(FcoeCommands, InfoAndStatsOfEachKindOnBothRoads) {
  const Case cases[] = {
      {"fcoe", "0", "info", "info_fcoe0.txt"},
      {"fcoe", "zr4", "info", "info_fcoe1.txt"},
      {"fcoe", "0", "stats", "stats_fcoe0.txt"},
      {"fcoe", "zr4", "stats", "stats_fcoe1.txt"},
      {"fcport", "0", "info", "info_fcport0.txt"},
      {"fcoetargets", "0", "info", "info_fcoetarget0.txt"},
      // The first LUN: the iSCSI boot target's disk, two volumes, with their
      // device numbers on both roads.
      {"luns", "0", "info", "info_lun0.txt"},
  };
  vtlx_test::AgentProcess agent(vtlx_test::AgentDemoRoot());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  for (const Case& c : cases) {
    for (bool remote : {false, true}) {
      const char* name = remote && c.remoteGolden != nullptr ? c.remoteGolden : c.golden;
      const std::string expected = Golden(name);
      ASSERT_FALSE(expected.empty()) << name;
      SCOPED_TRACE(std::string(name) + (remote ? " through the agent" : " local"));
      const RunResult run = Run(remote, Words(c.type, c.index, c.command));
      EXPECT_EQ(0, run.status);
      EXPECT_EQ(expected, Printed(run));
    }
  }
}

TEST_F(FcoeCommandsLocal, InfoKeywordsPickTheirDisplay) {
  const std::string all = Golden("info_fcoe0.txt");
  const size_t driver = all.find("\r\nDriver Info");
  const size_t ports = all.find("\r\nFCPort\r\n");
  ASSERT_NE(std::string::npos, driver);
  ASSERT_NE(std::string::npos, ports);
  const struct {
    const char* command;
    std::string expected;
    int status;
  } cases[] = {
      {"info all", all, 0},
      {"info VitalSigns", all.substr(0, driver), 0},
      {"info driver", all.substr(driver, ports - driver), 0},
      // Listed in the usage, but no display answers to it.
      {"info hardware", "Unexpected number of arguments.\n" + Golden("usage_info.txt"), 2},
  };
  for (const auto& c : cases) {
    const RunResult run = Run(false, Words("fcoe", "0", c.command));
    EXPECT_EQ(c.expected, Printed(run)) << c.command;
    EXPECT_EQ(c.status, run.status) << c.command;
  }
}

TEST_F(FcoeCommandsLocal, UsageTextsAndHelpListings) {
  const Case cases[] = {
      {"fcoe", "0", "info ?", "usage_info.txt"},
      {"fcoe", "0", "cfg ?", "usage_cfg.txt"},
      {"fcoe", "0", "createnpivport ?", "usage_createnpivport.txt"},
      {"fcoe", "0", "createmultinpivport ?", "usage_createmultinpivport.txt"},
      {"fcoe", "0", "removenpivport ?", "usage_removenpivport.txt"},
      {"fcoe", "0", "removemultinpivport ?", "usage_removemultinpivport.txt"},
      {"fcoe", "0", "stats ?", "usage_stats.txt"},
      {"fcoe", "0", "resetstats ?", "usage_resetstats.txt"},
      {"fcport", "0", "info ?", "usage_child_info.txt"},
      {"fcoetargets", "0", "info ?", "usage_child_info.txt"},
      {"luns", "0", "info ?", "usage_child_info.txt"},
  };
  for (const Case& c : cases) {
    const std::string expected = Golden(c.golden);
    ASSERT_FALSE(expected.empty()) << c.golden;
    const RunResult run = Run(false, Words(c.type, c.index, c.command));
    EXPECT_EQ(0, run.status) << c.command;
    EXPECT_EQ(expected, Printed(run)) << c.type << " " << c.command;
  }
  const Case helps[] = {
      {"fcoe", "0", "help", "help_fcoe.txt"},
      {"fcport", "0", "help", "help_fcport.txt"},
      {"fcoetargets", "0", "help", "help_fcoetarget.txt"},
      {"luns", "0", "help", "help_lun.txt"},
  };
  for (const Case& c : helps) {
    const std::string expected = Golden(c.golden);
    ASSERT_FALSE(expected.empty()) << c.golden;
    const std::string out = Printed(Run(false, Words(c.type, c.index, c.command)));
    EXPECT_NE(std::string::npos, out.find(expected)) << c.type << ":\n" << out;
  }
}

TEST_F(FcoeCommandsLocal, CfgUsageShowsTheAdvancedParagraphAfterCfgAdvancedOnce) {
  const std::string cfg = Golden("usage_cfg.txt");
  const std::string advanced = Golden("usage_cfg_advanced.txt");
  ASSERT_FALSE(advanced.empty());
  // Three words: 2, and the usage with the Advanced paragraph.
  RunResult run = Run(false, Words("fcoe", "0", "cfg Advanced LDTIMEOUT 5"));
  EXPECT_EQ(2, run.status);
  EXPECT_EQ(cfg + advanced, Printed(run));
  // Another keyword: the text alone.
  run = Run(false, Words("fcoe", "0", "cfg Power"));
  EXPECT_EQ(2, run.status);
  EXPECT_EQ(cfg, Printed(run));
}

TEST_F(FcoeCommands, AdvancedParametersOfTheDemoDevices) {
  vtlx_test::AgentProcess agent(vtlx_test::AgentDemoRoot());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  const struct {
    const char* index;
    const char* command;
    std::string expected;
    int status;
  } cases[] = {
      {"0", "cfg Advanced", Golden("cfg_advanced_fcoe0.txt"), 0},
      {"zr4", "cfg Advanced", Golden("cfg_advanced_fcoe1.txt"), 0},
      {"0", "cfg Advanced pdtimeout", Golden("cfg_pdtimeout_fcoe0.txt"), 0},
      {"zr4", "cfg Advanced LDTIMEOUT", Golden("cfg_ldtimeout_fcoe1.txt"), 0},
      // The name can be looked up, but there is no entry behind it.
      {"0", "cfg Advanced SYMNAME", "", 0},
      // 2: the usage follows, with the Advanced paragraph.
      {"0", "cfg Advanced FOO",
       "Unknown parameter FOO\n" + Golden("usage_cfg.txt") + Golden("usage_cfg_advanced.txt"), 2},
      {"0", "cfg Advanced LDTIMEOUT=10", "Cannot set LDTIMEOUT On Linux OS for this Adapter.\n", 11},
      {"0", "cfg Advanced PDTIMEOUT=61",
       "Invalid FCoE parameter value: 61\nValid setting:\t\t\t0 to 60 seconds\n\n", 43},
      {"0", "cfg Advanced PDTIMEOUT=6a",
       "Invalid FCoE parameter value: 6a\nValid setting:\t\t\t0 to 60 seconds\n\n", 43},
      {"0", "cfg Advanced SYMNAME=5", "Unknown parameter SYMNAME\nInvalid FCoE parameter: SYMNAME\n", 42},
      // The value is checked first: no valid setting to show for a name
      // without an entry.
      {"0", "cfg Advanced SYMNAME=x", "Invalid FCoE parameter value: x\n", 43},
  };
  for (const auto& c : cases)
    for (bool remote : {false, true}) {
      SCOPED_TRACE(std::string(c.index) + " " + c.command + (remote ? " through the agent" : " local"));
      const RunResult run = Run(remote, Words("fcoe", c.index, c.command));
      EXPECT_EQ(c.expected, Printed(run));
      EXPECT_EQ(c.status, run.status);
    }
}

using fcoe_test::VportNames;

TEST_F(FcoeCommands, NpivPortsAreMadeAndRemovedOnBothRoads) {
  // A change through the agent needs its configuration password.
  vtlx_test::AgentProcess agent(vtlx_test::AgentDemoRoot(), remote_test::WithPassword());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  const std::string before = StorageGolden("list_fcport.txt");
  const std::string withPort = Golden("list_fcport_npiv.txt");
  ASSERT_FALSE(withPort.empty());
  for (bool remote : {false, true}) {
    SCOPED_TRACE(remote ? "through the agent" : "local");
    ASSERT_TRUE(VportNames(RootOf(remote)).empty());
    RunResult run = Run(remote, Words("fcoe", "0", "createnpivport -p 21:0a:02:6b:00:04:00:02"));
    EXPECT_EQ(0, run.status);
    EXPECT_EQ("", Printed(run));
    EXPECT_EQ(std::vector<std::string>{"0x210a026b00040002"}, VportNames(RootOf(remote)));
    run = Run(remote, {"list fcport"});
    EXPECT_EQ(withPort, Printed(run));
    // A second port of the same name is refused by the host.
    run = Run(remote, Words("fcoe", "0", "createnpivport -p 21:0a:02:6b:00:04:00:02"));
    EXPECT_EQ(10, run.status);
    EXPECT_EQ(
        "Failed to create the NPIV port.\nNOTE: Certain Switches require WWN to be in certain format \n"
        "Please check switch documentation for WWNs that may fail for virtual port creation\n",
        Printed(run));
    // The physical port cannot be removed; the NPIV port can.
    run = Run(remote, Words("fcoe", "0", "removenpivport -p 20:01:02:6b:00:04:00:02"));
    EXPECT_EQ(1058 % 256, run.status);
    EXPECT_EQ("Cannot remove physical FC port.\r\n", Printed(run));
    run = Run(remote, Words("fcoe", "0", "removenpivport -p 21:0a:02:6b:00:04:00:02 extra"));
    EXPECT_EQ(0, run.status);
    EXPECT_EQ("", Printed(run));
    EXPECT_TRUE(VportNames(RootOf(remote)).empty());
    EXPECT_EQ(before, Printed(Run(remote, {"list fcport"})));
  }
}

TEST_F(FcoeCommands, SafeModeAndRangeForms) {
  vtlx_test::AgentProcess agent(vtlx_test::AgentDemoRoot(), remote_test::WithPassword());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  for (bool remote : {false, true}) {
    SCOPED_TRACE(remote ? "through the agent" : "local");
    // Safe mode: the device's port name 20:01:02:6b:00:04:00:02 with its
    // second digit and second byte replaced.
    RunResult run = Run(remote, Words("fcoe", "0", "createnpivport -s 1:0a"));
    EXPECT_EQ(0, run.status);
    EXPECT_EQ(std::vector<std::string>{"0x210a026b00040002"}, VportNames(RootOf(remote)));
    run = Run(remote, Words("fcoe", "0", "removenpivport -p 21:0a:02:6b:00:04:00:02"));
    EXPECT_EQ(0, run.status);

    // Three names from 21:10 to 21:12, two asked for.
    run = Run(remote, Words("fcoe", "0", "createmultinpivport -s 1:10 -e 1:12 -n 2"));
    EXPECT_EQ(0, run.status);
    EXPECT_EQ(Golden("createmulti.txt"), Printed(run));
    EXPECT_EQ((std::vector<std::string>{"0x2110026b00040002", "0x2111026b00040002"}), VportNames(RootOf(remote)));
    run = Run(remote, Words("fcoe", "0", "removemultinpivport -s 1:10 -e 1:12"));
    EXPECT_EQ(0, run.status);
    EXPECT_EQ(Golden("removemulti.txt"), Printed(run));
    EXPECT_TRUE(VportNames(RootOf(remote)).empty());
  }
}

TEST_F(FcoeCommandsLocal, RefusedWordsOfTheNpivCommands) {
  const struct {
    const char* command;
    std::string expected;
    int status;
  } cases[] = {
      {"createnpivport", "Invalid Parameter. Parameter is too few.\n" + Golden("usage_createnpivport.txt"),
       1042 % 256},
      {"createnpivport -p", "Invalid Parameter. Number of Parameters is not correct.\n" +
                                Golden("usage_createnpivport.txt"),
       1042 % 256},
      // The flag stands last: it has no value.
      {"createnpivport 21:00:00:11:22:33:44:55 -p",
       "Invalid Parameter.\n" + Golden("usage_createnpivport.txt"), 1042 % 256},
      {"createnpivport -s 1:2", "Safe mode WWN format: x:xx\nInvalid Parameter.\n" +
                                    Golden("usage_createnpivport.txt"),
       1042 % 256},
      {"createnpivport -p 21:0x:00", "Invalid FCoE Management Value specified.\r\n\n", 43},
      {"removenpivport -s 1:0a", "Invalid Parameter.\n" + Golden("usage_removenpivport.txt"), 1042 % 256},
      {"createmultinpivport -s 1:10 -e 1:12 -n 65",
       " For Linux Host, MAX VN Port Count should be upto 64. Please check [-n] Parameter. \n" +
           Golden("usage_createmultinpivport.txt"),
       1042 % 256},
      {"createmultinpivport -s 1:10 -e 1:12 -n 0", "Invalid Parameter.\n" + Golden("usage_createmultinpivport.txt"),
       1042 % 256},
      {"removemultinpivport -s 1:10", "Invalid Parameter. Number of Parameters is not correct.\n" +
                                          Golden("usage_removemultinpivport.txt"),
       1042 % 256},
      {"resetstats", "", 0},
  };
  for (const auto& c : cases) {
    const RunResult run = Run(false, Words("fcoe", "0", c.command));
    EXPECT_EQ(c.expected, Printed(run)) << c.command;
    EXPECT_EQ(c.status, run.status) << c.command;
  }
  EXPECT_TRUE(VportNames(RootOf(false)).empty());
}

// The usage callbacks in this process, outside any context: id 0 lists the
// context's commands under its mode's header (no command of these contexts
// has id 0); an id without a command prints nothing.
using UsageCallback = int (*)(MultipleCmdsProcessor*, CmdArgs&, unsigned int);

std::string UsageOf(UsageCallback usage, MultipleCmdsProcessor* processor, unsigned int id, int& status) {
  CmdArgs none;
  testing::internal::CaptureStdout();
  status = usage(processor, none, id);
  fflush(stdout);
  return testing::internal::GetCapturedStdout();
}

std::string ListingHead(const std::string& mode) {
  return "\r\nFollowing is the list of available commands in the " + mode +
         " command mode.\r\nFor detailed information of each command, please type 'command ?'\r\n"
         "All commands are case insensitive.\r\n\r\n";
}

TEST(FcoeUsage, ListingsOfTheFourContextsAndUnknownIds) {
  FcoeCmdsProcessor fcoe(nullptr, "FCoE", "-t", "use this command to query FCoE devices", 0, 0);
  FCPortCmdsProcessor fcport(nullptr, "FCPort", "-t", "use this command to query FCPort devices", 0, 0);
  FcoeTargetCmdsProcessor target(nullptr, "FcoeTarget", "-t", "use this command to query FCoE target devices", 0, 0);
  LunCmdsProcessor lun(nullptr, "Lun", "-t", "use this command to query LUN devices", 0, 0);
  const struct {
    UsageCallback usage;
    MultipleCmdsProcessor* processor;
    const char* mode;
    const char* golden;
    unsigned int unknown;  // the first id without a command
  } cases[] = {
      {&FcoeCmdsProcessor::Usage, &fcoe, "FCoE", "help_fcoe.txt", 9},
      {&FCPortCmdsProcessor::Usage, &fcport, "FC Port", "help_fcport.txt", 2},
      {&FcoeTargetCmdsProcessor::Usage, &target, "FCoE target", "help_fcoetarget.txt", 2},
      {&LunCmdsProcessor::Usage, &lun, "LUN", "help_lun.txt", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    int status = -1;
    EXPECT_EQ(ListingHead(c.mode) + Golden(c.golden), UsageOf(c.usage, c.processor, 0, status));
    EXPECT_EQ(0, status);
    EXPECT_EQ("", UsageOf(c.usage, c.processor, c.unknown, status));
    EXPECT_EQ(8, status);
  }
  int status = -1;
  EXPECT_EQ(Golden("usage_child_info.txt"), UsageOf(&LunCmdsProcessor::Usage, &lun, 1, status));
  EXPECT_EQ(0, status);
}

// The word a cfg Advanced command leaves: an unknown id keeps it, any usage
// text printed (the listing too) takes it.
TEST(FcoeUsage, TheAdvancedWordLastsUntilAUsageIsPrinted) {
  FcoeCmdsProcessor fcoe(nullptr, "FCoE", "-t", "use this command to query FCoE devices", 0, 0);
  const std::string cfg = Golden("usage_cfg.txt");
  const std::string advanced = Golden("usage_cfg_advanced.txt");
  ASSERT_FALSE(advanced.empty());
  int status = -1;
  fcoe.NoteCfgAdvanced();
  EXPECT_EQ("", UsageOf(&FcoeCmdsProcessor::Usage, &fcoe, 9, status));
  EXPECT_EQ(cfg + advanced, UsageOf(&FcoeCmdsProcessor::Usage, &fcoe, 2, status));
  EXPECT_EQ(cfg, UsageOf(&FcoeCmdsProcessor::Usage, &fcoe, 2, status));
  fcoe.NoteCfgAdvanced();
  UsageOf(&FcoeCmdsProcessor::Usage, &fcoe, 0, status);
  EXPECT_EQ(cfg, UsageOf(&FcoeCmdsProcessor::Usage, &fcoe, 2, status));
  EXPECT_EQ(0, status);
}

}  // namespace
