// The iSCSI device context run one-shot on the demo host, locally and through
// an agent serving the demo host on a root of its own: the information,
// statistics and sessions of eth1's iSCSI device (the second-generation
// adapter's offload driver kzx2i, version 2.7.10.1 in the demo description; a
// Linux host shows neither the driver status nor its date, nor masks and
// gateways), every command's usage text and the context's help listing.
#include <gtest/gtest.h>

#include <cstdio>

#include <memory>

#include "CommandRun.h"
#include "IscsiTargetCmdsProcessor.h"
#include "IscsiPortalCmdsProcessor.h"
#include "IscsiCmdsProcessor.h"

using clicmd_test::Golden;
using clicmd_test::Printed;
using clicmd_test::RunLocal;
using clicmd_test::RunRemote;
using pelorcli_test::RunResult;

namespace {

// eth1's iSCSI device, found by its offload MAC.
std::vector<std::string> OnEth1Iscsi(const std::string& command) {
  return {"-t", "iscsi", "-f", "mac", "-i", "026B00030001", command};
}

// The cases of the local road alone: no agent, no portmapper, so they run
// beside the tests that hold the portmapper lock.
class IscsiCommandsLocal : public ::testing::Test {
 protected:
  RunResult Run(bool remote, const std::string& command) {
    return remote ? RunRemote(OnEth1Iscsi(command), home_.path()) : RunLocal(OnEth1Iscsi(command), home_.path());
  }

  vtdm_test::ScopedTempDir home_{"home"};
};

// The cases that reach the agent hold the machine's portmapper lock.
class IscsiCommands : public IscsiCommandsLocal {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(vtlx_test::HoldPortmapperLock());
    agent_.reset(new vtlx_test::AgentProcess(vtlx_test::AgentDemoRoot()));
    ASSERT_TRUE(agent_->WaitRegistered()) << agent_->Err();
  }
  static void TearDownTestSuite() { agent_.reset(); }

  static std::unique_ptr<vtlx_test::AgentProcess> agent_;
};

std::unique_ptr<vtlx_test::AgentProcess> IscsiCommands::agent_;

TEST_F(IscsiCommands, DriverInformationOnBothRoads) {
  for (bool remote : {false, true}) {
    SCOPED_TRACE(remote ? "through the agent" : "local");
    for (const char* command : {"info driver", "INFO Driver"}) {
      const RunResult run = Run(remote, command);
      EXPECT_EQ(0, run.status) << command;
      EXPECT_EQ(Golden("info_driver_eth1.txt"), Printed(run)) << command;
    }
  }
}

// eth1's iSCSI device as the demo description makes it: the boot session
// (session 1) to iqn.2001-04.com.veltrin:storage.lun0 at 192.168.20.200
// from 192.168.20.11 through its static iface file; iscsid.conf's
// negotiation defaults (InitialR2T No, ImmediateData Yes, bursts 262144 and
// 16776192) with open-iscsi's fixed ones; the driver's debugfs counters of
// the first iSCSI host (100 + the counter's place: login_successes 101,
// login_failures 102 for both failure rows, negotiation 103, authentication
// 104, authorization 105, redirects 106, logouts 107 and 108, connection
// timeouts 109, session failures 110, digest 111, format 112); the session
// counters the iscsiadm stand-in reports for session 1 (no format errors:
// N/A). A Linux host has no offload connection count; its iSCSI
// configuration is its iface files: eth1's static one with the address and
// no mask, VLAN 0, iface number 0 and MTU 0 as the demo writes it.
TEST_F(IscsiCommands, InformationStatisticsAndSessionsOnBothRoads) {
  const struct {
    const char* command;
    const char* golden;
  } cases[] = {
      {"info", "info_all_eth1.txt"},
      {"info ALL", "info_all_eth1.txt"},
      {"info vitalsigns", "info_vitalsigns_eth1.txt"},
      {"info params", "info_params_eth1.txt"},
      {"stats", "stats_eth1.txt"},
      {"stats all", "stats_eth1.txt"},
      {"stats LOGIN", "stats_login_eth1.txt"},
      {"stats custom", "stats_custom_eth1.txt"},
      {"stats instance", "stats_instance_eth1.txt"},
      {"sessions", "sessions_eth1.txt"},
      {"sessionstats", "sessionstats_eth1.txt"},
      {"sessionstats 1", "sessionstats_eth1.txt"},
      {"cfg iSCSIMgmt", "cfg_eth1.txt"},
  };
  for (bool remote : {false, true}) {
    SCOPED_TRACE(remote ? "through the agent" : "local");
    for (const auto& c : cases) {
      const std::string expected = Golden(c.golden);
      ASSERT_FALSE(expected.empty()) << c.golden;
      const RunResult run = Run(remote, c.command);
      EXPECT_EQ(0, run.status) << c.command;
      EXPECT_EQ(expected, Printed(run)) << c.command;
    }
  }
}

