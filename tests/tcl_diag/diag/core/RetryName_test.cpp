// The name a request refused with EOPNOTSUPP is retried under: "p" + the
// interface name, only while that name still fits an interface name field
// (16 bytes with its terminator).
#include "EthtoolOnSocket.h"

#include <cstring>
#include <gtest/gtest.h>
#include <net/if.h>

namespace {

TEST(RetryName, PrefixedWhileItFitsTheNameField) {
  struct Case {
    const char* name;
    const char* retry;
  } cases[] = {
      {"eth0", "peth0"},
      {"", "p"},
      {"ens1f0np0abcde", "pens1f0np0abcde"},  // 14 characters: 15 with the "p"
      {"ens1f0np0abcdef", ""},                // 15 characters: no room left
      {"ens1f0np0abcdefg", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(RetryName(c.name), c.retry) << c.name;
}

TEST(RetryName, PutIntoTheRequestOnlyWhenItFits) {
  ifreq r;
  memset(&r, 'x', sizeof r);
  ASSERT_TRUE(PutRetryName(&r, "eth1"));
  EXPECT_STREQ(r.ifr_name, "peth1");
  for (size_t i = strlen("peth1"); i < IFNAMSIZ; ++i) EXPECT_EQ(r.ifr_name[i], '\0') << i;

  memset(&r, 'x', sizeof r);
  EXPECT_FALSE(PutRetryName(&r, "ens1f0np0abcdef"));
  for (size_t i = 0; i < IFNAMSIZ; ++i) EXPECT_EQ(r.ifr_name[i], 'x') << i;
}

}  // namespace
