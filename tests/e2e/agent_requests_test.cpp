// Requests to the running agent through the generated client stubs: host and
// system information, refresh, the null procedure, procedures it does not
// serve, the properties procedures, and a UDP request cut short.
#include <arpa/inet.h>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>
#include <netinet/in.h>
#include <rpc/rpc.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "AgentProcess.h"
#include "SimHost.h"
#include "TestRoot.h"
#include "VtDMAPI.h"  // the C API before the wire protocol
#include "HostilePeers.h"
#include "WireProcedures.h"
#include "vtlxremote.h"

namespace {

using vtlx_test::AgentProcess;
using vtlx_test::Connect;
using vtlx_test::DemoRoot;

const char kPassword[] = "secret-1";

class AgentRequests : public ::testing::Test {
 protected:
  void SetUp() override {
    vtlx_test::AgentOptions options;
    options.properties = std::string(vtlx_test::kDefaultProperties) + "host.security.password=" + kPassword + "\n";
    agent_ = std::make_unique<AgentProcess>(DemoRoot(), options);
    ASSERT_TRUE(agent_->WaitRegistered()) << agent_->Out() << agent_->Err();
    tcp_ = Connect("tcp");
    ASSERT_NE(tcp_, nullptr);
  }
  void TearDown() override {
    if (tcp_ != nullptr) clnt_destroy(tcp_);
  }
  std::string Properties() const { return vtdm_test::ReadText(DemoRoot() + "/etc/vtlxagent.properties"); }

