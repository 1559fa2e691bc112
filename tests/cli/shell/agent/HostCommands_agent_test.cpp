// The host commands of PelorCli run as processes against an agent serving
// the demo host on this machine (registered with the portmapper): addhost
// through the hidden password prompt on a terminal, the refusal of a host
// added twice, hosts remembered with -persist across runs, removehost, and
// the parameter faults and range checks of addhost and discoverhost. The
// agent serves a host of its own: the demo host, which PelorCli manages
// locally, would be refused as the same host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AgentProcess.h"
#include "PortmapperLock.h"
#include "ProgramRun.h"

using pelorcli_test::RunPelorCli;

namespace {

// A host added again is refused with the listed host named: the name it
// reported and, in parentheses, the address or name it is listed under.
const char kAgentHostListed[] = "The host agent-host (127.0.0.1) is already added.\r\n";
const char kLocalHostListed[] = "The host demo-host (localhost) is already added.\r\n";

// The heading of the added host's row, spaced by hand: "C" in 3 columns,
// "Status" in 12, "Name" in 20, "OS" in 26, one blank between columns.
const std::string kRowHeading = "C" + std::string(3, ' ') + "Status" + std::string(7, ' ') + "Name" +
                                std::string(17, ' ') + "OS" + std::string(25, ' ') + "Platform";
const std::string kRowRule = "-" + std::string(3, ' ') + std::string(12, '-') + " " +
                             std::string(20, '-') + " " + std::string(26, '-') + " " +
                             std::string(14, '-');

// The cases that neither start an agent nor reach one: no portmapper, so
// they run beside the tests that hold the portmapper lock.
class HostCommandsLocal : public ::testing::Test {
 protected:
  // One command as PelorCli's single quoted word.
  pelorcli_test::RunResult Run(const std::string& command) { return RunPelorCli({command}, home.path()); }

