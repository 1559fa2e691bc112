// Address conversions of the C API, reached through the facade without a
// started library: text to binary and back for both families, and the text
// of an address record.
#include "VtDMAPI.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

std::string Text(const VtDM_UINT8* buf) { return reinterpret_cast<const char*>(buf); }

TEST(Address, IPv4NumberToText) {
  VtDM_UINT8 text[VTDM_ADDR_STR_LEN];
  memset(text, 'x', sizeof text);
  VtDM_UINT32 addr = 0;
  const VtDM_UINT8 octets[4] = {192, 168, 1, 10};
  memcpy(&addr, octets, 4);
  EXPECT_EQ(VtDM_eOk, VtDM_IPv4NumToStr(addr, text));
  EXPECT_EQ("192.168.1.10", Text(text));

  // 0.0.0.0 is refused and nothing is written.
  memset(text, 'x', sizeof text);
  EXPECT_EQ(VtDM_eBadFirstParams, VtDM_IPv4NumToStr(0, text));
  EXPECT_EQ('x', text[0]);
  EXPECT_EQ(VtDM_eBadSecondParams, VtDM_IPv4NumToStr(addr, nullptr));
}

TEST(Address, IPv4TextToNumber) {
  struct Case {
    const char* text;
    VtDM_Status status;
  } cases[] = {
      {"10.0.0.15", VtDM_eOk}, {"256.1.1.1", VtDM_eIPv4StrToNumFailed},
      {"1.2.3", VtDM_eIPv4StrToNumFailed}, {"", VtDM_eIPv4StrToNumFailed},
      {"fe80::1", VtDM_eIPv4StrToNumFailed},
  };
  for (const Case& c : cases) {
    VtDM_UINT8 text[VTDM_ADDR_STR_LEN] = {};
    strncpy(reinterpret_cast<char*>(text), c.text, sizeof text - 1);
    VtDM_UINT32 addr = 0xFFFFFFFFu;
    EXPECT_EQ(c.status, VtDM_IPv4StrToNum(text, &addr)) << c.text;
    if (c.status != VtDM_eOk) {
      EXPECT_EQ(0xFFFFFFFFu, addr) << "nothing written for " << c.text;
    }
  }
  VtDM_UINT8 text[VTDM_ADDR_STR_LEN] = "10.0.0.15";
  VtDM_UINT32 addr = 0;
  ASSERT_EQ(VtDM_eOk, VtDM_IPv4StrToNum(text, &addr));
  const VtDM_UINT8* b = reinterpret_cast<const VtDM_UINT8*>(&addr);
  EXPECT_EQ(10, b[0]);
  EXPECT_EQ(15, b[3]);
  EXPECT_EQ(VtDM_eBadFirstParams, VtDM_IPv4StrToNum(nullptr, &addr));
}

TEST(Address, IPv6BothWays) {
  VtDM_UINT8 text[VTDM_ADDR_STR_LEN] = "fe80::1";
  VtDM_UINT8 addr[16];
  memset(addr, 0x77, sizeof addr);
  ASSERT_EQ(VtDM_eOk, VtDM_IPv6StrToNum(text, addr));
  const VtDM_UINT8 want[16] = {0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  EXPECT_EQ(0, memcmp(want, addr, 16));

  VtDM_UINT8 bad[VTDM_ADDR_STR_LEN] = "fe80::1::2";
  EXPECT_EQ(VtDM_eIPv6StrToNumFailed, VtDM_IPv6StrToNum(bad, addr));
  EXPECT_EQ(VtDM_eBadFirstParams, VtDM_IPv6StrToNum(nullptr, addr));

  VtDM_UINT8 zeros[16] = {};
  VtDM_UINT8 out[VTDM_ADDR_STR_LEN] = {};
  EXPECT_EQ(VtDM_eOk, VtDM_IPv6NumToStr(zeros, out));
  EXPECT_EQ("::", Text(out));
  EXPECT_EQ(VtDM_eOk, VtDM_IPv6NumToStr(addr, out));
  EXPECT_EQ("fe80::1", Text(out));
  EXPECT_EQ(VtDM_eBadFirstParams, VtDM_IPv6NumToStr(nullptr, out));
  EXPECT_EQ(VtDM_eBadSecondParams, VtDM_IPv6NumToStr(addr, nullptr));
}

TEST(Address, TextOfAnAddressRecord) {
  VtDM_IP_ADDRESS rec;
  memset(&rec, 0, sizeof rec);
  VtDM_UINT8 out[VTDM_ADDR_STR_LEN];
  memset(out, 'x', sizeof out);
  // The all-zero address has no text.
  EXPECT_EQ(VtDM_eGetIPv6StrFailed, VtDM_GetIPv6String(&rec, out));
  EXPECT_EQ('x', out[0]);
  // The address bytes sit after the port and the flow label.
  const VtDM_UINT8 a[16] = {0xfd, 0, 0, 0x50, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x11};
  memcpy(rec.sa_data + 6, a, 16);
  rec.sa_family = 0;  // not looked at
  EXPECT_EQ(VtDM_eOk, VtDM_GetIPv6String(&rec, out));
  EXPECT_EQ("fd00:50::11", Text(out));
  EXPECT_EQ(VtDM_eBadFirstParams, VtDM_GetIPv6String(nullptr, out));
  EXPECT_EQ(VtDM_eBadSecondParams, VtDM_GetIPv6String(&rec, nullptr));
}

}  // namespace
