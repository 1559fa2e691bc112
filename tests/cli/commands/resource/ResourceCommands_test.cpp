// A PCI function's resource reservations and storage personality, run one-shot
// by PelorCli on the demo host, locally and through a vtlxremote serving the
// demo host on a root of its own. A Linux host's library keeps no resource
// configuration: locally every read fails. The agent sends each function's
// configuration zero, which reads as a Gorse function in first come first
// served mode with nothing reserved; a Morvik function's TOE states are a
// Windows host's, so its load fails on both roads. A change goes out to an
// agent that does not serve it and fails. The storage personality is a feature
// no adapter offers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandRun.h"

namespace {

using clicmd_test::AfterBanner;
using clicmd_test::Golden;
using clicmd_test::RunLocal;
using clicmd_test::RunRemote;

// The demo's second generation (Gorse family) function on eth1, and its
// Morvik function on eth3.
constexpr char kGorse[] = "03:00.00";
constexpr char kMorvik[] = "04:00.00";

std::vector<std::string> OnFunction(const std::string& bdf, const std::string& command) {
  return {"-t", "vbd", "-f", "bdf", "-i", bdf, command};
}

std::vector<std::string> OnNdis(const std::string& bdf, const std::string& command) {
  return {"-t", "ndis", "-f", "bdf", "-i", bdf, command};
}

// The command's text: what follows the banner, without the dots that a slow
// connection of the host prints while it waits.
std::string CommandText(const std::string& out) {
  std::string text = AfterBanner(out);
  const size_t dots = text.find_first_not_of('.');
  return dots == std::string::npos ? std::string() : text.substr(dots);
}

// The process's exit status for a command status.
int Exit(int status) { return status & 0xFF; }

// The cases of the local road alone: no agent, no portmapper, so they run
// beside the tests that hold the portmapper lock.
class ResourceCommandsLocal : public ::testing::Test {
 protected:
  vtdm_test::ScopedTempDir home_{"home"};
};

// The cases that start an agent hold the machine's portmapper lock.
class ResourceCommands : public ResourceCommandsLocal {
 protected:
  void SetUp() override { ASSERT_TRUE(vtlx_test::HoldPortmapperLock()); }
};

struct Case {
  const char* bdf;
  const char* command;
  std::string output;
  int status;
};

TEST_F(ResourceCommandsLocal, LocalHostKeepsNoResourceConfiguration) {
  const std::string failed = "\r\nFailed to get resource configuration.\n";
  const Case cases[] = {
      {kGorse, "cfg Resource", failed, 1041},
      {kGorse, "cfg Resource Configurable", failed, 1041},
      {kGorse, "cfg Resource NDIS=Enable", failed, 1041},
      {kMorvik, "cfg Resource", failed, 1041},
      {kMorvik, "cfg Resource TOECONN=10", failed, 1041},
  };
  for (const Case& c : cases) {
    const auto run = RunLocal(OnFunction(c.bdf, c.command), home_.path());
    EXPECT_EQ(c.output, CommandText(run.out)) << c.bdf << " " << c.command;
    EXPECT_EQ(Exit(c.status), run.status) << c.bdf << " " << c.command;
  }
}

TEST_F(ResourceCommands, ThroughTheAgent) {
  vtlx_test::AgentProcess agent(vtlx_test::AgentDemoRoot());
  ASSERT_TRUE(agent.WaitRegistered());
  const std::string allKeys = Golden("gorse_all_keys.txt");
  const std::string configurable = Golden("gorse_configurable.txt");
  ASSERT_FALSE(allKeys.empty());
  ASSERT_FALSE(configurable.empty());
  const Case cases[] = {
      // eth1 boots from iSCSI, not through the offload HBA: no warning follows.
      {kGorse, "cfg Resource", allKeys, 0},
      // A word without "=" shows all keys as well.
      {kGorse, "cfg Resource iSCSI", allKeys, 0},
      {kGorse, "cfg resource CONFIGURABLE", configurable, 0},
      // Nothing reserved: the connection counts cannot be changed.
      {kGorse, "cfg Resource TOECONN=5", "\r\nThe parameter is read only.\n", 20},
      {kGorse, "cfg Resource iSCSIPT=64", "\r\nThe parameter is read only.\n", 20},
      // TOE needs NDIS first.
      {kGorse, "cfg Resource TOE=Enable", "\r\nThe parameter is not configurable.\n", 1053},
      {kGorse, "cfg Resource NDIS=maybe", "\r\nInvalid Resource Value specified, maybe.\n", 26},
      {kGorse, "cfg Resource FOO=1", "\r\nInvalid Resource Parameter specified, FOO.\n", 25},
      // The agent does not take the change.
      {kGorse, "cfg Resource NDIS=Enable", "\r\nSet resource config failed.\n", 17},
      {kMorvik, "cfg Resource", "\r\nGet TOE parameter failed.\nFailed to get resource configuration.\n", 1041},
      {kMorvik, "cfg StorageMgmt", "\r\nFeature not supported for the NIC.\r\n\n", 16},
      {kGorse, "cfg StorageMgmt STORAGEPER=iSCSI", "\r\nFeature not supported for the NIC.\r\n\n", 16},
  };
  for (const Case& c : cases) {
    const auto run = RunRemote(OnFunction(c.bdf, c.command), home_.path());
    EXPECT_EQ(c.output, CommandText(run.out)) << c.bdf << " " << c.command;
    EXPECT_EQ(Exit(c.status), run.status) << c.bdf << " " << c.command;
  }
  const auto ndis = RunRemote(OnNdis(kMorvik, "cfg StorageMgmt"), home_.path());
  EXPECT_EQ("\r\nFeature not supported for the NIC.\r\n\n", CommandText(ndis.out));
  EXPECT_EQ(16, ndis.status);
}

}  // namespace
