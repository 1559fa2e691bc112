// The model's network address routines, from hand-written cases.
#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Utility.h"

namespace {

ModelIPAddress V4Record(uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint32_t port) {
  ModelIPAddress r{};
  r.Family = 2;
  r.Address[0] = a;
  r.Address[1] = b;
  r.Address[2] = c;
  r.Address[3] = d;
  r.Port = port;
  return r;
}

std::vector<std::string> Captured;
void Capture(const char* text) { Captured.push_back(text); }

struct ConsoleCapture {
  ConsoleCapture() {
    Captured.clear();
    Utility::SetConsoleErrorPrinter(Capture);
  }
  ~ConsoleCapture() { Utility::SetConsoleErrorPrinter(nullptr); }
};

}  // namespace

TEST(UtilityAddress, IPv4AddressValidity) {
  struct Case { const char* text; bool valid; uint8_t bytes[4]; };
  const Case cases[] = {
      {"127.0.0.1", false, {}},         {"0.1.2.3", false, {}},
      {"224.0.0.1", false, {}},         {"223.255.255.255", true, {223, 255, 255, 255}},
      {"192.168.1.5", true, {192, 168, 1, 5}}, {"1.2.3", false, {}},
      {"fe80::1", false, {}},           {"", false, {}},
  };
  for (const Case& c : cases) {
    uint32_t value = 0xDEADBEEF;
    EXPECT_EQ(gUtil.IsValidIPv4Address(c.text, &value), c.valid) << c.text;
    if (c.valid) {
      EXPECT_EQ(0, std::memcmp(&value, c.bytes, 4)) << c.text;
    }
  }
  EXPECT_FALSE(gUtil.IsValidIPv4Address(nullptr));
  uint32_t loop = 0;
  EXPECT_TRUE(gUtil.ParseIPv4Address("127.0.0.1", &loop));
  EXPECT_EQ(htonl(0x7F000001), loop);
}