  vtdm_test::ScopedTempDir home{"home"};
};

// The cases that start an agent, or count on none being registered, hold
// the machine's portmapper lock.
class HostCommands : public HostCommandsLocal {
 protected:
  void SetUp() override { ASSERT_TRUE(vtlx_test::HoldPortmapperLock()); }
};

// At the prompt the password is typed blind: one star per key, backspace
// takes the last star back; the remote host is listed as connected, a second
// addhost of it is refused, and the typed password does not reach the log
// file of the session.
TEST_F(HostCommands, AddHostAtThePromptHidesThePasswordAndRefusesTheSameHostTwice) {
  vtlx_test::AgentProcess agent(vtlx_test::AgentHostRoot());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  const std::string logPath = home.path() + "/session.log";
  vtdm_test::PtySession shell(PELORCLI, {}, pelorcli_test::ProgramEnv(home.path()));
  ASSERT_TRUE(shell.Started());
  ASSERT_TRUE(shell.WaitFor(">"));
  shell.Type("log " + logPath + "\r");
  ASSERT_TRUE(shell.WaitFor(">"));
  shell.Mark();
  shell.Type("addhost 127.0.0.1 -u root\r");
  ASSERT_TRUE(shell.WaitFor("enter password: "));
  // The hidden prompt turns echo off for each key it reads and back on after
  // it: every key waits until the prompt is reading, so none is echoed by
  // the terminal itself however slow the machine is.
  const auto hidden = [&shell](const std::string& keys) {
    for (char key : keys) shell.TypeKeys(std::string(1, key));
  };
  hidden("sx");
  ASSERT_TRUE(shell.WaitFor("**"));
  hidden("\b");
  ASSERT_TRUE(shell.WaitFor("\b \b"));
  hidden("ecret\r");
  ASSERT_TRUE(shell.WaitFor("*****"));
  ASSERT_TRUE(shell.WaitFor(kRowHeading));
  ASSERT_TRUE(shell.WaitFor(kRowRule));
  ASSERT_TRUE(shell.WaitFor("   connected    "));
  // Nothing typed at the password prompt came back on the screen.
  EXPECT_EQ(std::string::npos, shell.Output().find("ecret"));
  ASSERT_TRUE(shell.WaitFor(">"));
  shell.Type("addhost 127.0.0.1 -u root -p secret\r");
  ASSERT_TRUE(shell.WaitFor("The host agent-host (127.0.0.1) is already added."));
  ASSERT_TRUE(shell.WaitFor(">"));
  shell.Type("q\r");
  EXPECT_EQ(0, shell.WaitExit());

  const std::string log = vtdm_test::ReadText(logPath);
  EXPECT_NE(std::string::npos, log.find("enter password: ")) << log;
  EXPECT_NE(std::string::npos, log.find(kAgentHostListed)) << log;
  EXPECT_EQ(std::string::npos, log.find("secret")) << log;
  EXPECT_EQ(std::string::npos, log.find("ecret")) << log;
}

// -persist keeps the host for the next run (a second add is refused then);
// removehost drops it, after which a later run no longer knows it.
TEST_F(HostCommands, PersistedHostComesBackAfterARestartUntilRemoved) {
  vtlx_test::AgentProcess agent(vtlx_test::AgentHostRoot());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  auto added = Run("addhost 127.0.0.1 -u root -p secret -persist");
  EXPECT_EQ(0, added.status) << added.out;
  EXPECT_NE(std::string::npos, added.out.find(kRowHeading)) << added.out;
  EXPECT_NE(std::string::npos, added.out.find("   connected    ")) << added.out;

  auto again = Run("addhost 127.0.0.1 -u root -p secret");
  EXPECT_EQ(121, again.status) << again.out;
  EXPECT_NE(std::string::npos, again.out.find(kAgentHostListed)) << again.out;

  auto removed = Run("removehost 127.0.0.1");
  EXPECT_EQ(0, removed.status) << removed.out;
  EXPECT_EQ(std::string::npos, removed.out.find("host name was not found.")) << removed.out;

  auto gone = Run("removehost 127.0.0.1");
  // 1070 as an exit status: its low 8 bits.
  EXPECT_EQ(1070 & 0xFF, gone.status) << gone.out;
  EXPECT_NE(std::string::npos, gone.out.find("host name was not found.\r\n")) << gone.out;
}

// An agent serving the demo host (a build of it on a root of its own), which
// PelorCli manages locally, reports the same host: the connection is refused
// with the name of the host that is listed, and that host keeps its place
// alone.
TEST_F(HostCommands, TheSameHostThroughItsAgentIsRefused) {
  vtlx_test::AgentProcess agent(vtlx_test::AgentDemoRoot());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  auto added = Run("addhost 127.0.0.1 -u root -p secret");
  EXPECT_EQ(122, added.status) << added.out;
  EXPECT_NE(std::string::npos,
            added.out.find("The host 127.0.0.1 is the same host as demo-host (localhost), which is already added; it "
                           "is not added again.\r\n"))
      << added.out;
  EXPECT_EQ(std::string::npos, added.out.find("   connected    ")) << added.out;
  auto hosts = RunPelorCli({"-r", "127.0.0.1", "-u", "root", "-p", "secret", "-protocol", "rpc", "list"}, home.path());
  EXPECT_EQ(0, hosts.status) << hosts.out;
}

// Without an agent: the prompt ends at the end of input (standard input is
// empty), and the failed connection is reported with its status.
TEST_F(HostCommands, AddHostWithoutAnAgentReportsTheFailedConnection) {
  auto r = Run("addhost -u root 127.0.0.1");
  EXPECT_EQ(2, r.status) << r.out;
  EXPECT_NE(std::string::npos, r.out.find("enter password: \r\n")) << r.out;
  EXPECT_NE(std::string::npos,
            r.out.find("Unable to establish communication to host 127.0.0.1. Please check network communication.\r\n"))
      << r.out;
}

TEST_F(HostCommandsLocal, ParameterFaultsAreReportedBeforeAnyPromptOrConnection) {
  struct Case {
    const char* command;
    int status;
    const char* message;
  } cases[] = {
      {"addhost -u root -p pw", 2, "addhost command parameters are incorrect\r\n"},
      {"addhost 127.0.0.1 -u root -p pw -u again", 2, "addhost command parameters are incorrect\r\n"},
      {"addhost 127.0.0.1 -u root -p", 2, "addhost command parameters are incorrect\r\n"},
      {"addhost 127.0.0.1 -u root -p pw extra", 2, "addhost command parameter is incorrect: extra\r\n"},
      {"addhost 127.0.0.1 -u root -p pw -protocol wmi", 2, "addhost command parameter is incorrect: wmi\r\n"},
      {"addhost elsewhere", 2,
       "To add elsewhere requires additional paramters since it is not a localhost.\r\n"},
      {"addhost localhost -protocol bogus", 2, "addhost command parameters are incorrect\r\n"},
      {"addhost localhost", 121, kLocalHostListed},
      {"removehost", 2, "host name parameter is incorrect\r\n"},
      {"removehost nosuchhost", 1070 & 0xFF, "host name was not found.\r\n"},
      {"discoverhost -s 192.0.2.1 -e 192.0.2.9", 2, "discoverhost command parameters are incorrect\r\n"},
      {"discoverhost -s 192.0.2.1 -e 192.0.2.9 -p pw", 2, "discoverhost command parameters are incorrect\r\n"},
      {"discoverhost -s 192.0.2.1 -s 192.0.2.2 -u root -p pw", 2,
       "discoverhost command parameters are incorrect\r\n"},
      {"discoverhost -s 192.0.2.1 -u root -p pw -protocol wmi", 2,
       "discoverhost command parameters are incorrect\r\n"},
      {"discoverhost -s 192.0.2.1 -u root -p pw -a basic", 2, "Invalid ending address.\r\n"},
      {"discoverhost -s 192.0.2.1 -e 192.0.3.1 -u root -p pw", 2,
       "Only the last byte can be different for starting and ending IP address.\r\n"},
      {"discoverhost -s 127.0.0.1 -e 127.0.0.9 -u root -p pw", 2, "Invalid starting address.\r\n"},
  };
  for (const Case& c : cases) {
    auto r = Run(c.command);
    EXPECT_EQ(c.status, r.status) << c.command << "\n" << r.out;
    EXPECT_NE(std::string::npos, r.out.find(c.message)) << c.command << "\n" << r.out;
    EXPECT_EQ(std::string::npos, r.out.find("enter password: ")) << c.command << "\n" << r.out;
  }
}

// Discovered hosts are remembered with -persist: a later run can remove
// them. An upward range finds each of its addresses, a reversed range walks
// none. (Local connections only: no address is tried on the network.)
TEST_F(HostCommandsLocal, DiscoveryFindsEveryAddressOfAnUpwardRangeAndNoneOfAReversedOne) {
  auto reversed = Run("discoverhost -s 192.0.2.9 -e 192.0.2.8 -u root -p pw -protocol local -persist");
  EXPECT_EQ(0, reversed.status) << reversed.out;
  EXPECT_EQ(std::string::npos, reversed.out.find("discoverhost command")) << reversed.out;
  auto upward = Run("discoverhost -s 192.0.2.1 -e 192.0.2.2 -u root -p pw -protocol local -persist");
  EXPECT_EQ(0, upward.status) << upward.out;
  EXPECT_EQ(std::string::npos, upward.out.find("discoverhost command")) << upward.out;
  for (const char* found : {"192.0.2.1", "192.0.2.2"}) {
    auto r = Run(std::string("removehost ") + found);
    EXPECT_EQ(0, r.status) << found << "\n" << r.out;
    EXPECT_EQ(std::string::npos, r.out.find("host name was not found.")) << found << "\n" << r.out;
  }
  for (const char* never : {"192.0.2.9", "192.0.2.8"}) {
    auto r = Run(std::string("removehost ") + never);
    EXPECT_EQ(1070 & 0xFF, r.status) << never << "\n" << r.out;
    EXPECT_NE(std::string::npos, r.out.find("host name was not found.\r\n")) << never << "\n" << r.out;
  }
}

}  // namespace
