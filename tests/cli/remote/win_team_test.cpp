// The team road of the host API against the Windows stand-in agent: the
// host's teams, member and virtual NICs, their records and counters, and the
// team configuration text arrive as the stand-in's hand-written host holds
// them; a refused text is not committed; a change without the agent's
// password changes nothing.
#include "HostApi.h"
#include "RemoteTestUtil.h"
#include "AgentClient.h"
#include "RemoteDispatch.h"
#include "WinAgentStandIn.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {

namespace fx = win_fixture;
using remote_test::List;
using remote_test::Records;
using remote_test::V;

// The password field a change carries for a host connected with "secret".
std::string SecretField() {
  char hex[128] = {};
  uint16_t n = 6;
  EXPECT_EQ(0, EncryptPasswordHex(hex, sizeof hex, "secret", &n));
  for (char* c = hex; *c != '\0'; ++c) *c = static_cast<char>(toupper(static_cast<unsigned char>(*c)));
  return hex;
}

std::string Ipv4Text(const GAM_IPADDR& a) {
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, a.addr, text, sizeof text);
  return text;
}

std::string Ipv6Text(const GAM_IPADDR& a) {
  char text[INET6_ADDRSTRLEN] = {};
  inet_ntop(AF_INET6, a.addr, text, sizeof text);
  return text;
}

std::vector<uint8_t> Mac(const VtDM_MAC& m) { return std::vector<uint8_t>(m.MAC_Address, m.MAC_Address + 6); }

class WinTeams : public remote_test::RoadsTest {
 protected:
  void SetUp() override {
    remote_test::RoadsTest::SetUp();
    ASSERT_TRUE(agent_.Registered());
    hostId_ = Connect(remote_test::Remote());
    ASSERT_NE(0u, hostId_);
  }
  void TearDown() override {
    GAM_DisconnectHost(&hostId_);
    remote_test::RoadsTest::TearDown();
  }
  std::string Config() {
    std::vector<char> buffer(GAM_TEAM_CONFIG_TEXT_MAX, '\0');
    uint32_t length = static_cast<uint32_t>(buffer.size());
    EXPECT_EQ(0, GAM_GetTeamConfig(hostId_, buffer.data(), &length, 0));
    return std::string(buffer.data(), std::min<size_t>(length, buffer.size()));
  }
  WinAgentStandIn agent_{SecretField()};
  uint32_t hostId_ = 0;
};

TEST_F(WinTeams, TeamMemberAndVirtualNicHandlesComeFromTheAgentsTree) {
  EXPECT_EQ(std::vector<uint32_t>{fx::kTeamId}, List(GAM_GetTeamHandles, hostId_));
  EXPECT_EQ((std::vector<uint32_t>{fx::kTeamMembers[0], fx::kTeamMembers[1]}),
            List(GAM_GetTeamPhyNicHandles, fx::kTeamId));
  EXPECT_EQ((std::vector<uint32_t>{fx::kVirNics[0].handle, fx::kVirNics[1].handle}),
            List(GAM_GetTeamVirNicHandles, fx::kTeamId));
  // A handle that has no children answers "not found" with no handles.
  uint32_t count = 5;
  EXPECT_EQ(0x70000054, GAM_GetTeamVirNicHandles(fx::kVirNics[0].handle, &count, nullptr));
  EXPECT_EQ(0u, count);
}

