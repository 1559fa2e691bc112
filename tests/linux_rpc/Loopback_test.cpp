// The dispatch skeleton behind a loopback server on an explicit port (no
// portmapper), called through the generated client stubs over TCP and UDP.
// The handlers here are test-only stand-ins for the agent's.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "WireDispatch.h"
#include "WireTestUtil.h"
#include "vtlxremote.h"

using namespace vtdm::wire;

namespace {

std::atomic<int> g_linkStateCalls{0};
std::atomic<int> g_handlerCalls{0};

}  // namespace

// Test-only handlers with the signatures rpcgen declares for the agent's.
PGetHostInfoResponse* gethostinfo_1_svc(void*, struct svc_req*) {
  static PGetHostInfoResponse slot;
  ++g_handlerCalls;
  slot = static_cast<GetHostInfoResponse*>(calloc(1, sizeof(GetHostInfoResponse)));
  wiretest::SetText(slot->hostInfo.acName, "loopback");
  slot->hostInfo.iUniqueId = 0x48;
  return &slot;
}

PGetLinkStateResponse* getlinkstate_1_svc(GetLinkStateRequest* request, struct svc_req*) {
  static PGetLinkStateResponse slot;
  ++g_linkStateCalls;
  slot = static_cast<GetLinkStateResponse*>(calloc(1, sizeof(GetLinkStateResponse)));
  LinkState** link = &slot->states;
  for (int i = 0; i < request->iHandleCount; ++i) {
    *link = static_cast<LinkState*>(calloc(1, sizeof(LinkState)));
    (*link)->iUniqueId = request->iHandles[i];
    (*link)->iState = 1;
    link = &(*link)->next;
  }
  return &slot;
}

PGetStatsResponse* getnicstatistics_1_svc(GenericRequest*, struct svc_req*) {
  static PGetStatsResponse slot;
  ++g_handlerCalls;
  slot = static_cast<GetStatsResponse*>(calloc(1, sizeof(GetStatsResponse)));
  return &slot;
}

// A procedure only the client knows: even with a handler in its slot the
// dispatcher answers PROC_UNAVAIL.
PStatus* settoe_1_svc(TOERequest*, struct svc_req*) {
  static PStatus slot;
  ++g_handlerCalls;
  slot = static_cast<Status*>(calloc(1, sizeof(Status)));
  return &slot;
}

namespace {

HandlerTable TestHandlers() {
  HandlerTable table;
  table.slot[GETHOSTINFO] = HandlerOf<&gethostinfo_1_svc>;
  table.slot[GETLINKSTATE] = HandlerOf<&getlinkstate_1_svc>;
  table.slot[GETNICSTATISTICS] = HandlerOf<&getnicstatistics_1_svc>;
  table.slot[SETTOE] = HandlerOf<&settoe_1_svc>;
  return table;
}

void TestProgram(struct svc_req* request, SVCXPRT* transport) {
  static const HandlerTable table = TestHandlers();
  DispatchRequest(request, transport, table);
}

int OpenFds() {
  int n = 0;
  for (int i = 0; i < svc_max_pollfd; ++i) n += svc_pollfd[i].fd >= 0;
  return n;
}

// Serves program 252525 on 127.0.0.1 at a port of the system's choosing, on a
// thread of its own; the client reaches it by that port alone.
class LoopbackServer {
 public:
  explicit LoopbackServer(int type) : type_(type) {
    const int fd = socket(AF_INET, type, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(0, bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr));
    if (type == SOCK_STREAM) {
      EXPECT_EQ(0, listen(fd, 8));
    }
    socklen_t len = sizeof addr_;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr_), &len);
    xprt_ = type == SOCK_STREAM ? svctcp_create(fd, 0, 0) : svcudp_create(fd);
    EXPECT_NE(xprt_, nullptr);
    // Protocol 0: no portmapper registration.
    EXPECT_TRUE(svc_register(xprt_, vtlxremote, VTLXREMOTEVERS, TestProgram, 0));
    thread_ = std::thread([this] { Serve(); });
  }

  ~LoopbackServer() {
    // Let the server see the clients' connections close, then stop.
    for (int i = 0; i < 100 && OpenFds() > 1; ++i) usleep(10000);
    stop_ = true;
    thread_.join();
    svc_destroy(xprt_);
  }

  CLIENT* Connect() {
    sockaddr_in addr = addr_;
    int sock = RPC_ANYSOCK;
    CLIENT* c = type_ == SOCK_STREAM
                    ? clnttcp_create(&addr, vtlxremote, VTLXREMOTEVERS, &sock, 0, 0)
                    : clntudp_create(&addr, vtlxremote, VTLXREMOTEVERS, timeval{1, 0}, &sock);
    EXPECT_NE(c, nullptr) << clnt_spcreateerror("loopback");
    return c;
  }

 private:
  void Serve() {
    while (!stop_) {
      const int ready = poll(svc_pollfd, svc_max_pollfd, 20);
      if (ready > 0) svc_getreq_poll(svc_pollfd, ready);
    }
  }

  int type_;
  sockaddr_in addr_{};
  SVCXPRT* xprt_ = nullptr;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

const timeval kTimeout = {10, 0};

clnt_stat Call(CLIENT* c, unsigned long procedure, xdrproc_t in, void* arg, xdrproc_t out, void* res) {
  return clnt_call(c, procedure, in, static_cast<caddr_t>(arg), out, static_cast<caddr_t>(res), kTimeout);
}

