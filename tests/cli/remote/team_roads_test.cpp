// The team road of the host API on the Linux demo host: the library has no
// teaming on this platform, so both roads list no teams and every team call
// that reaches the library (in process, or in the agent) answers 0x70000002;
// the agent does not serve the teaming driver's procedure; the agent checks
// the configuration password of a team change before calling the library.
#include "HostApi.h"
#include "AgentClient.h"
#include "RemoteTestUtil.h"
#include "YxHost.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using remote_test::Records;
using remote_test::V;

constexpr GAM_STATUS kNotImplemented = 0x70000002;

// What the team members answer on one road.
struct TeamAnswers {
  GAM_STATUS teams, teamsCount, info, stats, virNicStats, virNicInfo, fallback, config, validate, commit, driver;
  uint32_t configLength;
  GAM_TEAM_DRIVER_INFO driverInfo;
};

TeamAnswers Ask(uint32_t hostId) {
  TeamAnswers a;
  memset(&a, 0, sizeof a);
  uint32_t count = 7;
  a.teams = GAM_GetTeamHandles(hostId, &count, nullptr);
  a.teamsCount = static_cast<GAM_STATUS>(count);
  uint32_t handle = 0x4242;
  Records<GAM_TEAM_INFO> info(1);
  a.info = GAM_GetTeamInfo(hostId, 1, &handle, info.data());
  Records<GAM_TEAM_STATS> stats(1);
  a.stats = GAM_GetTeamStats(hostId, 1, &handle, stats.data());
  Records<GAM_VIR_NIC_STATS> virNicStats(1);
  a.virNicStats = GAM_GetTeamVirNicStats(hostId, 1, &handle, virNicStats.data());
  Records<GAM_VIR_NIC_INFO> virNicInfo(1);
  a.virNicInfo = GAM_GetVirNicInfo(hostId, 1, &handle, virNicInfo.data());
  a.fallback = GAM_FallbackToPrimary(handle);
  char text[64];
  memset(text, 0, sizeof text);
  a.configLength = sizeof text;
  a.config = GAM_GetTeamConfig(hostId, text, &a.configLength, 0);
  a.validate = GAM_ValidateConfigTeam(hostId, "TeamName:Team1\n");
  uint32_t reboot = 0;
  a.commit = GAM_CommitTeamConfig(hostId, "TeamName:Team1\n", &reboot);
  memset(&a.driverInfo, 0x5A, sizeof a.driverInfo);
  a.driver = GAM_GetTeamDriverInfo(hostId, &a.driverInfo);
  return a;
}

class TeamRoads : public remote_test::RoadsTest {};

TEST_F(TeamRoads, TheDemoHostHasNoTeamsAndTheLibraryNoTeaming) {
  vtlx_test::AgentProcess agent(vtlx_test::AgentDemoRoot(), remote_test::WithPassword());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  uint32_t hostId = Connect(remote_test::Remote());
  const TeamAnswers remote = Ask(hostId);
  GAM_DisconnectHost(&hostId);
  hostId = Connect(remote_test::Local());
  const TeamAnswers local = Ask(hostId);
  GAM_DisconnectHost(&hostId);

  GAM_TEAM_DRIVER_INFO zero;
  memset(&zero, 0, sizeof zero);
  for (const TeamAnswers* a : {&remote, &local}) {
    const char* road = a == &remote ? "agent" : "library";
    EXPECT_EQ(0x70000054, a->teams) << road;
    EXPECT_EQ(0, a->teamsCount) << road;
    EXPECT_EQ(kNotImplemented, a->info) << road;
    EXPECT_EQ(kNotImplemented, a->stats) << road;
    EXPECT_EQ(kNotImplemented, a->virNicStats) << road;
    EXPECT_EQ(kNotImplemented, a->config) << road;
    EXPECT_EQ(kNotImplemented, a->validate) << road;
    EXPECT_EQ(kNotImplemented, a->commit) << road;
    // A team that no map lists has no host.
    EXPECT_EQ(0x70000058, a->fallback) << road;
  }
  // The library answers for any virtual NIC; the agent is asked only for
  // one of a known team.
  EXPECT_EQ(kNotImplemented, local.virNicInfo);
  EXPECT_EQ(0, remote.virNicInfo);
  // The agent's empty text: a length of 0.
  EXPECT_EQ(0u, remote.configLength);
  // The teaming driver: the library's answer in process; through the agent,
  // which does not serve it, the client's status for no reply and zeros.
  EXPECT_EQ(kNotImplemented, local.driver);
  EXPECT_EQ(-26, remote.driver);
  EXPECT_EQ(0, memcmp(&zero, &remote.driverInfo, sizeof zero));
}

// The agent's own answers below the host API: the team list and text are
// empty with the library's status, and a change with another password is
// refused before the library is asked.
TEST_F(TeamRoads, AgentAnswersAndChangesBehindThePassword) {
  vtlx_test::AgentProcess agent(vtlx_test::AgentDemoRoot(), remote_test::WithPassword());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  int32_t id = 0;
  ASSERT_EQ(0, RpcAgent_Connect("127.0.0.1", &id));
  GenericRequest request;
  memset(&request, 0, sizeof request);
  int32_t count = 0;
  GetTeamInfoResponse teams;
  memset(&teams, 0, sizeof teams);
  EXPECT_EQ(2, RpcAgent_GetTeamInfoList(id, &count, &teams, request));
  EXPECT_EQ(0, count);
  TeamConfigRequest text;
  memset(&text, 0, sizeof text);
  Status status;
  RpcTeamConfigText answer;
  EXPECT_EQ(2, RpcAgent_GetTeamConfig(id, &status, &answer, text));
  EXPECT_EQ(0, answer.iLength);
  EXPECT_EQ(1u, answer.bytes);
  EXPECT_EQ('\0', answer.acConfig[0]);
  // No password, or another one: -3 from the fall-back and the commit; the
  // check of a text needs none.
  EXPECT_EQ(-3, RpcAgent_FallbackToPrimary(id, &status, request));
  EXPECT_EQ(-3, RpcAgent_CommitTeamConfig(id, &status, text));
  EXPECT_EQ(2, RpcAgent_ValidateConfigTeam(id, &status, text));
  RpcAgent_Remove(id);
}

}  // namespace
