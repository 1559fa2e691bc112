// Editing single teams of a team configuration's edited list: field
// setters, probe targets, the VLAN editor and adding or renaming teams, on
// teams read from texts written by hand (no members, so no host is needed).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>

#include "CliDebugLog.h"
#include "TeamMgrDataInfo.h"
#include "TestRoot.h"

namespace {

typedef TslyStringT<char> Text;

class TeamEditing : public ::testing::Test {
 protected:
  void SetUp() override {
    // "plain": the untagged form only; "vlans": named VLANs 1, 2 and 4;
    // "probe": a probing load-balancing team with an IPv4 target.
    const char text[] =
        "name: plain\ntype: 0\nip: 10.0.0.1\nsmask: 255.0.0.0\n"
        "name: vlans\ntype: 0\nvname: a\nvid: 1\nvname: b\nvid: 2\nvname: d\nvid: 4\n"
        "name: probe\ntype: 4\ntarget_ip: 10.9.9.9\n";
    uint32_t lines = 0;
    ASSERT_EQ(0u, imp()->RestoreTeamsFromText(Text(text), lines));
  }
  TeamMgrDataInfoImp* imp() { return static_cast<TeamMgrDataInfoImp*>(config_.GetImp()); }
  TeamInfoData Team(const char* name) { return imp()->GetTeamInfo(Text(name)); }

