// Peers that would turn the agent's one serving thread against the other
// clients, against the running agent, each from a loopback address of its
// own (127.0.0.x stands for another host): many held connections of one
// peer, connections of one peer looping long calls or lists, churned idle
// connections, records announced far larger than they come, and a flood of
// small UDP requests. What is asserted is outcomes: calls answered,
// connections not cut, answers and bytes counted. Client time-outs are hang
// guards only; bench/AgentAttackBench.cpp prints the times.
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <rpc/rpc.h>
#include <string>
#include <sys/socket.h>
#include <thread>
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

const struct timeval kPeersGuard = {60, 0};

const char kAttacker[] = "127.0.0.2";
const char kOther[] = "127.0.0.3";

// Whether a GETHOSTINFO through client is answered with the demo host's name.
bool PeersHostInfoAnswered(CLIENT* client) {
  PGetHostInfoResponse response = nullptr;
  const bool ok = clnt_call(client, GETHOSTINFO, XDR_PROC(xdr_void), nullptr, XDR_PROC(xdr_PGetHostInfoResponse),
                            reinterpret_cast<char*>(&response), kPeersGuard) == RPC_SUCCESS &&
                  response != nullptr && strcmp(response->hostInfo.acName, "demo-host") == 0;
  clnt_freeres(client, XDR_PROC(xdr_PGetHostInfoResponse), reinterpret_cast<char*>(&response));
  return ok;
}


std::string GetAdaptersCall(uint32_t xid) {
  GetAdaptersRequest request = {};
  request.bNIC = request.bFCoE = request.bISCSI = 1;
  return vtlx_test::CallRecord(xid, GETADAPTERS, XDR_PROC(xdr_GetAdaptersRequest), &request);
}

// Waits (bounded) until the loopers have had count answers.
bool AnsweredAtLeast(const CallLoopers& loopers, size_t count) {
  for (int i = 0; i < 3000 && loopers.Answers() < count; ++i) usleep(10 * 1000);
  return loopers.Answers() >= count;
}

void PeersWithoutQuarantine() {
#if defined(__SANITIZE_ADDRESS__)
  const std::string checker = getenv("ASAN_OPTIONS") != nullptr ? getenv("ASAN_OPTIONS") : "";
  if (checker.find("quarantine_size_mb=0") == std::string::npos) {
    setenv("ASAN_OPTIONS", (checker + (checker.empty() ? "" : ":") + "quarantine_size_mb=0").c_str(), 1);
  }
#endif
}

// 128 connections of one peer, the whole limit, each calling the null
// procedure every second (and opened again when the agent closes it): new
// clients of another address get in and are answered, and are not cut (a
// held connection idle the longest gives way to them when one must).
TEST(AgentPeers, HeldConnectionsOfOnePeerLockNoOtherAddressOut) {
  ASSERT_TRUE(vtlx_test::RaiseOpenFileLimit(512));
  AgentProcess agent(DemoRoot());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  const unsigned short port = vtlx_test::RegisteredPort(IPPROTO_TCP);
  CallLoopers held(port, kAttacker, vtlx_test::CallRecord(0x1500, NULLPROC), 1000, true);
  ASSERT_TRUE(held.Open(128));
  held.Start();
  ASSERT_TRUE(AnsweredAtLeast(held, 256)) << "every held connection called twice";
  for (int i = 0; i < 5; ++i) {
    CLIENT* client = vtlx_test::TcpClientFrom(port, kOther);
    ASSERT_NE(client, nullptr) << i;
    EXPECT_TRUE(PeersHostInfoAnswered(client)) << i;
    EXPECT_TRUE(PeersHostInfoAnswered(client)) << i << ": its connection was kept";
    clnt_destroy(client);
  }
  held.Stop();
}