TEST(UtilityAddress, StringToRecord) {
  ModelIPAddress r{};
  EXPECT_EQ(30u, gUtil.StringToIPAddress("127.0.0.1", &r));
  EXPECT_EQ(30u, gUtil.StringToIPAddress("no address", &r));
  ASSERT_EQ(0u, gUtil.StringToIPAddress("fe80::1", &r));
  EXPECT_EQ(23, r.Family);
  const uint8_t fe80[16] = {0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  EXPECT_EQ(0, std::memcmp(r.Address, fe80, 16));
  ASSERT_EQ(0u, gUtil.StringToIPAddress("10.20.30.40", &r));
  EXPECT_EQ(2, r.Family);
  const uint8_t v4[4] = {10, 20, 30, 40};
  EXPECT_EQ(0, std::memcmp(r.Address, v4, 4));

  TypedAddress typed{};
  typed.Kind = 1;
  typed.Bytes[0] = 9;
  typed.Bytes[3] = 7;
  ASSERT_EQ(0u, gUtil.TypedAddressToIPAddress(typed, &r));
  EXPECT_EQ(2, r.Family);
  EXPECT_EQ(9, r.Address[0]);
  EXPECT_EQ(7, r.Address[3]);
  typed.Kind = 2;
  ASSERT_EQ(0u, gUtil.TypedAddressToIPAddress(typed, &r));
  EXPECT_EQ(23, r.Family);
  typed.Kind = 5;
  typed.Text = "2001:db8::2";
  ASSERT_EQ(0u, gUtil.TypedAddressToIPAddress(typed, &r));
  EXPECT_EQ(23, r.Family);
  EXPECT_EQ(0x20, r.Address[0]);
  EXPECT_EQ(2, r.Address[15]);
  typed.Text = "127.0.0.1";
  EXPECT_EQ(30u, gUtil.TypedAddressToIPAddress(typed, &r));
}

TEST(UtilityAddress, RecordTexts) {
  const uint8_t zero[16] = {};
  EXPECT_STREQ("", gUtil.IPv6ToString(zero).GetString());
  EXPECT_STREQ("", gUtil.IPv6ToString(nullptr).GetString());
  const uint8_t doc[16] = {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x10};
  EXPECT_STREQ("2001:db8::10", gUtil.IPv6ToString(doc).GetString());

  const ModelIPAddress r = V4Record(192, 168, 1, 5, 3260);
  EXPECT_STREQ("192.168.1.5:3260", gUtil.SockAddrToString(r, false).GetString());
  EXPECT_STREQ("192.168.1.5", gUtil.SockAddrToString(r, true).GetString());
  ModelIPAddress r6{};
  r6.Family = 23;
  std::memcpy(r6.Address, doc, 16);
  r6.Port = 80;
  EXPECT_STREQ("2001:db8::10:80", gUtil.SockAddrToString(r6, false).GetString());

  ModelShortIPAddress s{};
  s.Family = 2;
  EXPECT_STREQ("", gUtil.IPAddrToString(s).GetString());  // 0 gives empty
  s.Address[0] = 10;
  s.Address[3] = 254;
  EXPECT_STREQ("10.0.0.254", gUtil.IPAddrToString(s).GetString());
  s.Family = 23;
  std::memcpy(s.Address, doc, 16);
  EXPECT_STREQ("2001:db8::10", gUtil.IPAddrToString(s).GetString());
  s.Family = 7;
  EXPECT_STREQ("", gUtil.IPAddrToString(s).GetString());

  ModelIPv6AddrEntry entry{};
  sockaddr_in6 sa{};
  sa.sin6_family = AF_INET6;
  std::memcpy(&sa.sin6_addr, doc, 16);
  std::memcpy(entry.SockAddr, &sa, sizeof sa);
  EXPECT_STREQ("2001:db8::10", gUtil.IPv6AddrEntryToString(entry).GetString());
  EXPECT_STREQ("2001:db8::10", gUtil.SockAddrIn6ToString(&sa).GetString());
}

TEST(UtilityAddress, SameAddress) {
  const ModelIPAddress a = V4Record(10, 0, 0, 1, 3260);
  ModelIPAddress b = V4Record(10, 0, 0, 1, 860);
  EXPECT_TRUE(gUtil.IsSameIPAddress(false, a, b));
  EXPECT_FALSE(gUtil.IsSameIPAddress(true, a, b));
  b.Port = 3260;
  b.Address[10] = 1;  // beyond an IPv4 address: not compared
  EXPECT_TRUE(gUtil.IsSameIPAddress(true, a, b));
  b.Address[3] = 2;
  EXPECT_FALSE(gUtil.IsSameIPAddress(false, a, b));
  ModelIPAddress c = a;
  c.Family = 23;
  EXPECT_FALSE(gUtil.IsSameIPAddress(false, a, c));
  ModelIPAddress d = c;
  EXPECT_TRUE(gUtil.IsSameIPAddress(false, c, d));
  d.Address[15] = 9;
  EXPECT_FALSE(gUtil.IsSameIPAddress(false, c, d));
}

TEST(UtilityAddress, NumbersAndDottedTexts) {
  struct Norm { const char* in; bool ok; const char* out; };
  const Norm norms[] = {
      {"010.001.002.003", true, "10.1.2.3"}, {"1.2.3.4", true, "1.2.3.4"},
      {"1.2.3.4x", false, "1.2.3.4x"},       {"1.2.3", false, "1.2.3"},
      {"1.2. 3.4", false, "1.2. 3.4"},        {"0001.0002.0003.0004", false, "0001.0002.0003.0004"},
      {"300.1.2.3", true, "300.1.2.3"},       {"fe80::1", false, "fe80::1"},
  };
  for (const Norm& n : norms) {
    TslyStringT<char> out;
    EXPECT_EQ(n.ok, gUtil.NormalizeIPv4Text(n.in, out)) << n.in;
    EXPECT_STREQ(n.out, out.GetString()) << n.in;
  }
  TslyStringT<char> out("x");
  EXPECT_FALSE(gUtil.NormalizeIPv4Text(nullptr, out));
  EXPECT_STREQ("", out.GetString());

  EXPECT_TRUE(gUtil.IsNumberInRange("", 0, 255));
  EXPECT_TRUE(gUtil.IsNumberInRange("255", 0, 255));
  EXPECT_FALSE(gUtil.IsNumberInRange("256", 0, 255));
  EXPECT_FALSE(gUtil.IsNumberInRange("-1", -5, 5));
  EXPECT_FALSE(gUtil.IsNumberInRange("1a", 0, 255));
  EXPECT_FALSE(gUtil.IsNumberInRange("99999999999999999999", 0, 255));

  struct Dotted { const char* text; bool valid; };
  const Dotted dotted[] = {
      {"1.2.3.4", true},   {"001.002.003.004", true}, {"1..2.3", true},
      {"1.2.3.", true},    {"255.255.255.255", true}, {"1.2.3", false},
      {"1.2.3.4.5", false}, {"1.2.256.4", false},     {"1.2.3.a", false},
      {"00000000001.2.3.4", true}, {"", false},
  };
  for (const Dotted& d : dotted) EXPECT_EQ(d.valid, gUtil.IsValidIPv4Text(d.text)) << d.text;
  EXPECT_FALSE(gUtil.IsValidIPv4Text(nullptr));
}

TEST(UtilityAddress, ResolvesNumericNames) {
  TslyStringT<char> out;
  ASSERT_EQ(0u, gUtil.ResolveHostName("192.0.2.7", out));
  EXPECT_STREQ("192.0.2.7", out.GetString());
  EXPECT_EQ(1u, gUtil.ResolveHostName("", out));
  EXPECT_EQ(1u, gUtil.ResolveHostName(nullptr, out));
}

TEST(UtilityAddress, MacAndWorldWideNames) {
  uint8_t mac[6] = {};
  ASSERT_TRUE(gUtil.HexStringToMac("00A0C9123456", mac));
  const uint8_t want[6] = {0x00, 0xA0, 0xC9, 0x12, 0x34, 0x56};
  EXPECT_EQ(0, std::memcmp(mac, want, 6));
  ASSERT_TRUE(gUtil.HexStringToMac("abcdefABCDEF99", mac));
  const uint8_t lower[6] = {0xAB, 0xCD, 0xEF, 0xAB, 0xCD, 0xEF};
  EXPECT_EQ(0, std::memcmp(mac, lower, 6));
  uint8_t part[6] = {1, 1, 1, 1, 1, 1};
  EXPECT_FALSE(gUtil.HexStringToMac("1122G3445566", part));
  EXPECT_EQ(0x11, part[0]);
  EXPECT_EQ(0x22, part[1]);
  EXPECT_EQ(1, part[2]);
  EXPECT_FALSE(gUtil.HexStringToMac("1122", part));

  ConsoleCapture capture;
  uint8_t wwn[8] = {};
  ASSERT_TRUE(gUtil.ParseWwnText("10:00:00:00:c9:12:34:56", wwn));
  const uint8_t wwnWant[8] = {0x10, 0, 0, 0, 0xC9, 0x12, 0x34, 0x56};
  EXPECT_EQ(0, std::memcmp(wwn, wwnWant, 8));
  EXPECT_TRUE(Captured.empty());
  ASSERT_TRUE(gUtil.ParseWwnText("1:2:3:4:5:6:7:F", wwn));
  EXPECT_EQ(0x0F, wwn[7]);

  struct Bad { const char* text; const char* message; };
  const Bad bad[] = {
      {"10:00:00:00:c9:12:34", "Eight hex values have to be specified with colon as delimiter\n"},
      {"10:00:00:00:c9:12:34:5g", "One or more values in between colons are not valid hex numbers\n"},
      {"10:00:00:00:c9:12:34:567", nullptr},
      {"10:00::00:c9:12:34:56", nullptr},
  };
  for (const Bad& b : bad) {
    Captured.clear();
    EXPECT_FALSE(gUtil.ParseWwnText(b.text, wwn)) << b.text;
    if (b.message) {
      ASSERT_EQ(1u, Captured.size()) << b.text;
      EXPECT_EQ(b.message, Captured[0]);
    } else {
      EXPECT_TRUE(Captured.empty()) << b.text;
    }
  }
}

TEST(UtilityAddress, ByteStrings) {
  const uint8_t* bytes = gUtil.HexTextToBytes("0aFF7");
  EXPECT_EQ(0x0A, bytes[0]);
  EXPECT_EQ(0xFF, bytes[1]);
  EXPECT_EQ(0x07, bytes[2]);
  EXPECT_EQ(0, bytes[3]);
  bytes = gUtil.HexTextToBytes("1zx2 3");
  EXPECT_EQ(0x01, bytes[0]);  // stops at z
  EXPECT_EQ(0x00, bytes[1]);  // pair starts with x
  EXPECT_EQ(0x00, bytes[2]);  // pair starts with a blank
  // 44 digits: only the first 40 are read, 20 bytes and the terminator.
  bytes = gUtil.HexTextToBytes("0102030405060708090a0b0c0d0e0f1011121314AABB");
  EXPECT_EQ(0x14, bytes[19]);
  EXPECT_EQ(0, bytes[20]);

  bool binary = true;
  const uint8_t text[] = {'i', 'q', 'n', '~'};
  EXPECT_STREQ("iqn~", gUtil.BytesToPrintableText(text, 4, &binary, false));
  EXPECT_FALSE(binary);
  const uint8_t raw[] = {'A', 0x01, 0xFE};
  EXPECT_STREQ("4101FE", gUtil.BytesToPrintableText(raw, htonl(3), &binary, true));
  EXPECT_TRUE(binary);
  uint8_t many[30];
  std::memset(many, 'z', sizeof many);
  EXPECT_STREQ("zzzzzzzzzzzzzzzzzzzz", gUtil.BytesToPrintableText(many, 30, &binary, false));

  uint8_t data[20];
  uint32_t length = 0;
  std::memset(data, 0x55, sizeof data);
  gUtil.TextToByteString("abc", data, &length, false, false);
  EXPECT_EQ(3u, length);
  EXPECT_EQ('a', data[0]);
  EXPECT_EQ('c', data[2]);
  EXPECT_EQ(0, data[3]);
  EXPECT_EQ(0, data[19]);
  gUtil.TextToByteString("c0a80001", data, &length, true, true);
  EXPECT_EQ(htonl(4), length);
  const uint8_t hex[4] = {0xC0, 0xA8, 0x00, 0x01};
  EXPECT_EQ(0, std::memcmp(data, hex, 4));
  gUtil.TextToByteString("abcdefghijklmnopqrstuvwxyz", data, &length, false, false);
  EXPECT_EQ(20u, length);
  EXPECT_EQ('t', data[19]);
}

TEST(UtilityAddress, IPv6Prefixes) {
  struct Mask { int length; const char* text; };
  const Mask masks[] = {
      {64, "ffff:ffff:ffff:ffff::"}, {0, ""}, {-3, ""}, {56, "ffff:ffff:ffff:ff00::"},
      {1, "8000::"},                 {13, "fff8::"},
      {128, "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff"},
      {200, "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff"},
  };
  for (const Mask& m : masks)
    EXPECT_STREQ(m.text, gUtil.PrefixLengthToIPv6Mask(m.length).GetString()) << m.length;

  struct Prefix { const char* text; bool ok; int length; };
  const Prefix prefixes[] = {
      {"ffff:ffff:ffff:ff00::", true, 56}, {"  FFFF:FFFF:: ", true, 32},
      {"", true, 0},                        {"fffe::", true, 15},
      {"ffc0::", true, 10},                 {"f800::", true, 5},
      {"ff10::", false, 0},                 {"ff0f::", false, 0},
      {"fff7::", false, 0},                 {"not a mask", false, 0},
  };
  for (const Prefix& p : prefixes) {
    int length = 99;
    EXPECT_EQ(p.ok, gUtil.IPv6MaskToPrefixLength(p.text, &length)) << p.text;
    EXPECT_EQ(p.length, length) << p.text;
  }
  int length = 99;
  EXPECT_FALSE(gUtil.IPv6MaskToPrefixLength(nullptr, &length));
  EXPECT_EQ(0, length);
}

TEST(UtilityAddress, DiscoveryRange) {
  struct Case { const char* first; const char* last; uint32_t result; bool v4; };
  const Case cases[] = {
      {"192.168.1.10", "192.168.2.20", 3, true},
      {"192.168.1.10", "fe80::1", 2, true},
      {"", "192.168.1.10", 1, false},
      {nullptr, "192.168.1.10", 1, false},
      {"192.168.1.10", "", 2, false},  // empty texts are refused before parsing
      {"192.168.1.10", "192.168.1.2", 0, true},  // order is the caller's
      {"127.0.0.1", "127.0.0.9", 1, false},
      {"fe80::1", "fe80::20", 0, false},
      {"fe80::1", "fe80::1:20", 3, false},
      {"fe80::1", "10.0.0.1", 2, false},
      {"host", "10.0.0.1", 1, false},
  };
  for (const Case& c : cases) {
    bool v4 = !c.v4;
    EXPECT_EQ(c.result, gUtil.CheckDiscoveryIPRange(c.first, c.last, &v4))
        << (c.first ? c.first : "(null)") << " " << c.last;
    if (c.result != 1) {
      EXPECT_EQ(c.v4, v4) << c.first << " " << c.last;
    }
  }

  bool v4 = false;
  uint8_t f4[4], l4[4], f6[16], l6[16];
  ASSERT_EQ(0u, gUtil.GetDiscoveryIPRange("010.001.001.001", "10.1.1.9", &v4, f4, l4, f6, l6));
  EXPECT_TRUE(v4);
  const uint8_t first[4] = {10, 1, 1, 1}, last[4] = {10, 1, 1, 9};
  EXPECT_EQ(0, std::memcmp(f4, first, 4));
  EXPECT_EQ(0, std::memcmp(l4, last, 4));

  ASSERT_EQ(0u, gUtil.GetDiscoveryIPRange("2001:db8::1", "2001:db8::ff", &v4, f4, l4, f6, l6));
  EXPECT_FALSE(v4);
  EXPECT_EQ(0x20, f6[0]);
  EXPECT_EQ(0x01, f6[15]);
  EXPECT_EQ(0xFF, l6[15]);
  const uint8_t zero4[4] = {};
  EXPECT_EQ(0, std::memcmp(f4, zero4, 4));  // outputs cleared
}

TEST(UtilityAddress, ConfigurationLists) {
  AdapterIpConfiguration config;
  EXPECT_EQ(0u, gUtil.AddGatewayAddress(config, "FE80::1"));
  EXPECT_EQ(238u, gUtil.AddGatewayAddress(config, "no address"));
  EXPECT_TRUE(config.IPv4Gateways.empty());
  EXPECT_TRUE(config.IPv6Gateways.empty());
  EXPECT_EQ(0u, config.AddressAdded);

  EXPECT_EQ(0u, gUtil.AddGatewayAddress(config, "10.0.0.1"));
  EXPECT_EQ(0u, gUtil.AddGatewayAddress(config, "2001:db8::1"));
  EXPECT_EQ(0u, gUtil.AddDnsServerAddress(config, "10.0.0.53"));
  EXPECT_EQ(0u, gUtil.AddDnsServerAddress(config, "2001:db8::53"));
  EXPECT_EQ(0u, gUtil.AddDnsServerAddress(config, "fe80::53"));
  EXPECT_EQ(238u, gUtil.AddDnsServerAddress(config, "10.0.0"));
  EXPECT_EQ(0u, config.AddressAdded);  // gateways and servers leave the flag alone
  ASSERT_EQ(1u, config.IPv4Gateways.size());
  EXPECT_STREQ("10.0.0.1", config.IPv4Gateways[0].Address);
  ASSERT_EQ(1u, config.IPv6Gateways.size());
  EXPECT_STREQ("2001:db8::1", config.IPv6Gateways[0].Address);
  ASSERT_EQ(1u, config.IPv4DnsServers.size());
  EXPECT_STREQ("10.0.0.53", config.IPv4DnsServers[0].Address);
  ASSERT_EQ(1u, config.IPv6DnsServers.size());
  EXPECT_STREQ("2001:db8::53", config.IPv6DnsServers[0].Address);

  EXPECT_EQ(0u, gUtil.AddIPAddressWithMask(config, "fe80::2", "64"));
  EXPECT_EQ(0u, config.AddressAdded);
  EXPECT_EQ(238u, gUtil.AddIPAddressWithMask(config, "1.2.3", "255.0.0.0"));
  EXPECT_EQ(0u, gUtil.AddIPAddressWithMask(config, "192.168.0.7", "255.255.255.0"));
  EXPECT_EQ(1u, config.AddressAdded);
  EXPECT_EQ(0u, gUtil.AddIPAddressWithMask(config, "2001:db8::7", "64"));
  ASSERT_EQ(1u, config.IPv4Addresses.size());
  EXPECT_STREQ("192.168.0.7", config.IPv4Addresses[0].Address);
  EXPECT_STREQ("255.255.255.0", config.IPv4Addresses[0].Mask);
  ASSERT_EQ(1u, config.IPv6Addresses.size());
  EXPECT_STREQ("2001:db8::7", config.IPv6Addresses[0].Address);
  EXPECT_STREQ("64", config.IPv6Addresses[0].Prefix);

  // Texts longer than their fields are cut to fit, never overrun.
  const char* longV4 = "0000000192.0000000168.000000001.0000000002";
  ASSERT_EQ(0u, gUtil.AddIPAddressWithMask(config, longV4, "255.255.255.255-and-more"));
  ASSERT_EQ(2u, config.IPv4Addresses.size());
  EXPECT_EQ(std::string(longV4, 19), config.IPv4Addresses[1].Address);
  EXPECT_EQ(std::string("255.255.255.255-and"), config.IPv4Addresses[1].Mask);
  ASSERT_EQ(0u, gUtil.AddIPAddressWithMask(config, "2001:db8::8", "123456"));
  EXPECT_STREQ("1234", config.IPv6Addresses[1].Prefix);
}

TEST(UtilityAddress, LocalBroadcastAddresses) {
  std::vector<TslyStringT<char>> list{TslyStringT<char>("stale")};
  ASSERT_TRUE(gUtil.GetLocalBroadcastAddresses(list));
  for (size_t i = 0; i < list.size(); ++i) {
    uint32_t value = 0;
    EXPECT_TRUE(gUtil.ParseIPv4Address(list[i].GetString(), &value)) << list[i].GetString();
    EXPECT_NE(0, std::strncmp(list[i].GetString(), "127.", 4));
    for (size_t j = 0; j < i; ++j) EXPECT_NE(list[i], list[j]);
  }
}
