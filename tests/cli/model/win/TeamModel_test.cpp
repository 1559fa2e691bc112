// The team model of a Windows host through the Windows stand-in agent
// (tests/support/winagent): a member's entry with the addresses it probes
// from, a virtual NIC's team entry, its link words and driver version
// numbers, its binding
// to the virtual switch and its protocol list, and the team configuration's
// member queries (the smallest MTU, the offloads all members offer).
// Expected values come from the stand-in's host description
// (WinHostFixture.h).
#include "CmdSettingsObj.h"
#include "Host.h"
#include "RemoteTestUtil.h"
#include "Team.h"
#include "TeamMgrDataInfo.h"
#include "TreeTestUtil.h"
#include "VirNic.h"
#include "WinAgentStandIn.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fx = win_fixture;

uint32_t U(int32_t handle) { return static_cast<uint32_t>(handle); }

class WinTeamModel : public remote_test::RoadsTest {
 protected:
  void SetUp() override {
    RoadsTest::SetUp();
    ASSERT_TRUE(agent_.Registered());
    hostId_ = Connect(remote_test::Remote());
    ASSERT_NE(0u, hostId_);
    model_.reset(new tree_test::ModelHostOnly(hostId_));
    ASSERT_EQ(0u, host().ReInit(0xFFFFFFFF, false));
    ASSERT_EQ(1u, host().GetTeams().size());
    team_ = static_cast<Team*>(host().GetTeams()[0]);
  }
  void TearDown() override {
    model_.reset();
    if (hostId_ != 0) GAM_DisconnectHost(&hostId_);
    RoadsTest::TearDown();
  }
  Host& host() { return model_->host; }
  VirNic* VirtualNic(int32_t handle) {
    VirNic* vnic = nullptr;
    EXPECT_TRUE(team_->FindVirNicByHandle(U(handle), vnic));
    return vnic;
  }
  TeamMgrDataInfoImp* Config() {
    TeamMgrDataInfo* config = nullptr;
    EXPECT_EQ(0u, host().GetTeamMgrDataInfo(config));
    return config == nullptr ? nullptr : static_cast<TeamMgrDataInfoImp*>(config->GetImp());
  }

  WinAgentStandIn agent_;
  uint32_t hostId_ = 0;
  std::unique_ptr<tree_test::ModelHostOnly> model_;
  Team* team_ = nullptr;
};

TEST_F(WinTeamModel, AMembersEntryComesWithTheAddressesItProbesFrom) {
  for (const fx::Nic& nic : fx::kNics) {
    TeamMemberEntry entry;
    TeamAddressEntry v4, v6;
    std::memset(&v4, 0xEE, sizeof v4);
    std::memset(&v6, 0xEE, sizeof v6);
    ASSERT_EQ(0u, team_->GetTeamPhyInfoEx(U(nic.handle), entry, v4, v6)) << nic.title;
    EXPECT_EQ(U(nic.handle), entry.Info.Handle) << nic.title;
    EXPECT_EQ(U(nic.teamMemberType), entry.Info.TeamMemberType) << nic.title;
    EXPECT_EQ(2u, v4.Family) << nic.title;
    in_addr expected{};
    ASSERT_EQ(1, inet_pton(AF_INET, nic.ipv4, &expected));
    EXPECT_EQ(0, std::memcmp(&expected, v4.Address, 4)) << nic.title;
    // No member probes from an IPv6 address.
    EXPECT_EQ(0u, v6.Family) << nic.title;
  }
  TeamMemberEntry entry;
  TeamAddressEntry v4, v6;
  EXPECT_EQ(30u, team_->GetTeamPhyInfoEx(U(fx::kVirNics[0].handle), entry, v4, v6));
  Team unread;
  EXPECT_EQ(30u, unread.GetTeamPhyInfoEx(U(fx::kNics[0].handle), entry, v4, v6));
}

// A committed configuration rebuilds the teams over NIC devices read anew:
// the host now names the members' team by the committed text, and the
// devices answer that name without a re-initialisation of their own.
TEST_F(WinTeamModel, ACommitReadsTheNicDevicesAnew) {
  TeamMgrDataInfoImp* config = Config();
  ASSERT_NE(nullptr, config);
  for (const fx::Nic& nic : fx::kNics) {
    Ndis* device = nullptr;
    ASSERT_TRUE(host().FindNdisByHandle(U(nic.handle), device)) << nic.title;
    EXPECT_STREQ(fx::kTeamName, device->GetTeamName().GetString()) << nic.title;
  }
  uint32_t lines = 0;
  ASSERT_EQ(0u, config->RestoreTeamsFromText("name:  Renamed\ntype:  0\n", lines));
  ASSERT_EQ(0u, config->CommitTeamsToTheSystem());
  for (const fx::Nic& nic : fx::kNics) {
    Ndis* device = nullptr;
    ASSERT_TRUE(host().FindNdisByHandle(U(nic.handle), device)) << nic.title;
    EXPECT_STREQ("Renamed", device->GetTeamName().GetString()) << nic.title;
  }
}

// The management status of a commit becomes the model's answer: success,
// a restart notice, the five failures the command layer names, any other.
TEST_F(WinTeamModel, ACommitsStatusIsTheModelsAnswer) {
  const struct {
    int32_t agent;
    uint32_t answer;
  } cases[] = {{0, 0},       {22, 268},   {307, 268},  {63, 3001}, {64, 3002},
               {65, 3003},   {66, 3004},  {68, 3005},  {67, 3000}, {187, 3000}};
  for (const auto& c : cases) {
    const std::string text = std::string("name:  Team1\n") + fx::kCommitAnswerLine + std::to_string(c.agent) + "\n";
    uint32_t hostStatus = 0xEEEEEEEEu;
    EXPECT_EQ(c.answer, host().CommitTeamConfig(text.c_str(), hostStatus)) << c.agent;
    EXPECT_EQ(c.agent == 0 ? 0u : 0x70000000u + static_cast<uint32_t>(c.agent), hostStatus) << c.agent;
  }
}

