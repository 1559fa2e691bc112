// Refused passwords and the identity-service request against the running
// agent: GETSERVICEENDPOINT needs the configuration password and sends
// nothing without it; a peer that loops it at an identity service that never
// answers leaves other clients answered; every refused password, whatever the
// procedure, is one log line with the peer's address and holds that peer's
// answer for its pause while others are served; over UDP the pause drops only
// the refused procedure's requests of the address. Client time-outs here are
// hang guards only.
#include <arpa/inet.h>
#include <crypt.h>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <rpc/rpc.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "AgentProcess.h"
#include "HostilePeers.h"
#include "HttpStandIn.h"
#include "vtlxremote.h"

// The file's helpers in a namespace of their own: the test files of this
// program are compiled in batches, where another file's helper of the same
// name would otherwise meet them.
namespace {
namespace password_checks {

using vtlx_test::AgentOptions;
using vtlx_test::AgentProcess;
using vtlx_test::DemoRoot;

#define PWCHECK_XDR(codec) reinterpret_cast<xdrproc_t>(reinterpret_cast<void (*)()>(codec))

const char kCheckedPassword[] = "config-pw-31";
// The hang guard of every answer waited for: a client's usual time-out.
const int kAnswerGuardSec = 25;

std::string PwCheckHash(const char* clear) {
  crypt_data data;
  memset(&data, 0, sizeof data);
  const char* hash = crypt_r(clear, "$6$pwchecks$", &data);
  return hash != nullptr ? hash : "";
}

// An agent on the demo host with the configuration password.
AgentOptions WithCheckedPassword() {
  AgentOptions options;
  options.properties =
      std::string(vtlx_test::kDefaultProperties) + "host.security.password=" + PwCheckHash(kCheckedPassword) + "\n";
  return options;
}

unsigned short AgentTcpPort() { return vtlx_test::RegisteredPort(IPPROTO_TCP); }

// A TCP connection to the agent from a loopback address of its own (the
// agent listens on every address), so that it is another peer.
int ConnectFromAddress(const char* source) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  struct sockaddr_in from = {};
  from.sin_family = AF_INET;
  inet_pton(AF_INET, source, &from.sin_addr);
  struct sockaddr_in to = {};
  to.sin_family = AF_INET;
  to.sin_port = htons(AgentTcpPort());
  inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
  if (bind(fd, reinterpret_cast<struct sockaddr*>(&from), sizeof from) == 0 &&
      connect(fd, reinterpret_cast<struct sockaddr*>(&to), sizeof to) == 0)
    return fd;
  close(fd);
  return -1;
}

// The word at a byte offset of a reply body.
uint32_t PwCheckWord(const std::string& body, size_t at) {
  uint32_t word = 0;
  if (body.size() >= at + 4) memcpy(&word, body.data() + at, 4);
  return ntohl(word);
}

// A reply that was accepted and carries its record (the header's six words,
// then the record's presence flag).
bool AnsweredWithRecord(const std::string& body) { return PwCheckWord(body, 20) == 0 && PwCheckWord(body, 24) == 1; }

// The iStatus of an answered PStatus reply, and of a PEndpointResponse reply
// (whose record opens with iControl).
int StatusReply(const std::string& body) { return static_cast<int>(PwCheckWord(body, 28)); }
int EndpointStatusReply(const std::string& body) { return static_cast<int>(PwCheckWord(body, 32)); }

bool BytesWaiting(int fd) {
  struct pollfd p = {fd, POLLIN, 0};
  return poll(&p, 1, 0) == 1;
}

size_t LinesWith(const std::string& text, const std::string& what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

// Waits (bounded) until the agent's log holds the text count times.
bool LoggedTimes(AgentProcess& agent, const std::string& what, size_t count) {
  for (int i = 0; i < 3000 && LinesWith(agent.Out(), what) < count; ++i) usleep(20 * 1000);
  return LinesWith(agent.Out(), what) >= count;
}

// One GETHOSTINFO on its own connection from the source address; whether it
// was answered with its record.
bool HostInfoAnsweredFrom(const char* source) {
  const int fd = ConnectFromAddress(source);
  if (fd < 0) return false;
  std::string raw, body;
  const bool answered = vtlx_test::SendAll(fd, vtlx_test::CallRecord(0x4801, GETHOSTINFO)) &&
                        vtlx_test::ReadRecord(fd, &raw, &body, kAnswerGuardSec) && AnsweredWithRecord(body);
  close(fd);
  return answered;
}

EndpointServiceRequest EndpointRequest(const std::string& url, const char* configPassword) {
  EndpointServiceRequest request = {};
  strncpy(request.serviceData.OS_AUTH_URL, url.c_str(), sizeof request.serviceData.OS_AUTH_URL - 1);
  strcpy(request.serviceData.OS_TENANT_NAME, "tenant-4");
  strcpy(request.serviceData.OS_USERNAME, "cloud-user");
  // Any text that decrypts: the check of the configuration password comes first.
  strcpy(request.serviceData.OS_PASSWORD, "0011223344556677");
  strcpy(request.acReserved, configPassword);
  return request;
}

std::string EndpointCall(uint32_t xid, const std::string& url, const char* configPassword) {
  EndpointServiceRequest request = EndpointRequest(url, configPassword);
  return vtlx_test::CallRecord(xid, GETSERVICEENDPOINT, PWCHECK_XDR(xdr_EndpointServiceRequest), &request);
}

// A firmware upgrade of one small piece.
std::string FwUpgCall(uint32_t xid, const char* password) {
  static FlashData piece = {};
  piece.iType = 1;
  piece.iSize = 16;
  memset(piece.data, 'p', 16);
  FWUpgRequest request = {};
  request.iHash = 0x1234;
  request.FlashData = &piece;
  strcpy(request.szFWType, "BOOTCODE");
  strcpy(request.security.acPassword, password);
  return vtlx_test::CallRecord(xid, FWUPG, PWCHECK_XDR(xdr_FWUpgRequest), &request);
}

// A changing request small enough for a datagram, with the password given.
GenericRequest ChangingRequest(const char* password) {
  GenericRequest request = {};
  request.hash = 0x2345;
  strcpy(request.security.acPassword, password);
  return request;
}

// The whole reply records of a connection as they come, in order.
class ReplyReader {
 public:
  explicit ReplyReader(int fd) : fd_(fd) {}
  // The next reply's body; false when none comes within the guard.
  bool Next(std::string* body) {
    size_t whole = 0;
    while ((whole = vtlx_test::WholeRecordLength(pending_)) == 0) {
      struct pollfd p = {fd_, POLLIN, 0};
      if (poll(&p, 1, kAnswerGuardSec * 1000) != 1) return false;
      char buffer[65536];
      const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) return false;
      pending_.append(buffer, static_cast<size_t>(n));
    }
    std::string raw = pending_.substr(0, whole), ignored;
    pending_.erase(0, whole);
    body->clear();
    for (size_t at = 0; at < raw.size();) {
      const unsigned char* m = reinterpret_cast<const unsigned char*>(raw.data() + at);
      const size_t length = (uint32_t(m[0]) << 24 | uint32_t(m[1]) << 16 | uint32_t(m[2]) << 8 | m[3]) & 0x7fffffffu;
      body->append(raw, at + 4, length);
      at += 4 + length;
    }
    return true;
  }

 private:
  int fd_;
  std::string pending_;
};

TEST(PasswordChecks, AnEndpointRequestWithoutThePasswordIsRefusedAndSendsNothing) {
  vtdm_test::SilentStandIn identity;
  AgentProcess agent(DemoRoot(), WithCheckedPassword());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  const int fd = vtlx_test::ConnectTcp(AgentTcpPort());
  ASSERT_GE(fd, 0);
  ReplyReader replies(fd);
  uint32_t xid = 0x7300;
  for (const char* presented : {"", "config-pw-32"}) {
    ASSERT_TRUE(vtlx_test::SendAll(fd, EndpointCall(++xid, identity.Url(), presented)));
    std::string body;
    ASSERT_TRUE(replies.Next(&body)) << presented;
    EXPECT_EQ(PwCheckWord(body, 0), xid);
    ASSERT_TRUE(AnsweredWithRecord(body)) << presented;
    EXPECT_EQ(EndpointStatusReply(body), -3) << presented;
  }
  close(fd);
  EXPECT_EQ(identity.connections(), 0) << "the agent connected to the URL it was given";
  EXPECT_EQ(LinesWith(agent.Out(), "Credentials refused: GETSERVICEENDPOINT from 127.0.0.1"), 2u) << agent.Out();
  // Nothing of a refused request reaches the log.
  EXPECT_EQ(agent.Out().find("cloud-user"), std::string::npos) << agent.Out();
  EXPECT_EQ(agent.Out().find(identity.Url()), std::string::npos) << agent.Out();
}

// The peer holds the password and keeps a request queued at all times; each
// is answered as a failed network operation, and a client of another address
// is answered meanwhile, each time, while the peer's requests still wait.
TEST(PasswordChecks, APeerLoopingAtASilentIdentityServiceHoldsNoOtherClient) {
  vtdm_test::SilentStandIn identity;
  AgentProcess agent(DemoRoot(), WithCheckedPassword());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  const int looper = vtlx_test::ConnectTcp(AgentTcpPort());
  ASSERT_GE(looper, 0);
  const uint32_t kQueued = 12;
  std::string calls;
  for (uint32_t i = 1; i <= kQueued; ++i) calls += EndpointCall(0x7400 + i, identity.Url(), kCheckedPassword);
  ASSERT_TRUE(vtlx_test::SendAll(looper, calls));
  ASSERT_TRUE(LoggedTimes(agent, "CoreGetEndpointData: url:", 1)) << agent.Out();
  const std::string done = "GetServiceEndpoint: CoreGetEndpointData failed. KSERR_URL_FAILED!";
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(HostInfoAnsweredFrom("127.0.0.2")) << i;
  EXPECT_LT(LinesWith(agent.Out(), done), kQueued) << "the looper's requests were all done first\n" << agent.Out();
  ReplyReader replies(looper);
  for (uint32_t i = 1; i <= kQueued; ++i) {
    std::string body;
    ASSERT_TRUE(replies.Next(&body)) << i;
    EXPECT_EQ(PwCheckWord(body, 0), 0x7400 + i);
    ASSERT_TRUE(AnsweredWithRecord(body)) << i;
    EXPECT_EQ(EndpointStatusReply(body), -45) << i;
  }
  close(looper);
  EXPECT_EQ(identity.connections(), static_cast<int>(kQueued));
}

// Ten wrong passwords through FWUPG from one address, each on a connection
// of its own: each is one log line with the address and the procedure; the
// eleventh answer is held for its pause while a client of another address is
// answered, and then comes, refused like the others.
TEST(PasswordChecks, TenWrongUpgradePasswordsAreLoggedAndTheEleventhTakesItsPause) {
  AgentProcess agent(DemoRoot(), WithCheckedPassword());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  const std::string refused = "Credentials refused: FWUPG from 127.0.0.1";
  std::vector<int> guesses;
  for (uint32_t i = 1; i <= 11; ++i) {
    const int fd = vtlx_test::ConnectTcp(AgentTcpPort());
    ASSERT_GE(fd, 0) << i;
    guesses.push_back(fd);
    const std::string guess = "guess-" + std::to_string(100 + i);
    ASSERT_TRUE(vtlx_test::SendAll(fd, FwUpgCall(0x8100 + i, guess.c_str()))) << i;
    ASSERT_TRUE(LoggedTimes(agent, refused, i)) << i << "\n" << agent.Out();
  }
  EXPECT_TRUE(HostInfoAnsweredFrom("127.0.0.2"));
  EXPECT_FALSE(BytesWaiting(guesses.back())) << "the eleventh answer came before the other client's";
  for (size_t i = 0; i < guesses.size(); ++i) {
    std::string raw, body;
    ASSERT_TRUE(vtlx_test::ReadRecord(guesses[i], &raw, &body, kAnswerGuardSec)) << i;
    EXPECT_EQ(PwCheckWord(body, 0), 0x8101 + i);
    ASSERT_TRUE(AnsweredWithRecord(body)) << i;
    EXPECT_EQ(StatusReply(body), -3) << i;
    close(guesses[i]);
  }
  const std::string out = agent.Out();
  EXPECT_EQ(LinesWith(out, refused), 11u) << out;
  EXPECT_EQ(LinesWith(out, "Credentials refused: "), 11u) << out;
  EXPECT_EQ(out.find("guess-1"), std::string::npos) << "a presented password reached the log\n" << out;
}

// Over UDP the refused answer leaves at once; within the address's pause its
// null procedure and its reads are served, and its requests of every
// procedure that checks credentials are dropped, the one refused and others.
TEST(PasswordChecks, OverUdpEveryCredentialCheckIsPaused) {
  AgentProcess agent(DemoRoot(), WithCheckedPassword());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  // Two refusals over TCP first: the address's third refusal, whatever its
  // procedure, earns four seconds, room for the calls below.
  std::vector<int> earlier;
  for (uint32_t i = 1; i <= 2; ++i) {
    earlier.push_back(vtlx_test::ConnectTcp(AgentTcpPort()));
    ASSERT_GE(earlier.back(), 0);
    ASSERT_TRUE(vtlx_test::SendAll(earlier.back(), FwUpgCall(0x8200 + i, "guess")));
    ASSERT_TRUE(LoggedTimes(agent, "Credentials refused: FWUPG from 127.0.0.1", i)) << agent.Out();
  }
  // The second one's answer comes when its pause ends (the pause covers the
  // address's UDP requests too).
  std::string raw, body;
  ASSERT_TRUE(vtlx_test::ReadRecord(earlier.back(), &raw, &body));
  CLIENT* udp = vtlx_test::Connect("udp");
  ASSERT_NE(udp, nullptr);
  struct timeval guard = {kAnswerGuardSec, 0};
  struct timeval once = {1, 0};
  clnt_control(udp, CLSET_RETRY_TIMEOUT, reinterpret_cast<char*>(&once));
  GenericRequest request = ChangingRequest("guess");
  // A changing request's answer over UDP: the call's outcome and iStatus.
  auto change = [&](unsigned long procedure, const struct timeval& wait) {
    PStatus status = nullptr;
    const enum clnt_stat rc = clnt_call(udp, procedure, PWCHECK_XDR(xdr_GenericRequest), reinterpret_cast<char*>(&request),
                                        PWCHECK_XDR(xdr_PStatus), reinterpret_cast<char*>(&status), wait);
    const int answer = rc == RPC_SUCCESS && status != nullptr ? status->iStatus : 999;
    if (rc == RPC_SUCCESS) clnt_freeres(udp, PWCHECK_XDR(xdr_PStatus), reinterpret_cast<char*>(&status));
    return std::make_pair(rc, answer);
  };
  EXPECT_EQ(change(FALLBACKTOPRIMARY, guard), std::make_pair(RPC_SUCCESS, -3));
  // Within the pause: the null procedure, a read and another changing
  // request are served.
  EXPECT_EQ(clnt_call(udp, NULLPROC, PWCHECK_XDR(xdr_void), nullptr, PWCHECK_XDR(xdr_void), nullptr, guard),
            RPC_SUCCESS);
  PGetHostInfoResponse info = nullptr;
  EXPECT_EQ(clnt_call(udp, GETHOSTINFO, PWCHECK_XDR(xdr_void), nullptr, PWCHECK_XDR(xdr_PGetHostInfoResponse),
                      reinterpret_cast<char*>(&info), guard),
            RPC_SUCCESS);
  EXPECT_NE(info, nullptr);
  clnt_freeres(udp, PWCHECK_XDR(xdr_PGetHostInfoResponse), reinterpret_cast<char*>(&info));
  // Another changing request and the refused one are dropped: one try each,
  // waited for one second.
  clnt_control(udp, CLSET_TIMEOUT, reinterpret_cast<char*>(&once));
  EXPECT_EQ(change(SETSRIOVVF, once).first, RPC_TIMEDOUT);
  EXPECT_EQ(change(FALLBACKTOPRIMARY, once).first, RPC_TIMEDOUT);
  clnt_destroy(udp);
  for (int fd : earlier) close(fd);
  const std::string out = agent.Out();
  EXPECT_EQ(LinesWith(out, "Request 51 dropped: its client is paused after refused credentials"), 1u) << out;
  EXPECT_EQ(LinesWith(out, "Request 60 dropped: its client is paused after refused credentials"), 1u) << out;
  EXPECT_EQ(LinesWith(out, "dropped: its client is paused"), 2u) << out;
  EXPECT_EQ(LinesWith(out, "Credentials refused: FWUPG from 127.0.0.1"), 2u) << out;
  EXPECT_EQ(LinesWith(out, "Credentials refused: FALLBACKTOPRIMARY from 127.0.0.1"), 1u) << out;
  EXPECT_EQ(LinesWith(out, "Credentials refused: SETSRIOVVF from 127.0.0.1"), 0u) << out;
}

}  // namespace password_checks
}  // namespace