// A session id no session has; extra words; a word no view has.
TEST_F(IscsiCommandsLocal, RefusedWordsOfTheReadingCommands) {
  const struct {
    const char* command;
    int status;
    std::string expected;
  } cases[] = {
      {"sessionstats 7", 0, "Specified session id not found.\r\n"},
      {"resetsessionstats 7", 0, "Specified session id not found.\r\n"},
      {"resetsessionstats 1", 0, ""},
      {"resetstats", 0, ""},
      {"sessionstats 1 2", 2, "Unexpected number of arguments.\r\n" + Golden("usage_sessionstats.txt")},
      {"resetsessionstats 1 2", 2, "Unexpected number of arguments.\r\n" + Golden("usage_resetsessionstats.txt")},
      {"stats tcp", 2, "Unexpected number of arguments.\r\n" + Golden("usage_stats.txt")},
  };
  for (const auto& c : cases) {
    const RunResult run = Run(false, c.command);
    EXPECT_EQ(c.status, run.status) << c.command;
    EXPECT_EQ(c.expected, Printed(run)) << c.command;
  }
}

// The ping test through eth1's iface file: the boot target's address
// answers, another does not; a Linux host needs the iface file; a loopback
// address is no address to ping. Exit statuses are the low byte.
TEST_F(IscsiCommands, PingTestOnBothRoads) {
  const std::string iface = " kzx2i.02:6b:00:03:00:01";
  const struct {
    std::string command;
    int status;
    std::string expected;
  } cases[] = {
      {"pingtest 192.168.20.200" + iface, 0, "Test completed with no error.\r\n"},
      {"pingtest 10.9.9.9" + iface, 34, "Test failed.\r\n"},
      {"pingtest 127.0.0.1" + iface, 238, "Invalid IP address.\r\n"},
      {"pingtest 192.168.20.200", 2,
       "Unexpected number of arguments. NOTE: <IFace File> required for PingTest on Linux.\r\n" +
           Golden("usage_pingtest.txt")},
      {"pingtest", 1049 & 0xFF, Golden("usage_pingtest.txt")},
  };
  for (bool remote : {false, true}) {
    SCOPED_TRACE(remote ? "through the agent" : "local");
    for (const auto& c : cases) {
      const RunResult run = Run(remote, c.command);
      EXPECT_EQ(c.status, run.status) << c.command;
      EXPECT_EQ(c.expected, Printed(run)) << c.command;
    }
  }
}

// The demo host runs Linux: "cfg ?" adds the iface-file form.
TEST_F(IscsiCommands, EveryCommandShowsItsUsageOnBothRoads) {
  const struct {
    const char* command;
    std::string expected;
  } cases[] = {
      {"info", Golden("usage_info.txt")},
      {"cfg", Golden("usage_cfg.txt") + Golden("usage_cfg_iface.txt")},
      {"stats", Golden("usage_stats.txt")},
      {"sessions", Golden("usage_sessions.txt")},
      {"sessionstats", Golden("usage_sessionstats.txt")},
      {"resetstats", Golden("usage_resetstats.txt")},
      {"resetsessionstats", Golden("usage_resetsessionstats.txt")},
      {"pingtest", Golden("usage_pingtest.txt")},
      {"login", Golden("usage_login.txt")},
      {"logout", Golden("usage_logout.txt")},
  };
  for (bool remote : {false, true}) {
    SCOPED_TRACE(remote ? "through the agent" : "local");
    for (const auto& c : cases) {
      ASSERT_FALSE(c.expected.empty()) << c.command;
      const RunResult run = Run(remote, std::string(c.command) + " ?");
      EXPECT_EQ(0, run.status) << c.command;
      EXPECT_EQ(c.expected, Printed(run)) << c.command;
    }
  }
}

TEST_F(IscsiCommandsLocal, InfoWithAnUnknownWordShowsTheUsage) {
  const RunResult run = Run(false, "info vpd");
  EXPECT_EQ(2, run.status);
  EXPECT_EQ("Unexpected number of arguments.\r\n" + Golden("usage_info.txt"), Printed(run));
}

