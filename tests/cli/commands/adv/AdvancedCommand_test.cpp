// "cfg Advanced" of a demo NIC device run one-shot, through the local road
// and through an agent, against hand-written texts; what a change wrote is
// read from the simulated adapter's state.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CommandRun.h"
#include "RemoteTestUtil.h"
#include "SimHost.h"
#include "TestRoot.h"

namespace {

using clicmd_test::AfterBanner;
using clicmd_test::Golden;
using clicmd_test::RunResult;

// The Morvik adapter's first port (eth3 of the demo host): mtu 9000, rings
// at the driver's default of 4078.
constexpr char kMorvikBdf[] = "04:00.00";

std::vector<std::string> On(const std::string& command) { return {"-t", "ndis", "-f", "bdf", "-i", kMorvikBdf, command}; }

// What the command printed: the output after the banner and after the line
// of the start-up's progress dots.
std::string Printed(const RunResult& run) {
  std::string out = AfterBanner(run.out);
  size_t dots = 0;
  while (dots < out.size() && out[dots] == '.') ++dots;
  if (out.compare(dots, 2, "\r\n") == 0) out.erase(0, dots + 2);
  return out;
}

std::string StateOf(const std::string& root, const std::string& key) {
  std::ifstream in(root + "/sim/eth3/state");
  std::string line;
  while (std::getline(in, line))
    if (line.compare(0, key.size() + 1, key + "=") == 0) return line.substr(key.size() + 1);
  return "<none>";
}

// The receive ring's size: the fifth number of the ring parameters.
std::string RxRing(const std::string& root) {
  std::stringstream ring(StateOf(root, "ring"));
  std::string field;
  for (int i = 0; i < 5 && std::getline(ring, field, ','); ++i) {
  }
  return field;
}

// One road: PelorCli on the host's root, or through an agent serving it.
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
  vtlx_test::AgentProcess agent(vtlx_test::DemoRoot());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  const std::string listing = Golden("list_eth3.txt");
  const std::string jumbo = Golden("show_jumbo_eth3.txt");
  ASSERT_FALSE(listing.empty());
  ASSERT_FALSE(jumbo.empty());
  for (const Road& road : kRoads) {
    vtdm_test::ScopedTempDir home("home");
    RunResult run = RunOn(road, vtlx_test::DemoRoot(), "cfg Advanced", home.path());
    EXPECT_EQ(0, run.status) << road.name;
    EXPECT_EQ(listing, Printed(run)) << road.name;
    // a name in any case, quoted as one word
    run = RunOn(road, vtlx_test::DemoRoot(), "cfg advanced \"JUMBO packet\"", home.path());
    EXPECT_EQ(0, run.status) << road.name;
    EXPECT_EQ(jumbo, Printed(run)) << road.name;
  }
}

TEST(AdvancedCommand, AChangeReachesTheAdapterShowsInTheListingAndDefaultPutsItBack) {
  ASSERT_TRUE(vtlx_test::HoldPortmapperLock());
  for (const Road& road : kRoads) {
    const std::string root = vtdm_test::BuildHost("demo");
    // changes through the agent need its configuration password
    vtlx_test::AgentProcess agent(root, remote_test::WithPassword());
    ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
    vtdm_test::ScopedTempDir home("home");
    ASSERT_EQ("4078", RxRing(root));

    RunResult run = RunOn(road, root, "cfg Advanced \"Receive Buffers=2048\"", home.path());
    EXPECT_EQ(0, run.status) << road.name;
    EXPECT_EQ("", Printed(run)) << road.name;
    EXPECT_EQ("2048", RxRing(root)) << road.name;

    run = RunOn(road, root, "cfg Advanced", home.path());
    EXPECT_EQ(0, run.status) << road.name;
    std::string expected = Golden("list_eth3.txt");
    const std::string before = "Receive Buffers:\t\t\t\t4078 (Default)\n";
    ASSERT_NE(std::string::npos, expected.find(before));
    expected.replace(expected.find(before), before.size(), "Receive Buffers:\t\t\t\t2048\n");
    EXPECT_EQ(expected, Printed(run)) << road.name;

    run = RunOn(road, root, "cfg Advanced default", home.path());
    EXPECT_EQ(0, run.status) << road.name;
    EXPECT_EQ("4078", RxRing(root)) << road.name;
    EXPECT_EQ("1500", StateOf(root, "mtu")) << road.name << ": Jumbo Packet's default";
  }
}

TEST(AdvancedCommand, RefusedNamesAndValuesChangeNothingOnBothRoads) {
  ASSERT_TRUE(vtlx_test::HoldPortmapperLock());
  const std::string root = vtdm_test::BuildHost("demo");
  vtlx_test::AgentProcess agent(root, remote_test::WithPassword());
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
  EXPECT_EQ("4078", RxRing(root));
  EXPECT_EQ("9000", StateOf(root, "mtu"));
}

}  // namespace