TEST_F(WinTeams, TeamRecordFieldByField) {
  uint32_t team = fx::kTeamId;
  Records<GAM_TEAM_INFO> infos(1);
  ASSERT_EQ(0, GAM_GetTeamInfo(hostId_, 1, &team, infos.data()));
  const GAM_TEAM_INFO& t = infos.records[0];
  EXPECT_EQ(1u, V(t.Version));
  EXPECT_EQ(static_cast<uint32_t>(fx::kTeamId), V(t.TeamHandle));
  EXPECT_STREQ(fx::kTeamName, t.TeamName);
  EXPECT_STREQ(fx::kTeamDescription, t.Description);
  EXPECT_EQ(static_cast<uint32_t>(fx::kTeamType), V(t.TeamType));
  EXPECT_EQ(static_cast<uint32_t>(fx::kTeamMode), V(t.TeamMode));
  EXPECT_EQ(fx::kTeamProbeEnable, V(t.ProbeEnable));
  EXPECT_EQ(static_cast<uint32_t>(fx::kTeamProbeFrequency), V(t.ProbeFrequency));
  EXPECT_EQ(static_cast<uint32_t>(fx::kTeamProbeRetries), V(t.ProbeRetries));
  EXPECT_EQ(static_cast<uint32_t>(fx::kTeamProbeRetryFrequency), V(t.ProbeRetryFrequency));
  EXPECT_EQ(static_cast<uint32_t>(fx::kTeamHyperVMode), V(t.uHyperVMode));
  EXPECT_EQ(static_cast<uint32_t>(fx::kTeamGroupState), V(t.GroupState));
  EXPECT_EQ(static_cast<uint32_t>(fx::kTeamVlanId), V(t.ll_vlan_id));
  EXPECT_EQ(2, V(t.LinkTargetIPAddrs[0].sin_family));
  EXPECT_EQ(fx::kTeamLinkTarget0, Ipv4Text(t.LinkTargetIPAddrs[0]));
  EXPECT_EQ(23, V(t.LinkTargetIPAddrs[1].sin_family));
  EXPECT_EQ(fx::kTeamLinkTarget1, Ipv6Text(t.LinkTargetIPAddrs[1]));
  EXPECT_EQ(0, V(t.LinkTargetIPAddrs[2].sin_family));
  EXPECT_EQ(2, V(t.probe_target_ip_1.sin_family));
  EXPECT_EQ(fx::kTeamProbeTarget1, Ipv4Text(t.probe_target_ip_1));
  EXPECT_EQ(0, V(t.probe_target_ip_2.sin_family));
  for (int i = 0; i < 2; ++i) EXPECT_EQ(fx::kNics[i].ipv4, Ipv4Text(t.probe_phy_ip[i])) << i;
  EXPECT_EQ(0, V(t.probe_phy_ip[2].sin_family));
}

TEST_F(WinTeams, ATeamTheAgentDoesNotListIsNoAnswer) {
  uint32_t unknown = fx::kTeamId + 1;
  Records<GAM_TEAM_INFO> infos(1);
  EXPECT_EQ(-26, GAM_GetTeamInfo(hostId_, 1, &unknown, infos.data()));
  GAM_TEAM_INFO zero;
  memset(&zero, 0, sizeof zero);
  EXPECT_EQ(0, memcmp(&zero, &infos.records[0], sizeof zero));
}

TEST_F(WinTeams, TeamCountersInRecordOrder) {
  uint32_t team = fx::kTeamId;
  Records<GAM_TEAM_STATS> stats(1);
  ASSERT_EQ(0, GAM_GetTeamStats(hostId_, 1, &team, stats.data()));
  const GAM_TEAM_STATS& s = stats.records[0];
  const uint32_t got[11] = {s.SendPackets,          s.SendPacketsDiscarded,     s.SendPacketsMemberAllDown,
                            s.SendPacketsQueued,    s.SendPacketsAdjusted,      s.ReceivedPackets,
                            s.ReceivedPacketsDiscarded, s.ReceivedPacketsOversize, s.ReceivedPacketsIndicated,
                            s.LinkPacketsSent,      s.LinkPacketsRetried};
  for (int i = 0; i < 11; ++i) EXPECT_EQ(static_cast<uint32_t>(fx::kTeamStats[i]), got[i]) << i;
  EXPECT_EQ(1u, V(s.Version));
}

