// The remote client in front of an agent that misbehaves (HostileAgent.h):
// a call whose reply trickles, comes under other xids or behind a record
// mark that announces more than comes ends by the call's own bound, closes
// its connection, and the entry's next call opens a new one; a reply larger
// than the client takes is refused while it is read; and a host whose
// identity or tree cannot be read so is not connected.
#include "HostApi.h"
#include "AgentClient.h"
#include "HostList.h"
#include "HostileAgent.h"
#include "RemoteSettings.h"
#include "RemoteTestUtil.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using vtlx_test::Conduct;
using vtlx_test::HostileAgent;

// Whether the stand-in saw the client close a connection it misbehaved on,
// waited for while the stand-in notices (a hang guard, not a bound).
bool ClientClosed(const HostileAgent& agent, size_t count) {
  for (int i = 0; i < 600 && agent.ClosedByClient() < count; ++i) usleep(100 * 1000);
  return agent.ClosedByClient() >= count;
}

class HostileAgentCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    gu_RemoteSettings().replyTimeoutSec = 2;
    gu_RemoteSettings().connectTimeoutSec = 5;
  }
  void TearDown() override {
    if (id_ > 0) RpcAgent_Remove(id_);
    gu_RemoteSettings() = RemoteSettings();
  }
  int32_t id_ = 0;
};

// Each misuse holds the call far past the client's reply time-out (the
// trickle alone would take some fifteen minutes, the wrong xids never end,
// and no byte of the marked record ever comes): the call ends with no reply,
// the client itself closes the connection, and the entry's next call goes
// on a new connection the stand-in sees (answered where the stand-in answers
// that call, the first one on a connection after a mark).
TEST_F(HostileAgentCalls, AMisusedCallEndsWithinItsBoundAndTheNextCallConnectsAgain) {
  const struct {
    const char* name;
    Conduct conduct;
    bool firstAnswered;  // GETHOSTINFO answered before the misuse
    int32_t next;        // GETSYSTEMINFO on the new connection
  } cases[] = {
      {"trickle", Conduct::kTrickle, false, 0},
      {"wrong xid", Conduct::kWrongXid, false, -26},
      {"huge mark", Conduct::kHugeMark, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HostileAgent agent(c.conduct, 200);
    ASSERT_TRUE(agent.Registered());
    ASSERT_EQ(0, RpcAgent_Connect("127.0.0.1", &id_));
    EXPECT_EQ(1u, agent.Connections());
    RpcStatusBlock block = {};
    HostInfo info = {};
    if (c.firstAnswered) {
      EXPECT_EQ(0, RpcAgent_GetHostInfo(id_, &block, &info));
      EXPECT_EQ(0x4B1D, info.iUniqueId);
    }
    EXPECT_EQ(-26, RpcAgent_GetHostInfo(id_, &block, &info));
    EXPECT_EQ(-26, RpcAgent_LastFailure(id_));
    ASSERT_NE(nullptr, RpcAgent_Find(id_));
    EXPECT_EQ(nullptr, RpcAgent_Find(id_)->pClient);
    EXPECT_TRUE(ClientClosed(agent, 1));
    GetSystemInfoResponse system = {};
    EXPECT_EQ(c.next, RpcAgent_GetSystemInfo(id_, &block, &system));
    EXPECT_EQ(2u, agent.Connections());
    RpcAgent_Remove(id_);
    id_ = 0;
  }
}

// The comb (about a gigabyte on the wire) is refused once it passes the
// client's size: no tree is kept, the entry names the refusal, and the
// client closed the connection while the stand-in was still sending.
TEST_F(HostileAgentCalls, AnAdapterTreeLargerThanTheClientTakesIsRefused) {
  HostileAgent agent(Conduct::kComb);
  ASSERT_TRUE(agent.Registered());
  ASSERT_EQ(0, RpcAgent_Connect("127.0.0.1", &id_));
  int32_t count = 0;
  EXPECT_EQ(-21, RpcAgent_GetAdapterList(id_, &count, GetAdaptersRequest{1, 1, 1}));
  EXPECT_EQ(0, count);
  EXPECT_EQ(-27, RpcAgent_LastFailure(id_));
  EXPECT_TRUE(ClientClosed(agent, 1));
}

class HostileAgentHosts : public remote_test::RoadsTest {
 protected:
  void SetUp() override {
    RoadsTest::SetUp();
    gu_RemoteSettings().replyTimeoutSec = 2;
    gu_RemoteSettings().connectTimeoutSec = 5;
    gu_RemoteSettings().loadLimitSec = 5;
  }
};

// A host whose identity or tree does not come whole, or is refused, is not
// connected and not listed; the refused tree says so, also when the agent
// was reached ahead of its turn. A tree that never comes is asked within the
// load's bound, fewer times than the load's tries.
TEST_F(HostileAgentHosts, AHostWhoseTreeCannotBeReadIsNotConnected) {
  const struct {
    const char* name;
    Conduct conduct;
    bool ahead;
    GAM_STATUS status;
  } cases[] = {
      {"trickle", Conduct::kTrickle, false, GAM_STATUS_HOST_NOT_FOUND},
      {"wrong xid", Conduct::kWrongXid, false, GAM_STATUS_HOST_NOT_FOUND},
      {"huge mark", Conduct::kHugeMark, false, GAM_STATUS_HOST_NOT_FOUND},
      {"silent tree", Conduct::kSilentTree, false, GAM_STATUS_HOST_NOT_FOUND},
      {"comb", Conduct::kComb, false, GAM_STATUS_REPLY_REFUSED},
      {"comb ahead", Conduct::kComb, true, GAM_STATUS_REPLY_REFUSED},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HostileAgent agent(c.conduct, 200);
    ASSERT_TRUE(agent.Registered());
    const char* addresses[] = {"127.0.0.1"};
    if (c.ahead) {
      ASSERT_EQ(0, GAM_ReachHostsAhead(addresses, 1, 1));
    }
    GAM_CONNECT_RECORD record = remote_test::Remote();
    uint32_t hostId = 0;
    EXPECT_EQ(c.status, GAM_ConnectHost(&record, &hostId));
    if (c.ahead) GAM_DropHostsAhead();
    EXPECT_EQ(0u, g_HostListIface->GetHostCount());
    EXPECT_EQ(0, RpcAgent_Count());
    if (c.conduct == Conduct::kSilentTree) {
      EXPECT_LT(0u, agent.Calls(GETADAPTERS));
      EXPECT_GT(gu_RemoteSettings().loadTries, agent.Calls(GETADAPTERS));
    }
  }
}

}  // namespace
