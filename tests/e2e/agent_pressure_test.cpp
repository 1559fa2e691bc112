// Peers that hold the agent's connections or its memory by what they do not
// do, against the running agent, each from a loopback address of its own
// (127.0.0.x stands for another host): connections that never read their
// replies, peers whose every connection was just served, many peers looping
// long calls, half-sent uploads, and a UDP peer rotating the procedures that
// check credentials. What is asserted is outcomes; client time-outs are hang
// guards only (bench/AgentAttackBench.cpp prints the times).
#include <arpa/inet.h>
#include <csignal>
#include <cstring>
#include <netinet/in.h>
#include <memory>
#include <rpc/rpc.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "AgentProcess.h"
#include "HostilePeers.h"
#include "vtlxremote.h"

namespace {

using vtlx_test::AgentOptions;
using vtlx_test::AgentProcess;
using vtlx_test::CallLoopers;
using vtlx_test::DemoRoot;

#define XDR_PROC(codec) reinterpret_cast<xdrproc_t>(reinterpret_cast<void (*)()>(codec))

const struct timeval kPressureGuard = {60, 0};
const char kPressurer[] = "127.0.0.2";
const char kPressureHonest[] = "127.0.0.3";


// Six new clients of another address, each answered twice on its connection.
int PressureNewClientsAnswered(unsigned short port) {
  // A connection the agent closed must not end the test.
  void (*previous)(int) = signal(SIGPIPE, SIG_IGN);
  int answered = 0;
  for (int i = 0; i < 6; ++i) {
    CLIENT* client = vtlx_test::TcpClientFrom(port, kPressureHonest);
    if (client == nullptr) continue;
    answered += vtlx_test::NullCallAnswered(client) && vtlx_test::NullCallAnswered(client);
    clnt_destroy(client);
  }
  signal(SIGPIPE, previous);
  return answered;
}

// A connection from the address whose receive buffer is small, so that the
// replies it never reads soon fill what the agent may send it.
int PressureNarrowConnection(unsigned short port, const char* from) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  const int small = 4096;
  setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  struct sockaddr_in local = {};
  local.sin_family = AF_INET;
  inet_pton(AF_INET, from, &local.sin_addr);
  struct sockaddr_in agent = {};
  agent.sin_family = AF_INET;
  agent.sin_port = htons(port);
  agent.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(fd, reinterpret_cast<struct sockaddr*>(&local), sizeof local) != 0 ||
      connect(fd, reinterpret_cast<struct sockaddr*>(&agent), sizeof agent) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Bytes waiting to be read on fd.
int PressureUnread(int fd) {
  int n = 0;
  return ioctl(fd, FIONREAD, &n) == 0 ? n : -1;
}

// The connection limit held by one address whose connections each sent a
// thousand GETHOSTINFO at once and never read an answer: once the answers
// stop leaving, those connections are its wait, not the agent's work, and
// new clients of another address get in and are answered.
TEST(AgentPressure, RepliesNobodyReadsLockNoNewClientOut) {
  AgentOptions options;
  options.properties = std::string(vtlx_test::kDefaultProperties) +
                       "host.vtlxagent.connection.limit=16\nhost.vtlxagent.reply.wait=1\n";
  AgentProcess agent(DemoRoot(), options);
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  const unsigned short port = vtlx_test::RegisteredPort(IPPROTO_TCP);
  std::string calls;
  for (uint32_t i = 0; i < 1000; ++i) calls += vtlx_test::CallRecord(0x3000 + i, GETHOSTINFO);
  void (*previous)(int) = signal(SIGPIPE, SIG_IGN);
  std::vector<int> held;
  for (int i = 0; i < 16; ++i) {
    const int fd = PressureNarrowConnection(port, kPressurer);
    ASSERT_GE(fd, 0) << i;
    ASSERT_TRUE(vtlx_test::SendAll(fd, calls)) << i;
    held.push_back(fd);
  }
  // Until nothing more arrives on any of them for two seconds (a minute at
  // most): the agent's answers wait for their peer.
  std::vector<int> seen(held.size(), -1);
  for (int quiet = 0, round = 0; quiet < 4 && round < 120; ++round) {
    usleep(500 * 1000);
    bool moved = false;
    for (size_t i = 0; i < held.size(); ++i) {
      const int now = PressureUnread(held[i]);
      moved |= now != seen[i];
      seen[i] = now;
    }
    quiet = moved ? 0 : quiet + 1;
  }
  for (int fd : held) EXPECT_GT(PressureUnread(fd), 0) << "answers came and were left unread";
  EXPECT_EQ(PressureNewClientsAnswered(port), 6);
  signal(SIGPIPE, previous);
  for (int fd : held) close(fd);
}

// Sixteen addresses hold the limit, each with one connection that calls the
// null procedure every second: a client of a seventeenth address is not the
// one that gives way, since theirs have been idle longer.
TEST(AgentPressure, PeersThatEachHoldTheirShareLockNoNewAddressOut) {
  AgentOptions options;
  options.properties = std::string(vtlx_test::kDefaultProperties) + "host.vtlxagent.connection.limit=16\n";
  AgentProcess agent(DemoRoot(), options);
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  const unsigned short port = vtlx_test::RegisteredPort(IPPROTO_TCP);
  std::vector<std::unique_ptr<CallLoopers>> peers;
  for (int i = 0; i < 16; ++i) {
    const std::string from = "127.0.1." + std::to_string(10 + i);
    peers.emplace_back(new CallLoopers(port, from.c_str(), vtlx_test::CallRecord(0x3100, NULLPROC), 1000, true));
    ASSERT_TRUE(peers.back()->Open(1)) << from;
    peers.back()->Start();
  }
  for (auto& p : peers)
    for (int i = 0; i < 500 && p->Answers() < 2; ++i) usleep(10 * 1000);
  EXPECT_EQ(PressureNewClientsAnswered(port), 6);
  for (auto& p : peers) p->Stop();
}

// Eight addresses loop GETADAPTERS; another address, which asks rarely,
// sends a GETHOSTINFO while the agent is stopped (every looper has its next
// call waiting by then): it is served next; at most the one looper's call
// that the agent had chosen when it was stopped comes before it.
TEST(AgentPressure, APeerThatAsksRarelyIsServedNextHoweverManyLoop) {
  AgentOptions options;
  options.properties = "host.vtlxagent.log.level=300\nhost.vtlxagent.polling.interval=1\n";
  AgentProcess agent(DemoRoot(), options);
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  const unsigned short port = vtlx_test::RegisteredPort(IPPROTO_TCP);
  GetAdaptersRequest request = {};
  request.bNIC = request.bFCoE = request.bISCSI = 1;
  const std::string adapters = vtlx_test::CallRecord(0x3200, GETADAPTERS, XDR_PROC(xdr_GetAdaptersRequest), &request);
  std::vector<std::unique_ptr<CallLoopers>> loopers;
  for (int i = 0; i < 8; ++i) {
    const std::string from = "127.0.2." + std::to_string(10 + i);
    loopers.emplace_back(new CallLoopers(port, from.c_str(), adapters));
    ASSERT_TRUE(loopers.back()->Open(1)) << from;
    loopers.back()->Start();
  }
  for (auto& l : loopers)
    for (int i = 0; i < 3000 && l->Answers() < 2; ++i) usleep(10 * 1000);
  const int rare = vtlx_test::ConnectTcp(port, "127.0.0.1", kPressureHonest);
  ASSERT_GE(rare, 0);
  std::string raw, body;
  for (uint32_t round = 1; round <= 3; ++round) {
    ASSERT_EQ(kill(agent.pid(), SIGSTOP), 0);
    usleep(300 * 1000);
    const size_t from = agent.Out().size();
    ASSERT_TRUE(vtlx_test::SendAll(rare, vtlx_test::CallRecord(0x3210 + round, GETHOSTINFO)));
    ASSERT_EQ(kill(agent.pid(), SIGCONT), 0);
    ASSERT_TRUE(vtlx_test::ReadRecord(rare, &raw, &body)) << round;
    const std::string out = agent.Out().substr(from);
    const size_t hostInfo = out.find("GETHOSTINFO_1_IMPL Begin");
    ASSERT_NE(hostInfo, std::string::npos) << out;
    size_t lists = 0;
    for (size_t at = out.find("GETADAPTERS_1_IMPL Begin"); at < hostInfo;
         at = out.find("GETADAPTERS_1_IMPL Begin", at + 1))
      ++lists;
    EXPECT_LE(lists, 1u) << "round " << round << ":\n" << out.substr(0, hostInfo);
    usleep(200 * 1000);
  }
  close(rare);
  for (auto& l : loopers) {
    l->Stop();
    EXPECT_EQ(l->Cut(), 0u);
  }
}

// Two connections of one address each send 55 MiB of a 68 MB record and then
// nothing: the address holds no more than one largest request, and the half
// it keeps is closed once it comes slower than the floor rate, so another
// address's 62 MiB firmware upgrade arrives whole (its handler answers the
// missing configuration password).
TEST(AgentPressure, HalfSentUploadsOfOnePeerStarveNoUploadOfAnother) {
  AgentProcess agent(DemoRoot());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  const unsigned short port = vtlx_test::RegisteredPort(IPPROTO_TCP);
  void (*previous)(int) = signal(SIGPIPE, SIG_IGN);
  const size_t kMiB = 1 << 20;
  std::string first = vtlx_test::RecordMark(kMiB, false) + vtlx_test::CallRecord(0x3300, FWUPG).substr(4);
  first.resize(4 + kMiB, '\x5a');
  const std::string fragment = vtlx_test::RecordMark(kMiB, false) + std::string(kMiB, '\x5a');
  std::vector<int> halves;
  size_t cutWhileSending = 0;
  for (int c = 0; c < 2; ++c) {
    const int fd = vtlx_test::ConnectTcp(port, "127.0.0.1", kPressurer);
    ASSERT_GE(fd, 0);
    halves.push_back(fd);
    bool sent = vtlx_test::SendAll(fd, first);
    for (int i = 1; sent && i < 55; ++i) sent = vtlx_test::SendAll(fd, fragment);
    cutWhileSending += !sent;
  }

  std::vector<FlashData> pieces(1000);
  for (size_t i = 0; i < pieces.size(); ++i) {
    pieces[i].iType = 1;
    pieces[i].iSize = sizeof pieces[i].data;
    memset(pieces[i].data, static_cast<int>('a' + i % 26), sizeof pieces[i].data);
    pieces[i].next = i + 1 < pieces.size() ? &pieces[i + 1] : nullptr;
  }
  ASSERT_GE(pieces.size() * sizeof pieces[0].data, 62 * kMiB);
  FWUpgRequest upgrade = {};
  upgrade.iHash = 0x1234;
  upgrade.FlashData = &pieces[0];
  strcpy(upgrade.szFWType, "BOOTCODE");
  strcpy(upgrade.security.acPassword, "no password is set");
  CLIENT* client = vtlx_test::TcpClientFrom(port, kPressureHonest);
  ASSERT_NE(client, nullptr);
  PStatus status = nullptr;
  const struct timeval guard = {300, 0};
  const enum clnt_stat stat = clnt_call(client, FWUPG, XDR_PROC(xdr_FWUpgRequest), reinterpret_cast<char*>(&upgrade),
                                        XDR_PROC(xdr_PStatus), reinterpret_cast<char*>(&status), guard);
  ASSERT_EQ(stat, RPC_SUCCESS) << clnt_sperrno(stat);
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->iStatus, -3);
  clnt_freeres(client, XDR_PROC(xdr_PStatus), reinterpret_cast<char*>(&status));
  clnt_destroy(client);
  // The second half went past the address's share while it came.
  size_t closed = 0;
  for (int fd : halves) closed += vtlx_test::ClosedByPeer(fd);
  EXPECT_GE(cutWhileSending + closed, 1u);
  // The one kept is closed once a window of the floor rate has passed.
  for (int i = 0; i < 300 && closed < halves.size(); ++i) {
    usleep(100 * 1000);
    closed = 0;
    for (int fd : halves) closed += vtlx_test::ClosedByPeer(fd);
  }
  EXPECT_EQ(closed, halves.size());
  signal(SIGPIPE, previous);
  for (int fd : halves) close(fd);
}

