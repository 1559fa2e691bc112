// The agent client's frames against a vtlxremote serving the demo host: a
// call checks its agent first (no entry: -22, -23 for the host calls), then
// the caller's records (-25, -17 for the NDIS counters' first element)
// without sending anything or touching what it was given, and only then asks
// the agent; the list of link states is kept even when it is empty (-143).
#include "AgentClient.h"
#include "YxForwarders.h"
#include "AgentProcess.h"
#include "TestRoot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

class ClientFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(agent_.WaitRegistered()) << agent_.Err();
    ASSERT_EQ(0, RpcAgent_Connect("127.0.0.1", &id_));
  }
  void TearDown() override { RpcAgent_Remove(id_); }

  // A request for the objects of the agent's host (its ID in the hash).
  GenericRequest HostRequest() {
    RpcStatusBlock block = {};
    HostInfo info = {};
    EXPECT_EQ(0, RpcAgent_GetHostInfo(id_, &block, &info));
    GenericRequest request;
    memset(&request, 0, sizeof request);
    request.hash = info.iUniqueId;
    return request;
  }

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

// The reader of the kept adapter tree fetches the tree when the entry keeps
// none; a capacity of 0 counts the demo host's five adapters, a
// smaller one stops there; records are the kept elements or copies.
TEST_F(ClientFrames, TheAdapterReaderFetchesCountsAndStopsAtItsCapacity) {
  const int32_t all[3] = {1, 1, 1};
  int32_t count = 9, ids[3] = {0, 0, 77};
  AdapterEntry copy;
  memset(&copy, 0x5A, sizeof copy);
  AdapterEntry* records[2] = {&copy, nullptr};
  EXPECT_EQ(-25, RpcAgent_GetAdapterIds(id_, all, nullptr, 0, nullptr, nullptr, 0));
  EXPECT_EQ(-25, RpcAgent_GetAdapterIds(id_, all, &count, 2, nullptr, nullptr, 0));
  EXPECT_EQ(0, count);
  EXPECT_EQ(-23, RpcAgent_GetAdapterIds(kNoAgent, all, &count, 0, nullptr, nullptr, 0));
  EXPECT_EQ(-24, RpcAgent_GetCachedAdapter(id_, 1, &copy)) << "no tree kept yet";
  const RpcAgent* entry = RpcAgent_Find(id_);
  ASSERT_NE(nullptr, entry);
  ASSERT_EQ(nullptr, entry->pAdapters);

  EXPECT_EQ(0, RpcAgent_GetAdapterIds(id_, all, &count, 0, nullptr, nullptr, 0));
  EXPECT_EQ(5, count);
  ASSERT_NE(nullptr, entry->pAdapters) << "the tree was fetched and kept";
  const AdapterEntry* head = entry->pAdapters->adapters;
  ASSERT_NE(nullptr, head);
  ASSERT_NE(nullptr, head->next);

  memset(&copy, 0x5A, sizeof copy);
  EXPECT_EQ(0, RpcAgent_GetAdapterIds(id_, all, &count, 2, ids, records, 0));
  EXPECT_EQ(2, count);
  EXPECT_EQ(head->iUniqueId, ids[0]);
  EXPECT_EQ(head->next->iUniqueId, ids[1]);
  EXPECT_EQ(77, ids[2]) << "nothing past the capacity";
  EXPECT_EQ(&copy, records[0]) << "a copy goes to the caller's record";
  EXPECT_EQ(head->iUniqueId, copy.iUniqueId);
  EXPECT_EQ(nullptr, records[1]);

  EXPECT_EQ(0, RpcAgent_GetAdapterIds(id_, all, &count, 2, ids, records, 1));
  EXPECT_EQ(head, records[0]);
  EXPECT_EQ(head->next, records[1]);

  memset(&copy, 0x5A, sizeof copy);
  EXPECT_EQ(0, RpcAgent_GetCachedAdapter(id_, ids[1], &copy));
  EXPECT_EQ(ids[1], copy.iUniqueId);
  EXPECT_EQ(-24, RpcAgent_GetCachedAdapter(id_, ids[0] ^ ids[1] ^ 0x5A5A, &copy));
  EXPECT_EQ(0, copy.iUniqueId) << "a miss leaves a zeroed record";
}

