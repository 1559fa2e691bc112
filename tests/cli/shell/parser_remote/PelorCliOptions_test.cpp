// PelorCli run once with the options that choose where its command applies:
// a host named with -r that cannot be reached, or a -f selection that finds
// nothing, fails the start-up (exit 6) and the command does not run; options
// that work leave the command to run.
#include "AgentProcess.h"
#include "PortmapperLock.h"
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using pelorcli_test::RunPelorCli;

const char kBanner[] = "Pelor Command Line Interface Utility for Linux v40.0.79.0\r\n";
// The one-shot help's heading.
const char kHelpLine[] = "Following is the list of available commands.";

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(PelorCliOptions, AnUnreachableHostFailsTheStartUp) {
  // No agent is registered while the machine's portmapper lock is held.
  ASSERT_TRUE(vtlx_test::HoldPortmapperLock());
  vtdm_test::ScopedTempDir home("home");
  auto run = RunPelorCli({"-r", "127.0.0.1", "-u", "root", "-p", "secret", "-protocol", "rpc", "help"},
                         home.path());
  EXPECT_EQ(6, run.status);
  EXPECT_EQ(0u, run.out.rfind(kBanner, 0)) << run.out;
  EXPECT_TRUE(EndsWith(
      run.out, "Unable to establish communication to host 127.0.0.1. Please check network communication.\r\n"))
      << run.out;
}

// The local road alone: no portmapper lock.
TEST(PelorCliOptionsLocal, ASelectionThatFindsNothingFailsTheStartUp) {
  vtdm_test::ScopedTempDir home("home");
  auto byMac = RunPelorCli({"-t", "ndis", "-f", "mac", "-i", "02-6B-00-04-00-00", "help"}, home.path());
  EXPECT_EQ(6, byMac.status);
  EXPECT_TRUE(EndsWith(byMac.out, "\r\nSpecified device not found!\r\n")) << byMac.out;
  auto byBdf = RunPelorCli({"-t", "phyadapters", "-f", "bdf", "-i", "03:00.00", "help"}, home.path());
  EXPECT_EQ(6, byBdf.status);
  EXPECT_TRUE(EndsWith(byBdf.out, "\r\nSpecified target not found!\r\nInvalid target selection!\r\n")) << byBdf.out;
}

TEST(PelorCliOptions, OptionsThatWorkLeaveTheCommandToRun) {
  ASSERT_TRUE(vtlx_test::HoldPortmapperLock());
  vtdm_test::ScopedTempDir home("home");
  // The demo host by name, in another letter case.
  auto byName = RunPelorCli({"-f", "name", "-i", "DEMO-HOST", "help"}, home.path());
  EXPECT_EQ(0, byName.status) << byName.out;
  EXPECT_EQ(std::string::npos, byName.out.find("not found")) << byName.out;
  EXPECT_NE(std::string::npos, byName.out.find(kHelpLine)) << byName.out;
  // The agent serves the demo host built on a root of its own.
  vtlx_test::AgentProcess agent(vtlx_test::AgentDemoRoot());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  auto remote = RunPelorCli({"-r", "127.0.0.1", "-u", "root", "-p", "secret", "-protocol", "rpc", "help"},
                            home.path());
  EXPECT_EQ(0, remote.status) << remote.out;
  EXPECT_EQ(std::string::npos, remote.out.find("Unable to establish")) << remote.out;
  EXPECT_NE(std::string::npos, remote.out.find(kHelpLine)) << remote.out;
}

}  // namespace