// Over UDP a refused password pauses every procedure of the address that
// checks credentials, not only the one refused, while its null procedure
// and reads are served; and a reply no datagram can carry is answered at
// once with the system error.
TEST(AgentPressure, OverUdpARefusalPausesEveryCredentialCheckAndALargeReplyGetsTheSystemError) {
  AgentProcess agent(DemoRoot());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  const unsigned short port = vtlx_test::RegisteredPort(IPPROTO_UDP);
  CLIENT* udp = vtlx_test::UdpClientFrom(port, kPressurer);
  ASSERT_NE(udp, nullptr);
  struct timeval usual = {25, 0};
  struct timeval once = {1, 0};
  clnt_control(udp, CLSET_RETRY_TIMEOUT, reinterpret_cast<char*>(&once));
  SecurityUpdate guess = vtlx_test::RefusedSetPasswordRequest();
  PStatus status = nullptr;
  ASSERT_EQ(clnt_call(udp, SETPASSWORD, XDR_PROC(xdr_SecurityUpdate), reinterpret_cast<char*>(&guess),
                      XDR_PROC(xdr_PStatus), reinterpret_cast<char*>(&status), usual),
            RPC_SUCCESS);
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->iStatus, -3);
  clnt_freeres(udp, XDR_PROC(xdr_PStatus), reinterpret_cast<char*>(&status));
  // Within the pause: another procedure that checks a password is dropped,
  // the null procedure and a read are served.
  GenericRequest remove = {};
  remove.hash = 0x4321;
  strcpy(remove.security.acPassword, "another guess");
  clnt_control(udp, CLSET_TIMEOUT, reinterpret_cast<char*>(&once));
  status = nullptr;
  EXPECT_EQ(clnt_call(udp, REMOVEISCSIDISCOVERYPORTAL, XDR_PROC(xdr_GenericRequest), reinterpret_cast<char*>(&remove),
                      XDR_PROC(xdr_PStatus), reinterpret_cast<char*>(&status), once),
            RPC_TIMEDOUT);
  clnt_control(udp, CLSET_TIMEOUT, reinterpret_cast<char*>(&usual));
  EXPECT_EQ(clnt_call(udp, NULLPROC, XDR_PROC(xdr_void), nullptr, XDR_PROC(xdr_void), nullptr, usual), RPC_SUCCESS);
  PGetHostInfoResponse host = nullptr;
  EXPECT_EQ(clnt_call(udp, GETHOSTINFO, XDR_PROC(xdr_void), nullptr, XDR_PROC(xdr_PGetHostInfoResponse),
                      reinterpret_cast<char*>(&host), usual),
            RPC_SUCCESS);
  clnt_freeres(udp, XDR_PROC(xdr_PGetHostInfoResponse), reinterpret_cast<char*>(&host));
  EXPECT_NE(agent.Out().find("Request 34 dropped: its client is paused after refused credentials"), std::string::npos)
      << agent.Out();

  // The adapter tree is far more than a datagram carries.
  CLIENT* other = vtlx_test::UdpClientFrom(port, kPressureHonest);
  ASSERT_NE(other, nullptr);
  GetAdaptersRequest request = {};
  request.bNIC = request.bFCoE = request.bISCSI = 1;
  PGetAdaptersResponse tree = nullptr;
  EXPECT_EQ(clnt_call(other, GETADAPTERS, XDR_PROC(xdr_GetAdaptersRequest), reinterpret_cast<char*>(&request),
                      XDR_PROC(xdr_PGetAdaptersResponse), reinterpret_cast<char*>(&tree), usual),
            RPC_SYSTEMERROR);
  EXPECT_TRUE(vtlx_test::NullCallAnswered(other)) << "and the address may still be answered";
  clnt_destroy(other);
  clnt_destroy(udp);
}

}  // namespace