// Fifteen connections of one peer looping REFRESH take one turn together:
// with a request waiting on each of them and one on another address's
// connection (sent while the agent was stopped), at most two REFRESH are
// served before that address's GETHOSTINFO (the round the agent was stopped
// in may end with the peer's turn, and the next may begin with it), not one
// for each connection.
TEST(AgentPeers, ConnectionsOfOnePeerLoopingTakeOneTurn) {
  AgentProcess agent(DemoRoot());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  const unsigned short port = vtlx_test::RegisteredPort(IPPROTO_TCP);
  RefreshRequest refresh = {};
  refresh.iRefreshType = 1;
  CallLoopers loopers(port, kAttacker, vtlx_test::CallRecord(0x1700, REFRESH, XDR_PROC(xdr_RefreshRequest), &refresh));
  ASSERT_TRUE(loopers.Open(15));
  loopers.Start();
  ASSERT_TRUE(AnsweredAtLeast(loopers, 30));
  const int other = vtlx_test::ConnectTcp(port, "127.0.0.1", kOther);
  ASSERT_GE(other, 0);
  std::string raw, body;
  for (uint32_t round = 1; round <= 3; ++round) {
    ASSERT_TRUE(vtlx_test::SendAll(other, vtlx_test::CallRecord(0x1710 + round, NULLPROC)));
    ASSERT_TRUE(vtlx_test::ReadRecord(other, &raw, &body));
    ASSERT_EQ(kill(agent.pid(), SIGSTOP), 0);
    // Every looper has got its answer and sent its next call by now.
    usleep(300 * 1000);
    const size_t from = agent.Out().size();
    ASSERT_TRUE(vtlx_test::SendAll(other, vtlx_test::CallRecord(0x1720 + round, GETHOSTINFO)));
    ASSERT_EQ(kill(agent.pid(), SIGCONT), 0);
    ASSERT_TRUE(vtlx_test::ReadRecord(other, &raw, &body)) << round;
    const std::string out = agent.Out().substr(from);
    const size_t hostInfo = out.find("GETHOSTINFO_1_IMPL Begin");
    ASSERT_NE(hostInfo, std::string::npos) << out;
    size_t refreshes = 0;
    for (size_t at = out.find("REFRESH_1_IMPL"); at < hostInfo; at = out.find("REFRESH_1_IMPL", at + 1)) ++refreshes;
    EXPECT_LE(refreshes, 2u) << "round " << round << ":\n" << out.substr(0, hostInfo);
  }
  close(other);
  loopers.Stop();
  EXPECT_EQ(loopers.Cut(), 0u);
}

// A firmware upgrade of 64 MiB from a client made as PelorCli makes its own
// (default buffer sizes: the request comes in many fragments) while six
// connections of another address loop GETADAPTERS: the request arrives whole
// at the upgrade handler, which answers the missing configuration password,
// and the loopers go on being answered.
TEST(AgentPeers, ALargeUploadArrivesWholeWhileAnotherPeerLoopsLists) {
  AgentProcess agent(DemoRoot());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  const unsigned short port = vtlx_test::RegisteredPort(IPPROTO_TCP);
  CallLoopers loopers(port, kAttacker, GetAdaptersCall(0x1710));
  ASSERT_TRUE(loopers.Open(6));
  loopers.Start();
  ASSERT_TRUE(AnsweredAtLeast(loopers, 12));

  std::vector<FlashData> pieces(1024);
  for (size_t i = 0; i < pieces.size(); ++i) {
    pieces[i].iType = 1;
    pieces[i].iSize = sizeof pieces[i].data;
    memset(pieces[i].data, static_cast<int>('a' + i % 26), sizeof pieces[i].data);
    pieces[i].next = i + 1 < pieces.size() ? &pieces[i + 1] : nullptr;
  }
  FWUpgRequest request = {};
  request.iHash = 0x1234;
  request.FlashData = &pieces[0];
  strcpy(request.szFWType, "BOOTCODE");
  strcpy(request.security.acPassword, "no password is set");
  CLIENT* client = vtlx_test::TcpClientFrom(port, kOther);
  ASSERT_NE(client, nullptr);
  void (*previous)(int) = signal(SIGPIPE, SIG_IGN);
  const size_t before = loopers.Answers();
  PStatus status = nullptr;
  const struct timeval guard = {300, 0};
  const enum clnt_stat stat = clnt_call(client, FWUPG, XDR_PROC(xdr_FWUpgRequest), reinterpret_cast<char*>(&request),
                                        XDR_PROC(xdr_PStatus), reinterpret_cast<char*>(&status), guard);
  signal(SIGPIPE, previous);
  ASSERT_EQ(stat, RPC_SUCCESS) << clnt_sperrno(stat);
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->iStatus, -3);
  clnt_freeres(client, XDR_PROC(xdr_PStatus), reinterpret_cast<char*>(&status));
  EXPECT_TRUE(vtlx_test::NullCallAnswered(client));
  clnt_destroy(client);
  EXPECT_GT(loopers.Answers(), before) << "the loopers were served meanwhile";
  loopers.Stop();
  EXPECT_EQ(loopers.Cut(), 0u);
}