// "help" lists the root's commands, then those of the iSCSI context.
TEST_F(IscsiCommands, HelpListsTheCommandsOfTheContext) {
  const std::string root = Golden("help_root.txt");
  ASSERT_FALSE(root.empty());
  for (bool remote : {false, true}) {
    const RunResult run = Run(remote, "help");
    EXPECT_EQ(0, run.status) << remote;
    EXPECT_EQ(root + Golden("help.txt"), Printed(run)) << remote;
  }
}

// A usage callback's text and status, in this process.
template <class Processor>
std::string UsageText(Processor& processor, unsigned int id, int& status) {
  CmdArgs none;
  testing::internal::CaptureStdout();
  status = Processor::Usage(&processor, none, id);
  fflush(stdout);
  return testing::internal::GetCapturedStdout();
}

// The target context's counter text that no command shows: "N/A" for an
// uncounted (all ones) counter, else the whole 64-bit value.
TEST(IscsiSessionCounter, UncountedIsNotAvailableAndOthersWhole) {
  EXPECT_EQ("N/A", std::string(FormatSessionCounter(nullptr, ~0ULL, 0).GetString()));
  EXPECT_EQ("N/A", std::string(FormatSessionCounter(nullptr, ~0ULL, ~0ULL).GetString()));
  EXPECT_EQ("81985529216486895", std::string(FormatSessionCounter(nullptr, 0x123456789ABCDEFULL, 7).GetString()));
  EXPECT_EQ("0", std::string(FormatSessionCounter(nullptr, 0, 9).GetString()));
}

// The listings of the three iSCSI contexts through Usage with id 0 (no
// command has that id), outside any context: the device's under its mode
// header, without login and logout (they apply to a selected device whose
// function manages iSCSI); the portal's and the target's without a header.
TEST(IscsiUsage, ListingsOfTheThreeContexts) {
  IscsiCmdsProcessor device(nullptr, "iSCSI", "-t", "use this command to query/configure iSCSI devices", 0, 0);
  iScsiPortalCmdsProcessor portal(nullptr, "iScsiPortal", "-t", "use this command to query iScsiPortal devices", 0, 0);
  iScsiTargetCmdsProcessor target(nullptr, "iScsiTarget", "-t", "use this command to query iScsiTarget devices", 0, 0);
  int status = -1;
  EXPECT_EQ(std::string(
      "\r\nFollowing is the list of available commands in the iSCSI command mode.\r\n"
      "For detailed information of each command, please type 'command ?'\r\n"
      "All commands are case insensitive.\r\n\r\n"
      "info        : display information about the selected iSCSI device\r\n"
      "cfg         : configure the selected iSCSI device\r\n"
      "stats       : display network statistics of the selected iSCSI device\r\n"
      "sessions    : display list of iSCSI sessions available on the selected iSCSI device\r\n"
      "sessionstats: display session statistics for all or the selected session\r\n"
      "resetstats  : reset the statistics\r\n"
      "resetsessionstats: reset the session statistics\r\n"
      "pingtest    : run ping test\r\n"),
            UsageText(device, 0, status));
  EXPECT_EQ(0, status);
  EXPECT_EQ("", UsageText(device, 11, status));
  EXPECT_EQ(8, status);
  EXPECT_EQ(std::string(
      "All commands are case insensitive.\r\n\r\n"
      "info        : display iScsiPortal information\r\n"
      "sessionstats: display session statistics for all or the selected session\r\n"
      "resetsessionstats: reset the ssession tatistics\r\n"),
            UsageText(portal, 0, status));
  EXPECT_EQ(0, status);
  EXPECT_EQ("", UsageText(portal, 4, status));
  EXPECT_EQ(8, status);
  EXPECT_EQ(std::string(
      "All commands are case insensitive.\r\n\r\n"
      "info        : display iSCSI Target information\r\n"
      "sessionstats: display session network statistics of the selected iSCSI Target device\r\n"
      "resetsessionstats: reset the session statistics\r\n"
      "removepersistenttarget: remove persistency for the target\r\n"
      "login       : establishes a login session to the target\r\n"
      "logout      : close the indicated login session\r\n"),
            UsageText(target, 0, status));
  EXPECT_EQ(0, status);
  EXPECT_EQ("", UsageText(target, 7, status));
  EXPECT_EQ(8, status);
}

}  // namespace
