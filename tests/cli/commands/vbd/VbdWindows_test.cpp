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

}  // namespace