  TeamMgrDataInfo config_;
};

TEST_F(TeamEditing, FreeVlanIdIsTheLowestUnusedOne) {
  EXPECT_EQ(3u, imp()->GetFreeVlanId(Text("vlans")));
  EXPECT_EQ(1u, imp()->GetFreeVlanId(Text("plain")));
  EXPECT_EQ(0u, imp()->GetFreeVlanId(Text("nosuch")));
}

TEST(TeamNameChecks, TheTenCharactersATeamNameMayNotHold) {
  TeamMgrDataInfo config;
  uint32_t index = 77;
  EXPECT_TRUE(config.FindInvalidNameChar(Text("a:b"), index));
  EXPECT_EQ(1u, index);
  index = 77;
  EXPECT_FALSE(config.FindInvalidNameChar(Text("Team42"), index));
  EXPECT_FALSE(config.FindInvalidNameChar(Text("a-b_c.d e"), index));
  EXPECT_EQ(77u, index);
  for (const char c : std::string("\"&*/:<>?\\|")) {
    const std::string name = std::string("ab") + c + "d" + c;
    index = 77;
    EXPECT_TRUE(config.FindInvalidNameChar(Text(name.c_str()), index)) << name;
    EXPECT_EQ(2u, index) << name;
  }
}

TEST(TeamNameChecks, AMemberOfKindZeroOrThree) {
  TeamMgrDataInfo config;
  TeamInfoData team;
  team.MemberCount = 2;
  team.Members[0].Info.AdapterType = 1;
  team.Members[1].Info.AdapterType = 2;
  team.Members[2].Info.AdapterType = 3;  // beyond the member count
  EXPECT_FALSE(config.HasMemberOfKind0Or3(team));
  for (const uint32_t kind : {0u, 3u}) {
    team.Members[1].Info.AdapterType = kind;
    EXPECT_TRUE(config.HasMemberOfKind0Or3(team)) << kind;
  }
  team.Members[1].Info.AdapterType = 4;
  EXPECT_FALSE(config.HasMemberOfKind0Or3(team));
}

TEST_F(TeamEditing, AProbingTeamRefusesTheTypesWithoutProbes) {
  EXPECT_EQ(315u, imp()->SetTeamType(Text("probe"), 2));
  EXPECT_EQ(4, Team("probe").TeamType);
  EXPECT_EQ(0u, imp()->SetTeamType(Text("probe"), 0));
  EXPECT_EQ(0, Team("probe").TeamType);
  EXPECT_EQ(202u, imp()->SetTeamType(Text("nosuch"), 0));
  EXPECT_EQ(0u, imp()->SetProbeRetries(Text("PROBE"), 9));
  EXPECT_EQ(9u, Team("probe").ProbeRetries);
}

TEST_F(TeamEditing, ANewVlanReplacesTheOnlyUnnamedOne) {
  ASSERT_EQ(0u, imp()->BeginNewVlan(Text("plain")));
  EXPECT_EQ(0u, imp()->SetEditedVlanName(Text("plain"), Text("blue")));
  EXPECT_EQ(0u, imp()->SetEditedVlanId(Text("plain"), 7));
  EXPECT_EQ(0u, imp()->CommitVlanEdit(Text("plain")));
  const TeamInfoData t = Team("plain");
  ASSERT_EQ(1u, t.VirNicCount);
  EXPECT_STREQ("blue", t.VirNics[0].Info.VlanName);
  EXPECT_EQ(7u, t.VirNics[0].Info.VlanId);
  EXPECT_EQ(7u, t.VirNicHandles[0]);
}

TEST_F(TeamEditing, VlanNamesAndIdsAreChecked) {
  const Text team("vlans");
  EXPECT_EQ(248u, imp()->SetEditedVlanName(team, Text("x")));  // nothing being edited
  ASSERT_EQ(0u, imp()->BeginNewVlan(team));
  EXPECT_EQ(3u, imp()->GetFreeVlanId(team));
  const struct {
    const char* name;
    uint32_t code;
  } names[] = {{"", 249}, {"0123456789012345678901234567890123456789", 274}, {" lead", 253},
               {"a:b", 254}, {"B", 251}, {"c", 0}};
  for (const auto& n : names) EXPECT_EQ(n.code, imp()->SetEditedVlanName(team, Text(n.name))) << n.name;
  EXPECT_EQ(244u, imp()->SetEditedVlanId(team, 4095));
  EXPECT_EQ(250u, imp()->SetEditedVlanId(team, 2));
  EXPECT_EQ(0u, imp()->SetEditedVlanId(team, 3));
  EXPECT_EQ(0u, imp()->CommitVlanEdit(team));
  const TeamInfoData t = Team("vlans");
  ASSERT_EQ(4u, t.VirNicCount);
  EXPECT_STREQ("c", t.VirNics[3].Info.VlanName);
  EXPECT_EQ(3u, t.VirNics[3].Info.VlanId);
}

TEST_F(TeamEditing, AnExistingVlanIsEditedAndRemoved) {
  const Text team("vlans");
  EXPECT_EQ(246u, imp()->BeginEditVlan(team, Text("zz")));
  ASSERT_EQ(0u, imp()->BeginEditVlan(team, Text("B")));
  // Its own name and id do not clash with itself; another VLAN's do.
  EXPECT_EQ(0u, imp()->SetEditedVlanName(team, Text("b")));
  EXPECT_EQ(0u, imp()->SetEditedVlanId(team, 2));
  EXPECT_EQ(251u, imp()->SetEditedVlanName(team, Text("a")));
  EXPECT_EQ(0u, imp()->SetEditedVlanName(team, Text("bee")));
  EXPECT_EQ(0u, imp()->SetEditedVlanId(team, 20));
  EXPECT_EQ(0u, imp()->ValidateVlanEdit(team));
  EXPECT_EQ(0u, imp()->CommitVlanEdit(team));
  TeamInfoData t = Team("vlans");
  EXPECT_STREQ("bee", t.VirNics[1].Info.VlanName);
  EXPECT_EQ(20u, t.VirNics[1].Info.VlanId);
  EXPECT_TRUE(imp()->VlanNameExists(team, Text("BEE")));

  ASSERT_EQ(0u, imp()->RemoveEditedVlan(team));
  t = Team("vlans");
  ASSERT_EQ(2u, t.VirNicCount);
  EXPECT_STREQ("a", t.VirNics[0].Info.VlanName);
  EXPECT_STREQ("d", t.VirNics[1].Info.VlanName);
  EXPECT_EQ(1u, t.VirNicHandles[0]);
  EXPECT_EQ(4u, t.VirNicHandles[1]);
  EXPECT_EQ(0u, t.VirNicHandles[2]);
  EXPECT_EQ(248u, imp()->RemoveEditedVlan(team));
}

TEST_F(TeamEditing, TheDefaultVlanIsNeitherCommittedNorRemoved) {
  const Text team("plain");
  EXPECT_TRUE(imp()->HasDefaultVlan(team));
  ASSERT_EQ(0u, imp()->BeginNewVlan(team));
  ASSERT_EQ(0u, imp()->SetEditedVlanId(team, 0));
  EXPECT_EQ(257u, imp()->CommitVlanEdit(team));
  ASSERT_EQ(0u, imp()->BeginEditVlan(Text("vlans"), Text("d")));
  EXPECT_EQ(0u, imp()->RemoveEditedVlan(Text("vlans")));
}

TEST_F(TeamEditing, ProbeTargetsAreCheckedForDuplicatesAndForm) {
  const Text team("probe");
  typedef std::vector<std::pair<uint32_t, Text>> Targets;
  EXPECT_EQ(239u, imp()->SetTargetAddresses(team, Targets{{2, Text("10.9.9.9")}}));
  EXPECT_EQ(0, Team("probe").ProbeTargets[1].Family);
  // The entries before a bad one stay.
  EXPECT_EQ(238u, imp()->SetTargetAddresses(team, Targets{{2, Text("10.9.9.8")}, {3, Text("bad")}}));
  const TeamInfoData t = Team("probe");
  const uint8_t second[4] = {10, 9, 9, 8};
  EXPECT_EQ(2, t.ProbeTargets[1].Family);
  EXPECT_EQ(0, std::memcmp(second, t.ProbeTargets[1].Address, 4));
  TeamAddressEntry v6 = {};
  v6.Family = 23;
  v6.Address[15] = 1;
  EXPECT_EQ(283u, imp()->CheckProbeAddress(t, v6));
  EXPECT_EQ(239u, imp()->CheckProbeAddress(t, t.ProbeTargets[0]));
}

TEST_F(TeamEditing, TeamsAreAddedAndRenamed) {
  EXPECT_EQ(0u, imp()->AddOrRenameTeam(Text(), Text("fresh"), false));
  TeamInfoData t = Team("FRESH");
  EXPECT_EQ(1u, t.Valid);
  EXPECT_EQ(-1, t.TeamType);
  EXPECT_EQ(212u, imp()->AddOrRenameTeam(Text("fresh"), Text("other"), false));
  EXPECT_EQ(0u, imp()->AddOrRenameTeam(Text("plain"), Text("renamed"), true));
  EXPECT_FALSE(imp()->TeamExists(Text("plain")));
  t = Team("renamed");
  EXPECT_STREQ("renamed", t.TeamName.GetString());
  EXPECT_EQ(1u, t.VlanIp[0].IPv4Addresses.size());
}

// Members are NIC devices of the parent host; a configuration without a
// host has none to take or check.
TEST_F(TeamEditing, MembersNeedTheParentHost) {
  EXPECT_EQ(44u, imp()->SetTeamMembers(Text("plain"), {0x1400u}));
  EXPECT_EQ(44u, imp()->ValidateTeamVendors(Text("plain")));
  EXPECT_EQ(0u, Team("plain").MemberCount);
}

// The handle forwards every editing operation to its implementation; a
// handle without one answers 132, or nothing found.
TEST_F(TeamEditing, TheHandleForwardsTheEditingOperations) {
  EXPECT_EQ(3u, config_.GetFreeVlanId(Text("vlans")));
  EXPECT_EQ(315u, config_.SetTeamType(Text("probe"), 1));
  EXPECT_TRUE(config_.TeamExists(Text("PLAIN")));
  EXPECT_TRUE(config_.HasDefaultVlan(Text("plain")));
  EXPECT_EQ(0u, config_.BeginEditVlan(Text("vlans"), Text("d")));
  EXPECT_EQ(0u, config_.SetEditedVlanId(Text("vlans"), 40));
  EXPECT_EQ(0u, config_.CommitVlanEdit(Text("vlans")));
  EXPECT_EQ(40u, Team("vlans").VirNics[2].Info.VlanId);
  EXPECT_EQ(3u, config_.GetTeamNamesWithoutMembers().size());

  TeamMgrDataInfo bare;
  DataObjectImp* imp = bare.GetImp();
  bare.SetImp(nullptr);
  EXPECT_EQ(132u, bare.SetTeamId(Text("plain"), 5));
  EXPECT_EQ(132u, bare.CommitVlanEdit(Text("plain")));
  EXPECT_FALSE(bare.TeamExists(Text("plain")));
  EXPECT_EQ(0u, bare.GetFreeVlanId(Text("plain")));
  EXPECT_TRUE(bare.GetTeamNamesWithoutMembers().empty());
  bare.SetImp(imp);
}

// Without a host there is no connection profile: the text is not written
// and the commit ends there.
TEST_F(TeamEditing, WithoutAProfileNothingIsWrittenOrCommitted) {
  Text text("kept");
  EXPECT_NE(0u, imp()->SaveTeamConfig(text, false, false));
  EXPECT_STREQ("kept", text.GetString());
  const std::string log = TslyDebugPelorCli::LogFileName();
  const uint32_t savedLevel = TslyDebugPelorCli::dwDbgLevel;
  unlink(log.c_str());
  TslyDebugPelorCli::dwDbgLevel = kCliLogDebug;
  const uint32_t rc = config_.CommitTeamsToTheSystem();
  TslyDebugPelorCli::dwDbgLevel = savedLevel;
  EXPECT_EQ(287u, rc);
  const std::string trace = vtdm_test::Exists(log) ? vtdm_test::ReadText(log) : std::string();
  unlink(log.c_str());
  EXPECT_NE(std::string::npos,
            trace.find("SaveTeamConfig() call in TeamMgrDataInfoImp::CommitTeamsToTheSystem() failed \r\n"));
}

}  // namespace
