// A driver parameter changed through the C API by another process on the
// agent's root reaches the agent's clients as alarms, in sequence.
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "AgentProcess.h"
#include "vtlxremote.h"

namespace {

using vtlx_test::AgentProcess;
using vtlx_test::DemoRoot;

// The library's event type of an advanced-parameter change.
const int kSetAdvancedParams = 0xFFFB;

struct Seen {
  int sequence, handle, type;
  std::string host;
};

int NextSequence(CLIENT* client) {
  PGetHostInfoResponse* response = gethostinfo_1(nullptr, client);
  EXPECT_NE(response, nullptr);
  if (response == nullptr) return -1;
  const int next = (*response)->hostInfo.iReserved;
  clnt_freeres(client, reinterpret_cast<xdrproc_t>(xdr_PGetHostInfoResponse), reinterpret_cast<char*>(response));
  return next;
}

std::vector<Seen> Alarms(CLIENT* client, int from) {
  AlarmRequest request = {};
  request.iSequenceNumber = from;
  PAlarmResponse* response = getalarms_1(&request, client);
  EXPECT_NE(response, nullptr);
  std::vector<Seen> seen;
  if (response == nullptr) return seen;
  EXPECT_EQ((*response)->status.iStatus, 0);
  for (const Alarm* a = (*response)->alarms; a != nullptr; a = a->next) {
    // acHost: the bare name, or an address's bytes and "," before it.
    const char* name = a->acHost[4] == ',' ? a->acHost + 5 : a->acHost[16] == ',' ? a->acHost + 17 : a->acHost;
    seen.push_back({a->iSequence, a->iUniqueId, a->iType, name});
  }
  clnt_freeres(client, reinterpret_cast<xdrproc_t>(xdr_PAlarmResponse), reinterpret_cast<char*>(response));
  return seen;
}

TEST(AgentAlarms, AParameterChangedByAnotherProcessArrivesInSequence) {
  AgentProcess agent(DemoRoot());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Out() << agent.Err();
  CLIENT* client = vtlx_test::Connect("tcp");
  ASSERT_NE(client, nullptr);
  const int first = NextSequence(client);
  ASSERT_GE(first, 0);
  EXPECT_TRUE(Alarms(client, first).empty());

  std::string out;
  ASSERT_EQ(vtlx_test::RunProgram({VTLX_PARAM_WRITER}, &out, DemoRoot()), 0) << "step of the writer that failed";
  int written[2] = {0, 0};
  ASSERT_EQ(sscanf(out.c_str(), "%u %u", reinterpret_cast<unsigned*>(&written[0]),
                   reinterpret_cast<unsigned*>(&written[1])),
            2)
      << out;

  // The agent polls every two seconds; wait for the second change to arrive.
  std::vector<Seen> seen;
  std::vector<Seen> changes;
  for (int i = 0; i < 600 && changes.size() < 2; ++i) {
    if (i > 0) usleep(100 * 1000);
    seen = Alarms(client, first);
    changes.clear();
    for (const Seen& s : seen) {
      if (s.type == kSetAdvancedParams) changes.push_back(s);
    }
  }
  ASSERT_EQ(changes.size(), 2u);
  // Alarms in the order of the writes, numbered on from the host information's number.
  EXPECT_EQ(changes[0].handle, written[0]);
  EXPECT_EQ(changes[1].handle, written[1]);
  EXPECT_LT(changes[0].sequence, changes[1].sequence);
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].sequence, first + static_cast<int>(i));
    EXPECT_EQ(seen[i].host, "demo-host");
    EXPECT_NE(seen[i].type, 0);
  }
  // The host information now hands out the number after the last alarm, and
  // asking from there gives nothing.
  const int next = NextSequence(client);
  EXPECT_EQ(next, seen.back().sequence + 1);
  EXPECT_TRUE(Alarms(client, next).empty());
  clnt_destroy(client);
}

}  // namespace
