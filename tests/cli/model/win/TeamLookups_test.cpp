// The host's team look-ups and the team address-in-use tests on a Windows
// host, through the Windows stand-in agent: the team by id and by name, the
// ids and names of all teams, a member's entry, the addresses the team's
// link checks and members use, and the team member checks of the utility.
// Expected values come from the stand-in's host description
// (WinHostFixture.h): one team "Team1" of both NIC devices.
#include "CliDebugLog.h"
#include "CmdSettingsObj.h"
#include "Host.h"
#include "Ndis.h"
#include "RemoteTestUtil.h"
#include "Team.h"
#include "TeamMgrDataInfo.h"
#include "TestRoot.h"
#include "TreeTestUtil.h"
#include "Utility.h"
#include "VirNic.h"
#include "WinAgentStandIn.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

namespace {

namespace wfx = win_fixture;

class WinTeamLookups : public remote_test::RoadsTest {
 protected:
  void SetUp() override {
    RoadsTest::SetUp();
    ASSERT_TRUE(agent_.Registered());
    hostId_ = Connect(remote_test::Remote());
    ASSERT_NE(0u, hostId_);
    model_.reset(new tree_test::ModelHostOnly(hostId_));
    ASSERT_EQ(0u, host().ReInit(0xFFFFFFFF, false));
  }
  void TearDown() override {
    model_.reset();
    if (hostId_ != 0) GAM_DisconnectHost(&hostId_);
    RoadsTest::TearDown();
  }
  Host& host() { return model_->host; }

  WinAgentStandIn agent_;
  uint32_t hostId_ = 0;
  std::unique_ptr<tree_test::ModelHostOnly> model_;
};

TEST_F(WinTeamLookups, TheTeamIsFoundByIdAndByName) {
  ASSERT_EQ(1u, host().GetTeams().size());
  Team* listed = static_cast<Team*>(host().GetTeams()[0]);
  Team* found = nullptr;
  EXPECT_EQ(0u, host().GetTeamById(wfx::kTeamId, found));
  EXPECT_EQ(listed, found);
  found = nullptr;
  EXPECT_EQ(30u, host().GetTeamById(wfx::kTeamId + 1, found));
  EXPECT_EQ(nullptr, found);
  EXPECT_EQ(0u, host().GetTeamByName("TEAM1", found));
  EXPECT_EQ(listed, found);
  EXPECT_EQ(30u, host().GetTeamByName("Team2", found));
  EXPECT_EQ(nullptr, found);
  EXPECT_EQ(std::vector<int32_t>{wfx::kTeamId}, host().GetTeamIds());
  const std::vector<TslyString> names = host().GetTeamNames();
  ASSERT_EQ(1u, names.size());
  EXPECT_STREQ(wfx::kTeamName, names[0].GetString());

  VirNic* vnic = nullptr;
  EXPECT_TRUE(host().FindVirNicByHandle(static_cast<uint32_t>(wfx::kVirNics[1].handle), vnic));
  ASSERT_NE(nullptr, vnic);
  EXPECT_EQ(static_cast<uint32_t>(wfx::kVirNics[1].handle), vnic->GetHandle());
  EXPECT_FALSE(host().FindVirNicByHandle(static_cast<uint32_t>(wfx::kNics[0].handle), vnic));
  EXPECT_FALSE(host().GetRegFOFBStat());
  // This platform holds no host options, so the fail-over counters are off
  // even on a Windows host.
  EXPECT_FALSE(gUtil.IsFOFBStatEnabled(&host()));
  EXPECT_FALSE(gUtil.IsFOFBStatEnabled(nullptr));
  EXPECT_STREQ("", host().GetTeamDriverText().GetString());
}

// Each member's entry with the families of the addresses it probes from:
// IPv4 (2) and none for IPv6.
TEST_F(WinTeamLookups, AMembersEntryIsAskedOfTheTeamOfTheId) {
  for (const wfx::Nic& nic : wfx::kNics) {
    TeamMemberEntry entry;
    uint16_t ipv4 = 0xEE, ipv6 = 0xEE;
    ASSERT_EQ(0u, host().GetTeamMemberInfo(wfx::kTeamId, static_cast<uint32_t>(nic.handle), entry, ipv4, ipv6))
        << nic.title;
    EXPECT_EQ(static_cast<uint32_t>(nic.handle), entry.Info.Handle) << nic.title;
    EXPECT_EQ(2u, ipv4) << nic.title;
    EXPECT_EQ(0u, ipv6) << nic.title;
  }
  TeamMemberEntry entry;
  uint16_t ipv4 = 0, ipv6 = 0;
  EXPECT_EQ(30u, host().GetTeamMemberInfo(wfx::kTeamId + 1, static_cast<uint32_t>(wfx::kNics[0].handle), entry, ipv4, ipv6));
  EXPECT_EQ(30u, host().GetTeamMemberInfo(wfx::kTeamId, static_cast<uint32_t>(wfx::kVirNics[0].handle), entry, ipv4, ipv6));
}

uint32_t V4(const char* text) {
  in_addr a{};
  EXPECT_EQ(1, inet_pton(AF_INET, text, &a));
  return a.s_addr;
}

// The team's probe target and its members' probe addresses are in use; a
// virtual NIC's own address is not a team entry, and no entry of the team
// is an IPv6 one.
TEST_F(WinTeamLookups, TheTeamsAddressesAreInUse) {
  const struct {
    const char* address;
    bool used;
  } v4[] = {{wfx::kTeamProbeTarget1, true}, {wfx::kNics[0].ipv4, true}, {wfx::kNics[1].ipv4, true},
            {wfx::kVirNics[0].ipv4, false}, {"10.0.0.2", false}};
  for (const auto& c : v4) EXPECT_EQ(c.used, host().IsIPv4AddressUsedByTeam(V4(c.address))) << c.address;
  const struct {
    const char* address;
    bool used;
  } v6[] = {{wfx::kVirNics[0].ipv6, false}, {"fe80::2", false}, {"::", false}};
  for (const auto& c : v6) {
    in6_addr a{};
    ASSERT_EQ(1, inet_pton(AF_INET6, c.address, &a));
    EXPECT_EQ(c.used, host().IsIPv6AddressUsedByTeam(a.s6_addr)) << c.address;
  }
}

// The stand-in's functions carry no storage device and are not partitioned:
// no member qualifies, and the out text stays empty.
TEST_F(WinTeamLookups, NoMemberOfTheTeamHasStorageOrPartitions) {
  TeamMgrDataInfo* config = nullptr;
  ASSERT_EQ(0u, host().GetTeamMgrDataInfo(config));
  ASSERT_NE(nullptr, config);
  for (const char* team : {wfx::kTeamName, "Absent"}) {
    Utility::Text out("stale");
    EXPECT_FALSE(gUtil.FindTeamMemberWithFCoE(config, team, out)) << team;
    EXPECT_STREQ("", out.GetString());
    EXPECT_FALSE(gUtil.FindTeamMemberWithISCSI(config, team, out)) << team;
    EXPECT_FALSE(gUtil.FindTeamMemberInMFMode(config, team, out)) << team;
    EXPECT_STREQ("", out.GetString());
  }
}

}  // namespace