// Sends the first 100 units of a GenericRequest (1332 bytes in full).
bool_t TruncatedGenericRequest(XDR* xdrs, void*) {
  int zero = 0;
  for (int i = 0; i < 100; ++i) {
    if (!xdr_int(xdrs, &zero)) return FALSE;
  }
  return TRUE;
}

class Loopback : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    server_ = std::make_unique<LoopbackServer>(GetParam());
    client_ = server_->Connect();
    ASSERT_NE(client_, nullptr);
  }
  void TearDown() override {
    if (client_ != nullptr) clnt_destroy(client_);
    server_.reset();
  }
  std::unique_ptr<LoopbackServer> server_;
  CLIENT* client_ = nullptr;
};

TEST_P(Loopback, NullProcedureAnswersAnEmptyResult) {
  EXPECT_EQ(RPC_SUCCESS, Call(client_, NULLPROC, wiretest::Proc(&xdr_void), nullptr, wiretest::Proc(&xdr_void), nullptr));
}

TEST_P(Loopback, StubsCallHandlersAndResultsAreReleasedByTheirCodec) {
  PGetHostInfoResponse* host = gethostinfo_1(nullptr, client_);
  ASSERT_NE(host, nullptr);
  ASSERT_NE(*host, nullptr);
  EXPECT_STREQ((*host)->hostInfo.acName, "loopback");
  EXPECT_EQ((*host)->hostInfo.iUniqueId, 0x48);
  xdr_free(wiretest::Proc(&xdr_PGetHostInfoResponse), host);
  EXPECT_EQ(*host, nullptr);

  GetLinkStateRequest request{};
  request.iHandleCount = 3;
  request.iHandles[0] = 7;
  request.iHandles[1] = 8;
  request.iHandles[2] = 9;
  PGetLinkStateResponse* states = getlinkstate_1(&request, client_);
  ASSERT_NE(states, nullptr);
  ASSERT_NE(*states, nullptr);
  int expected = 7;
  for (LinkState* s = (*states)->states; s != nullptr; s = s->next) EXPECT_EQ(s->iUniqueId, expected++);
  EXPECT_EQ(expected, 10);
  xdr_free(wiretest::Proc(&xdr_PGetLinkStateResponse), states);
}

TEST_P(Loopback, ProceduresNotServedAnswerProcUnavail) {
  const int before = g_handlerCalls;
  TOERequest toe{};
  EXPECT_EQ(settoe_1(&toe, client_), nullptr);  // 35: only the client knows it
  rpc_err err{};
  clnt_geterr(client_, &err);
  EXPECT_EQ(err.re_status, RPC_PROCUNAVAIL);

  PStatus result = nullptr;
  GenericRequest generic{};
  for (unsigned long procedure : {189ul, 84ul, 1000ul}) {  // above the table, missing from it
    EXPECT_EQ(RPC_PROCUNAVAIL, Call(client_, procedure, wiretest::Proc(&xdr_GenericRequest), &generic,
                                    wiretest::Proc(&xdr_PStatus), &result))
        << procedure;
  }
  RefreshRequest refresh{};  // served by the agent, but this server has no handler for it
  EXPECT_EQ(RPC_PROCUNAVAIL, Call(client_, REFRESH, wiretest::Proc(&xdr_RefreshRequest), &refresh,
                                  wiretest::Proc(&xdr_PStatus), &result));
  EXPECT_EQ(g_handlerCalls, before);
}

// Over UDP the RPC library decodes from its whole receive buffer, not from the
// datagram's length, so truncation shows only on a stream.
class LoopbackStream : public Loopback {};

TEST_P(LoopbackStream, ATruncatedRequestAnswersGarbageArgs) {
  const int before = g_handlerCalls;
  PGetStatsResponse result = nullptr;
  EXPECT_EQ(RPC_CANTDECODEARGS, Call(client_, GETNICSTATISTICS, reinterpret_cast<xdrproc_t>(TruncatedGenericRequest),
                                     nullptr, wiretest::Proc(&xdr_PGetStatsResponse), &result));
  EXPECT_EQ(g_handlerCalls, before);

  // The same procedure with a whole request reaches its handler.
  GenericRequest whole{};
  PGetStatsResponse* stats = getnicstatistics_1(&whole, client_);
  ASSERT_NE(stats, nullptr);
  EXPECT_EQ(g_handlerCalls, before + 1);
  xdr_free(wiretest::Proc(&xdr_PGetStatsResponse), stats);
}

TEST_P(Loopback, AMalformedRequestNeverReachesItsHandler) {
  const int before = g_linkStateCalls;
  GetLinkStateRequest request{};
  request.iHandleCount = 513;
  EXPECT_EQ(getlinkstate_1(&request, client_), nullptr);
  rpc_err err{};
  clnt_geterr(client_, &err);
  EXPECT_EQ(err.re_status, RPC_CANTDECODEARGS);
  EXPECT_EQ(g_linkStateCalls, before);
}

INSTANTIATE_TEST_SUITE_P(Transports, LoopbackStream, ::testing::Values(SOCK_STREAM),
                         [](const ::testing::TestParamInfo<int>&) { return std::string("Tcp"); });

INSTANTIATE_TEST_SUITE_P(Transports, Loopback, ::testing::Values(SOCK_STREAM, SOCK_DGRAM),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return info.param == SOCK_STREAM ? std::string("Tcp") : std::string("Udp");
                         });

}  // namespace
