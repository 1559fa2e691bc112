// The team model of a Windows host through the Windows stand-in agent
// (tests/support/winagent): a member's entry with the addresses it probes
// from, a virtual NIC's team entry, its link words and driver version
// numbers, its binding
// to the virtual switch and its protocol list, and the team configuration's
// member queries (the smallest MTU, the offloads all members offer).
// Expected values come from the stand-in's host description
// (WinHostFixture.h).
#include "CliDebugLog.h"
#include "CmdSettingsObj.h"
#include "Host.h"
#include "RemoteTestUtil.h"
#include "Team.h"
#include "TeamMgrDataInfo.h"
#include "TestRoot.h"
#include "TreeTestUtil.h"
#include "VirNic.h"
#include "WinAgentStandIn.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <unistd.h>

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

// A virtual NIC as a member-style adapter record, from what it holds; the
// team's record under the name the virtual NICs ask for it.
TEST_F(WinTeamModel, AVirtualNicAsAnAdapterRecordAndTheTeamsSnapshot) {
  for (const fx::VirNic& v : fx::kVirNics) {
    VirNic* vnic = VirtualNic(v.handle);
    ASSERT_NE(nullptr, vnic);
    TeamAdapterInfo info;
    std::memset(&info, 0xEE, sizeof info);
    ASSERT_EQ(0u, static_cast<VirNicImp*>(vnic->GetImp())->GetAdaptInfo(info)) << v.title;
    EXPECT_EQ(U(v.handle), info.Handle);
    EXPECT_STREQ(v.title, info.Title);
    EXPECT_STREQ(v.description, info.Description);
    EXPECT_STREQ(v.productName, info.ProductName);
    EXPECT_STREQ(v.vlanName, info.VlanName);
    EXPECT_EQ(U(v.vlanId), info.VlanId);
    EXPECT_STREQ(v.ipv4, info.IPAddress) << v.title;
    EXPECT_EQ(0u, info.TeamMemberType);
    EXPECT_EQ(v.linkStatus == 1 ? 1u : 2u, info.TeamMemberState) << v.title;
    EXPECT_EQ(U(v.lineSpeedKbps), info.LineSpeed) << v.title;
  }
  TeamInfoData snapshot;
  ASSERT_EQ(0u, team_->GetTeamSnapshot(snapshot));
  EXPECT_STREQ(fx::kTeamName, snapshot.TeamName.GetString());
  EXPECT_EQ(2u, snapshot.MemberCount);
  Team unread;
  EXPECT_EQ(30u, unread.GetTeamSnapshot(snapshot));
  // Without a host there is no teaming driver to ask.
  VirNic lone;
  TslyStringT<char> text("old");
  static_cast<VirNicImp*>(lone.GetImp())->getSorbeSysVersion(text);
  EXPECT_TRUE(text.IsEmpty());
  text = "old";
  static_cast<VirNicImp*>(lone.GetImp())->getSorbeSysDate(text);
  EXPECT_TRUE(text.IsEmpty());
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

namespace {

typedef TslyStringT<char> TeamText;

// The host's team as the configuration's edited list holds it: the first
// NIC device load balancing, the second standby, and the tagged VLAN10.
class WinTeamEditing : public WinTeamModel {
 protected:
  TeamInfoData Edited() { return Config()->GetTeamInfo(TeamText(fx::kTeamName)); }
  static std::string LogFile() { return TslyDebugPelorCli::LogFileName(); }
};

TEST_F(WinTeamEditing, TheStandbyMemberIsChosenByHandle) {
  TeamMgrDataInfoImp* config = Config();
  ASSERT_NE(nullptr, config);
  const TeamText team(fx::kTeamName);
  const uint32_t first = U(fx::kNics[0].handle), second = U(fx::kNics[1].handle);
  EXPECT_EQ(second, config->GetStandbyMemberHandle(team));
  ASSERT_EQ(0u, config->SetStandbyMember(team, first));
  TeamInfoData t = Edited();
  ASSERT_EQ(2u, t.MemberCount);
  EXPECT_EQ(1u, t.Members[0].Info.TeamMemberType);
  EXPECT_EQ(0u, t.Members[1].Info.TeamMemberType);
  EXPECT_STREQ(fx::kNics[1].title, t.Members[1].Info.Title);
  EXPECT_EQ(first, config->GetStandbyMemberHandle(team));
  // A handle of no member leaves every member load balancing.
  ASSERT_EQ(0u, config->SetStandbyMember(team, U(fx::kVirNics[0].handle)));
  EXPECT_EQ(0u, config->GetStandbyMemberHandle(team));
  EXPECT_EQ(202u, config->SetStandbyMember(TeamText("nosuch"), first));
}

TEST_F(WinTeamEditing, TheVendorRulesOnTheCurrentMembers) {
  TeamMgrDataInfoImp* config = Config();
  ASSERT_NE(nullptr, config);
  // The stand-in's adapter reports no adapter type: it is no maker's
  // adapter, and neither is a team without members.
  EXPECT_EQ(235u, config->ValidateTeamVendors(TeamText(fx::kTeamName)));
  ASSERT_EQ(0u, config->AddOrRenameTeam(TeamText(), TeamText("empty"), false));
  EXPECT_EQ(235u, config->ValidateTeamVendors(TeamText("empty")));
  EXPECT_EQ(202u, config->ValidateTeamVendors(TeamText("nosuch")));
}

// The edited list as the commit writes it: the host's team by name, its
// members by MAC address.
TEST_F(WinTeamEditing, TheEditedListIsRenderedForTheCommit) {
  TeamMgrDataInfoImp* config = Config();
  ASSERT_NE(nullptr, config);
  TeamText text("old");
  ASSERT_EQ(0u, config->SaveTeamConfig(text, false, false));
  const std::string written = text.GetString();
  EXPECT_EQ(0u, written.find("name:         Team1\r\n")) << written;
  // The first member balances the load, the second stands by; each named
  // by its MAC address as the NIC device gives it (upper-case digits).
  const char* keys[] = {"pnic:", "snic:"};
  for (int i = 0; i < 2; ++i) {
    char line[64];
    const uint8_t* m = fx::kNics[i].mac;
    snprintf(line, sizeof line, "%-12s  %02X%02X%02X%02X%02X%02X\r\n", keys[i], m[0], m[1], m[2], m[3], m[4], m[5]);
    EXPECT_NE(std::string::npos, written.find(line)) << line << written;
  }
}

// The team probes an IPv4 target from both members' IPv4 addresses.
TEST_F(WinTeamEditing, ProbeAddressesOfTheMembersMatchTheTargetsFamilies) {
  TeamMgrDataInfoImp* config = Config();
  ASSERT_NE(nullptr, config);
  const TeamText team(fx::kTeamName);
  typedef std::vector<std::pair<uint32_t, TeamText>> Addresses;
  EXPECT_EQ(0u, config->ValidateProbeFamilies(team));
  const uint32_t savedLevel = TslyDebugPelorCli::dwDbgLevel;
  unlink(LogFile().c_str());
  TslyDebugPelorCli::dwDbgLevel = kCliLogInfo;
  // Fewer addresses than members while the team has an IPv4 target.
  const uint32_t fewer = config->SetMemberProbeIpv4(team, Addresses{{0, TeamText("192.168.10.31")}});
  // IPv6 probe addresses while the targets are IPv4 alone.
  const uint32_t v6 = config->SetMemberProbeIpv6(team, Addresses{{0, TeamText("fe80::31")}, {1, TeamText("fe80::32")}});
  const uint32_t families = config->ValidateProbeFamilies(team);
  TslyDebugPelorCli::dwDbgLevel = savedLevel;
  EXPECT_EQ(283u, fewer);
  EXPECT_EQ(0u, v6);
  EXPECT_EQ(283u, families);
  ASSERT_TRUE(vtdm_test::Exists(LogFile()));
  const std::string log = vtdm_test::ReadText(LogFile());
  unlink(LogFile().c_str());
  const size_t has = log.find("(bProbeTargetHasValidIPv4 = 1");
  const size_t size = log.find("(ipAddresses.size() = 1");
  const size_t count = log.find("(configInfo.phy_count = 2");
  const size_t failed = log.find("(bValidIPv4Addr && !bValidIPv6Addr && !bProbeIPv6Empty) check failed");
  ASSERT_NE(std::string::npos, has);
  ASSERT_NE(std::string::npos, size);
  ASSERT_NE(std::string::npos, count);
  ASSERT_NE(std::string::npos, failed);
  EXPECT_LT(has, size);
  EXPECT_LT(size, count);
  // The refused IPv4 list left the members' IPv4 addresses as they were.
  const TeamInfoData t = Edited();
  in_addr expected{};
  ASSERT_EQ(1, inet_pton(AF_INET, fx::kNics[1].ipv4, &expected));
  EXPECT_EQ(0, std::memcmp(&expected, t.ProbeIPv4[1].Address, 4));
  EXPECT_EQ(23u, t.ProbeIPv6[1].Family);
}

}  // namespace
