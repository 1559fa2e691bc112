// A team configuration bound to the demo host takes its members from the
// host's NIC devices: the maker's adapters and the other maker's adapter
// (eth7) of the description, connected locally.
#include "CliDebugLog.h"
#include "TeamMgrDataInfo.h"
#include "TestRoot.h"
#include "TreeWalk.h"

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

typedef TslyStringT<char> Text;
typedef std::vector<std::pair<uint32_t, Text>> Vlans;

class TeamMembers : public tree_test::LocalDemoHost {
 protected:
  void SetUp() override {
    LocalDemoHost::SetUp();
    model_.reset(new tree_test::ModelFunctions(hostId));
    ASSERT_EQ(0u, model_->status);
    config_.SetParent(&model_->host.host);
    ASSERT_EQ(0u, imp()->AddOrRenameTeam(Text(), Text("t1"), false));
  }
  void TearDown() override {
    model_.reset();
    LocalDemoHost::TearDown();
  }
  TeamMgrDataInfoImp* imp() { return static_cast<TeamMgrDataInfoImp*>(config_.GetImp()); }
  TeamInfoData Team() { return imp()->GetTeamInfo(Text("t1")); }
  uint32_t Nic(const char* ifname) { return tree_test::DeviceOf(hostId, ifname); }

  std::unique_ptr<tree_test::ModelFunctions> model_;
  TeamMgrDataInfo config_;
};

TEST_F(TeamMembers, MembersComeFromTheHostsNicDevices) {
  const uint32_t eth0 = Nic("eth0"), eth3 = Nic("eth3"), eth7 = Nic("eth7");
  ASSERT_NE(0u, eth0);
  ASSERT_NE(0u, eth3);
  ASSERT_NE(0u, eth7);
  ASSERT_EQ(0u, imp()->SetTeamMembers(Text("T1"), {eth3, eth0}));
  TeamInfoData t = Team();
  ASSERT_EQ(2u, t.MemberCount);
  const uint32_t order[] = {eth3, eth0};
  for (uint32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(order[i], t.MemberHandles[i]) << i;
    EXPECT_EQ(order[i], t.Members[i].Info.Handle) << i;
    EXPECT_EQ(0u, t.Members[i].Info.TeamMemberType) << i;
  }
  EXPECT_EQ(0u, t.MemberHandles[2]);

  // A handle of no NIC device, or no maker's adapter among the members,
  // leaves the team as it was.
  EXPECT_EQ(230u, imp()->SetTeamMembers(Text("t1"), {eth0, hostId}));
  EXPECT_EQ(235u, imp()->SetTeamMembers(Text("t1"), {eth7}));
  EXPECT_EQ(235u, imp()->SetTeamMembers(Text("t1"), {}));
  EXPECT_EQ(202u, imp()->SetTeamMembers(Text("t2"), {eth0}));
  t = Team();
  EXPECT_EQ(2u, t.MemberCount);
  EXPECT_EQ(eth3, t.MemberHandles[0]);
  EXPECT_EQ(0u, imp()->ValidateTeamVendors(Text("t1")));

  // Another maker's adapter joins a team without named VLANs only.
  ASSERT_EQ(0u, imp()->SetTeamMembers(Text("t1"), {eth7, eth0}));
  t = Team();
  ASSERT_EQ(2u, t.MemberCount);
  EXPECT_EQ(eth7, t.MemberHandles[0]);
  EXPECT_EQ(0u, imp()->ValidateTeamVendors(Text("t1")));
  ASSERT_EQ(0u, imp()->SetTeamVlans(Text("t1"), Vlans{{5, Text("blue")}}));
  EXPECT_EQ(234u, imp()->ValidateTeamVendors(Text("t1")));
  EXPECT_EQ(234u, imp()->SetTeamMembers(Text("t1"), {eth0, eth7}));
  EXPECT_EQ(eth7, Team().MemberHandles[0]);
  ASSERT_EQ(0u, imp()->SetTeamMembers(Text("t1"), {eth0}));
  EXPECT_EQ(1u, Team().MemberCount);
  EXPECT_EQ(0u, imp()->ValidateTeamVendors(Text("t1")));
}