  std::unique_ptr<AgentProcess> agent_;
  CLIENT* tcp_ = nullptr;
};

template <class P>
void Free(CLIENT* client, xdrproc_t codec, P* result) {
  clnt_freeres(client, codec, reinterpret_cast<char*>(result));
}
#define XDR_PROC(codec) reinterpret_cast<xdrproc_t>(reinterpret_cast<void (*)()>(codec))

TEST_F(AgentRequests, HostInformationOfTheDemoHost) {
  // The library's own answer on the same root, in this process.
  vtdm_test::ScopedRoot root(DemoRoot());
  ASSERT_EQ(VtDM_Initialize(1, 1), VtDM_eOk);
  VtDM_HostInfo library;
  memset(&library, 0, sizeof library);
  ASSERT_EQ(VtDM_GetHostInfo(&library), VtDM_eOk);
  VtDM_UnInitialize();

  int reserved[2];
  for (int call = 0; call < 2; ++call) {
    PGetHostInfoResponse* response = gethostinfo_1(nullptr, tcp_);
    ASSERT_NE(response, nullptr) << clnt_sperror(tcp_, "GETHOSTINFO");
    ASSERT_NE(*response, nullptr);
    const GetHostInfoResponse& r = **response;
    EXPECT_EQ(r.status.iStatus, 0);
    EXPECT_STREQ(r.hostInfo.acName, "demo-host");
    EXPECT_STREQ(r.hostInfo.acType, "Linux - Red Hat Enterprise Linux Server release 7.6 x86_64");
    EXPECT_STREQ(r.hostInfo.acVersion, "3.10.0-957.el7.x86_64");
    EXPECT_STREQ(r.hostInfo.acAgentVer, "2.0.1000.188");
    EXPECT_STREQ(r.hostInfo.acReserved, "");
    EXPECT_STREQ(r.hostInfo.acSystemGUID, library.SystemGUID);
    EXPECT_EQ(static_cast<unsigned>(r.hostInfo.iUniqueId), library.Handle);
    EXPECT_NE(r.hostInfo.iUniqueId, 0);
    EXPECT_EQ(r.hostInfo.iPlatform, VtDM_kX64);
    EXPECT_EQ(r.hostInfo.iType, VtDM_kLinux);
    EXPECT_EQ(r.bNIC + r.bFCoE + r.bISCSI, 0);
    EXPECT_EQ(r.hostInfo.iReserved1, 0);
    reserved[call] = r.hostInfo.iReserved;
    Free(tcp_, XDR_PROC(xdr_PGetHostInfoResponse), response);
  }
  // No alarm came between the two calls: the same next sequence number.
  EXPECT_EQ(reserved[0], reserved[1]);
}

// The host's name and release are read once per refresh: a change is seen
// after the next refresh, not before.
TEST(AgentHostInfo, NameAndReleaseAreReadAgainAtARefresh) {
  const std::string root = vtdm_test::BuildHost("demo");
  vtlx_test::AgentOptions options;
  options.properties = std::string(vtlx_test::kDefaultProperties) + "host.security.password=" + kPassword + "\n";
  AgentProcess agent(root, options);
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Out() << agent.Err();
  CLIENT* tcp = Connect("tcp");
  ASSERT_NE(tcp, nullptr);
  struct Seen {
    std::string name, type;
    int handle;
  };
  auto ask = [&] {
    Seen seen{"", "", 0};
    PGetHostInfoResponse* response = gethostinfo_1(nullptr, tcp);
    EXPECT_NE(response, nullptr) << clnt_sperror(tcp, "GETHOSTINFO");
    if (response == nullptr || *response == nullptr) return seen;
    seen = {(*response)->hostInfo.acName, (*response)->hostInfo.acType, (*response)->hostInfo.iUniqueId};
    Free(tcp, XDR_PROC(xdr_PGetHostInfoResponse), response);
    return seen;
  };
  const Seen before = ask();
  EXPECT_EQ("demo-host", before.name);
  EXPECT_EQ("Linux - Red Hat Enterprise Linux Server release 7.6 x86_64", before.type);

  vtdm_test::WriteText(root + "/proc/sys/kernel/hostname", "renamed-host\n");
  vtdm_test::WriteText(root + "/etc/redhat-release", "Red Hat Enterprise Linux release 8.2\n");
  const Seen kept = ask();
  EXPECT_EQ("demo-host", kept.name) << "kept until the next refresh";
  EXPECT_EQ(before.type, kept.type);

  RefreshRequest request = {};
  request.iUniqueId = before.handle;
  PStatus* refreshed = refresh_1(&request, tcp);
  ASSERT_NE(refreshed, nullptr) << clnt_sperror(tcp, "REFRESH");
  EXPECT_EQ((*refreshed)->iStatus, 0);
  Free(tcp, XDR_PROC(xdr_PStatus), refreshed);
  const Seen after = ask();
  EXPECT_EQ("renamed-host", after.name);
  EXPECT_EQ("Linux - Red Hat Enterprise Linux release 8.2 x86_64", after.type);
  clnt_destroy(tcp);
}

TEST_F(AgentRequests, SystemInformationOfTheDemoHost) {
  PGetSystemInfoResponse* response = getsysteminfo_1(nullptr, tcp_);
  ASSERT_NE(response, nullptr) << clnt_sperror(tcp_, "GETSYSTEMINFO");
  const GetSystemInfoResponse& r = **response;
  EXPECT_EQ(r.status.iStatus, 0);
  EXPECT_EQ(r.IsAdmin, 1);
  EXPECT_EQ(r.OperatingSystem, VtDM_kLinux);
  EXPECT_EQ(r.Architecture, VtDM_kX64);
  // Red Hat 7.6.
  EXPECT_EQ(r.Linux.ProductType, 2);
  EXPECT_EQ(r.Linux.MajorVersion, 7);
  EXPECT_EQ(r.Linux.MinorVersion, 6);
  EXPECT_EQ(r.Win.MajorVersion, 0);
  Free(tcp_, XDR_PROC(xdr_PGetSystemInfoResponse), response);
}

TEST_F(AgentRequests, RefreshOfAnUnknownHandleAnswersMinusOne) {
  PGetHostInfoResponse* host = gethostinfo_1(nullptr, tcp_);
  ASSERT_NE(host, nullptr);
  const int hostHandle = (*host)->hostInfo.iUniqueId;
  Free(tcp_, XDR_PROC(xdr_PGetHostInfoResponse), host);

  struct Case {
    int handle;
    int status;
  } cases[] = {{0x7ffffff0, -1}, {hostHandle, 0}};
  for (const Case& c : cases) {
    RefreshRequest request = {};
    request.iUniqueId = c.handle;
    request.iRefreshType = 0;
    PStatus* response = refresh_1(&request, tcp_);
    ASSERT_NE(response, nullptr) << clnt_sperror(tcp_, "REFRESH");
    EXPECT_EQ((*response)->iStatus, c.status) << c.handle;
    Free(tcp_, XDR_PROC(xdr_PStatus), response);
  }
}

TEST_F(AgentRequests, NullProcedureOnBothTransportsAndUnservedNumbers) {
  CLIENT* udp = Connect("udp");
  ASSERT_NE(udp, nullptr);
  struct timeval timeout = {60, 0};
  for (CLIENT* client : {tcp_, udp}) {
    EXPECT_EQ(clnt_call(client, NULLPROC, XDR_PROC(xdr_void), nullptr, XDR_PROC(xdr_void), nullptr, timeout),
              RPC_SUCCESS);
    // 35 is no procedure, 184 one only the client knows, 189 above the table.
    for (unsigned long number : {35ul, 184ul, 189ul}) {
      EXPECT_EQ(clnt_call(client, number, XDR_PROC(xdr_void), nullptr, XDR_PROC(xdr_void), nullptr, timeout),
                RPC_PROCUNAVAIL)
          << number;
    }
  }
  clnt_destroy(udp);
}

// The storage procedures (iSCSI and FCoE devices, sessions, targets, LUNs,
// portals, their configuration, discovery and login, virtual ports): each is
// answered by the running agent, even for a zero-filled request, and none
// with PROC_UNAVAIL. A zero-filled change carries no password: refused, its
// answer held for its peer's pause. Each request goes on a connection of its
// own and all are sent before any answer is read, so that no answer waits
// behind another's pause.
TEST_F(AgentRequests, EveryStorageProcedureIsAnswered) {
  const unsigned long storage[] = {13, 14, 15, 16, 18, 19, 20, 22, 23, 26, 27, 28, 29, 30, 31, 32,
                                   33, 34, 36, 38, 39, 40, 41, 42, 52, 53, 55, 56, 57, 70, 72, 75,
                                   77, 78, 79, 85, 86, 89, 91};
  std::vector<unsigned char> argument(vtdm::wire::MaxArgumentSize() + 16, 0);
  std::vector<int> connections;
  for (unsigned long number : storage) {
    const vtdm::wire::Procedure* p = vtdm::wire::FindProcedure(number);
    ASSERT_NE(nullptr, p) << number;
    std::fill(argument.begin(), argument.end(), 0);
    const int fd = vtlx_test::ConnectTcp(vtlx_test::RegisteredPort(IPPROTO_TCP));
    ASSERT_GE(fd, 0) << number;
    connections.push_back(fd);
    ASSERT_TRUE(vtlx_test::SendAll(fd, vtlx_test::CallRecord(static_cast<uint32_t>(number), number, p->argCodec,
                                                             argument.data())))
        << number;
  }
  for (size_t i = 0; i < connections.size(); ++i) {
    std::string raw, body;
    EXPECT_TRUE(vtlx_test::ReadRecord(connections[i], &raw, &body, 60)) << storage[i];
    const auto word = [&](size_t at) {
      uint32_t w = 0;
      if (body.size() >= at + 4) memcpy(&w, body.data() + at, 4);
      return ntohl(w);
    };
    EXPECT_EQ(word(0), storage[i]);
    EXPECT_EQ(word(8), 0u) << storage[i] << " accepted";
    EXPECT_EQ(word(20), 0u) << storage[i] << " " << vtdm::wire::FindProcedure(storage[i])->name << " answered";
    close(connections[i]);
  }
}

TEST_F(AgentRequests, PropertiesReachOnlyTheDocumentedKeysAndASetNeedsThePassword) {
  RPCString request = {};
  strcpy(request.Name, "host.security.password");
  PRPCString* value = getstringfrompropertiesfile_1(&request, tcp_);
  ASSERT_NE(value, nullptr);
  EXPECT_EQ((*value)->status.iStatus, -1);
  EXPECT_STREQ((*value)->Name, "");
  Free(tcp_, XDR_PROC(xdr_PRPCString), value);

  strcpy(request.Name, "host.vtlxagent.polling.interval");
  value = getstringfrompropertiesfile_1(&request, tcp_);
  ASSERT_NE(value, nullptr);
  EXPECT_EQ((*value)->status.iStatus, 0);
  EXPECT_STREQ((*value)->Name, "1");
  Free(tcp_, XDR_PROC(xdr_PRPCString), value);

  struct Case {
    const char* line;
    const char* password;
    int status;
  } cases[] = {
      {"host.vtlxagent.log.level=300", "wrong", -3},
      {"host.security.password=mine", kPassword, -1},
      {"host.vtlxagent.log.level=300", kPassword, 0},
  };
  for (const Case& c : cases) {
    memset(&request, 0, sizeof request);
    strcpy(request.Name, c.line);
    strcpy(request.acReserved, c.password);
    PStatus* status = setstringintopropertiesfile_1(&request, tcp_);
    ASSERT_NE(status, nullptr);
    EXPECT_EQ((*status)->iStatus, c.status) << c.line << " " << c.password;
    Free(tcp_, XDR_PROC(xdr_PStatus), status);
  }
  EXPECT_EQ(Properties(), "host.vtlxagent.log.level=300\nhost.vtlxagent.polling.interval=1\nhost.security.password=" +
                              std::string(kPassword) + "\n");
}

// One call over UDP, sent as the given number of bytes of its message; the
// reply's accept status, and the status record of a successful reply.
accept_stat SendCut(unsigned short port, const RPCString& request, size_t keep, int* status) {
  static char message[16384];
  XDR x;
  xdrmem_create(&x, message, sizeof message, XDR_ENCODE);
  struct rpc_msg call = {};
  call.rm_xid = static_cast<u_int32_t>(getpid() + keep);
  call.rm_direction = CALL;
  call.rm_call.cb_rpcvers = RPC_MSG_VERSION;
  call.rm_call.cb_prog = 252525;
  call.rm_call.cb_vers = 1;
  call.rm_call.cb_proc = SETSTRINGINTOPROPERTIESFILE;
  call.rm_call.cb_cred = _null_auth;
  call.rm_call.cb_verf = _null_auth;
  RPCString copy = request;
  EXPECT_TRUE(xdr_callmsg(&x, &call) && xdr_RPCString(&x, &copy));
  const size_t length = xdr_getpos(&x);
  xdr_destroy(&x);

  int fd = socket(AF_INET, SOCK_DGRAM, 0);
  struct timeval timeout = {60, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  struct sockaddr_in to = {};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  sendto(fd, message, keep < length ? keep : length, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  static char reply[16384];
  const ssize_t got = recv(fd, reply, sizeof reply, 0);
  close(fd);
  EXPECT_GT(got, 0);
  if (got <= 0) return SYSTEM_ERR;

  xdrmem_create(&x, reply, static_cast<u_int>(got), XDR_DECODE);
  Status* result = nullptr;
  struct rpc_msg answer = {};
  answer.acpted_rply.ar_results.where = reinterpret_cast<caddr_t>(&result);
  answer.acpted_rply.ar_results.proc = XDR_PROC(xdr_PStatus);
  EXPECT_TRUE(xdr_replymsg(&x, &answer));
  xdr_destroy(&x);
  EXPECT_EQ(answer.rm_reply.rp_stat, MSG_ACCEPTED);
  const accept_stat accepted = answer.acpted_rply.ar_stat;
  if (result != nullptr) *status = result->iStatus;
  xdr_free(XDR_PROC(xdr_PStatus), reinterpret_cast<char*>(&result));
  return accepted;
}

TEST_F(AgentRequests, AUdpRequestCutShortNeverReadsWhatTheLastOneLeft) {
  const unsigned short port = vtlx_test::RegisteredPort(IPPROTO_UDP);
  ASSERT_NE(port, 0);
  RPCString full = {};
  strcpy(full.Name, "host.vtlxagent.log.level=300");
  strcpy(full.acReserved, kPassword);
  int status = 99;
  ASSERT_EQ(SendCut(port, full, SIZE_MAX, &status), SUCCESS);
  EXPECT_EQ(status, 0);

  // The same request for another level, cut inside its password field: the
  // earlier datagram's password still lies in the agent's receive buffer.
  RPCString cut = {};
  strcpy(cut.Name, "host.vtlxagent.log.level=400");
  const size_t header = 40;  // xid, direction, version, program, version, procedure, two empty auths
  const size_t keep = header + 256 * 4 + 16;
  status = 99;
  EXPECT_EQ(SendCut(port, cut, keep, &status), GARBAGE_ARGS);
  EXPECT_EQ(status, 99);
  EXPECT_NE(Properties().find("host.vtlxagent.log.level=300\n"), std::string::npos) << Properties();
  EXPECT_EQ(Properties().find("=400"), std::string::npos) << Properties();
}

}  // namespace
