// The agent's address conversions on the Part's cases, with the system's
// conversions as the only source of truth for the texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "AgentAddress.h"

namespace {

TEST(AgentAddress, IPv4NumberToDottedText) {
  const VtDM_UINT8 bytes[4] = {192, 168, 1, 10};
  VtDM_UINT32 number;
  memcpy(&number, bytes, 4);
  char text[16];
  memset(text, 'x', sizeof text);
  EXPECT_EQ(1, VTLX_VtDM_IPv4NumToStr(number, text, sizeof text));
  EXPECT_STREQ("192.168.1.10", text);
  // A buffer that cannot hold the text with its terminator is left alone.
  char small[12];
  memset(small, 'x', sizeof small);
  EXPECT_EQ(0, VTLX_VtDM_IPv4NumToStr(number, small, sizeof small));
  EXPECT_EQ('x', small[0]);
}

TEST(AgentAddress, IPv4TextToNumber) {
  VtDM_UINT32 number = 0xA5A5A5A5u;
  for (const char* bad : {"256.1.1.1", "", "10.0.0", "fd00::1"}) {
    EXPECT_EQ(0, VTLX_VtDM_IPv4StrToNum(bad, &number)) << bad;
    EXPECT_EQ(0xA5A5A5A5u, number) << bad;
    EXPECT_EQ(0, VTLX_VtDM_IsIPv4Addr(bad)) << bad;
  }
  EXPECT_EQ(1, VTLX_VtDM_IPv4StrToNum("10.0.0.1", &number));
  const VtDM_UINT8 expected[4] = {10, 0, 0, 1};
  EXPECT_EQ(0, memcmp(expected, &number, 4));
  EXPECT_EQ(1, VTLX_VtDM_IsIPv4Addr("10.0.0.1"));
}

TEST(AgentAddress, IPv6BothWays) {
  VtDM_UINT8 bytes[16];
  memset(bytes, 0xA5, sizeof bytes);
  ASSERT_EQ(1, VTLX_VtDM_IPv6StrToNum("::1", bytes));
  for (int i = 0; i < 15; ++i) EXPECT_EQ(0, bytes[i]) << i;
  EXPECT_EQ(1, bytes[15]);
  char text[64];
  EXPECT_EQ(1, VTLX_VtDM_IPv6NumToStr(bytes, text, sizeof text));
  EXPECT_STREQ("::1", text);
  EXPECT_EQ(0, VTLX_VtDM_IPv6StrToNum("192.168.1.1", bytes));
  EXPECT_EQ(0, VTLX_VtDM_IsIPv6Addr("fd00::1::2"));
  EXPECT_EQ(1, VTLX_VtDM_IsIPv6Addr("fd00:50::11"));
}

}  // namespace
