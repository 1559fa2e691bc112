// IPv6 address and gateway choice from procfs, DHCPv6 lease lifetimes and
// IPv4 DHCP leases of dhclient and dhcpcd, on roots written by the tests.
#include "CoreTestUtil.h"
#include "NetAddr.h"

#include <arpa/inet.h>
#include <cstring>

using namespace vtdm_test;

namespace {

// The text starts empty, so a failed conversion compares as an empty string instead of stray
// bytes.
std::string Ipv6Text(const Vt_IP_ADDRESS& a) {
  char text[INET6_ADDRSTRLEN] = "";
  inet_ntop(AF_INET6, reinterpret_cast<const uint8_t*>(&a) + VT_IP_ADDRESS_IPV6_OFFSET, text, sizeof text);
  return text;
}

// An if_inet6 line: address, interface index, prefix, scope, flags, name.
std::string Inet6(const char* addr, int prefix, int scope, int flags, const char* dev) {
  in6_addr a;
  inet_pton(AF_INET6, addr, &a);
  char hex[33];
  for (int i = 0; i < 16; ++i) snprintf(hex + 2 * i, 3, "%02x", a.s6_addr[i]);
  char line[128];
  // The interface index is 2 on each line whatever the name, so the tests tell interfaces apart by
  // the name column alone, which is padded on the left to eight characters.
  snprintf(line, sizeof line, "%s %02x %02x %02x %02x %8s\n", hex, 2, prefix, scope, flags, dev);
  return line;
}

// Gives the procfs form of an address: 32 hex digits without colons, so ::1 becomes 31 zeros and a
// 1.
std::string Hex32(const char* addr) {
  in6_addr a;
  inet_pton(AF_INET6, addr, &a);
  char hex[33];
  for (int i = 0; i < 16; ++i) snprintf(hex + 2 * i, 3, "%02x", a.s6_addr[i]);
  return hex;
}

// An ipv6_route line.
std::string Route6(const char* dst, int dstLen, const char* hop, unsigned flags, const char* dev) {
  char line[256];
  // The columns are destination and its prefix length, source and its length, next hop, metric,
  // reference count, use count, flags and device. Source, metric and both counts are fixed; the
  // callers vary the rest.
  snprintf(line, sizeof line, "%s %02x %s 00 %s 00000400 00000001 00000000 %08x %8s\n", Hex32(dst).c_str(), dstLen,
           Hex32("::").c_str(), Hex32(hop).c_str(), flags, dev);
  return line;
}

TEST(Ipv6Scope, BetterThanTable) {
  struct Row {
    // best is the scope held so far and candidate the one just read; better is 1 when the
    // candidate should replace it. Scope 0x00 is global, 0x10 host, 0x20 link-local and 0x40
    // site-local.
    int best, candidate, better;
  } rows[] = {
      {0x10, 0x00, 1}, {0x10, 0x20, 1}, {0x10, 0x40, 1}, {0x10, 0x10, 0},  // host scope is never chosen
      {0x20, 0x00, 1}, {0x20, 0x40, 1}, {0x20, 0x20, 1}, {0x20, 0x10, 0},
      {0x40, 0x00, 1}, {0x40, 0x20, 0}, {0x40, 0x40, 0},
      {0x80, 0x00, 1}, {0x80, 0x40, 1}, {0x80, 0x20, 0}, {0x80, 0x10, 0},
      {0x00, 0x00, 0}, {0x00, 0x20, 0},
      {0x05, 0x00, 1}, {0x05, 0x40, 1}, {0x05, 0x80, 0}, {0x05, 0x20, 0},
  };
  // A second link-local address replaces the first, while a second global or site-local one does
  // not, so among equals the order of the lines can matter.
  for (const Row& r : rows) EXPECT_EQ(IsBetterThan(r.best, r.candidate), r.better) << r.best << " " << r.candidate;
}

TEST(Ipv6Address, BestAddressAndDadState) {
  ScopedFreshRoot root;
  // eth1 has a link-local line before its global one, and eth10 has a global address of its own
  // that a prefix match on the name would confuse with eth1's.
  root.Write("/proc/net/if_inet6", Inet6("fe80::1", 64, 0x20, 0x80, "eth1") + Inet6("2001:db8::5", 64, 0x00, 0x01, "eth1") +
                                       Inet6("2001:db8::6", 64, 0x00, 0x80, "eth10") +
                                       Inet6("fe80::7", 64, 0x20, 0x20, "eth2") + Inet6("::1", 128, 0x10, 0x80, "lo"));
  Vt_IP_UNICAST_ADDRESS u;
  EXPECT_EQ(GetBestIPv6Addr("eth1", &u), 0);
  EXPECT_EQ(u.valid, 1u);
  EXPECT_EQ(Ipv6Text(u.Address), "2001:db8::5");
  EXPECT_EQ(u.Address.sa_family, AF_INET6);
  EXPECT_EQ(u.PrefixLength, 64);
  EXPECT_EQ(u.DadState, VtmapiIpDadStateTentative);
  EXPECT_EQ(GetBestIPv6Addr("eth2", &u), 0);
  EXPECT_EQ(Ipv6Text(u.Address), "fe80::7");
  EXPECT_EQ(u.DadState, VtmapiIpDadStateDeprecated);
  // Only a host-scope address, or none at all: nothing is chosen.
  EXPECT_EQ(GetBestIPv6Addr("lo", &u), -1);
  // The record still holds eth2's result at this point, so valid must be cleared on failure and
  // not merely left alone.
  EXPECT_EQ(u.valid, 0u);
  EXPECT_EQ(GetBestIPv6Addr("eth3", &u), -1);

  // DAD state by flag priority.
  struct Row {
    // Four rows carry two flags to show which wins: 0x02 beats 0x08, 0x08 beats 0x01, 0x40 beats
    // 0x20 and 0x20 beats 0x80. No flag at all gives the invalid state.
    int flags;
    VTMAPI_IP_DAD_STATE state;
  } rows[] = {{0x02 | 0x08, VtmapiIpDadStateInvalid}, {0x08 | 0x01, VtmapiIpDadStateDuplicate},
              {0x40 | 0x20, VtmapiIpDadStateTentative}, {0x20 | 0x80, VtmapiIpDadStateDeprecated},
              {0x10, VtmapiIpDadStatePreferred}, {0x00, VtmapiIpDadStateInvalid}};
  for (const Row& r : rows) {
    root.Write("/proc/net/if_inet6", Inet6("2001:db8::9", 64, 0x00, r.flags, "eth4"));
    EXPECT_EQ(GetBestIPv6Addr("eth4", &u), 0);
    EXPECT_EQ(u.DadState, r.state) << r.flags;
  }
}

TEST(Ipv6Address, MissingProcFile) {
  ScopedFreshRoot root;
  Vt_IP_UNICAST_ADDRESS u;
  // Filled with nonzero bytes so that valid can be 0 only because the call wrote it.
  memset(&u, 0xAA, sizeof u);
  EXPECT_EQ(GetBestIPv6Addr("eth1", &u), -1);
  EXPECT_EQ(u.valid, 0u);
  Vt_IP_ADAPTER_GATEWAY_ADDRESS gw;
  EXPECT_EQ(GetGatewayAddr6("eth1", &gw, &u), -1);
}

TEST(Ipv6Gateway, NextHopInsideThePrefixAndDefaultRouteWins) {
  ScopedFreshRoot root;
  root.Write("/proc/net/if_inet6", Inet6("2001:db8:1::5", 64, 0x00, 0x80, "eth1"));
  // For eth1, two /48 routes and one default route have a next hop inside the interface's /64. The
  // default route wins with a /48 on either side of it, so neither a longer prefix nor a later
  // position in the file outranks it. The other eth1 default route is dropped for its next hop,
  // although it comes first.
  root.Write("/proc/net/ipv6_route",
             Route6("2001:db8:1::", 64, "::", 0x1, "eth1") +               // on-link, no gateway flag
                 Route6("2001:db8:9::", 48, "2001:db8:1::fe", 0x3, "eth1") +  // specific route
                 Route6("::", 0, "2001:db8:2::1", 0x3, "eth1") +              // next hop outside the prefix
                 Route6("::", 0, "2001:db8:1::1", 0x3, "eth10") +             // another interface
                 Route6("::", 0, "2001:db8:1::2", 0x3, "eth1") +              // the default route
                 Route6("2001:db8:8::", 48, "2001:db8:1::fd", 0x3, "eth1"));  // longer prefix after it
  Vt_IP_UNICAST_ADDRESS u;
  // Has to run first: GetGatewayAddr6 tests next hops against the address and prefix length stored
  // in u.
  ASSERT_EQ(GetBestIPv6Addr("eth1", &u), 0);
  Vt_IP_ADAPTER_GATEWAY_ADDRESS gw;
  EXPECT_EQ(GetGatewayAddr6("eth1", &gw, &u), 0);
  EXPECT_EQ(gw.valid, 1u);
  EXPECT_EQ(Ipv6Text(gw.Address), "2001:db8:1::2");

  // Only a default route through another network: no gateway.
  root.Write("/proc/net/ipv6_route", Route6("::", 0, "2001:db8:2::1", 0x3, "eth1"));
  EXPECT_EQ(GetGatewayAddr6("eth1", &gw, &u), -1);
  EXPECT_EQ(gw.valid, 0u);

  // With all-ones input the output is the mask itself: 12 bits are one whole byte, 0xFF, then the
  // upper four bits of the next, 0xF0, then zero.
  uint8_t a[16], m[16];
  memset(a, 0xFF, sizeof a);
  mask_addr(a, 12, m);
  EXPECT_EQ(m[0], 0xFF);
  EXPECT_EQ(m[1], 0xF0);
  EXPECT_EQ(m[2], 0x00);
}

TEST(Ipv6Gateway, RouteLinesThatDoNotParseAreSkipped) {
  ScopedFreshRoot root;
  root.Write("/proc/net/if_inet6", Inet6("2001:db8:1::5", 64, 0x00, 0x80, "eth1"));
  // The four bad lines each break one thing: an extra column before the name, a g in the hex
  // metric, one column missing, and a next hop of 31 digits.
  const std::string any = Hex32("::");
  // Each later line names a default route too, and would win were it taken.
  root.Write("/proc/net/ipv6_route",
             Route6("::", 0, "2001:db8:1::2", 0x3, "eth1") +
                 any + " 00 " + any + " 00 " + Hex32("2001:db8:1::3") + " 00000400 00000001 00000000 00000003 x eth1\n" +
                 any + " 00 " + any + " 00 " + Hex32("2001:db8:1::4") + " 0000040g 00000001 00000000 00000003 eth1\n" +
                 any + " 00 " + any + " 00 " + Hex32("2001:db8:1::6") + " 00000400 00000001 00000003 eth1\n" +
                 any + " 00 " + any + " 00 " + Hex32("2001:db8:1::7").substr(1) +
                 " 00000400 00000001 00000000 00000003 eth1\n");
  Vt_IP_UNICAST_ADDRESS u;
  ASSERT_EQ(GetBestIPv6Addr("eth1", &u), 0);
  Vt_IP_ADAPTER_GATEWAY_ADDRESS gw;
  EXPECT_EQ(GetGatewayAddr6("eth1", &gw, &u), 0);
  EXPECT_EQ(Ipv6Text(gw.Address), "2001:db8:1::2");
}

TEST(Dhcpv6, LeaseLifetimesOfTheLatestBlock) {
  ScopedFreshRoot root;
  root.Write("/proc/net/if_inet6", Inet6("2001:db8::5", 64, 0x00, 0x80, "eth1"));
  // Three blocks match the address and the /64 prefix, with start dates 1000, 3000 and 2000; the
  // middle one wins, so the date counts and not the position. The /48 block starts latest, at
  // 9000, yet is passed over because its prefix differs.
  root.Write("/var/lib/dhcpv6/client6.leases",
             "lease 2001:db8::5/64 {\n\tRebindTime: 100\n\tValidLifeTime: 200\n\tPreferredLifeTime: 150\n"
             "\tstart date: 1000\n}\n"
             "lease 2001:db8::5/64 {\n\tRebindTime: 300\n\tValidLifeTime: 600\n\tPreferredLifeTime: 500\n"
             "\tstart date: 3000\n}\n"
             "lease 2001:db8::5/64 {\n\tRebindTime: 1\n\tValidLifeTime: 2\n\tPreferredLifeTime: 3\n"
             "\tstart date: 2000\n}\n"
             "lease 2001:db8::5/48 {\n\tRebindTime: 9\n\tValidLifeTime: 9\n\tPreferredLifeTime: 9\n"
             "\tstart date: 9000\n}\n");
  Vt_IP_UNICAST_ADDRESS u;
  ASSERT_EQ(GetBestIPv6Addr("eth1", &u), 0);
  EXPECT_EQ(u.PrefixOrigin, VtmapiIpPrefixOriginDhcp);
  EXPECT_EQ(u.SuffixOrigin, VtmapiIpSuffixOriginDhcp);
  EXPECT_EQ(u.ValidLifetime, 600u);
  EXPECT_EQ(u.PreferredLifetime, 500u);
  EXPECT_EQ(u.LeaseLifetime, 300u);

  // Another address: no lease data.
  root.Write("/proc/net/if_inet6", Inet6("2001:db8::6", 64, 0x00, 0x80, "eth1"));
  ASSERT_EQ(GetBestIPv6Addr("eth1", &u), 0);
  EXPECT_EQ(u.PrefixOrigin, VtmapiIpPrefixOriginOther);
  // The lease file is still there and u held 600, so 0 shows that the lifetimes are reset when no
  // block matches.
  EXPECT_EQ(u.ValidLifetime, 0u);
}

// Builds one dhclient lease block. The expire text is a weekday number, then date and time in UTC,
// as dhclient writes it by default.
std::string Dhclient(const char* ifname, const char* ip, const char* expire) {
  return std::string("lease {\n  interface \"") + ifname + "\";\n  fixed-address " + ip +
         ";\n  option routers 10.0.0.1;\n  expire " + expire + ";\n}\n";
}

TEST(Dhcp4, DhclientLeases) {
  ScopedFakeClock clock;  // 2023-11-14
  ScopedFreshRoot root;
  struct Row {
    const char* file;
    std::string text;
    const char* ifname;
    const char* ip;
    // 1 needs a lease with the same interface and address whose expiry is still ahead of the fixed
    // clock.
    int using_dhcp;
  } rows[] = {
      // Expired, then current: the latest expiry decides.
      {"/var/lib/dhclient/dhclient-eth1.leases",
       Dhclient("eth1", "10.0.0.5", "1 2023/01/02 00:00:00") + Dhclient("eth1", "10.0.0.5", "4 2037/12/31 23:59:59"),
       "eth1", "10.0.0.5", 1},
      {"/var/lib/dhclient/dhclient-eth1.leases", Dhclient("eth1", "10.0.0.5", "1 2023/01/02 00:00:00"), "eth1",
       "10.0.0.5", 0},
      // Another address, or a lease of eth10 read for eth1.
      {"/var/lib/dhcp/dhclient.leases", Dhclient("eth1", "10.0.0.6", "4 2037/12/31 23:59:59"), "eth1", "10.0.0.5", 0},
      {"/var/lib/dhcp/dhclient.leases", Dhclient("eth10", "10.0.0.5", "4 2037/12/31 23:59:59"), "eth1", "10.0.0.5",
       0},
      {"/var/lib/dhcp/dhclient-eth1.leases", Dhclient("eth1", "10.0.0.5", "4 2037/12/31 23:59:59"), "eth1", "10.0.0.5",
       1},
      // A month outside 1 to 12 leaves the expiry unset.
      {"/var/lib/dhcp/dhclient.leases", Dhclient("eth1", "10.0.0.5", "4 2037/13/31 23:59:59"), "eth1", "10.0.0.5", 0},
  };
  for (const Row& r : rows) {
    ScopedFreshRoot fresh;
    fresh.Write(r.file, r.text);
    EXPECT_EQ(IsUsingDHCP(r.ifname, r.ip), r.using_dhcp) << r.text;
  }
  EXPECT_EQ(IsUsingDHCP("eth1", "10.0.0.5"), 0);  // no lease files
}

TEST(Dhcp4, ExpiryIsComparedWithTheClock) {
  ScopedFakeClock clock;  // 1700000000 + 1000 s
  ScopedFreshRoot root;
  // 2023-11-14 22:13:20 UTC is 1700000000.
  root.Write("/var/lib/dhcp/dhclient.leases", Dhclient("eth1", "10.0.0.5", "2 2023/11/14 22:40:00"));
  // The clock stands at 1700001000, or 22:30:00, ten minutes before the lease ends at 1700001600.
  EXPECT_EQ(IsUsingDHCP("eth1", "10.0.0.5"), 1);
  // Adds 1700 seconds, given in milliseconds, which brings the clock to 22:58:20.
  clock->Advance(1700ull * 1000);  // past 22:40:00
  EXPECT_EQ(IsUsingDHCP("eth1", "10.0.0.5"), 0);
}

TEST(Dhcp4, DhcpcdInformationFile) {
  // Fixes the time at 1700001000. The first row ends at 1700000000 + 86400 = 1700086400 and is
  // current; the second ends at 1600086400 and is over.
  ScopedFakeClock clock;
  struct Row {
    std::string text;
    int using_dhcp;
  } rows[] = {
      {"IPADDR='10.0.0.5'\nINTERFACE='eth1'\nLEASEDFROM='1700000000'\nLEASETIME='86400'\n", 1},
      // The lease ended before the clock's time.
      {"IPADDR='10.0.0.5'\nINTERFACE='eth1'\nLEASEDFROM='1600000000'\nLEASETIME='86400'\n", 0},
      // Without LEASETIME the file does not count.
      {"IPADDR='10.0.0.5'\nINTERFACE='eth1'\nLEASEDFROM='2000000000'\n", 0},
      {"IPADDR='10.0.0.6'\nINTERFACE='eth1'\nLEASEDFROM='1700000000'\nLEASETIME='86400'\n", 0},
      // Not a plain number: ignored.
      {"IPADDR='10.0.0.5'\nINTERFACE='eth1'\nLEASEDFROM='1700000000'\nLEASETIME='8x'\n", 0},
  };
  for (const Row& r : rows) {
    ScopedFreshRoot root;
    root.Write("/var/lib/dhcpcd/dhcpcd-eth1.info", r.text);
    EXPECT_EQ(IsUsingDHCP("eth1", "10.0.0.5"), r.using_dhcp) << r.text;
  }
}

}  // namespace
