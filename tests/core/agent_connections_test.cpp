// The connection table of the RPC loop: which connection gives way over the
// limit (the longest idle of any peer, then of the peer holding the most,
// never a busy one), the idle
// time-out counted from the last bytes and never running while a request
// waits, and a request whose client has gone.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "AgentConnections.h"

namespace {

bool Named(const std::vector<int>& due, int fd) { return std::find(due.begin(), due.end(), fd) != due.end(); }

TEST(ConnectionTable, OverTheLimitTheLongestIdleOfAnyPeerGivesWay) {
  ConnectionTable table;
  table.Configure(4, 60000);
  // Peer A holds three connections, B one; 10 to 13 opened in that order.
  table.Opened(10, "127.0.0.2", 400);
  table.Opened(11, "127.0.0.2", 800);
  table.Opened(12, "127.0.0.2", 1200);
  table.Opened(13, "127.0.0.3", 1600);
  table.Active(10, 3600);  // A's first one brought bytes last
  EXPECT_TRUE(table.Due(4000).empty());
  // A new client of a third address takes the number over the limit: the
  // connection idle the longest goes, whoever holds it.
  table.Opened(14, "127.0.0.4", 4000);
  EXPECT_EQ(table.Due(4000), std::vector<int>({11}));
  EXPECT_EQ(table.Open(), 4u);
  // A request half come gives way only after every connection with nothing
  // under way: B's only connection, idle since 1600, goes before A's 12.
  table.State(12, false, true);
  table.Opened(15, "127.0.0.5", 4400);
  EXPECT_EQ(table.Due(4400), std::vector<int>({13}));
  EXPECT_EQ(table.OpenOf("127.0.0.3"), 0u);
  // Connections active within the grace do not count as idle: 10 (active at
  // 3600) is, at 4560, idle for 960 ms, the newcomer 15 for 160; the
  // half-come 12 is the one idle past the grace.
  table.Active(14, 4400);
  table.Opened(16, "127.0.0.6", 4560);
  EXPECT_EQ(table.Due(4560), std::vector<int>({12}));
}

TEST(ConnectionTable, WhileEveryConnectionWasJustActiveANewcomerStaysUntilOneIsIdle) {
  ConnectionTable table;
  table.Configure(4, 60000);
  table.Opened(10, "127.0.0.2", 1000);
  table.Opened(11, "127.0.0.3", 1010);
  table.Opened(12, "127.0.0.4", 1020);
  table.Opened(13, "127.0.0.5", 1030);
  for (int fd : {10, 11, 12, 13}) table.Served(fd);
  // Over the limit, every connection active within the grace: nobody goes,
  // and the table wakes when the first of them has been idle for it.
  table.Opened(14, "127.0.0.6", 1040);
  EXPECT_TRUE(table.Due(1100).empty());
  EXPECT_EQ(table.Open(), 5u);
  EXPECT_EQ(table.NextTimeoutMs(1100), int64_t(1000 + kIdleGraceMs + 1 - 1100));
  // The others keep being active; the newcomer sends nothing, so it is the
  // one idle past the grace.
  for (int fd : {10, 11, 12, 13}) table.Active(fd, 1040 + kIdleGraceMs);
  EXPECT_EQ(table.Due(1041 + kIdleGraceMs), std::vector<int>({14}));
  // One that stopped being active gives way to the next newcomer instead.
  const uint64_t later = 1040 + 2 * kIdleGraceMs + 10;
  table.Opened(15, "127.0.0.6", later);
  EXPECT_EQ(table.Due(later), std::vector<int>({10}));
}

TEST(ConnectionTable, AsManyAgainAsTheLimitThePeerHoldingTheMostGivesOneUpAtOnce) {
  ConnectionTable table;
  table.Configure(2, 60000);
  table.Opened(10, "127.0.0.2", 1000);
  table.Opened(11, "127.0.0.2", 1001);
  table.Opened(12, "127.0.0.3", 1002);
  table.Opened(13, "127.0.0.4", 1003);
  table.Served(10);
  EXPECT_TRUE(table.Due(1004).empty()) << "four is not more than twice the limit";
  // A fifth: the peer holding two gives up the one that never brought a
  // request; then the next newcomers wait for the grace again.
  table.Opened(14, "127.0.0.5", 1005);
  EXPECT_EQ(table.Due(1005), std::vector<int>({11}));
  table.State(12, false, true);
  table.Opened(15, "127.0.0.6", 1006);
  // Every peer holds one: nothing under way before a request half come,
  // never served before served, the longest idle first.
  EXPECT_EQ(table.Due(1006), std::vector<int>({13}));
}

TEST(ConnectionTable, ABusyConnectionNeverGivesWayOverTheLimit) {
  ConnectionTable table;
  table.Configure(2, 60000);
  table.Opened(20, "127.0.0.2", 100);
  table.Opened(21, "127.0.0.2", 200);
  table.State(20, true, false);  // its request waits for its turn
  table.State(21, true, false);  // being answered
  table.Opened(22, "127.0.0.3", 300);
  // Nothing else may give way: the newcomer does, once idle for the grace.
  EXPECT_TRUE(table.Due(300).empty());
  EXPECT_EQ(table.Due(301 + kIdleGraceMs), std::vector<int>({22}));
  table.Opened(23, "127.0.0.3", 1000);
  table.State(23, true, false);
  table.Opened(24, "127.0.0.4", 1000);
  table.State(24, true, false);
  // Nothing may give way: the table stays over the limit until one may.
  EXPECT_TRUE(table.Due(5000).empty());
  EXPECT_EQ(table.Open(), 4u);
  table.State(21, false, false);
  EXPECT_EQ(table.Due(5000), std::vector<int>({21}));
  table.State(23, false, false);
  EXPECT_EQ(table.Due(5000), std::vector<int>({23}));
  EXPECT_EQ(table.Open(), 2u);
}

TEST(ConnectionTable, TheIdleClockCountsTheLastBytesAndStopsWhileARequestWaits) {
  ConnectionTable table;
  table.Configure(8, 3000);
  EXPECT_EQ(table.NextTimeoutMs(0), -1);
  table.Opened(30, "127.0.0.2", 1000);  // silent
  table.Opened(31, "127.0.0.2", 1000);  // an upload that keeps sending
  table.Opened(32, "127.0.0.3", 1000);  // a request that waits for long
  EXPECT_EQ(table.NextTimeoutMs(1000), 3000);
  table.State(32, true, false);
  for (uint64_t at = 1500; at < 9000; at += 1500) {
    table.Active(31, at);
    table.State(31, false, true);
    const std::vector<int> due = table.Due(at);
    EXPECT_FALSE(Named(due, 31)) << at;
    EXPECT_FALSE(Named(due, 32)) << at;
    EXPECT_EQ(Named(due, 30), at == 4500) << at;
  }
  EXPECT_EQ(table.Open(), 2u);
  // Answered at 9000: from then on it counts.
  table.State(32, false, false);
  table.Active(32, 9000);
  EXPECT_EQ(table.NextTimeoutMs(9000), 1500) << "the upload's last bytes came at 7500";
  EXPECT_EQ(table.Due(11999), std::vector<int>({31})) << "it stopped sending at 7500";
  EXPECT_EQ(table.Due(12000), std::vector<int>({32}));
  EXPECT_EQ(table.NextTimeoutMs(12000), -1);
}

TEST(ConnectionTable, ARequestWhoseClientHasGoneIsDropped) {
  int gone[2], halfClosed[2], present[2], datagram[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, gone), 0);
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, halfClosed), 0);
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, present), 0);
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_DGRAM, 0, datagram), 0);
  ConnectionTable table;
  table.Configure(8, 3000);
  for (int fd : {gone[0], halfClosed[0], present[0]}) table.Opened(fd, "127.0.0.2", 0);
  close(gone[1]);
  shutdown(halfClosed[1], SHUT_WR);
  close(datagram[1]);
  EXPECT_FALSE(table.RequestArrived(gone[0]));
  EXPECT_FALSE(table.RequestArrived(halfClosed[0]));
  EXPECT_TRUE(table.RequestArrived(present[0]));
  EXPECT_TRUE(table.RequestArrived(datagram[0])) << "not a connection of the table";
  for (int fd : {gone[0], halfClosed[0], halfClosed[1], present[0], present[1], datagram[0]}) close(fd);
}

}  // namespace
