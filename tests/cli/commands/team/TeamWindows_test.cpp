// The team and virtual NIC commands against the Windows stand-in agent
// (tests/support/winagent): the team lists, a team's information and
// statistics, a virtual NIC's vital signs, the host's team configuration
// saved to a file, a configuration restored from a file and applied, and a
// team that already exists refused. Expected texts are written by hand from
// the stand-in's host description (WinHostFixture.h).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CommandRun.h"
#include "TeamDisplays.h"
#include "TestRoot.h"
#include "WinAgentStandIn.h"

using clicmd_test::Body;
using clicmd_test::Golden;
using clicmd_test::RunRemote;

namespace {

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

const char kWaitLine[] = "Please wait while executing Teaming operation...\r\n";

class TeamOnWindows : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(agent_.Registered()); }
  std::string Path(const char* name) const { return std::string(home_.path()) + "/" + name; }

  WinAgentStandIn agent_;
  vtdm_test::ScopedTempDir home_{"home"};
};

TEST_F(TeamOnWindows, ListsAndDisplaysOfTheHostsTeam) {
  const struct {
    std::vector<std::string> words;
    std::string expected;
  } cases[] = {
      {{"list teamview"}, Golden("win_teamview.txt")},
      {{"list teamview -b"}, Golden("win_teams.txt")},
      {{"list vnic"}, Golden("win_vnics.txt")},
      {{"-t", "team", "info"}, Golden("win_team_info.txt")},
      {{"-t", "team", "stats"}, Golden("win_team_stats.txt")},
      {{"-t", "vnic", "info"}, Golden("win_vnic_info.txt")},
      // Both NIC devices of the host are members of its team.
      {{"-t", "team", "unassigned"},
       "\r\nMAC            Unassigned Adapter Name\r\n------------ --------------------------------\r\n\r\n"},
      {{"-t", "vnic", "stats"}, Golden("win_vnic_stats.txt")},
      // The teaming driver's state of each member NIC device: "Ethernet 1"
      // is active (state 1), "Ethernet 2" not (state 2).
      {{"-t", "ndis", "info tarvos"},
       "\r\nTarvos Info              \r\n-----------\r\nTarvos State              : Active    \r\n"},
      {{"-t", "ndis", "-f", "mac", "-i", "001018AA0002", "info tarvos"},
       "\r\nTarvos Info              \r\n-----------\r\nTarvos State              : Not active\r\n"},
  };
  for (const auto& c : cases) {
    const auto run = RunRemote(c.words, home_.path());
    SCOPED_TRACE(c.words.back());
    EXPECT_EQ(c.expected, Body(run.out));
    EXPECT_EQ(0, run.status);
  }
}

// The team's info takes no word and the virtual NIC's networkdiag none or
// two; a help word first shows the usage alone (1049, exit status 25)
// before the words are counted.
TEST_F(TeamOnWindows, WordCountsOfInfoAndNetworkDiag) {
  const std::string info = "Usage: info\r\n    Displays the information about the selected team.\r\n";
  const std::string networkDiag =
      "Usage: networkdiag [-p <IP Address>]\r\n"
      "       run network test on selected target.\r\n"
      "       -p option to specify the IP address for the test,\r\n"
      "       if it's missing, DunmarCli will try IP addresses found in Gateway IP list.\r\n";
  const struct {
    std::vector<std::string> words;
    std::string expected;
    int status;
  } cases[] = {
      {{"-t", "team", "info now"}, "Unexpected number of arguments.\n" + info, 2},
      {{"-t", "team", "info -help now"}, info, 1049 & 0xFF},
      {{"-t", "vnic", "networkdiag help"}, networkDiag, 1049 & 0xFF},
      {{"-t", "vnic", "networkdiag /? 10.0.0.1 x"}, networkDiag, 1049 & 0xFF},
      {{"-t", "vnic", "networkdiag -p 10.0.0.1 x"}, "Invaid command parameters.\n" + networkDiag, 1042 & 0xFF},
  };
  for (const auto& c : cases) {
    const auto run = RunRemote(c.words, home_.path());
    SCOPED_TRACE(c.words.back());
    EXPECT_EQ(c.expected, Body(run.out));
    EXPECT_EQ(c.status, run.status);
  }
}