// A short idle time-out, 200 idle connections of one peer opened again as
// the agent closes them, and 50 clients of another address calling
// GETADAPTERS: no client loses its connection, however long its request
// waits for its turn, and every call is answered.
TEST(AgentPeers, ChurnedIdleConnectionsCutNoQueuedRequest) {
  ASSERT_TRUE(vtlx_test::RaiseOpenFileLimit(1024));
  AgentOptions options;
  options.properties = std::string(vtlx_test::kDefaultProperties) + "host.vtlxagent.connection.idle.timeout=3\n";
  AgentProcess agent(DemoRoot(), options);
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  const unsigned short port = vtlx_test::RegisteredPort(IPPROTO_TCP);
  vtlx_test::HostilePeers idle(port, kAttacker);
  for (int i = 0; i < 200; ++i) ASSERT_TRUE(idle.OpenIdle()) << i;
  std::atomic<bool> churning(true);
  std::thread churn([&] {
    for (int round = 0; churning && round < 3000; ++round) {
      usleep(100 * 1000);
      for (size_t open = idle.StillOpen(); open < 200 && idle.OpenIdle(); ++open) {
      }
    }
  });
  const int kClients = 50;
  const int kCalls = 12;
  std::vector<int> answered(kClients, 0), failed(kClients, 0);
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&, c] {
      CLIENT* client = vtlx_test::TcpClientFrom(port, kOther);
      if (client == nullptr) {
        failed[c] = kCalls;
        return;
      }
      for (int i = 0; i < kCalls; ++i) {
        GetAdaptersRequest request = {};
        request.bNIC = request.bFCoE = request.bISCSI = 1;
        PGetAdaptersResponse response = nullptr;
        const bool ok = clnt_call(client, GETADAPTERS, XDR_PROC(xdr_GetAdaptersRequest),
                                  reinterpret_cast<char*>(&request), XDR_PROC(xdr_PGetAdaptersResponse),
                                  reinterpret_cast<char*>(&response), kPeersGuard) == RPC_SUCCESS;
        if (ok) clnt_freeres(client, XDR_PROC(xdr_PGetAdaptersResponse), reinterpret_cast<char*>(&response));
        (ok ? answered : failed)[c] += 1;
      }
      clnt_destroy(client);
    });
  }
  for (std::thread& t : clients) t.join();
  churning = false;
  churn.join();
  for (int c = 0; c < kClients; ++c) {
    EXPECT_EQ(answered[c], kCalls) << "client " << c;
    EXPECT_EQ(failed[c], 0) << "client " << c;
  }
  EXPECT_GT(idle.Opened(), 200u) << "the agent closed idle connections, which came again";
}

// Fifty connections each announcing a record of 68 MB in fragments of a
// MiB, of which they send 2 MiB, with the requests' memory limited to
// 32 MiB: the agent holds no more than that (the connections whose bytes
// would pass it are closed), and the null procedure, a small request that
// is always taken, stays answered.
TEST(AgentPeers, AnnouncedRecordsHoldNoMoreThanTheLimit) {
  PeersWithoutQuarantine();
  AgentOptions options;
  options.properties = std::string(vtlx_test::kDefaultProperties) + "host.vtlxagent.request.memory.limit=32\n";
  AgentProcess agent(DemoRoot(), options);
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  const unsigned short port = vtlx_test::RegisteredPort(IPPROTO_TCP);
  CLIENT* client = vtlx_test::TcpClientFrom(port, kOther);
  ASSERT_NE(client, nullptr);
  ASSERT_TRUE(vtlx_test::NullCallAnswered(client));
  const long startKiB = agent.ResidentKiB();
  ASSERT_GT(startKiB, 0);
  void (*previous)(int) = signal(SIGPIPE, SIG_IGN);
  const size_t kMiB = 1 << 20;
  std::string fragment = vtlx_test::RecordMark(kMiB, false) + std::string(kMiB, '\x5a');
  // The call's header first: the record is one a client might send.
  std::string first = vtlx_test::RecordMark(kMiB, false) + vtlx_test::CallRecord(0x1600, FWUPG).substr(4);
  first.resize(4 + kMiB, '\x5a');
  std::vector<int> fds;
  long peakKiB = startKiB;
  size_t cut = 0;
  for (int i = 0; i < 50; ++i) {
    const int fd = vtlx_test::ConnectTcp(port, "127.0.0.1", kAttacker);
    ASSERT_GE(fd, 0) << i;
    fds.push_back(fd);
    // 68 MB announced: 65 fragments of a MiB to come.
    const bool sent = vtlx_test::SendAll(fd, first) && vtlx_test::SendAll(fd, fragment);
    EXPECT_TRUE(vtlx_test::NullCallAnswered(client)) << i;
    peakKiB = std::max(peakKiB, agent.ResidentKiB());
    if (!sent) ++cut;
  }
  // Answered after every byte sent has been read.
  EXPECT_TRUE(vtlx_test::NullCallAnswered(client));
  size_t closed = 0;
  for (int fd : fds) {
    closed += vtlx_test::ClosedByPeer(fd);
  }
  peakKiB = std::max(peakKiB, agent.ResidentKiB());
  signal(SIGPIPE, previous);
  // 16 connections of 2 MiB fit; the others were closed.
  EXPECT_GE(closed, 50u - 16u) << cut << " cut while sending";
  EXPECT_LT(closed, 50u) << "the ones within the limit are kept";
  EXPECT_LE(peakKiB - startKiB, 32 * 1024 + 16 * 1024) << startKiB << " KiB -> " << peakKiB << " KiB";
  EXPECT_TRUE(vtlx_test::NullCallAnswered(client));
  for (int fd : fds) close(fd);
  clnt_destroy(client);
}

