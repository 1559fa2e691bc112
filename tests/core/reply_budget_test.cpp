// The UDP reply budget per source address: a bucket of one second's bytes
// that refills at the budget's rate, a refused reply that keeps the address's
// requests out until the bucket could pay for it, and addresses kept apart.
#include <string>

#include <gtest/gtest.h>

#include "ReplyBudget.h"

namespace {

TEST(ReplyBudget, AnAddressIsSentNoMoreThanItsBudgetASecond) {
  ReplyBudgetTable table;
  table.Configure(10000);
  const std::string flooder = "127.0.0.2";
  uint64_t now = 1000;
  size_t sent = 0;
  // Replies of 3,000 bytes asked for every millisecond for five seconds.
  for (int i = 0; i < 5000; ++i, ++now) {
    if (table.Admits(flooder, now) && table.Spend(flooder, 3000, now)) sent += 3000;
  }
  // The full bucket at the start and five seconds of refill.
  EXPECT_LE(sent, 10000u + 5 * 10000u);
  EXPECT_GE(sent, 5 * 10000u - 3000u);
  // Another address is answered meanwhile.
  EXPECT_TRUE(table.Admits("127.0.0.3", now));
  EXPECT_TRUE(table.Spend("127.0.0.3", 6084, now));
  EXPECT_TRUE(table.Spend("127.0.0.3", 3916, now)) << "at the bucket's brim";
  EXPECT_FALSE(table.Spend("127.0.0.3", 1, now));
}

TEST(ReplyBudget, ARefusedReplyKeepsTheRequestsOutUntilTheBucketCouldPayForIt) {
  ReplyBudgetTable table;
  table.Configure(8000);
  const std::string a = "10.0.0.1";
  ASSERT_TRUE(table.Spend(a, 6000, 0));
  bool first = false;
  EXPECT_FALSE(table.Spend(a, 6000, 0, &first));
  EXPECT_TRUE(first);
  EXPECT_FALSE(table.Spend(a, 6000, 1, &first));
  EXPECT_FALSE(first) << "reported once a minute at most";
  // 2,000 bytes left; 6,000 are there after half a second.
  EXPECT_FALSE(table.Admits(a, 10));
  EXPECT_FALSE(table.Admits(a, 499));
  EXPECT_TRUE(table.Admits(a, 500));
  EXPECT_TRUE(table.Spend(a, 6000, 500));
  EXPECT_TRUE(table.Admits(a, 500)) << "no reply waits any more";

  // A reply larger than the whole budget is tried once the bucket is full,
  // and then sent: the bucket owes the 1,000 bytes past it.
  EXPECT_FALSE(table.Spend(a, 9000, 500));
  EXPECT_FALSE(table.Admits(a, 1499));
  EXPECT_TRUE(table.Admits(a, 1500));
  EXPECT_TRUE(table.Spend(a, 9000, 1500, &first));
  EXPECT_FALSE(first);
  // The debt is paid before the next reply: 6,000 bytes are there 875 ms
  // later.
  EXPECT_FALSE(table.Spend(a, 6000, 1501, &first));
  EXPECT_FALSE(first) << "reported once a minute at most";
  EXPECT_FALSE(table.Admits(a, 2374));
  EXPECT_TRUE(table.Admits(a, 2375));
  EXPECT_TRUE(table.Spend(a, 8000, 61000));
  EXPECT_FALSE(table.Spend(a, 1, 61000, &first));
  EXPECT_TRUE(first) << "a minute after the first report";
}

TEST(ReplyBudget, NoBudgetSendsEverything) {
  ReplyBudgetTable table;
  table.Configure(0);
  for (int i = 0; i < 1000; ++i) {
    EXPECT_TRUE(table.Admits("127.0.0.2", 0));
    ASSERT_TRUE(table.Spend("127.0.0.2", 60000, 0));
  }
  EXPECT_EQ(table.Remembered(), 0u);
}

TEST(ReplyBudget, AddressesAreRememberedUpToTheBoundAndForgottenOnceFull) {
  ReplyBudgetTable table;
  table.Configure(1000);
  for (size_t i = 0; i < kReplyBudgetAddresses; ++i) {
    ASSERT_TRUE(table.Spend("10.1." + std::to_string(i / 256) + "." + std::to_string(i % 256), 1000, 0)) << i;
  }
  EXPECT_EQ(table.Remembered(), kReplyBudgetAddresses);
  // Every one spent its whole bucket within the last second: a new address
  // waits.
  EXPECT_FALSE(table.Spend("10.9.9.9", 10, 999));
  EXPECT_FALSE(table.Admits("10.9.9.9", 999));
  // A second on, their buckets are full again and they are forgotten.
  EXPECT_TRUE(table.Spend("10.9.9.9", 10, 1000));
  EXPECT_EQ(table.Remembered(), 1u);
}

}  // namespace
