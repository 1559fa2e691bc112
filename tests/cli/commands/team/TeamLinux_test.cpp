// The team and virtual NIC commands on the Linux demo host, through the
// local road and through the agent: a Linux host has no teams, so the views
// are empty, the commands that need a selected team or virtual NIC are not
// found, and the host-level team commands find no team configuration.
#include <gtest/gtest.h>

#include <cstdio>

#include <string>
#include <vector>

#include "CommandRun.h"
#include "TeamCmdsProcessor.h"
#include "TestRoot.h"

using clicmd_test::Body;
using clicmd_test::Golden;
using clicmd_test::RunLocal;
using clicmd_test::RunRemote;

namespace {

struct LinuxTeamCase {
  std::vector<std::string> words;
  std::string expected;
  int exitCode;  // the status's low byte
};

const char kWait[] = "Please wait while executing Teaming operation...\r\n";
const char kNotFound[] = "Unknown command or invalid target identifier!\r\n";

// The cases of the local road alone: no agent, no portmapper, so they run
// beside the tests that hold the portmapper lock.
class TeamOnLinuxLocal : public ::testing::Test {
 protected:
  vtdm_test::ScopedTempDir home_{"home"};
};

// The cases that reach the agent hold the machine's portmapper lock.
class TeamOnLinux : public TeamOnLinuxLocal {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(vtlx_test::HoldPortmapperLock());
    agent_ = new vtlx_test::AgentProcess(vtlx_test::AgentDemoRoot());
    ASSERT_TRUE(agent_->WaitRegistered()) << agent_->Err();
  }
  static void TearDownTestSuite() {
    delete agent_;
    agent_ = nullptr;
  }
  static vtlx_test::AgentProcess* agent_;
};

vtlx_test::AgentProcess* TeamOnLinux::agent_ = nullptr;

TEST_F(TeamOnLinux, CommandsFindNoTeamsOnBothRoads) {
  const std::vector<LinuxTeamCase> cases = {
      {{"list teamview"}, "No team is configured yet on this system!\r\n", 0},
      {{"list teamview -b"}, "No team is configured yet on this system!\r\n", 0},
      // The virtual NIC view says itself that it found nothing and answers 0.
      {{"list vnic"}, "No devices to list.\r\n", 0},
      // The host-level commands find no team configuration on a Linux host.
      {{"-t", "team", "add teams.txt"}, std::string(kWait) + "Add Team Failed.\n", 45},
      {{"-t", "team", "restore teams.txt"}, std::string(kWait) + "Restore Team Failed.\n", 45},
      {{"-t", "team", "remove"}, std::string(kWait) + "Remove Team Failed.\n", 45},
      {{"-t", "team", "remove -c all"}, std::string(kWait) + "Remove Team Failed.\n", 45},
      {{"-t", "team", "save -f MAC teams.txt"}, kWait, 45},
      {{"-t", "team", "unassigned"}, "", 45},
      // Without a selected team or virtual NIC these commands are not found.
      {{"-t", "team", "info"}, kNotFound, 1046 & 0xFF},
      {{"-t", "team", "stats"}, kNotFound, 1046 & 0xFF},
      {{"-t", "team", "fallback"}, kNotFound, 1046 & 0xFF},
      {{"-t", "team", "resetstats"}, kNotFound, 1046 & 0xFF},
      {{"-t", "vnic", "info"}, kNotFound, 1046 & 0xFF},
      {{"-t", "vnic", "stats"}, kNotFound, 1046 & 0xFF},
      {{"-t", "team", "help"}, Golden("help_team.txt"), 0},
  };
  for (const LinuxTeamCase& c : cases) {
    for (bool remote : {false, true}) {
      const auto run = remote ? RunRemote(c.words, home_.path()) : RunLocal(c.words, home_.path());
      SCOPED_TRACE(c.words.back() + (remote ? " through the agent" : " local"));
      EXPECT_EQ(c.expected, Body(run.out));
      EXPECT_EQ(c.exitCode, run.status);
    }
  }
}

// "?" after a team command prints its usage text as the Parts give it.
TEST_F(TeamOnLinuxLocal, UsageTexts) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"add ?",
       "Usage: add [-h <host>] <file_name>\r\n"
       "    If a valid file name was specified as parameter\r\n"
       "    this command will add the team as specified in the file.\r\n"
       "    '-h' option is needed if there is no host selected and \r\n"
       "    application needs to know which host the teams will be added to.\r\n"},
      {"save ?",
       "Usage: save {-f MAC|BDF} file_path_name\r\n"
       "    Save the current configuration to the \r\n"
       "    parameter file_path_name.  MAC and BDF\r\n"
       "    simply tells DunmarCli to save the NIC ID by\r\n"
       "    MAC address or PCI bus:dev.func information.\r\n"
       "    The NIC identification of a NIC will be saved\r\n"
       "    in the format of MAC address (as MAC_Address)\r\n"
       "    or PCI ID format (06:0D.1) as shown\r\n"
       "    in linux lspci. The IP settings will not be\r\n"
       "    saved if DHCP is enabled.\r\n"},
      {"unassigned ?", "Usage: unassigned\r\n    Displays list of adapters that are not yet part of any team.\r\n"},
  };
  for (const auto& c : cases) {
    const auto run = RunLocal({"-t", "team", c.first}, home_.path());
    EXPECT_EQ(c.second, Body(run.out)) << c.first;
    EXPECT_EQ(0, run.status) << c.first;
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

// Neither team context lists its commands through Usage: id 0 is "info".
// The virtual adapter context's listing ("VNIC" mode) is a routine of its
// own that no command runs.
TEST(TeamUsage, IdZeroIsInfoAndTheVirtualAdapterListing) {
  TeamCmdsProcessor team(nullptr, "Team", "-t", "use this command to query/configure one or more teams", 0, 0);
  VirNicCmdsProcessor vnic(nullptr, "VirNic", "-t", "use this command to query/configure virtual adapter devices", 0, 0);
  int status = -1;
  EXPECT_EQ("Usage: info\r\n    Displays the information about the selected team.\r\n", UsageText(team, 0, status));
  EXPECT_EQ(0, status);
  EXPECT_EQ("", UsageText(team, 9, status));
  EXPECT_EQ(8, status);
  EXPECT_EQ("Usage: info\r\n       displays information about the virtual adapter.\r\n", UsageText(vnic, 0, status));
  EXPECT_EQ(0, status);
  EXPECT_EQ("", UsageText(vnic, 1, status));
  EXPECT_EQ(8, status);
  CmdArgs none;
  testing::internal::CaptureStdout();
  EXPECT_EQ(0, VirNicCmdHelp(&vnic, none));
  fflush(stdout);
  EXPECT_EQ(std::string(
      "\r\nFollowing is the list of available commands in the VNIC command mode.\r\n"
      "For detailed information of each command, please type 'command ?'\r\n"
      "All commands are case insensitive.\r\n\r\n"
      "info        : display information about the virtual adapter device\r\n"
      "networkdiag : run network diagnostics on the virtual adapter device\r\n"
      "stats       : display statistics for the virtual adapter device\r\n"
      "resetstats  : reset the statistics\r\n"),
            testing::internal::GetCapturedStdout());
}

}  // namespace
