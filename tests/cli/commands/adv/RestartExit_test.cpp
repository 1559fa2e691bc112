// A change that the host can only apply at the next start-up makes the
// one-shot PelorCli end with the restart status 18 after its notice; a
// command that changes nothing ends with 0. The function of a port that
// boots the host asks for the restart: the demo host, booting from its
// Morvik adapter's port with the iSCSI device (eth4, its second port,
// demo.host:29-30) instead of eth1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandRun.h"
#include "HostBuilder.h"
#include "SimHost.h"
#include "SimState.h"
#include "TestRoot.h"

namespace {

using clicmd_test::Printed;
using clicmd_test::RunResult;

std::string BootFromMorvikHost() {
  std::string text = vtdm::simhost::BundledHostText("demo");
  const std::string from = "\nboot eth1 ";
  const size_t at = text.find(from);
  EXPECT_NE(std::string::npos, at) << "the demo host boots from eth1";
  if (at != std::string::npos) text.replace(at, from.size(), "\nboot eth4 ");
  return vtdm_test::BuildHost(text);
}

RunResult OnMorvikFunction(const std::string& root, const std::string& command, const std::string& home) {
  return pelorcli_test::RunProgram(PELORCLI, {"-t", "vbd", "-f", "bdf", "-i", "04:00.01", command}, home, root);
}

TEST(RestartExit, AChangeNeedingARestartEndsWithStatus18) {
  const std::string root = BootFromMorvikHost();
  vtdm_test::ScopedTempDir home("home");
  const RunResult change = OnMorvikFunction(root, "cfg Advanced \"Receive Buffers=2048\"", home.path());
  EXPECT_EQ("You must restart your computer for the new settings to take effect.\r\n", Printed(change));
  EXPECT_EQ(18, change.status);
  // The value reached the adapter all the same.
  EXPECT_EQ("2048", adv_test::RxRing(root, "eth4"));
  // Setting the value it already has changes nothing and asks for nothing.
  const RunResult same = OnMorvikFunction(root, "cfg Advanced \"Receive Buffers=2048\"", home.path());
  EXPECT_EQ("", Printed(same));
  EXPECT_EQ(0, same.status);
  // A refused value leaves the status of the refusal, not the restart.
  const RunResult refused = OnMorvikFunction(root, "cfg Advanced \"Receive Buffers=5000\"", home.path());
  EXPECT_NE(18, refused.status);
  EXPECT_EQ("2048", adv_test::RxRing(root, "eth4"));
}

}  // namespace
