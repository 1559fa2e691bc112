// The pauses that refused credentials earn: one second, doubled for each
// refusal from the same address that follows within a minute, whatever the
// procedure refused, at most eight seconds; other addresses are not paused by
// it; a quiet address starts over. Over UDP only the refused procedure's
// requests of the address are paused.
#include <string>

#include <gtest/gtest.h>

#include "CredentialPauses.h"

namespace {

// Procedure numbers of program 252525.
constexpr unsigned long kNullProcedure = 0;
constexpr unsigned long kGetHostInfo = 1;
constexpr unsigned long kSetPassword = 80;
constexpr unsigned long kFwUpg = 181;

TEST(CredentialPauses, RepeatedRefusalsFromOneAddressAreSlowedFurther) {
  CredentialPauseTable table;
  uint64_t now = 500000;
  const uint64_t expected[] = {1000, 2000, 4000, 8000, 8000, 8000};
  for (uint64_t pause : expected) {
    const uint64_t until = table.Refused("192.0.2.7", kFwUpg, now);
    EXPECT_EQ(until - now, pause);
    EXPECT_TRUE(table.Paused("192.0.2.7", kFwUpg, now));
    EXPECT_TRUE(table.Paused("192.0.2.7", kFwUpg, until - 1));
    EXPECT_FALSE(table.Paused("192.0.2.7", kFwUpg, until));
    EXPECT_FALSE(table.Paused("192.0.2.8", kFwUpg, now)) << "another address";
    now = until + 10;
  }
  // Another address earns its own first pause meanwhile.
  EXPECT_EQ(table.Refused("2001:db8::1", kFwUpg, now) - now, 1000u);
  // A minute without a refusal: the address starts over.
  now += 60000;
  EXPECT_EQ(table.Refused("192.0.2.7", kFwUpg, now) - now, 1000u);
  EXPECT_EQ(table.Refused("192.0.2.7", kFwUpg, now + 59999) - (now + 59999), 2000u);
}

// Refusals of different procedures from one address double the one pause;
// each procedure is paused until the end of its own refusal's pause, and
// neither the null procedure nor a read is paused at all.
TEST(CredentialPauses, OnlyTheRefusedProceduresArePausedAndEveryRefusalCounts) {
  CredentialPauseTable table;
  const uint64_t now = 700000;
  EXPECT_EQ(table.Refused("192.0.2.7", kFwUpg, now) - now, 1000u);
  EXPECT_EQ(table.Refused("192.0.2.7", kSetPassword, now + 100) - (now + 100), 2000u);
  const struct {
    unsigned long procedure;
    uint64_t at;
    bool paused;
  } cases[] = {
      {kFwUpg, now + 100, true},          {kSetPassword, now + 100, true},   {kNullProcedure, now + 100, false},
      {kGetHostInfo, now + 100, false},   {kFwUpg, now + 1000, false},       {kSetPassword, now + 1000, true},
      {kSetPassword, now + 2099, true},   {kSetPassword, now + 2100, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(table.Paused("192.0.2.7", c.procedure, c.at), c.paused) << c.procedure << " at +" << c.at - now;
  // A refusal over TCP (whose transport holds its answer itself) counts
  // towards the doubling and pauses no procedure of the address.
  EXPECT_EQ(table.Refused("192.0.2.7", now + 3000) - (now + 3000), 4000u);
  EXPECT_FALSE(table.Paused("192.0.2.7", kFwUpg, now + 3000));
  EXPECT_EQ(table.Refused("192.0.2.7", kFwUpg, now + 3100) - (now + 3100), 8000u);
}

// What a UDP peer's requests that check credentials see: any refusal of the
// address, over either transport and of any procedure, pauses them all until
// its pause ends; another address is not paused.
TEST(CredentialPauses, EveryCredentialCheckOfTheAddressIsPausedTogether) {
  CredentialPauseTable table;
  const uint64_t now = 800000;
  EXPECT_FALSE(table.PausedCredentials("192.0.2.8", now));
  EXPECT_EQ(table.Refused("192.0.2.8", kFwUpg, now) - now, 1000u);
  EXPECT_TRUE(table.PausedCredentials("192.0.2.8", now + 999));
  EXPECT_FALSE(table.PausedCredentials("192.0.2.8", now + 1000));
  EXPECT_FALSE(table.PausedCredentials("192.0.2.9", now + 1));
  EXPECT_EQ(table.Refused("192.0.2.8", now + 1500) - (now + 1500), 2000u) << "a refusal over TCP";
  EXPECT_TRUE(table.PausedCredentials("192.0.2.8", now + 3499));
  EXPECT_FALSE(table.PausedCredentials("192.0.2.8", now + 3500));
}

TEST(CredentialPauses, TheWordOfARefusalIsTakenOnce) {
  TakeRefusedCredentials();
  EXPECT_FALSE(TakeRefusedCredentials());
  EXPECT_FALSE(RefusedCredentialsNoted());
  NoteRefusedCredentials();
  EXPECT_TRUE(RefusedCredentialsNoted());
  EXPECT_TRUE(RefusedCredentialsNoted()) << "looking does not take it";
  EXPECT_TRUE(TakeRefusedCredentials());
  EXPECT_FALSE(TakeRefusedCredentials());
  EXPECT_FALSE(RefusedCredentialsNoted());
}

// Quiet addresses are forgotten, so that many addresses do not grow the table.
TEST(CredentialPauses, QuietAddressesAreForgotten) {
  CredentialPauseTable table;
  for (int i = 0; i < 2000; ++i)
    table.Refused("10.0." + std::to_string(i / 256) + "." + std::to_string(i % 256), kFwUpg, 0);
  EXPECT_EQ(table.Remembered(), 2000u);
  table.Refused("192.0.2.7", 120000);
  EXPECT_EQ(table.Remembered(), 1u);
}

}  // namespace
