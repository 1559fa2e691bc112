// The pauses that refused credentials earn: one second, doubled for each
// refusal from the same address that follows within a minute, at most eight
// seconds; other addresses are not paused by it; a quiet address starts over.
#include <string>

#include <gtest/gtest.h>

#include "CredentialPauses.h"

namespace {

TEST(CredentialPauses, RepeatedRefusalsFromOneAddressAreSlowedFurther) {
  CredentialPauseTable table;
  uint64_t now = 500000;
  const uint64_t expected[] = {1000, 2000, 4000, 8000, 8000, 8000};
  for (uint64_t pause : expected) {
    const uint64_t until = table.Refused("192.0.2.7", now);
    EXPECT_EQ(until - now, pause);
    EXPECT_TRUE(table.Paused("192.0.2.7", now));
    EXPECT_TRUE(table.Paused("192.0.2.7", until - 1));
    EXPECT_FALSE(table.Paused("192.0.2.7", until));
    EXPECT_FALSE(table.Paused("192.0.2.8", now)) << "another address";
    now = until + 10;
  }
  // Another address earns its own first pause meanwhile.
  EXPECT_EQ(table.Refused("2001:db8::1", now) - now, 1000u);
  // A minute without a refusal: the address starts over.
  now += 60000;
  EXPECT_EQ(table.Refused("192.0.2.7", now) - now, 1000u);
  EXPECT_EQ(table.Refused("192.0.2.7", now + 59999) - (now + 59999), 2000u);
}

TEST(CredentialPauses, TheWordOfARefusalIsTakenOnce) {
  TakeRefusedCredentials();
  EXPECT_FALSE(TakeRefusedCredentials());
  NoteRefusedCredentials();
  EXPECT_TRUE(TakeRefusedCredentials());
  EXPECT_FALSE(TakeRefusedCredentials());
}

// Quiet addresses are forgotten, so that many addresses do not grow the table.
TEST(CredentialPauses, QuietAddressesAreForgotten) {
  CredentialPauseTable table;
  for (int i = 0; i < 2000; ++i) table.Refused("10.0." + std::to_string(i / 256) + "." + std::to_string(i % 256), 0);
  EXPECT_EQ(table.Remembered(), 2000u);
  table.Refused("192.0.2.7", 120000);
  EXPECT_EQ(table.Remembered(), 1u);
}

}  // namespace
