// A PCI function's custom statistics on a Windows host, through the Windows
// stand-in agent with an iSCSI device on its Morvik adapter's function
// (tests/support/winagent/WinResourceFixture.h, "--host iscsi"): after the
// maker counters, the offloaded TCP connections of the function and the
// offloaded iSCSI connections of its iSCSI device; the Gorse adapter's
// function has no iSCSI device and shows the TCP row alone.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "CommandRun.h"
#include "TestRoot.h"
#include "WinAgentStandIn.h"
#include "WinResourceFixture.h"

namespace {

namespace rfx = win_resource_fixture;

std::string CustomRow(const char* label, int value) {
  char row[128];
  snprintf(row, sizeof row, "%-50s : %-10d\r\n", label, value);
  return row;
}

bool EndsWithRows(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(VbdOnWindows, CustomStatisticsCountTheOffloadedConnections) {
  WinAgentStandIn agent("", "iscsi");
  ASSERT_TRUE(agent.Registered());
  vtdm_test::ScopedTempDir home("home");
  const std::string tcp = CustomRow("Total Offload TCP Connections", rfx::kTcpOffloadConnections);
  const std::string iscsi = CustomRow("Total Offload iSCSI Connections", rfx::kIscsiOffloadConnections);
  const auto morvik = clicmd_test::RunRemote({"-t", "vbd", "-f", "bdf", "-i", "0a:00.00", "stats"}, home.path());
  const std::string out = clicmd_test::Printed(morvik);
  EXPECT_TRUE(EndsWithRows(out, tcp + iscsi)) << out;
  EXPECT_EQ(0, morvik.status);
  const auto gorse = clicmd_test::RunRemote({"-t", "vbd", "-f", "bdf", "-i", "0b:00.00", "stats"}, home.path());
  const std::string plain = clicmd_test::Printed(gorse);
  EXPECT_TRUE(EndsWithRows(plain, tcp)) << plain;
  EXPECT_EQ(std::string::npos, plain.find("iSCSI Connections")) << plain;
}

// The cfg usage adds the paragraph of each cfg keyword given since a usage
// text of the context was last printed: a usage of another command takes
// them too, and the keywords of several commands add up. A session, as the
// words live between commands: the Windows host selected first (the VBD
// view is refused while a Linux host is), then the demo host's Wexa
// function (the first of the view), which reserves no resources and has no
// storage personality, so "cfg Resource" and "cfg StorageMgmt" answer the
// text of status 16 and leave their words for the usage to come.
TEST(VbdOnWindows, CfgUsageKeepsTheKeywordsUntilAUsageIsPrinted) {
  WinAgentStandIn agent("", "iscsi");
  ASSERT_TRUE(agent.Registered());
  vtdm_test::ScopedTempDir home("home");
  std::vector<std::string> remember = clicmd_test::RemoteWords();
  remember.insert(remember.end(), {"-persist", "list"});
  ASSERT_EQ(0, pelorcli_test::RunPelorCli(remember, home.path()).status);
  const std::string input = home.path() + "/lines";
  vtdm_test::WriteText(input,
                       "list hosts\nselect 1\nlist vbd\nselect 0\n"
                       "cfg Resource\ninfo ?\ncfg ?\n"
                       "cfg Resource\ncfg StorageMgmt\ncfg ?\ncfg ?\nq\n");
  const auto run = pelorcli_test::RunPelorCli({}, home.path(), pelorcli_test::DemoRoot(), input);
  EXPECT_EQ(0, run.status);
  const std::string expected = clicmd_test::Golden("session_cfg_words.txt");
  ASSERT_FALSE(expected.empty());
  ASSERT_GT(run.out.size(), expected.size()) << run.out;
  const std::string before = run.out.substr(0, run.out.size() - expected.size());
  // The selection's list ends with the Windows host's two functions.
  EXPECT_TRUE(EndsWithRows(before, "                 Host    WINHOST01\r\n10               VBD     -\r\n"
                                   "11               VBD     -\r\n"))
      << before;
  EXPECT_EQ(expected, run.out.substr(before.size())) << run.out;
}

}  // namespace