bool EndsWithText(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// A member NIC device's views: its teaming counters, the addresses its
// team probes from, and the SR-IOV views of a function without SR-IOV.
TEST_F(TeamOnWindows, NicDeviceViewsOfATeamMember) {
  using clicmd_test::Printed;
  const std::vector<std::string> second = {"-t", "ndis", "-f", "mac", "-i", "001018AA0002"};
  auto on = [](std::vector<std::string> words, const std::string& command) {
    words.push_back(command);
    return words;
  };
  const std::string first = Golden("win_ndis_tarvos_stats_eth1.txt");
  ASSERT_FALSE(first.empty());
  auto run = RunRemote({"-t", "ndis", "stats tarvos"}, home_.path());
  EXPECT_EQ(first, Printed(run));
  EXPECT_EQ(0, run.status);
  run = RunRemote(on(second, "stats tarvos"), home_.path());
  EXPECT_EQ(Golden("win_ndis_tarvos_stats_eth2.txt"), Printed(run));
  // The whole listing of a member ends with them; the function offers no
  // SR-IOV, so no SR-IOV view follows.
  run = RunRemote({"-t", "ndis", "stats"}, home_.path());
  const std::string all = Printed(run);
  EXPECT_EQ(0u, all.find("\r\n\r\nGeneral Statistics")) << all;
  EXPECT_TRUE(EndsWithText(all, first)) << all;
  EXPECT_EQ(std::string::npos, all.find("SRIOV")) << all;

  // Each member's vital signs end with the IPv4 address it probes from;
  // it has no IPv6 one.
  const struct {
    std::vector<std::string> words;
    const char* row;
  } members[] = {{{"-t", "ndis", "info vitalsigns"}, "TerVane IPv4 Address      : 192.168.10.11\r\n"},
                 {on(second, "info vitalsigns"), "TerVane IPv4 Address      : 192.168.10.12\r\n"}};
  for (const auto& m : members) {
    const std::string out = Printed(RunRemote(m.words, home_.path()));
    EXPECT_TRUE(EndsWithText(out, m.row)) << out;
    EXPECT_EQ(std::string::npos, out.find("TerVane IPv6")) << out;
  }

  // The SR-IOV views of a NIC device whose function has no SR-IOV: the
  // statistics views say so; the information views take a function or a
  // non-Windows host's NIC device only, and print nothing here.
  const std::string notSupported =
      "SRIOV is not supported on this device or the host operating system or the link is down.\r\n";
  const struct {
    const char* command;
    std::string expected;
  } sriov[] = {
      {"stats switch", notSupported},
      {"stats vf", notSupported},
      {"info switch", ""},
      {"info vf", ""},
  };
  for (const auto& c : sriov) {
    run = RunRemote({"-t", "ndis", c.command}, home_.path());
    EXPECT_EQ(c.expected, Printed(run)) << c.command;
    EXPECT_EQ(0, run.status) << c.command;
  }
  // The whole information of a device of a Windows host leaves them out.
  EXPECT_EQ(std::string::npos, Printed(RunRemote({"-t", "ndis", "info"}, home_.path())).find("SRIOV"));
}

TEST_F(TeamOnWindows, ConfigurationIsSavedRestoredAndApplied) {
  // "save" writes the host's own text unchanged.
  auto run = RunRemote({"-t", "team", "save -f MAC " + Path("saved.txt")}, home_.path());
  EXPECT_EQ(std::string(kWaitLine) + "Save Team succeeded.\n", Body(run.out));
  EXPECT_EQ(0, run.status);
  EXPECT_EQ(win_fixture::kTeamConfigText, FileText(Path("saved.txt")));
  // The host's own text, which names both members by MAC address, is
  // accepted back whole.
  run = RunRemote({"-t", "team", "restore " + Path("saved.txt")}, home_.path());
  EXPECT_EQ(std::string(kWaitLine) + "Restore Team succeeded.\n", Body(run.out));
  EXPECT_EQ(0, run.status);
  run = RunRemote({"-t", "team", "save -f MAC " + Path("resaved.txt")}, home_.path());
  EXPECT_EQ(Golden("win_resaved.txt"), FileText(Path("resaved.txt")));

  // An edited configuration: one team with one VLAN and its address.
  {
    std::ofstream edited(Path("edited.txt"), std::ios::binary);
    edited << "name:  Team2\ntype:  0\nvname:  blue\nvid:  5\nip:  10.5.0.1\nsmask:  255.255.0.0\n";
  }
  run = RunRemote({"-t", "team", "restore " + Path("edited.txt")}, home_.path());
  EXPECT_EQ(std::string(kWaitLine) + "Restore Team succeeded.\n", Body(run.out));
  EXPECT_EQ(0, run.status);
  // The host now holds the text the utility committed, which "save" reads back.
  run = RunRemote({"-t", "team", "save -f BDF " + Path("applied.txt")}, home_.path());
  EXPECT_EQ(0, run.status);
  EXPECT_EQ(Golden("win_committed.txt"), FileText(Path("applied.txt")));

  // A file whose team the host already has is refused before anything is sent.
  {
    std::ofstream again(Path("again.txt"), std::ios::binary);
    again << "name:  TEAM1\ntype:  0\n";
  }
  run = RunRemote({"-t", "team", "add " + Path("again.txt")}, home_.path());
  EXPECT_EQ(std::string(kWaitLine) + "The team name is duplicate.\n\r\nAdd Team Failed.\n", Body(run.out));
  EXPECT_EQ(1058 & 0xFF, run.status);
  run = RunRemote({"-t", "team", "save -f BDF " + Path("after.txt")}, home_.path());
  EXPECT_EQ(Golden("win_committed.txt"), FileText(Path("after.txt")));

  // A line out of place stops a restore at its line; nothing is sent.
  {
    std::ofstream bad(Path("bad.txt"), std::ios::binary);
    bad << "name:  T3\n\ntype:  0\nsnic:  001018aa0001\n";
  }
  run = RunRemote({"-t", "team", "restore " + Path("bad.txt")}, home_.path());
  EXPECT_EQ(std::string(kWaitLine) +
                "Wrong option exists in the team configuration file.\r\n"
                "Failed to restore the team settings at line 3.\r\n"
                "Restore Team Failed.\n",
            Body(run.out));
  EXPECT_EQ(1058 & 0xFF, run.status);
}

}  // namespace

namespace {

TEST(TeamDisplayHelpers, PowersOfTwoAndTheListedDeviceIds) {
  const struct {
    uint32_t value;
    bool power;
  } powers[] = {{0, false}, {1, false}, {2, true}, {3, false}, {4, true}, {6, false}, {1024, true}, {0x80000000u, true}};
  for (const auto& p : powers) EXPECT_EQ(p.power, IsPowerOfTwo(p.value)) << p.value;
  // A few controllers of the maker's lines, and ids of no listed part.
  for (uint32_t id : {0x5706u, 0x5709u, 0x1662u, 0x168Eu, 0x164Eu, 0x1664u}) EXPECT_TRUE(IsListedDeviceId(id)) << id;
  for (uint32_t id : {0u, 0x1000u, 0x5707u, 0x10FBu, 0xFFFFu}) EXPECT_FALSE(IsListedDeviceId(id)) << id;
}

}  // namespace