// The host's iSCSI targets (the demo host boots eth1 from one) are fetched
// by the reader of their kept list; one of them is copied by its ID.
TEST_F(ClientFrames, TheHostTargetReaderFetchesTheListAndCopiesOneTarget) {
  const GenericRequest request = HostRequest();
  VtTarget target;
  memset(&target, 0x5A, sizeof target);
  EXPECT_EQ(-135, RpcAgent_GetCachedHostIscsiTarget(id_, 1, &target)) << "no list kept yet";
  EXPECT_EQ(0, target.iUniqueId);
  EXPECT_EQ(-23, RpcAgent_GetCachedHostIscsiTarget(kNoAgent, 1, &target));
  EXPECT_EQ(-25, RpcAgent_GetCachedHostIscsiTarget(id_, 1, nullptr));

  int32_t count = 0, ids[4] = {};
  VtTarget* records[4] = {&target, &target, &target, &target};
  EXPECT_EQ(0, RpcAgent_GetHostIscsiTargetIds(id_, &count, 4, ids, records, request));
  ASSERT_EQ(1, count);
  const RpcAgent* entry = RpcAgent_Find(id_);
  ASSERT_NE(nullptr, entry->pHostIscsiTargets);
  EXPECT_EQ(entry->pHostIscsiTargets->targets, records[0]) << "the kept element's address";
  EXPECT_EQ(nullptr, records[1]);
  EXPECT_EQ(0, ids[1]);

  EXPECT_EQ(0, RpcAgent_GetCachedHostIscsiTarget(id_, ids[0], &target));
  EXPECT_EQ(ids[0], target.iUniqueId);
  EXPECT_STREQ("iqn.2001-04.com.veltrin:storage.lun0", target.acTargetIQNName);
  EXPECT_EQ(-24, RpcAgent_GetCachedHostIscsiTarget(id_, ids[0] + 1, &target));
  EXPECT_EQ(0, target.iUniqueId);
}

// A Linux host has no teams: the team reader asks for them and answers -37.
TEST_F(ClientFrames, TheTeamReaderOfAHostWithoutTeamsAnswersNoTeams) {
  GenericRequest request;
  memset(&request, 0, sizeof request);
  int32_t count = 5, ids[2] = {3, 3};
  EXPECT_EQ(-25, RpcAgent_GetTeamIds(id_, nullptr, 2, ids, nullptr, request));
  EXPECT_EQ(-25, RpcAgent_GetTeamIds(id_, &count, 2, nullptr, nullptr, request));
  EXPECT_EQ(-23, RpcAgent_GetTeamIds(kNoAgent, &count, 2, ids, nullptr, request));
  EXPECT_EQ(-37, RpcAgent_GetTeamIds(id_, &count, 2, ids, nullptr, request));
  EXPECT_EQ(0, count);
  EXPECT_EQ(0, ids[0]);
}

// Procedure 2 without keeping the tree: its status alone; the kept-list
// reader of procedure 70 keeps the host's targets whatever their status.
TEST_F(ClientFrames, TheTreeUnkeptAndTheHostTargetsKeptWhateverTheirStatus) {
  GetAdaptersResponse tree;
  memset(&tree, 0x5A, sizeof tree);
  EXPECT_EQ(-23, RpcAgent_GetAdapters(kNoAgent, 1, 1, 1, &tree));
  EXPECT_EQ(0, RpcAgent_GetAdapters(id_, 1, 1, 1, &tree));
  EXPECT_EQ(0, tree.status.iStatus);
  EXPECT_EQ(nullptr, tree.adapters);
  const RpcAgent* entry = RpcAgent_Find(id_);
  ASSERT_NE(nullptr, entry);
  EXPECT_EQ(nullptr, entry->pAdapters) << "nothing kept";

  const GenericRequest request = HostRequest();
  GetHostISCSITargetsResponse targets;
  memset(&targets, 0, sizeof targets);
  int32_t count = 0;
  EXPECT_EQ(-25, RpcAgent_GetHostIscsiTargetList(id_, nullptr, &targets, request));
  EXPECT_EQ(0, RpcAgent_GetHostIscsiTargetList(id_, &count, &targets, request));
  EXPECT_EQ(1, count);
  ASSERT_NE(nullptr, entry->pHostIscsiTargets);
  EXPECT_EQ(entry->pHostIscsiTargets->targets, targets.targets);
  EXPECT_STREQ("iqn.2001-04.com.veltrin:storage.lun0", targets.targets->acTargetIQNName);

  // Emptying the slots forgets the replies without releasing them: the
  // caller still holds them (here given back for the release).
  GetHostISCSITargetsResponse* held = entry->pHostIscsiTargets;
  RpcAgent_ClearCacheSlots(RpcAgent_Find(id_));
  EXPECT_EQ(nullptr, entry->pHostIscsiTargets);
  EXPECT_STREQ("iqn.2001-04.com.veltrin:storage.lun0", held->targets->acTargetIQNName);
  RpcAgent_Find(id_)->pHostIscsiTargets = held;
  RpcAgent_ReleaseCaches(id_);
  EXPECT_EQ(nullptr, entry->pHostIscsiTargets);
}

