// An agent that goes away in the middle of a session: the next calls end with
// an error status, not with the program (no SIGPIPE), and the connection's
// reply time-out is the usual one again after a call under the long one.
#include "ApiTestUtil.h"
#include "HostApi.h"
#include "AgentProcess.h"
#include "AgentClient.h"
#include "RemoteDispatch.h"
#include "RemoteSettings.h"
#include "RemoteTestUtil.h"
#include "TestRoot.h"

#include <csignal>
#include <gtest/gtest.h>

namespace {

using remote_test::List;

class AgentGone : public remote_test::RoadsTest {};


int32_t AgentIdOf(uint32_t hostId) {
  GAM_HOST_RECORD* record = nullptr;
  EXPECT_EQ(0, g_HostListIface->FindHost(hostId, &record));
  const YxHost* object = record != nullptr ? gu_RpcHostObject(record->AgentSlot) : nullptr;
  return object != nullptr ? object->AgentIndex() : 0;
}

TEST_F(AgentGone, CallsAfterTheAgentWasKilledReturnAnErrorStatus) {
  // The default disposition: a SIGPIPE that got through would end the test.
  struct sigaction dfl = {}, saved = {};
  dfl.sa_handler = SIG_DFL;
  sigaction(SIGPIPE, &dfl, &saved);
  vtlx_test::AgentProcess agent(vtlx_test::AgentDemoRoot());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  uint32_t hostId = Connect(remote_test::Remote());
  ASSERT_NE(0u, hostId);
  const uint32_t port = remote_test::PortWithParams(hostId);
  ASSERT_NE(0u, port);
  uint32_t n = 0;
  agent.Stop(SIGKILL);
  // The first write after the peer closed is answered with a reset, the
  // ones after it raise SIGPIPE.
  for (int i = 0; i < 3; ++i) {
    n = 0;
    EXPECT_EQ(-26, GAM_GetPortAdvancedParams(port, &n, nullptr)) << i;
    EXPECT_EQ(0u, n);
  }
  GAM_EVENT_DATA* events[1] = {};
  uint32_t remaining = 0;
  EXPECT_EQ(-26, GAM_GetEvents(hostId, 0, events, 0, &remaining));
  EXPECT_EQ(0, GAM_DisconnectHost(&hostId));
  sigaction(SIGPIPE, &saved, nullptr);
}

TEST_F(AgentGone, TheUsualReplyTimeOutHoldsAgainAfterALongCall) {
  gu_RemoteSettings().replyTimeoutSec = 7;
  gu_RemoteSettings().firmwareTimeoutSec = 11;
  vtlx_test::AgentProcess agent(vtlx_test::AgentDemoRoot());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  uint32_t hostId = Connect(remote_test::Remote());
  ASSERT_NE(0u, hostId);
  RpcAgent* entry = RpcAgent_Find(AgentIdOf(hostId));
  ASSERT_NE(nullptr, entry);
  timeval wait = {};
  ASSERT_TRUE(clnt_control(entry->pClient, CLGET_TIMEOUT, reinterpret_cast<char*>(&wait)));
  EXPECT_EQ(7, wait.tv_sec);
  ASSERT_NE(0u, remote_test::PortWithParams(hostId));
  ASSERT_TRUE(clnt_control(entry->pClient, CLGET_TIMEOUT, reinterpret_cast<char*>(&wait)));
  EXPECT_EQ(7, wait.tv_sec);
  GAM_DisconnectHost(&hostId);
}

}  // namespace
