// The agent client's frames against a vtlxremote serving the demo host: a
// call checks its agent first (no entry: -22, -23 for the host calls), then
// the caller's records (-25, -17 for the NDIS counters' first element)
// without sending anything or touching what it was given, and only then asks
// the agent; the list of link states is kept even when it is empty (-143).
#include "AgentClient.h"
#include "AgentProcess.h"
#include "TestRoot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

class ClientFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(agent_.WaitRegistered()) << agent_.Err();
    ASSERT_EQ(0, RpcAgent_Connect("127.0.0.1", &id_));
  }
  void TearDown() override { RpcAgent_Remove(id_); }

  vtlx_test::AgentProcess agent_{vtlx_test::AgentDemoRoot()};
  int32_t id_ = 0;
  // No entry has this ID.
  static constexpr int32_t kNoAgent = RPC_AGENT_MAX_ID + 1;
};

TEST_F(ClientFrames, AMissingRecordIsRefusedAfterTheAgentAndBeforeTheCall) {
  GenericRequest request;
  memset(&request, 0, sizeof request);
  TeamConfigRequest teamRequest;
  memset(&teamRequest, 0, sizeof teamRequest);
  RpcStatusBlock block = {};
  GetSystemInfoResponse system = {};
  Status status = {};
  int32_t found = 7;
  GetNDISStatsV2Response stats = {};  // no first element
  const struct {
    const char* call;
    int32_t unknownAgent;  // no entry, and the record missing as well
    int32_t missing;       // the agent's entry, the record missing
    std::function<int32_t(int32_t)> ask;
  } cases[] = {
      {"GetTeamStats without reply record", -22, -25,
       [&](int32_t agent) { return RpcAgent_GetTeamStats(agent, nullptr, request); }},
      {"GetIscsiInitiatorName without reply record", -22, -25,
       [&](int32_t agent) { return RpcAgent_GetIscsiInitiatorName(agent, nullptr); }},
      {"GetHostInfo without host record", -23, -25,
       [&](int32_t agent) { return RpcAgent_GetHostInfo(agent, &block, nullptr); }},
      {"GetSystemInfo without status block", -23, -25,
       [&](int32_t agent) { return RpcAgent_GetSystemInfo(agent, nullptr, &system); }},
      {"GetDMIData without pages", -22, -25, [&](int32_t agent) { return RpcAgent_GetDMIData(agent, 1, nullptr); }},
      {"GetISNSServers without count", -22, -25,
       [&](int32_t agent) { return RpcAgent_GetISNSServers(agent, &status, nullptr, nullptr, 0, request); }},
      {"GetTeamConfig without text", -22, -25,
       [&](int32_t agent) { return RpcAgent_GetTeamConfig(agent, &status, nullptr, teamRequest); }},
      {"GetTeamInfo without team record", -22, -25,
       [&](int32_t agent) { return RpcAgent_GetTeamInfo(agent, &found, nullptr, request); }},
      {"GetNDISStatsV2 without first element", -22, -17,
       [&](int32_t agent) { return RpcAgent_GetNDISStatsV2(agent, &stats, request); }},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.unknownAgent, c.ask(kNoAgent)) << c.call << " (no entry)";
    EXPECT_EQ(c.missing, c.ask(id_)) << c.call;
  }
  EXPECT_EQ(7, found) << "the found flag is left as it was";
  EXPECT_EQ(0, block.status.iStatus);
  EXPECT_EQ(0, block.bNIC);
  EXPECT_EQ(0, system.status.iStatus);
  EXPECT_EQ(0, status.iStatus);
}

TEST_F(ClientFrames, TheHostCallsFillTheirRecordsOnceBothAreGiven) {
  RpcStatusBlock block = {};
  block.status.iStatus = 99;
  HostInfo info = {};
  ASSERT_EQ(0, RpcAgent_GetHostInfo(id_, &block, &info));
  EXPECT_NE(0, info.iUniqueId) << "the demo host has an ID";
  EXPECT_EQ(0, block.status.iStatus) << "the reply's status";
  GetSystemInfoResponse system = {};
  block.status.iStatus = 99;
  ASSERT_EQ(0, RpcAgent_GetSystemInfo(id_, &block, &system));
  EXPECT_EQ(0, block.status.iStatus);
  EXPECT_EQ(0, system.status.iStatus);
}

