// The adapter tree and the parameter procedures through the agent's dispatch
// skeleton on a loopback TCP transport (no portmapper), called with the
// generated client stubs: what a remote client receives equals, record by
// record, what the library gives in process.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "ApiTestUtil.h"
#include "TreeExpect.h"

#include "RequestFrame.h"
#include "WireDispatch.h"

namespace {

using namespace vtdm::wire;

void Program(struct svc_req* request, SVCXPRT* transport) {
  static const HandlerTable table = [] {
    HandlerTable t;
    t.slot[GETADAPTERS] = HandlerOf<&getadapters_1_svc>;
    t.slot[SETFUNCTIONADVANCEDPARAMS] = HandlerOf<&setfunctionadvancedparams_1_svc>;
    t.slot[GETADVANCEDPARAMETERS] = HandlerOf<&getadvancedparameters_1_svc>;
    return t;
  }();
  DispatchRequest(request, transport, table);
}

// Program 252525 on 127.0.0.1, a port of the system's choosing, served by a
// thread of its own until the scope ends.
class TcpAgent {
 public:
  TcpAgent() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    addr_.sin_family = AF_INET;
    addr_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr_;
    EXPECT_EQ(0, bind(fd, reinterpret_cast<sockaddr*>(&addr_), len));
    EXPECT_EQ(0, listen(fd, 4));
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr_), &len);
    xprt_ = svctcp_create(fd, 0, 0);
    EXPECT_TRUE(svc_register(xprt_, vtlxremote, VTLXREMOTEVERS, Program, 0));  // 0: no portmapper
    thread_ = std::thread([this] {
      while (!stop_) {
        const int ready = poll(svc_pollfd, svc_max_pollfd, 20);
        if (ready > 0) svc_getreq_poll(svc_pollfd, ready);
      }
    });
  }
  ~TcpAgent() {
    stop_ = true;
    thread_.join();
    // No svc_unregister: the RPC library's svc_unregister also removes the
    // program from the machine's portmapper, where a running agent (another
    // test's) has it registered. The callout stays; the next fixture
    // registers the same service routine again, which the library accepts.
    svc_destroy(xprt_);
  }
  CLIENT* Connect() {
    int sock = RPC_ANYSOCK;
    CLIENT* c = clnttcp_create(&addr_, vtlxremote, VTLXREMOTEVERS, &sock, 0, 0);
    if (c != nullptr) {
      timeval wait = {60, 0};
      clnt_control(c, CLSET_TIMEOUT, reinterpret_cast<char*>(&wait));
    }
    return c;
  }

 private:
  sockaddr_in addr_{};
  SVCXPRT* xprt_ = nullptr;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

class Transport : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { vtlx_test::StartRequestFrame(); }
  void SetUp() override {
    ASSERT_EQ(VtDM_eOk, api.status);
    client = agent.Connect();
    ASSERT_NE(nullptr, client);
  }
  void TearDown() override {
    if (client != nullptr) clnt_destroy(client);
  }
  vtdm_test::ApiOnHost api;
  TcpAgent agent;
  CLIENT* client = nullptr;
};

TEST_F(Transport, TheAdapterTreeArrivesAsTheLibraryGivesItInProcess) {
  GetAdaptersRequest request{1, 1, 1};
  PGetAdaptersResponse* result = getadapters_1(&request, client);
  ASSERT_NE(nullptr, result) << clnt_sperror(client, "GETADAPTERS");
  ASSERT_NE(nullptr, *result);
  vtlx_test::ExpectAdapterTree(**result, true);
  xdr_free(reinterpret_cast<xdrproc_t>(xdr_PGetAdaptersResponse), result);

  // A second call is served at once from a fresh walk.
  request.bNIC = 0;
  result = getadapters_1(&request, client);
  ASSERT_NE(nullptr, result);
  ASSERT_NE(nullptr, *result);
  vtlx_test::ExpectAdapterTree(**result, false);
  xdr_free(reinterpret_cast<xdrproc_t>(xdr_PGetAdaptersResponse), result);
}

TEST_F(Transport, AParameterChangeWithoutThePasswordIsRefusedWithMinusThree) {
  const std::vector<VtDM_UINT32> functions = vtlx_test::Kids(VtDM_GetFunctionHandles,
      vtlx_test::Kids(VtDM_GetPhyPortHandles, vtlx_test::Kids(VtDM_GetAdapterHandles, 0)[1])[0]);
  const VtDM_UINT32 nic = vtlx_test::Kids(VtDM_GetNdisHandles, functions[0])[0];
  FunctionParameter param;
  memset(&param, 0, sizeof param);
  strncpy(param.acName, "JumboPacket", sizeof param.acName - 1);
  param.iCurrentValue = 9000;
  SetParametersRequest request;
  memset(&request, 0, sizeof request);
  request.iUniqueId = static_cast<int>(nic);
  request.iParamCount = 1;
  request.params = &param;
  strncpy(request.security.acPassword, "no such password", sizeof request.security.acPassword);
  PStatus* result = setfunctionadvancedparams_1(&request, client);
  ASSERT_NE(nullptr, result);
  ASSERT_NE(nullptr, *result);
  EXPECT_EQ(-3, (*result)->iStatus);
  xdr_free(reinterpret_cast<xdrproc_t>(xdr_PStatus), result);

  GenericRequest get;
  memset(&get, 0, sizeof get);
  get.hash = static_cast<int>(nic);
  PGetAdvancedParametersResponse* params = getadvancedparameters_1(&get, client);
  ASSERT_NE(nullptr, params);
  ASSERT_NE(nullptr, *params);
  EXPECT_EQ(0, (*params)->status.iStatus);
  vtlx_test::ExpectParams((*params)->params, nic, "after the refused change");
  xdr_free(reinterpret_cast<xdrproc_t>(xdr_PGetAdvancedParametersResponse), params);
}

}  // namespace