namespace {

// The iSCSI crash-dump setting is a Windows host's: the stand-in's agent
// does not serve it, so a change is refused (141); neither NIC device boots
// from iSCSI, so a read answers 32 and the setting is not fixed. The TOE
// switch is not served either (34).
TEST_F(WinTeamLookups, TheCrashDumpSettingAndTOESwitchGoToTheHost) {
  for (const wfx::Nic& nic : wfx::kNics) {
    Ndis* device = nullptr;
    ASSERT_TRUE(host().FindNdisByHandle(static_cast<uint32_t>(nic.handle), device)) << nic.title;
    EXPECT_EQ(141u, device->SetiSCSIDump(1)) << nic.title;
    uint32_t value = 9;
    bool fixed = true;
    EXPECT_EQ(32u, device->GetiSCSIDump(value, fixed)) << nic.title;
    EXPECT_FALSE(fixed) << nic.title;
    EXPECT_EQ(34u, device->SetTOE(true)) << nic.title;
  }
}

}  // namespace

namespace {

// A Windows host without teams (the stand-in's resource host): the team
// handles cannot be had (logged with the host API's status), no team is
// built, and the team configuration object is made all the same.
class WinHostWithoutTeams : public remote_test::RoadsTest {
 protected:
  void SetUp() override {
    RoadsTest::SetUp();
    ASSERT_TRUE(agent_.Registered());
    hostId_ = Connect(remote_test::Remote());
    ASSERT_NE(0u, hostId_);
    model_.reset(new tree_test::ModelHostOnly(hostId_));
  }
  void TearDown() override {
    model_.reset();
    if (hostId_ != 0) GAM_DisconnectHost(&hostId_);
    RoadsTest::TearDown();
  }

  WinAgentStandIn agent_{"", "resource"};
  uint32_t hostId_ = 0;
  std::unique_ptr<tree_test::ModelHostOnly> model_;
};

TEST_F(WinHostWithoutTeams, TheTeamHandlesFailAndTheConfigurationObjectIsMade) {
  const std::string log = TslyDebugPelorCli::LogFileName();
  const uint32_t savedLevel = TslyDebugPelorCli::dwDbgLevel;
  unlink(log.c_str());
  TslyDebugPelorCli::dwDbgLevel = kCliLogDebug;
  const uint32_t status = model_->host.ReInit(0xFFFFFFFF, false);
  TslyDebugPelorCli::dwDbgLevel = savedLevel;
  const std::string trace = vtdm_test::Exists(log) ? vtdm_test::ReadText(log) : std::string();
  unlink(log.c_str());
  // No team was re-initialised: the result is 0.
  EXPECT_EQ(0u, status);
  EXPECT_TRUE(model_->host.GetTeams().empty());
  EXPECT_NE(std::string::npos, trace.find("GAM_GetTeamHandles failed(1) with status ")) << trace;
  EXPECT_NE(std::string::npos, trace.find("GAMAPI_GetTeamHandles() call in HostImp::ReInit()failed return code = "))
      << trace;
  TeamMgrDataInfo* config = nullptr;
  EXPECT_EQ(0u, model_->host.GetTeamMgrDataInfo(config));
  EXPECT_NE(nullptr, config);
}

}  // namespace