TEST_F(WinTeams, VirtualNicRecordsAndCountersFieldByField) {
  std::vector<uint32_t> handles = {fx::kVirNics[0].handle, fx::kVirNics[1].handle};
  Records<GAM_VIR_NIC_INFO> infos(2);
  Records<GAM_VIR_NIC_STATS> stats(2);
  ASSERT_EQ(0, GAM_GetVirNicInfo(hostId_, 2, handles.data(), infos.data()));
  ASSERT_EQ(0, GAM_GetTeamVirNicStats(hostId_, 2, handles.data(), stats.data()));
  for (int i = 0; i < 2; ++i) {
    const fx::VirNic& want = fx::kVirNics[i];
    const GAM_VIR_NIC_INFO& v = infos.records[i];
    EXPECT_EQ(static_cast<uint32_t>(want.handle), V(v.Handle)) << i;
    EXPECT_STREQ(want.title, v.Title) << i;
    EXPECT_STREQ(want.description, v.Description) << i;
    EXPECT_STREQ(want.vlanName, v.VlanName) << i;
    EXPECT_STREQ(want.productName, v.ProductName) << i;
    EXPECT_EQ(static_cast<uint32_t>(want.vlanId), V(v.VlanId)) << i;
    EXPECT_EQ(static_cast<uint32_t>(want.linkStatus), V(v.LinkStatus)) << i;
    EXPECT_EQ(static_cast<uint32_t>(want.major), V(v.major_version_number)) << i;
    EXPECT_EQ(static_cast<uint32_t>(want.minor), V(v.minor_version_number)) << i;
    EXPECT_EQ(static_cast<uint32_t>(want.rssCaps), V(v.RSSCaps)) << i;
    EXPECT_EQ(want.dhcp ? 1 : 0, V(v.dhcp_enabled)) << i;
    EXPECT_EQ(want.driverLoaded ? 1 : 0, V(v.DriverLoaded)) << i;
    EXPECT_EQ(std::vector<uint8_t>(want.mac, want.mac + 6), Mac(v.CurrentMacAddr)) << i;
    const GAM_VIR_NIC_STATS& s = stats.records[i];
    EXPECT_EQ(1u, V(s.Version)) << i;
    EXPECT_EQ(static_cast<uint32_t>(want.stats[0]), V(s.SendAllDown)) << i;
    EXPECT_EQ(static_cast<uint32_t>(want.stats[1]), V(s.SendQueued)) << i;
    EXPECT_EQ(static_cast<uint32_t>(want.stats[2]), V(s.SendCompleted)) << i;
    EXPECT_EQ(static_cast<uint32_t>(want.stats[3]), V(s.ReceiveIndicated)) << i;
  }
}

TEST_F(WinTeams, AVirtualNicOfNoKnownTeamKeepsTheCallersRecord) {
  uint32_t unknown = 0x00001699;
  Records<GAM_VIR_NIC_INFO> infos(1);
  memset(&infos.records[0], 0x5A, sizeof infos.records[0]);
  GAM_VIR_NIC_INFO before = infos.records[0];
  EXPECT_EQ(0, GAM_GetVirNicInfo(hostId_, 1, &unknown, infos.data()));
  EXPECT_EQ(0, memcmp(&before, &infos.records[0], sizeof before));
}

TEST_F(WinTeams, ConfigurationTextIsReadAndCutToTheCallersBuffer) {
  EXPECT_EQ(fx::kTeamConfigText, Config());
  // A buffer too small: the length the host reports, the buffer filled to
  // its capacity and not beyond.
  char small[10];
  memset(small, '#', sizeof small);
  uint32_t length = 8;
  EXPECT_EQ(0, GAM_GetTeamConfig(hostId_, small, &length, 0));
  EXPECT_EQ(strlen(fx::kTeamConfigText), length);
  EXPECT_EQ(std::string(fx::kTeamConfigText, 8), std::string(small, 8));
  EXPECT_EQ("##", std::string(small + 8, 2));
}

