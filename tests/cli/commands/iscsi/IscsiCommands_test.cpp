// The iSCSI device context run one-shot on the demo host, locally and
// through an agent serving the same root: the driver information of eth1's
// iSCSI device (the second-generation adapter's offload driver kzx2i,
// version 2.7.10.1 in the demo description; a Linux host shows neither the
// driver status nor its date), every command's usage text and the context's
// help listing.
#include <gtest/gtest.h>

#include <memory>

#include "CommandRun.h"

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

class IscsiCommands : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(vtlx_test::HoldPortmapperLock());
    agent_.reset(new vtlx_test::AgentProcess(vtlx_test::DemoRoot()));
    ASSERT_TRUE(agent_->WaitRegistered()) << agent_->Err();
  }
  static void TearDownTestSuite() { agent_.reset(); }

  RunResult Run(bool remote, const std::string& command) {
    return remote ? RunRemote(OnEth1Iscsi(command), home_.path()) : RunLocal(OnEth1Iscsi(command), home_.path());
  }

  vtdm_test::ScopedTempDir home_{"home"};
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

TEST_F(IscsiCommands, InfoWithAnUnknownWordShowsTheUsage) {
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

}  // namespace
