// The agent against hostile peers on its TCP port: a thousand silent and ten
// trickling connections neither hold the loop nor stay open past the idle
// time-out once they send nothing, and the agent's memory comes back; requests of clients that have
// gone are dropped unserved; the agent serves TCP alone, on chosen addresses
// only, when told to. bench/AgentAttackBench.cpp prints the figures.
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <rpc/rpc.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "AgentProcess.h"
#include "HostilePeers.h"
#include "TestRoot.h"
#include "vtlxremote.h"

namespace {

using vtlx_test::AgentOptions;
using vtlx_test::AgentProcess;
using vtlx_test::DemoRoot;

#define XDR_PROC(codec) reinterpret_cast<xdrproc_t>(reinterpret_cast<void (*)()>(codec))

const int kIdle = 1000;
const int kTrickling = 10;

// One GETHOSTINFO; whether the demo host answered.
bool HostInfoAnswers(CLIENT* client) {
  PGetHostInfoResponse* r = gethostinfo_1(nullptr, client);
  const bool ok = r != nullptr && *r != nullptr && strcmp((*r)->hostInfo.acName, "demo-host") == 0;
  if (r != nullptr) clnt_freeres(client, XDR_PROC(xdr_PGetHostInfoResponse), reinterpret_cast<char*>(r));
  return ok;
}

// Freed blocks held back by the address checker would count as resident
// memory; without that hold-back what stays resident is what is still live.
void WithoutQuarantine() {
#if defined(__SANITIZE_ADDRESS__)
  const std::string checker = getenv("ASAN_OPTIONS") != nullptr ? getenv("ASAN_OPTIONS") : "";
  if (checker.find("quarantine_size_mb=0") == std::string::npos) {
    setenv("ASAN_OPTIONS", (checker + (checker.empty() ? "" : ":") + "quarantine_size_mb=0").c_str(), 1);
  }
#endif
}

TEST(AgentUnderAttack, SilentAndTricklingConnectionsNeitherHoldTheLoopNorStay) {
  ASSERT_TRUE(vtlx_test::RaiseOpenFileLimit(kIdle + kTrickling + 256)) << "the hard limit of open files is too low";
  WithoutQuarantine();
  AgentOptions options;
  options.properties = "host.vtlxagent.polling.interval=1\nhost.vtlxagent.connection.idle.timeout=3\n";
  AgentProcess agent(DemoRoot(), options);
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  const unsigned short port = vtlx_test::RegisteredPort(IPPROTO_TCP);

  // The honest client talks to the agent before the attack starts.
  CLIENT* honest = vtlx_test::Connect("tcp");
  ASSERT_NE(honest, nullptr);
  ASSERT_TRUE(HostInfoAnswers(honest));
  // The start is taken once the agent has served and closed a table's worth
  // of connections: what its allocator keeps from that is no growth.
  {
    vtlx_test::HostilePeers warmUp(port);
    for (int i = 0; i < 160; ++i) ASSERT_TRUE(warmUp.OpenIdle()) << i;
    for (int round = 0; round < 600 && warmUp.StillOpen() > 0; ++round) {
      usleep(200 * 1000);
      ASSERT_TRUE(HostInfoAnswers(honest));
    }
    ASSERT_EQ(warmUp.StillOpen(), 0u);
  }
  const long startKiB = agent.ResidentKiB();
  const int startDescriptors = agent.OpenDescriptors();
  ASSERT_GT(startKiB, 0);

  int unanswered = 0;
  vtlx_test::HostilePeers peers(port);
  for (int i = 0; i < kTrickling; ++i) ASSERT_TRUE(peers.OpenTrickling()) << i;
  for (int i = 0; i < kIdle; ++i) {
    ASSERT_TRUE(peers.OpenIdle()) << i;
    if (i % 100 == 99) {
      unanswered += !HostInfoAnswers(honest);
      peers.Trickle();
    }
  }
  EXPECT_EQ(unanswered, 0) << "honest calls that went unanswered while the connections came";

  // A client that comes after the attack gets in and is answered.
  CLIENT* late = vtlx_test::Connect("tcp");
  ASSERT_NE(late, nullptr);
  EXPECT_TRUE(HostInfoAnswers(late));
  clnt_destroy(late);

  // A connection that keeps sending is not idle: the trickling ones stay
  // while they trickle. Once they stop, the agent closes every silent and
  // trickling connection after the time-out without bytes, while the honest
  // client, which keeps calling, stays.
  for (int round = 0; round < 20; ++round) {
    usleep(200 * 1000);
    peers.Trickle();
    unanswered += !HostInfoAnswers(honest);
  }
  size_t open = peers.StillOpen();
  EXPECT_GE(open, static_cast<size_t>(kTrickling)) << "trickling connections the agent closed";
  for (int round = 0; round < 600 && open > 0; ++round) {
    usleep(200 * 1000);
    unanswered += !HostInfoAnswers(honest);
    open = peers.StillOpen();
  }
  EXPECT_EQ(open, 0u) << "connections the agent left open";
  EXPECT_EQ(unanswered, 0) << "honest calls that went unanswered";
  EXPECT_TRUE(HostInfoAnswers(honest));
  EXPECT_EQ(agent.OpenDescriptors(), startDescriptors);

  const long endKiB = agent.ResidentKiB();
  EXPECT_LE(endKiB, startKiB + startKiB / 5) << startKiB << " KiB -> " << endKiB << " KiB";
  clnt_destroy(honest);
  EXPECT_TRUE(agent.Running());
}

// Clients that sent a request and closed their connection while the agent
// could not look (it is stopped): their requests are dropped before any work.
TEST(AgentUnderAttack, RequestsOfClientsThatHaveGoneAreDroppedUnserved) {
  AgentOptions options;
  options.properties = "host.vtlxagent.log.level=100\nhost.vtlxagent.polling.interval=1\n";
  AgentProcess agent(DemoRoot(), options);
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  const unsigned short port = vtlx_test::RegisteredPort(IPPROTO_TCP);

  ASSERT_EQ(kill(agent.pid(), SIGSTOP), 0);
  GetAdaptersRequest request = {};
  request.bNIC = request.bFCoE = request.bISCSI = 1;
  for (int i = 0; i < 20; ++i) {
    const int fd = vtlx_test::ConnectTcp(port);
    ASSERT_GE(fd, 0) << i;
    EXPECT_TRUE(vtlx_test::SendAll(
        fd, vtlx_test::CallRecord(1000 + i, GETADAPTERS, XDR_PROC(xdr_GetAdaptersRequest), &request)));
    close(fd);
  }
  ASSERT_EQ(kill(agent.pid(), SIGCONT), 0);

  // Accepted after the twenty. The agent serves its connections in turns, so
  // when it takes this client up together with them, one turn may answer it
  // before some of theirs; its second call is read only after that turn, by
  // which time every one of the twenty has had its request taken.
  CLIENT* client = vtlx_test::Connect("tcp");
  ASSERT_NE(client, nullptr);
  EXPECT_TRUE(HostInfoAnswers(client));
  EXPECT_TRUE(HostInfoAnswers(client));
  clnt_destroy(client);
  const std::string out = agent.Out();
  size_t dropped = 0;
  for (size_t at = out.find("Request 2 dropped: its client has closed the connection"); at != std::string::npos;
       at = out.find("Request 2 dropped", at + 1)) {
    ++dropped;
  }
  EXPECT_EQ(dropped, 20u) << out;
  // The adapter tree was built once, by the warm-up, and never for them.
  const size_t tree = out.find("Total Adapters Discovered");
  ASSERT_NE(tree, std::string::npos) << out;
  EXPECT_EQ(out.find("Total Adapters Discovered", tree + 1), std::string::npos) << out;
}

TEST(AgentTransportOptions, TcpAloneOnTheChosenAddresses) {
  AgentOptions options;
  options.properties = std::string(vtlx_test::kDefaultProperties) +
                       "host.vtlxagent.transport.udp=0\nhost.vtlxagent.listen.addresses=127.0.0.1,127.0.0.3\n";
  AgentProcess agent(DemoRoot(), options);
  ASSERT_TRUE(agent.WaitRegistered(false)) << agent.Err();
  EXPECT_EQ(vtlx_test::RegisteredPort(IPPROTO_UDP), 0);
  const unsigned short port = vtlx_test::RegisteredPort(IPPROTO_TCP);
  ASSERT_NE(port, 0);
  for (const char* address : {"127.0.0.1", "127.0.0.3"}) {
    const int fd = vtlx_test::ConnectTcp(port, address);
    EXPECT_GE(fd, 0) << address;
    if (fd < 0) continue;
    struct timeval timeout = {60, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ASSERT_TRUE(vtlx_test::SendAll(fd, vtlx_test::CallRecord(7, NULLPROC)));
    char reply[64];
    EXPECT_GT(recv(fd, reply, sizeof reply, 0), 0) << address;
    close(fd);
  }
  EXPECT_LT(vtlx_test::ConnectTcp(port, "127.0.0.2"), 0) << "an address not chosen";
  CLIENT* client = vtlx_test::Connect("tcp");
  ASSERT_NE(client, nullptr);
  EXPECT_TRUE(HostInfoAnswers(client));
  clnt_destroy(client);
}

TEST(AgentTransportOptions, AnAddressThatIsNoneStopsTheStart) {
  AgentOptions options;
  options.properties = std::string(vtlx_test::kDefaultProperties) + "host.vtlxagent.listen.addresses=127.0.0.1;x\n";
  AgentProcess agent(DemoRoot(), options);
  const int status = agent.WaitExit();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  EXPECT_EQ(agent.Err(), "host.vtlxagent.listen.addresses: not an address: 127.0.0.1;x\n");
  EXPECT_EQ(vtlx_test::RegisteredPort(IPPROTO_TCP), 0);
}

}  // namespace
