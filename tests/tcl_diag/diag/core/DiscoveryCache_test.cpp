// One discovery reads each host-wide table once: what the readers answer
// inside a discovery is what they answer outside it, a table changed during
// a discovery is seen from the next one on, and every call outside a
// discovery reads the file again.
#include "CoreTestUtil.h"
#include "DiscoveryCache.h"
#include "DriverInfo.h"
#include "IfiInfo.h"
#include "NetAddr.h"
#include "StorageFiles.h"

#include <arpa/inet.h>

using namespace vtdm_test;

namespace {

const char kRouteHeading[] =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

// A default route over the interface through a gateway (little-endian hex).
std::string DefaultRoute(const char* ifname, const char* gatewayHex) {
  return std::string(ifname) + "\t00000000\t" + gatewayHex + "\t0003\t0\t0\t0\t00000000\t0\t0\t0\n";
}

std::string Gateway(const char* ifname) {
  char gw[kIfiAddrTextLen] = "none";
  return GetGatewayAddr(ifname, gw) == 0 ? gw : "none";
}

std::string BestIpv6(const char* ifname) {
  Vt_IP_UNICAST_ADDRESS u;
  if (GetBestIPv6Addr(ifname, &u) != 0) return "none";
  char text[INET6_ADDRSTRLEN] = "";
  inet_ntop(AF_INET6, reinterpret_cast<const uint8_t*>(&u.Address) + VT_IP_ADDRESS_IPV6_OFFSET, text, sizeof text);
  return text;
}

TEST(DiscoveryCache, ReadersAnswerTheSameInsideADiscovery) {
  ScopedFreshRoot root;
  root.Write("/proc/net/route", std::string(kRouteHeading) + DefaultRoute("eth10", "0100020A") +
                                    DefaultRoute("eth1", "0101A8C0") + DefaultRoute("eth1.7", "0107A8C0"));
  root.Write("/proc/net/vlan/config",
             "VLAN Dev name\t | VLAN ID\nName-Type: VLAN_NAME_TYPE_RAW_PLUS_VID_NO_PAD\neth1.7         | 7  | eth1\n");
  root.Write("/proc/net/if_inet6",
             "20010db8000000000000000000000005 02 40 00 80     eth1\n"
             "20010db8000000000000000000000010 03 40 00 80    eth10\n");
  struct Row {
    const char* ifname;
    const char* gateway;
    int vnic;
    const char* ipv6;
  } rows[] = {
      {"eth1", "192.168.1.1", 0, "2001:db8::5"},
      {"eth10", "10.2.0.1", 0, "2001:db8::10"},
      {"eth1.7", "192.168.7.1", 1, "none"},
      {"eth", "none", 0, "none"},
      {"Iface", "none", 0, "none"},  // the heading names no interface
  };
  for (int inside = 0; inside < 2; ++inside) {
    std::unique_ptr<vtdisc::DiscoveryScope> scope(inside ? new vtdisc::DiscoveryScope : nullptr);
    EXPECT_EQ(inside == 1, vtdisc::InDiscovery());
    for (const Row& r : rows) {
      EXPECT_EQ(r.gateway, Gateway(r.ifname)) << r.ifname << (inside ? " in a discovery" : "");
      EXPECT_EQ(r.vnic, isVnic(r.ifname)) << r.ifname << (inside ? " in a discovery" : "");
      EXPECT_EQ(r.ipv6, BestIpv6(r.ifname)) << r.ifname << (inside ? " in a discovery" : "");
    }
  }
}

TEST(DiscoveryCache, AChangeShowsFromTheNextDiscoveryOn) {
  ScopedFreshRoot root;
  root.Write("/proc/net/route", std::string(kRouteHeading) + DefaultRoute("eth0", "0101A8C0"));
  root.Write("/sys/class/fc_host/host4/symbolic_name", "first\n");
  {
    vtdisc::DiscoveryScope discovery;
    EXPECT_EQ("192.168.1.1", Gateway("eth0"));
    EXPECT_EQ("first", storage::FirstLine("/sys/class/fc_host/host4", "symbolic_name"));
    root.Write("/proc/net/route", std::string(kRouteHeading) + DefaultRoute("eth0", "0202A8C0"));
    root.Write("/sys/class/fc_host/host4/symbolic_name", "second\n");
    {
      vtdisc::DiscoveryScope nested;  // shares the discovery's tables
      EXPECT_EQ("192.168.1.1", Gateway("eth0")) << "read once per discovery";
    }
    EXPECT_EQ("first", storage::FirstLine("/sys/class/fc_host/host4", "symbolic_name"));
  }
  EXPECT_FALSE(vtdisc::InDiscovery());
  EXPECT_EQ("192.168.2.2", Gateway("eth0")) << "outside a discovery the file is read each time";
  EXPECT_EQ("second", storage::FirstLine("/sys/class/fc_host/host4", "symbolic_name"));
  vtdisc::DiscoveryScope next;
  EXPECT_EQ("192.168.2.2", Gateway("eth0"));
}

}  // namespace