// Starting the agent list again ends every entry in it; the next entry takes
// the requested ID. The reserved forwarder calls nothing.
TEST_F(ClientFrames, StartingTheAgentListAgainEndsEveryEntry) {
  int32_t second = 0;
  ASSERT_EQ(0, RpcAgent_Connect("127.0.0.1", &second));
  ASSERT_EQ(2, RpcAgent_Count());
  EXPECT_EQ(0, YxRpc_InitAgentList());
  EXPECT_EQ(0, RpcAgent_Count());
  EXPECT_EQ(nullptr, g_pAgentList);
  EXPECT_EQ(nullptr, g_pAgentListTail);
  EXPECT_EQ(nullptr, RpcAgent_Find(id_));
  id_ = 3;
  ASSERT_EQ(0, RpcAgent_Connect("127.0.0.1", &id_));
  EXPECT_EQ(3, id_);
  EXPECT_EQ(0, YxRpc_ClearAgentList());
  EXPECT_EQ(0, RpcAgent_Count());
  YxRpc_UnInitAgentList();
  EXPECT_EQ(0, YxRpc_Reserved(id_, nullptr, nullptr));
}

// A team configuration's text both ways: to the wire at most 4095
// characters, NULs after the text's end, the buffer's length set; from the
// wire up to its first NUL; a length of 0 carries no characters.
TEST(TeamConfigText, TheTextBothWays) {
  static TeamConfigText text;
  memset(&text, 0, sizeof text);
  strcpy(text.acConfig, "team=1\nmode=2");
  text.iLength = 20;
  std::vector<char> buffer(4096, 'x');
  TeamConfig wire;
  memset(&wire, 0, sizeof wire);
  wire.acConfig.acConfig_val = buffer.data();
  CopyTeamConfigText(&text, &wire, 0);
  EXPECT_EQ(20u, wire.acConfig.acConfig_len);
  EXPECT_EQ(std::string("team=1\nmode=2"), std::string(buffer.data()));
  EXPECT_EQ('\0', buffer[19]);
  EXPECT_EQ('x', buffer[20]);

  memset(text.acConfig, 'a', sizeof text.acConfig);
  text.iLength = 5000;
  CopyTeamConfigText(&text, &wire, 0);
  EXPECT_EQ(4095u, wire.acConfig.acConfig_len);
  EXPECT_EQ('a', buffer[4094]);

  wire.iLength = 7;
  memcpy(buffer.data(), "abc\0def", 8);
  memset(&text, 0x5A, sizeof text);
  CopyTeamConfigText(&text, &wire, 1);
  EXPECT_EQ(7, text.iLength);
  EXPECT_STREQ("abc", text.acConfig);
  EXPECT_EQ('\0', text.acConfig[4]);

  wire.iLength = 0;
  CopyTeamConfigText(&text, &wire, 1);
  EXPECT_EQ('\0', text.acConfig[0]);
  text.iLength = 0;
  buffer[0] = 'q';
  wire.acConfig.acConfig_len = 99;
  CopyTeamConfigText(&text, &wire, 0);
  EXPECT_EQ('q', buffer[0]);
  EXPECT_EQ(99u, wire.acConfig.acConfig_len);
}