// A flood of 40-byte GETHOSTINFO datagrams from one address, with a budget of
// 20,000 reply bytes a second: the address gets no more than the budget for
// each second of the flood and one more (the bucket full at the start),
// which is a few replies, not the thousands asked for; a single UDP call from
// another address meanwhile is answered.
TEST(AgentPeers, AUdpFloodGetsNoMoreReplyBytesThanTheBudget) {
  const unsigned kBudget = 20000;
  AgentOptions options;
  options.properties = std::string(vtlx_test::kDefaultProperties) + "host.vtlxagent.udp.reply.budget=20000\n";
  AgentProcess agent(DemoRoot(), options);
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  const unsigned short port = vtlx_test::RegisteredPort(IPPROTO_UDP);
  const int flood = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(flood, 0);
  struct sockaddr_in from = {};
  from.sin_family = AF_INET;
  inet_pton(AF_INET, kAttacker, &from.sin_addr);
  ASSERT_EQ(bind(flood, reinterpret_cast<struct sockaddr*>(&from), sizeof from), 0);
  struct sockaddr_in to = {};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(connect(flood, reinterpret_cast<struct sockaddr*>(&to), sizeof to), 0);
  const std::string call = vtlx_test::CallRecord(0x2100, GETHOSTINFO).substr(4);
  ASSERT_EQ(call.size(), 40u);

  size_t replyBytes = 0, replies = 0;
  auto drain = [&] {
    char buffer[65536];
    for (ssize_t n; (n = recv(flood, buffer, sizeof buffer, MSG_DONTWAIT)) > 0;) {
      replyBytes += static_cast<size_t>(n);
      ++replies;
    }
  };
  const auto start = std::chrono::steady_clock::now();
  bool otherAnswered = false;
  const int kSent = 3000;
  for (int i = 0; i < kSent; ++i) {
    ASSERT_EQ(send(flood, call.data(), call.size(), 0), 40);
    drain();
    usleep(1000);
    if (i == kSent / 2) {
      CLIENT* other = vtlx_test::UdpClientFrom(port, kOther);
      ASSERT_NE(other, nullptr);
      otherAnswered = PeersHostInfoAnswered(other);
      clnt_destroy(other);
    }
  }
  // Replies still on their way.
  for (int i = 0; i < 50; ++i) {
    usleep(10 * 1000);
    drain();
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  close(flood);
  EXPECT_TRUE(otherAnswered);
  EXPECT_GT(replies, 0u) << "an address within its budget is answered";
  EXPECT_LE(replyBytes, static_cast<size_t>(kBudget * (seconds + 1))) << replies << " replies in " << seconds << " s";
  EXPECT_LT(replies, static_cast<size_t>(kSent / 10)) << "the flood was answered";
  EXPECT_NE(agent.Out().find("UDP replies to 127.0.0.2 held back"), std::string::npos) << agent.Out();
}

}  // namespace
