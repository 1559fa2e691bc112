// The connection table of the RPC loop on socket pairs standing in for the
// accepted connections: which connection gives way over the limit, the idle
// time-out on the suite's clock, a request whose client has gone, and the
// listening and datagram sockets that are never counted. A closed connection
// shows at its peer as the end of the stream.
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "AgentConnections.h"
#include "TestRoot.h"

namespace {

// One accepted connection: the agent's end and the client's end.
struct Pair {
  int agent = -1;
  int client = -1;
  Pair() {
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) == 0) {
      agent = fds[0];
      client = fds[1];
    }
  }
  ~Pair() {
    close(agent);
    close(client);
  }
  // Whether the client sees its connection closed by the agent.
  bool ClosedForClient() const {
    struct pollfd p = {client, POLLIN, 0};
    if (poll(&p, 1, 0) != 1) return false;
    char byte;
    return recv(client, &byte, 1, MSG_DONTWAIT) == 0;
  }
};

std::vector<struct pollfd> Polled(const std::vector<int>& fds) {
  std::vector<struct pollfd> out;
  for (int fd : fds) out.push_back({fd, POLLIN, 0});
  return out;
}

void Update(ConnectionTable& table, const std::vector<int>& fds) {
  const std::vector<struct pollfd> polled = Polled(fds);
  table.Update(polled.data(), polled.size());
}

TEST(ConnectionTable, OverTheLimitTheOldestConnectionWithoutARequestGivesWay) {
  vtdm_test::ScopedFakeClock clock;
  ConnectionTable table;
  table.Configure(2, 60000);
  Pair talking, silent, fresh;
  Update(table, {talking.agent});
  clock->Advance(10);
  ASSERT_TRUE(table.RequestArrived(talking.agent));
  Update(table, {talking.agent, silent.agent});
  clock->Advance(10);
  Update(table, {talking.agent, silent.agent, fresh.agent});
  EXPECT_TRUE(silent.ClosedForClient());
  EXPECT_FALSE(talking.ClosedForClient());
  EXPECT_FALSE(fresh.ClosedForClient());
  EXPECT_EQ(table.Open(), 2u);

  // When every other connection has brought a request, the new one gives way.
  ASSERT_TRUE(table.RequestArrived(fresh.agent));
  Pair late;
  Update(table, {talking.agent, fresh.agent, late.agent});
  EXPECT_TRUE(late.ClosedForClient());
  EXPECT_FALSE(talking.ClosedForClient());
  EXPECT_FALSE(fresh.ClosedForClient());
}

TEST(ConnectionTable, AConnectionWithoutACompleteRequestForTheTimeOutIsClosed) {
  vtdm_test::ScopedFakeClock clock;
  ConnectionTable table;
  table.Configure(8, 3000);
  EXPECT_EQ(table.NextTimeoutMs(), -1);
  Pair idle, busy;
  Update(table, {idle.agent, busy.agent});
  EXPECT_EQ(table.NextTimeoutMs(), 3000);
  clock->Advance(2000);
  ASSERT_TRUE(table.RequestArrived(busy.agent));
  EXPECT_EQ(table.NextTimeoutMs(), 1000);
  clock->Advance(999);
  Update(table, {idle.agent, busy.agent});
  EXPECT_FALSE(idle.ClosedForClient());
  clock->Advance(1);
  Update(table, {idle.agent, busy.agent});
  EXPECT_TRUE(idle.ClosedForClient());
  EXPECT_FALSE(busy.ClosedForClient());
  EXPECT_EQ(table.Open(), 1u);
  EXPECT_EQ(table.NextTimeoutMs(), 2000);
  clock->Advance(2000);
  Update(table, {idle.agent, busy.agent});
  EXPECT_TRUE(busy.ClosedForClient());
  EXPECT_EQ(table.NextTimeoutMs(), -1);
}

TEST(ConnectionTable, ARequestWhoseClientHasGoneIsDropped) {
  vtdm_test::ScopedFakeClock clock;
  ConnectionTable table;
  table.Configure(8, 3000);
  Pair gone, halfClosed, present;
  Update(table, {gone.agent, halfClosed.agent, present.agent});
  close(gone.client);
  gone.client = -1;
  shutdown(halfClosed.client, SHUT_WR);
  EXPECT_FALSE(table.RequestArrived(gone.agent));
  EXPECT_FALSE(table.RequestArrived(halfClosed.agent));
  EXPECT_TRUE(table.RequestArrived(present.agent));
  // A dropped request does not make its connection active.
  clock->Advance(1500);
  EXPECT_TRUE(table.RequestArrived(present.agent));
  clock->Advance(1500);
  Update(table, {gone.agent, halfClosed.agent, present.agent});
  EXPECT_TRUE(halfClosed.ClosedForClient());
  EXPECT_FALSE(present.ClosedForClient());
}

TEST(ConnectionTable, ListeningAndDatagramSocketsAreNeverCountedOrClosed) {
  vtdm_test::ScopedFakeClock clock;
  ConnectionTable table;
  table.Configure(1, 1000);
  const int listening = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  struct sockaddr_in loopback = {};
  loopback.sin_family = AF_INET;
  loopback.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(listening, reinterpret_cast<struct sockaddr*>(&loopback), sizeof loopback), 0);
  ASSERT_EQ(listen(listening, 1), 0);
  int datagram[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0, datagram), 0);
  Pair one;
  Update(table, {listening, datagram[0], one.agent});
  EXPECT_EQ(table.Open(), 1u);
  EXPECT_TRUE(table.RequestArrived(datagram[0]));
  clock->Advance(5000);
  Update(table, {listening, datagram[0], one.agent});
  EXPECT_TRUE(one.ClosedForClient());
  int accepting = 0;
  socklen_t length = sizeof accepting;
  EXPECT_EQ(getsockopt(listening, SOL_SOCKET, SO_ACCEPTCONN, &accepting, &length), 0);
  EXPECT_EQ(accepting, 1);
  EXPECT_EQ(send(datagram[1], "x", 1, 0), 1);
  char byte = 0;
  EXPECT_EQ(recv(datagram[0], &byte, 1, MSG_DONTWAIT), 1);
  close(listening);
  close(datagram[0]);
  close(datagram[1]);
}

TEST(ConnectionTable, ANumberUsedAgainIsANewConnection) {
  vtdm_test::ScopedFakeClock clock;
  ConnectionTable table;
  table.Configure(8, 3000);
  Pair first;
  Update(table, {first.agent});
  clock->Advance(2500);
  // The first connection is closed and its number given to another one
  // within one round of the loop.
  Pair second;
  ASSERT_GE(dup2(second.agent, first.agent), 0);
  close(second.agent);
  second.agent = -1;
  Update(table, {first.agent});
  clock->Advance(1000);
  Update(table, {first.agent});
  EXPECT_FALSE(second.ClosedForClient()) << "timed from the first connection's start";
  clock->Advance(2000);
  Update(table, {first.agent});
  EXPECT_TRUE(second.ClosedForClient());
}

}  // namespace
