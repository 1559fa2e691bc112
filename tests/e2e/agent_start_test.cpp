// vtlxremote as a process: the banner, registration with the portmapper, the
// shutdown that a terminating signal starts, and a start without portmapper.
#include <csignal>
#include <netinet/in.h>
#include <string>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "AgentProcess.h"

namespace {

using vtlx_test::AgentOptions;
using vtlx_test::AgentProcess;
using vtlx_test::DemoRoot;
using vtlx_test::RegisteredPort;
using vtlx_test::RunProgram;

int Count(const std::string& text, const std::string& needle) {
  int n = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

bool Listed(const std::string& rpcinfo, const char* protocol) {
  return rpcinfo.find(std::string("252525    1   ") + protocol) != std::string::npos;
}

TEST(AgentStart, VersionBannerWithTheDemoHostsTexts) {
  for (const char* flag : {"-v", "-V"}) {
    std::string out;
    EXPECT_EQ(RunProgram({VTLXREMOTE, flag}, &out, DemoRoot()), 0) << flag;
    const char* lines[] = {
        "\nVeltrin Management Suite\n",
        "Remote Agent for Brevant Linux\n",
        "Agent Information:\n\n\tType:        Service Mode\n\tVersion:     2.0.1000.188\n\tBuild Type:  Release\n",
        "\tVtDMAPI Version\t2.0.150 \n\n",
        "\nHost Information:\n\n\tName: demo-host\n"
        "\tType: Linux - Red Hat Enterprise Linux Server release 7.6 x86_64\n"
        "\tVersion: 3.10.0-957.el7.x86_64\n",
    };
    for (const char* line : lines) EXPECT_NE(out.find(line), std::string::npos) << flag << ": " << line;
    EXPECT_NE(out.find("\tBuild Date:  "), std::string::npos);
  }
}

TEST(AgentStart, RegistersServesAndWithdrawsOnTerm) {
  AgentProcess agent(DemoRoot(), AgentOptions());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Out() << agent.Err();

  std::string listing;
  ASSERT_EQ(RunProgram({"rpcinfo", "-p"}, &listing), 0);
  EXPECT_TRUE(Listed(listing, "udp")) << listing;
  EXPECT_TRUE(Listed(listing, "tcp")) << listing;
  std::string answer;
  EXPECT_EQ(RunProgram({"rpcinfo", "-t", "localhost", "252525", "1"}, &answer), 0);
  EXPECT_EQ(answer, "program 252525 version 1 ready and waiting\n");
  EXPECT_EQ(RunProgram({"rpcinfo", "-u", "localhost", "252525", "1"}, &answer), 0);

  const int status = agent.Stop(SIGTERM);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGTERM);

  const std::string out = agent.Out();
  const char* order[] = {"Signal (15) caught...\n", "Shutting Down\n", "Deallocating RPC resources\n",
                         "Stopping Event Loop\n", "Done.\n"};
  size_t at = 0;
  for (const char* line : order) {
    size_t found = out.find(std::string(" INFO   ] ") + line, at);
    ASSERT_NE(found, std::string::npos) << line << "\n" << out;
    at = found;
  }
  EXPECT_EQ(Count(out, "Shutting Down"), 1);
  EXPECT_EQ(RegisteredPort(IPPROTO_TCP), 0);
  EXPECT_EQ(RegisteredPort(IPPROTO_UDP), 0);
  ASSERT_EQ(RunProgram({"rpcinfo", "-p"}, &listing), 0);
  EXPECT_FALSE(Listed(listing, "udp") || Listed(listing, "tcp")) << listing;
}

TEST(AgentStart, AHangupIgnoredByTheParentStaysIgnored) {
  AgentOptions options;
  options.ignoreHangup = true;
  options.args = {"-version"};  // not the banner: the daemon starts
  AgentProcess agent(DemoRoot(), options);
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Out() << agent.Err();
  kill(agent.pid(), SIGHUP);
  // The next request is served, so the hangup has been delivered and ignored.
  std::string answer;
  EXPECT_EQ(RunProgram({"rpcinfo", "-t", "localhost", "252525", "1"}, &answer), 0);
  EXPECT_TRUE(agent.Running());
  EXPECT_EQ(agent.Out().find("Signal (1)"), std::string::npos);
  const int status = agent.Stop(SIGTERM);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
}

// The agent runs in a network namespace of its own, with an empty /run: the
// portmapper can be reached neither over the loopback nor over its socket.
TEST(AgentStart, WithoutPortmapperItExitsOneWithTheMessage) {
  if (RunProgram({"unshare", "-n", "-m", "true"}, nullptr) != 0) {
    GTEST_SKIP() << "no private network namespace on this machine";
  }
  AgentOptions options;
  options.withoutPortmapper = true;
  AgentProcess agent(DemoRoot(), options);
  const int status = agent.WaitExit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(agent.Err(), "unable to register (vtlxremote, VTLXREMOTEVERS, udp).");
}

}  // namespace