TEST_F(WinTeams, ValidationAndCommitOfTexts) {
  const std::string edited = std::string(fx::kTeamConfigText) + "vname:  VLAN20\nvid:  20\n";
  struct Case {
    const char* what;
    std::string text;
    GAM_STATUS validate;
    GAM_STATUS commit;
    std::string held;  // the text the host holds afterwards
  };
  const std::vector<Case> cases = {
      {"a text the agent refuses", "type:  1\n", 0x70000000 + fx::kRefusedTextStatus,
       0x70000000 + fx::kRefusedTextStatus, fx::kTeamConfigText},
      {"an edited text", edited, 0, 0, edited},
      {"a text too long to travel whole", "name:  " + std::string(GAM_TEAM_CONFIG_TEXT_MAX, 'x'), 0x70000015,
       0x70000015, edited},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.validate, GAM_ValidateConfigTeam(hostId_, c.text.c_str())) << c.what;
    uint32_t reboot = 0;
    EXPECT_EQ(c.commit, GAM_CommitTeamConfig(hostId_, c.text.c_str(), &reboot)) << c.what;
    EXPECT_EQ(c.held, Config()) << c.what;
  }
}

TEST_F(WinTeams, FallbackToPrimaryAndTheUnservedDriverProcedure) {
  EXPECT_EQ(0, GAM_FallbackToPrimary(fx::kTeamId));
  // The agent does not serve the teaming driver's procedure: the client's
  // own status for no reply, and a record of zeros.
  GAM_TEAM_DRIVER_INFO info;
  memset(&info, 0x5A, sizeof info);
  EXPECT_EQ(-26, GAM_GetTeamDriverInfo(hostId_, &info));
  GAM_TEAM_DRIVER_INFO zero;
  memset(&zero, 0, sizeof zero);
  EXPECT_EQ(0, memcmp(&zero, &info, sizeof info));
}

// The network test of a NIC device and of a virtual NIC through the agent:
// the outcome arrives in the record's DiagStatus, translated.
TEST_F(WinTeams, NetworkTestOfNicDevicesAndVirtualNics) {
  struct Case {
    const char* what;
    GAM_STATUS (*run)(uint32_t, uint64_t*, GAM_DiagParams**);
    uint32_t handle;
    uint32_t type;
    const char* address;
    GAM_STATUS outcome;
  };
  const GAM_STATUS noResponse = 0x70000000 + fx::kNoResponseStatus;
  const GAM_STATUS notSupported = 0x70000000 + fx::kDiagNotSupportedStatus;
  const std::vector<Case> cases = {
      {"NIC network test", GAM_RunNdisDiagnostic, static_cast<uint32_t>(fx::kNics[0].handle), 11, "10.0.0.1", 0},
      {"NIC toward no one", GAM_RunNdisDiagnostic, static_cast<uint32_t>(fx::kNics[1].handle), 11, fx::kUnreachable,
       noResponse},
      {"virtual NIC ping", GAM_RunVirNicDiagnostic, static_cast<uint32_t>(fx::kVirNics[0].handle), 9, "10.0.0.1",
       0},
      {"virtual NIC toward no one", GAM_RunVirNicDiagnostic, static_cast<uint32_t>(fx::kVirNics[1].handle), 11,
       fx::kUnreachable, noResponse},
      {"a register test", GAM_RunNdisDiagnostic, static_cast<uint32_t>(fx::kNics[0].handle), 0, "10.0.0.1",
       notSupported},
  };
  for (const Case& c : cases) {
    GAM_DiagParams params;
    memset(&params, 0, sizeof params);
    params.Version = 1;
    params.DiagType = static_cast<decltype(params.DiagType)>(c.type);
    params.IPAddress.sin_family = 2;
    inet_pton(AF_INET, c.address, params.IPAddress.addr);
    GAM_DiagParams* one[1] = {&params};
    uint64_t count = 1;
    EXPECT_EQ(c.outcome, c.run(c.handle, &count, one)) << c.what;
    EXPECT_EQ(c.outcome, V(params.DiagStatus)) << c.what;
  }
}