TEST_F(WinTeamModel, AVirtualNicHasItsTeamEntryAndItsDriversVersion) {
  for (const fx::VirNic& v : fx::kVirNics) {
    TeamVlanEntry entry;
    EXPECT_EQ(0u, team_->GetVirNicInfo(U(v.handle), entry)) << v.title;
    VirNic* vnic = VirtualNic(v.handle);
    ASSERT_NE(nullptr, vnic);
    uint32_t major = 0, minor = 0, third = 0;
    ASSERT_EQ(0u, vnic->GetAdapterExInfo(major, minor, third)) << v.title;
    EXPECT_EQ(U(v.major), major);
    EXPECT_EQ(U(v.minor), minor);
    EXPECT_EQ(0xFFFFFFFFu, third);
    uint32_t valid = 0, loaded = 0, dhcp = 0, mtu = 0;
    ASSERT_EQ(0u, vnic->GetLinkStatusEx(valid, loaded, dhcp, mtu)) << v.title;
    EXPECT_NE(0u, valid);
    EXPECT_EQ(v.driverLoaded ? 1u : 0u, loaded) << v.title;
    EXPECT_EQ(v.dhcp ? 1u : 0u, dhcp) << v.title;
    EXPECT_EQ(U(v.mtu), mtu) << v.title;
    EXPECT_EQ(v.handle == fx::kHyperVBoundVirNic, vnic->IsHyperVBound()) << v.title;
    std::vector<TslyStringT<char>> protocols(2);
    EXPECT_EQ(34u, vnic->GetProtocolList(protocols));
    EXPECT_TRUE(protocols.empty());
  }
  TeamVlanEntry entry;
  EXPECT_EQ(30u, team_->GetVirNicInfo(U(fx::kNics[0].handle), entry));
  // A virtual NIC never read has no record to answer from, and no host.
  VirNic unread;
  uint32_t major = 0, minor = 0, third = 0;
  EXPECT_EQ(30u, unread.GetAdapterExInfo(major, minor, third));
  uint32_t words[4] = {9, 9, 9, 9};
  EXPECT_EQ(30u, unread.GetLinkStatusEx(words[0], words[1], words[2], words[3]));
  EXPECT_EQ(0u, words[0] | words[1] | words[2] | words[3]);
  EXPECT_FALSE(unread.IsHyperVBound());
}

TEST_F(WinTeamModel, TheSmallestMtuAmongTheListedMembers) {
  TeamMgrDataInfoImp* config = Config();
  ASSERT_NE(nullptr, config);
  const uint32_t both[] = {U(fx::kNics[0].handle), U(fx::kNics[1].handle)};
  EXPECT_EQ(U(fx::kNics[0].mtu), config->GetMinimumMemberValue({both[0], both[1]}));
  EXPECT_EQ(U(fx::kNics[1].mtu), config->GetMinimumMemberValue({both[1]}));
  // Handles of no NIC device count for nothing.
  EXPECT_EQ(U(fx::kNics[1].mtu), config->GetMinimumMemberValue({both[1], U(fx::kVirNics[0].handle)}));
  EXPECT_EQ(0u, config->GetMinimumMemberValue({}));
  TeamMgrDataInfo detached;
  EXPECT_EQ(0u, static_cast<TeamMgrDataInfoImp*>(detached.GetImp())->GetMinimumMemberValue({both[0]}));
}

// The first NIC device offers checksum offload and receive-side scaling,
// the second checksum offload alone; neither large send or TCP connection
// offload.
TEST_F(WinTeamModel, TheOffloadsEveryListedMemberOffers) {
  TeamMgrDataInfoImp* config = Config();
  ASSERT_NE(nullptr, config);
  const uint32_t first = U(fx::kNics[0].handle), second = U(fx::kNics[1].handle);
  const uint32_t noNic = U(fx::kVirNics[0].handle);
  const struct {
    std::vector<uint32_t> members;
    int32_t type;
    uint32_t answer;
    const char* text;
  } cases[] = {
      {{first}, 0, 1, "CO, RSS"},
      {{first, second}, 0, 1, "CO"},
      {{first, second}, 4, 1, "CO"},
      {{}, 0, 1, ""},
      // A handle of no NIC device is passed over: nothing is taken away,
      // but the aggregating and unknown team types never offload
      // connections.
      {{noNic}, 0, 1, "TOE, LSO, CO, RSS"},
      {{noNic}, 4, 1, "TOE, LSO, CO, RSS"},
      {{noNic}, 1, 1, "LSO, CO, RSS"},
      {{noNic}, 2, 1, "LSO, CO, RSS"},
      {{noNic}, -1, 1, "LSO, CO, RSS"},
      {{noNic, first}, 2, 1, "CO, RSS"},
  };
  for (const auto& c : cases) {
    TslyStringT<char> text("old");
    EXPECT_EQ(c.answer, config->GetCommonOffloads(c.members, c.type, text)) << c.text;
    EXPECT_STREQ(c.text, text.GetString() == nullptr ? "" : text.GetString()) << c.type;
  }
  TeamMgrDataInfo detached;
  TslyStringT<char> text("old");
  EXPECT_EQ(0u, static_cast<TeamMgrDataInfoImp*>(detached.GetImp())->GetCommonOffloads({first}, 0, text));
  EXPECT_TRUE(text.IsEmpty());
}

}  // namespace