TEST_F(ClientFrames, AnEmptyListOfLinkStatesIsKeptAndAnswersNotFound) {
  GetLinkStateRequest request;
  memset(&request, 0, sizeof request);
  GetLinkStateResponse response;
  memset(&response, 0xA5, sizeof response);
  int32_t count = 5;
  EXPECT_EQ(-22, RpcAgent_GetLinkState(kNoAgent, &count, &response, request));
  EXPECT_EQ(5, count);
  EXPECT_EQ(-25, RpcAgent_GetLinkState(id_, nullptr, &response, request));
  EXPECT_EQ(-143, RpcAgent_GetLinkState(id_, &count, &response, request));
  EXPECT_EQ(0, count);
  EXPECT_EQ(nullptr, response.states);
  const RpcAgent* entry = RpcAgent_Find(id_);
  ASSERT_NE(nullptr, entry);
  EXPECT_NE(nullptr, entry->pLinkStates) << "the reply is kept whatever it lists";
  EXPECT_EQ(nullptr, entry->pVNPortStates);
}

}  // namespace

// A new entry takes the ID after the last one handed out: an ID of a
// removed agent does not come back for another (the fixture's own entry
// holds the first ID here).
TEST_F(ClientFrames, AnAgentIdIsNotHandedOutAgain) {
  int32_t second = 0, third = 0, fourth = 0;
  ASSERT_EQ(0, RpcAgent_Connect("127.0.0.1", &second));
  EXPECT_EQ(id_ + 1, second);
  RpcAgent_Remove(second);
  ASSERT_EQ(0, RpcAgent_Connect("127.0.0.1", &third));
  EXPECT_EQ(second + 1, third) << "the removed agent's ID came back";
  // A requested ID is taken only for the first entry of an empty list.
  fourth = 2;
  ASSERT_EQ(0, RpcAgent_Connect("127.0.0.1", &fourth));
  EXPECT_EQ(third + 1, fourth);
  // A failed attempt's ID is not handed out either.
  int32_t failed = 0;
  EXPECT_EQ(-22, RpcAgent_Connect("not an address", &failed));
  EXPECT_EQ(-1, failed);
  int32_t fifth = 0;
  ASSERT_EQ(0, RpcAgent_Connect("127.0.0.1", &fifth));
  EXPECT_EQ(fourth + 2, fifth);
  for (int32_t id : {third, fourth, fifth}) RpcAgent_Remove(id);
}

// The first entry of an empty list takes the requested ID (1 when none above
// 0 is asked); the entries after it follow the last one, whatever they ask.
TEST_F(ClientFrames, TheFirstEntryOfAnEmptyListTakesTheRequestedId) {
  RpcAgent_Remove(id_);
  ASSERT_EQ(nullptr, g_pAgentList);
  int32_t first = 7, second = 3;
  ASSERT_EQ(0, RpcAgent_Connect("127.0.0.1", &first));
  EXPECT_EQ(7, first);
  ASSERT_EQ(0, RpcAgent_Connect("127.0.0.1", &second));
  EXPECT_EQ(8, second);
  RpcAgent_Remove(first);
  RpcAgent_Remove(second);
  ASSERT_EQ(nullptr, g_pAgentList);
  ASSERT_EQ(nullptr, g_pAgentListTail);
  for (int32_t asked : {0, -5}) {
    int32_t id = asked;
    ASSERT_EQ(0, RpcAgent_Connect("127.0.0.1", &id));
    EXPECT_EQ(1, id) << "asked " << asked;
    RpcAgent_Remove(id);
  }
  id_ = 4;
  ASSERT_EQ(0, RpcAgent_Connect("127.0.0.1", &id_));
  EXPECT_EQ(4, id_) << "the list starts again from the requested ID";
}