TEST_F(TeamMembers, EightMembersAtMost) {
  const char* names[] = {"eth0", "eth1", "eth2", "eth3", "eth4", "eth5", "eth6", "eth7", "eth0"};
  std::vector<uint32_t> handles;
  for (const char* n : names) handles.push_back(Nic(n));
  ASSERT_EQ(0u, imp()->SetTeamMembers(Text("t1"), handles));
  const TeamInfoData t = Team();
  ASSERT_EQ(8u, t.MemberCount);
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(handles[i], t.MemberHandles[i]) << names[i];
}

TEST_F(TeamMembers, TheStandbyIsTheMemberOfTheHandle) {
  const uint32_t eth0 = Nic("eth0"), eth3 = Nic("eth3");
  ASSERT_EQ(0u, imp()->SetTeamMembers(Text("t1"), {eth0, eth3}));
  ASSERT_EQ(0u, imp()->SetStandbyMember(Text("t1"), eth3));
  TeamInfoData t = Team();
  EXPECT_EQ(0u, t.Members[0].Info.TeamMemberType);
  EXPECT_EQ(1u, t.Members[1].Info.TeamMemberType);
  EXPECT_EQ(eth3, t.Members[1].Info.Handle);
  EXPECT_EQ(eth3, imp()->GetStandbyMemberHandle(Text("t1")));
  // The standby removed, the other member stays load balancing.
  EXPECT_EQ(0u, imp()->RemoveTeamMember(Text("t1"), eth3));
  t = Team();
  ASSERT_EQ(1u, t.MemberCount);
  EXPECT_EQ(eth0, t.MemberHandles[0]);
  EXPECT_EQ(202u, imp()->SetStandbyMember(Text("t2"), eth0));
}

}  // namespace

namespace {

// A member named by its PCI location: eth1 (03:00.0) carries an iSCSI
// device, eth0 (02:00.0) does not. eth1's NIC device offers no teaming
// (295), the check that runs after the storage checks and wins.
TEST_F(TeamMembers, AnIscsiFunctionJoinsOnlyTheTeamTypesThatAllowIt) {
  const struct {
    const char* type;
    const char* member;
    bool refusedForIscsi;
    uint32_t code;
  } cases[] = {{"1", "3:0.0", true, 295}, {"2", "3:0.0", true, 295}, {"0", "3:0.0", false, 295},
               {"4", "3:0.0", false, 295}, {"1", "2:0.0", false, 0}};
  const std::string log = TslyDebugPelorCli::LogFileName();
  const uint32_t savedLevel = TslyDebugPelorCli::dwDbgLevel;
  for (const auto& c : cases) {
    TeamMgrDataInfo config;
    config.SetParent(&model_->host.host);
    auto* imp = static_cast<TeamMgrDataInfoImp*>(config.GetImp());
    const std::string text = std::string("name: t\ntype: ") + c.type + "\npnic: " + c.member + "\n";
    uint32_t lines = 0;
    unlink(log.c_str());
    TslyDebugPelorCli::dwDbgLevel = kCliLogDebug;
    const uint32_t rc = imp->AddTeamsFromText(Text(text.c_str()), lines);
    TslyDebugPelorCli::dwDbgLevel = savedLevel;
    EXPECT_EQ(c.code, rc) << c.type << " " << c.member;
    EXPECT_EQ(c.code == 0 ? 1u : 0u, imp->GetTeamInfo(Text("t")).MemberCount) << c.type << " " << c.member;
    const std::string trace = vtdm_test::Exists(log) ? vtdm_test::ReadText(log) : std::string();
    const std::string line = std::string("Network device( ") + c.member +
                             " ) with iSCSI enabled is supported only in a KVO team type.  Please refer to Help for "
                             "assistance with disabling iSCSI if other team types are desired.\n";
    EXPECT_EQ(c.refusedForIscsi, trace.find(line) != std::string::npos) << c.type << " " << c.member;
    EXPECT_EQ(c.code == 295, trace.find(std::string("nic( ") + c.member + " ) does not support teaming.") != std::string::npos);
  }
  unlink(log.c_str());
}

}  // namespace
