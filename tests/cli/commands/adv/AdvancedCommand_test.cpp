// "cfg Advanced" of a demo NIC device run one-shot, through the local road
// and through an agent serving a demo host on a root of its own, against
// hand-written texts; what a change wrote is read from the simulated
// adapter's state on the root of the road that made it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CommandRun.h"
#include "RemoteTestUtil.h"
#include "SimHost.h"
#include "SimState.h"
#include "TestRoot.h"

namespace {

using clicmd_test::AfterBanner;
using clicmd_test::Golden;
using clicmd_test::Printed;
using clicmd_test::RunResult;

// The Morvik adapter's first port (eth3 of the demo host): mtu 9000, rings
// at the driver's default of 4078.
constexpr char kMorvikBdf[] = "04:00.00";

// The demo host with its Morvik's driver in single-function mode, whose
// ports list every key of the catalogue (flow control too): built for
// PelorCli's own road and, a second time, for an agent's.
std::string SingleFunctionHost() { return vtdm_test::BuildHost(vtdm_test::SingleFunctionDemo()); }
const std::string& CliRoot() {
  static const std::string root = SingleFunctionHost();
  return root;
}
const std::string& AgentRoot() {
  static const std::string root = SingleFunctionHost();
  return root;
}

std::vector<std::string> On(const std::string& command) { return {"-t", "ndis", "-f", "bdf", "-i", kMorvikBdf, command}; }

std::string StateOf(const std::string& root, const std::string& key) { return adv_test::StateOf(root, "eth3", key); }
std::string RxRing(const std::string& root) { return adv_test::RxRing(root, "eth3"); }

// One road: PelorCli on the host's root, or PelorCli on a root of its own
// reaching the host through an agent serving it.
struct Road {
  const char* name;
  bool remote;
};
const Road kRoads[] = {{"local", false}, {"remote", true}};

RunResult RunOn(const Road& road, const std::string& root, const std::string& command, const std::string& home) {
  std::vector<std::string> words = On(command);
  if (road.remote) {
    std::vector<std::string> all = clicmd_test::RemoteWords();
    all.insert(all.end(), words.begin(), words.end());
    words = all;
  }
  return pelorcli_test::RunProgram(PELORCLI, words, home, root);
}

TEST(AdvancedCommand, ListingAndOneParameterOnBothRoads) {
  ASSERT_TRUE(vtlx_test::HoldPortmapperLock());
  vtlx_test::AgentProcess agent(AgentRoot());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  const std::string listing = Golden("list_eth3.txt");
  const std::string jumbo = Golden("show_jumbo_eth3.txt");
  ASSERT_FALSE(listing.empty());
  ASSERT_FALSE(jumbo.empty());
  for (const Road& road : kRoads) {
    vtdm_test::ScopedTempDir home("home");
    RunResult run = RunOn(road, CliRoot(), "cfg Advanced", home.path());
    EXPECT_EQ(0, run.status) << road.name;
    EXPECT_EQ(listing, Printed(run)) << road.name;
    // a name in any case, quoted as one word
    run = RunOn(road, CliRoot(), "cfg advanced \"JUMBO packet\"", home.path());
    EXPECT_EQ(0, run.status) << road.name;
    EXPECT_EQ(jumbo, Printed(run)) << road.name;
  }
}

TEST(AdvancedCommand, AChangeReachesTheAdapterShowsInTheListingAndDefaultPutsItBack) {
  ASSERT_TRUE(vtlx_test::HoldPortmapperLock());
  for (const Road& road : kRoads) {
    // The host the change reaches, and PelorCli's own: the same root on the
    // local road, two demo hosts sharing nothing through the agent.
    const std::string root = SingleFunctionHost();
    const std::string cliRoot = road.remote ? SingleFunctionHost() : root;
    // changes through the agent need its configuration password
    std::unique_ptr<vtlx_test::AgentProcess> agent;
    if (road.remote) {
      agent.reset(new vtlx_test::AgentProcess(root, remote_test::WithPassword()));
      ASSERT_TRUE(agent->WaitRegistered()) << agent->Err();
    }
    vtdm_test::ScopedTempDir home("home");
    ASSERT_EQ("4078", RxRing(root));

    RunResult run = RunOn(road, cliRoot, "cfg Advanced \"Receive Buffers=2048\"", home.path());
    EXPECT_EQ(0, run.status) << road.name;
    EXPECT_EQ("", Printed(run)) << road.name;
    EXPECT_EQ("2048", RxRing(root)) << road.name;
    // through the agent PelorCli's own host keeps its rings
    EXPECT_EQ(road.remote ? "4078" : "2048", RxRing(cliRoot)) << road.name;

    run = RunOn(road, cliRoot, "cfg Advanced", home.path());
    EXPECT_EQ(0, run.status) << road.name;
    std::string expected = Golden("list_eth3.txt");
    const std::string before = "Receive Buffers:\t\t\t\t4078 (Default)\n";
    ASSERT_NE(std::string::npos, expected.find(before));
    expected.replace(expected.find(before), before.size(), "Receive Buffers:\t\t\t\t2048\n");
    EXPECT_EQ(expected, Printed(run)) << road.name;

    run = RunOn(road, cliRoot, "cfg Advanced default", home.path());
    EXPECT_EQ(0, run.status) << road.name;
    EXPECT_EQ("4078", RxRing(root)) << road.name;
    EXPECT_EQ("1500", StateOf(root, "mtu")) << road.name << ": Jumbo Packet's default";
    EXPECT_EQ(road.remote ? "9000" : "1500", StateOf(cliRoot, "mtu")) << road.name;
  }
}

TEST(AdvancedCommand, RefusedNamesAndValuesChangeNothingOnBothRoads) {
  ASSERT_TRUE(vtlx_test::HoldPortmapperLock());
  // PelorCli's host, and the agent's on a root of its own.
  const std::string root = vtdm_test::BuildHost("demo");
  const std::string agentRoot = vtdm_test::BuildHost("demo");
  vtlx_test::AgentProcess agent(agentRoot, remote_test::WithPassword());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  struct Case {
    const char* command;
    int status;
    const char* printed;
  } cases[] = {
      {"cfg Advanced Bogus=1", 14, "Invalid Advanced parameter: bogus\n"},
      {"cfg Advanced \"Receive Buffers=99999\"", 15, "Invalid Advanced parameter value: 99999\n"},
      {"cfg Advanced \"Jumbo Packet=1600\"", 15, "Invalid Advanced parameter value: 1600\n"},
  };
  for (const Road& road : kRoads) {
    vtdm_test::ScopedTempDir home("home");
    for (const Case& c : cases) {
      const RunResult run = RunOn(road, root, c.command, home.path());
      EXPECT_EQ(c.status, run.status) << road.name << ": " << c.command;
      EXPECT_EQ(c.printed, Printed(run)) << road.name << ": " << c.command;
    }
  }
  for (const std::string& host : {root, agentRoot}) {
    EXPECT_EQ("4078", RxRing(host)) << host;
    EXPECT_EQ("9000", StateOf(host, "mtu")) << host;
  }
}

}  // namespace