// A host connected with another password: its changes are refused with -3
// and change nothing.
TEST(WinTeamsPassword, ChangesWithAnotherPasswordAreRefused) {
  gu_RemoteSettings().loadRetryPauseMs = 10;
  ASSERT_EQ(0, GAM_Initialize(0, 0));
  WinAgentStandIn agent(SecretField());
  ASSERT_TRUE(agent.Registered());
  GAM_CONNECT_RECORD record = remote_test::Remote();
  strcpy(record.RemoteAuth.Password, "other");
  uint32_t hostId = 0;
  ASSERT_EQ(0, GAM_ConnectHost(&record, &hostId));
  EXPECT_EQ(-3, GAM_FallbackToPrimary(fx::kTeamId));
  uint32_t reboot = 0;
  const std::string edited = std::string(fx::kTeamConfigText) + "vname:  VLAN20\nvid:  20\n";
  EXPECT_EQ(-3, GAM_CommitTeamConfig(hostId, edited.c_str(), &reboot));
  std::vector<char> buffer(GAM_TEAM_CONFIG_TEXT_MAX, '\0');
  uint32_t length = static_cast<uint32_t>(buffer.size());
  EXPECT_EQ(0, GAM_GetTeamConfig(hostId, buffer.data(), &length, 0));
  EXPECT_EQ(fx::kTeamConfigText, std::string(buffer.data(), length));
  GAM_DisconnectHost(&hostId);
  GAM_UnInitialize();
  gu_RemoteSettings() = RemoteSettings();
}

}  // namespace

// The teams the agent client keeps: a fresh entry fetches them (procedure
// 58) and hands out the kept team's address; the host's client object reads
// the list its load kept.
TEST_F(WinTeams, TheTeamReaderFetchesTheTeamsAndHandsOutTheKeptOnes) {
  GenericRequest request;
  memset(&request, 0, sizeof request);
  request.hash = fx::kHostId;
  int32_t agent = 0;
  ASSERT_EQ(0, RpcAgent_Connect("127.0.0.1", &agent));
  int32_t count = 0, ids[2] = {0, 0};
  TeamInfo* teams[2] = {nullptr, nullptr};
  EXPECT_EQ(0, RpcAgent_GetTeamIds(agent, &count, 0, nullptr, nullptr, request));
  EXPECT_EQ(1, count);
  const RpcAgent* entry = RpcAgent_Find(agent);
  ASSERT_NE(nullptr, entry);
  ASSERT_NE(nullptr, entry->pTeamInfo) << "the list was fetched and kept";
  EXPECT_EQ(0, RpcAgent_GetTeamIds(agent, &count, 2, ids, teams, request));
  EXPECT_EQ(1, count);
  EXPECT_EQ(fx::kTeamId, ids[0]);
  EXPECT_EQ(0, ids[1]);
  ASSERT_EQ(entry->pTeamInfo->info, teams[0]);
  EXPECT_EQ(fx::kTeamId, teams[0]->iUniqueId);
  EXPECT_STREQ(fx::kTeamName, teams[0]->acTeamName);
  RpcAgent_Remove(agent);

  GAM_HOST_RECORD* record = nullptr;
  ASSERT_EQ(0, g_HostListIface->FindHost(hostId_, &record));
  YxHost* object = gu_RpcHostObject(record->AgentSlot);
  ASSERT_NE(nullptr, object);
  count = 0;
  ids[0] = 0;
  EXPECT_EQ(0, object->GetTeamIds(&count, 2, ids, nullptr, request));
  EXPECT_EQ(1, count);
  EXPECT_EQ(fx::kTeamId, ids[0]);

  // The team's virtual NICs through the dispatch layer (procedure 61).
  GenericRequest team = request;
  team.hash = fx::kTeamId;
  GetVirtualNICInfoResponse nics;
  memset(&nics, 0, sizeof nics);
  ASSERT_EQ(0, gu_RpcGetVirtualNICInfo(record->AgentSlot, &nics, team));
  std::vector<int32_t> handles;
  for (const VirtualNIC* v = nics.vNICs; v != nullptr; v = v->next) handles.push_back(v->iUniqueId);
  EXPECT_EQ((std::vector<int32_t>{fx::kVirNics[0].handle, fx::kVirNics[1].handle}), handles);
}
