// One discovery reads each host-wide table once: what the readers answer
// inside a discovery is what they answer outside it, a table changed during
// a discovery is seen from the next one on, and every call outside a
// discovery reads the file again.
#include "CoreTestUtil.h"
#include "DiscoveryCache.h"
#include "DriverInfo.h"
#include "IfiInfo.h"
#include "LibraryOnHost.h"
#include "NetAddr.h"
#include "PathObserver.h"
#include "PciDev.h"
#include "PciIdsFile.h"
#include "StorageFiles.h"
#include "SysRoot.h"
#include "SysfsReaders.h"

#include <arpa/inet.h>

#include <map>
#include <unistd.h>
#include <memory>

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

// Counts the platform paths resolved under the root while installed.
class ResolvedPaths : public vtdm::PathObserver {
 public:
  ResolvedPaths() { vtdm::SetPathObserver(this); }
  ~ResolvedPaths() override { vtdm::SetPathObserver(nullptr); }
  void OnRootPath(const std::string& resolved) override { ++count_[resolved]; }
  int Of(const std::string& rooted) const {
    auto it = count_.find(rooted);
    return it == count_.end() ? 0 : it->second;
  }

 private:
  std::map<std::string, int> count_;
};

std::string Attribute(const std::string& path) {
  std::string text;
  return vtdisc::ReadHostAttribute(path, &text) ? text : "(none)";
}

TEST(DiscoveryCache, AFunctionsAndAModulesFilesAreReadOncePerDiscovery) {
  ScopedFreshRoot root;
  const std::string resource = "/sys/bus/pci/devices/0000:05:00.1/resource";
  const std::string version = "/sys/module/kzx2i/version";
  const std::string absent = "/sys/module/kzx2fc/version";
  const std::string mtu = "/sys/class/net/eth5/mtu";  // the library changes it
  root.Write(resource, "0x00000000fb000000 0x00000000fb7fffff 0x000000000014220c\n");
  root.Write(version, "7.1.3\n");
  root.Write(mtu, "1500\n");
  {
    vtdisc::DiscoveryScope discovery;
    ResolvedPaths resolved;
    EXPECT_EQ("0x00000000fb000000 0x00000000fb7fffff 0x000000000014220c\n", Attribute(resource));
    EXPECT_EQ("7.1.3", storage::FirstLine("/sys/module/kzx2i", "version"));
    EXPECT_EQ("(none)", Attribute(absent));
    EXPECT_EQ("1500\n", Attribute(mtu));
    root.Write(resource, "0x00000000fc000000 0x00000000fc7fffff 0x000000000014220c\n");
    root.Write(version, "7.2.0\n");
    root.Write(absent, "7.2.0\n");
    root.Write(mtu, "9000\n");
    EXPECT_EQ("0x00000000fb000000 0x00000000fb7fffff 0x000000000014220c\n", Attribute(resource));
    EXPECT_EQ("7.1.3\n", Attribute(version));
    EXPECT_EQ("7.1.3", storage::FirstLine("/sys/module/kzx2i", "version"));
    EXPECT_EQ("(none)", Attribute(absent)) << "a file that was not there stays away for the discovery";
    EXPECT_EQ("9000\n", Attribute(mtu)) << "another folder's file is read each time";
    EXPECT_EQ(1, resolved.Of(root.dir() + resource));
    EXPECT_EQ(1, resolved.Of(root.dir() + version));
    EXPECT_EQ(1, resolved.Of(root.dir() + absent));
    EXPECT_EQ(2, resolved.Of(root.dir() + mtu));
  }
  // Outside a discovery each read sees the file as it is; the next
  // discovery reads everything again.
  EXPECT_EQ("0x00000000fc000000 0x00000000fc7fffff 0x000000000014220c\n", Attribute(resource));
  root.Write(version, "7.2.1\n");
  EXPECT_EQ("7.2.1\n", Attribute(version));
  vtdisc::DiscoveryScope next;
  root.Write(version, "7.3.0\n");
  EXPECT_EQ("7.3.0", storage::FirstLine("/sys/module/kzx2i", "version"));
  EXPECT_EQ("7.2.0\n", Attribute(absent));
}

// A host attribute is read in pieces of 8 KiB until one comes short: every
// byte of one just below, at and above a piece, and of several pieces, is
// read, in a discovery and outside one.
TEST(DiscoveryCache, AHostAttributeIsReadWholeWhateverItsLength) {
  ScopedFreshRoot root;
  const size_t lengths[] = {1, 8191, 8192, 8193, 16384, 20000};
  for (size_t length : lengths) {
    std::string text(length, '\0');
    for (size_t i = 0; i < length; ++i) text[i] = static_cast<char>('a' + (i * 7 + length) % 26);
    const std::string path = "/sys/module/kzx2i/holders_" + std::to_string(length);
    root.Write(path, text);
    EXPECT_EQ(text, Attribute(path)) << length << " bytes outside a discovery";
    vtdisc::DiscoveryScope discovery;
    EXPECT_EQ(text, Attribute(path)) << length << " bytes in a discovery";
  }
}

// A function's folder is a link into the device tree, as the kernel's is: in
// a discovery its files are read through the folder opened once, each giving
// its own function's text, for more functions than the discovery keeps
// folders open for; a function without a folder has no files.
TEST(DiscoveryCache, AFunctionsFilesAreReadThroughItsLinkedFolder) {
  ScopedFreshRoot root;
  const int kFunctions = 520;
  auto name = [](int i) {
    char text[16];
    snprintf(text, sizeof text, "0000:%02x:%02x.%d", 1 + i / 256, (i / 8) % 32, i % 8);
    return std::string(text);
  };
  for (int i = 0; i < kFunctions; ++i) {
    const std::string tree = "/sys/devices/pci0000:00/" + name(i);
    root.Write(tree + "/resource", "0x" + std::to_string(1000 + i) + " resource\n");
    root.Write(tree + "/class", "0x0" + std::to_string(20000 + i) + "\n");
    const std::string link = root.dir() + "/sys/bus/pci/devices/" + name(i);
    ASSERT_TRUE(vtdm::MakeDirs(root.dir() + "/sys/bus/pci/devices"));
    ASSERT_EQ(0, symlink(("../../../devices/pci0000:00/" + name(i)).c_str(), link.c_str()));
  }
  vtdisc::DiscoveryScope discovery;
  ResolvedPaths resolved;
  for (int i = 0; i < kFunctions; ++i) {
    const std::string dir = "/sys/bus/pci/devices/" + name(i);
    EXPECT_EQ("0x" + std::to_string(1000 + i) + " resource\n", Attribute(dir + "/resource")) << name(i);
    EXPECT_EQ("0x0" + std::to_string(20000 + i) + "\n", Attribute(dir + "/class")) << name(i);
    EXPECT_EQ(1, resolved.Of(root.dir() + dir + "/resource")) << "the seam sees the path as given";
  }
  EXPECT_EQ("(none)", Attribute("/sys/bus/pci/devices/0000:7f:00.0/resource"));
}

TEST(DiscoveryCache, TheIdsFileIsLookedForAndCheckedOncePerDiscovery) {
  ScopedFreshRoot root;
  const std::string ids = "/opt/Veltrin_Corporation/vtmapilnx/vltn_pci.ids";
  root.Write(ids, "1e6b  Veltrin Corporation\n\t1687  First Name\n");
  char path[kPciIdsPathLen] = {};
  char name[256] = {};
  unsigned long first = 0;
  {
    vtdisc::DiscoveryScope discovery;
    first = vtdisc::DiscoveryNumber();
    EXPECT_NE(0u, first);
    ResolvedPaths resolved;
    ASSERT_EQ(1, FindTslyPciIdsFile(path));
    EXPECT_EQ(root.dir() + ids, path);
    ReadDataFromPciIds(0x1E6B, 0x1687, name);
    EXPECT_STREQ("First Name", name);
    root.Write(ids, "1e6b  Veltrin Corporation\n\t1687  A Longer Other Name\n");
    for (int i = 0; i < 3; ++i) {
      memset(path, 0, sizeof path);
      ASSERT_EQ(1, FindTslyPciIdsFile(path));
      EXPECT_EQ(root.dir() + ids, path);
      ReadDataFromPciIds(0x1E6B, 0x1687, name);
      EXPECT_STREQ("First Name", name) << "the file is not looked at again in one discovery";
    }
    EXPECT_EQ(1, resolved.Of(root.dir() + ids));
  }
  EXPECT_EQ(0u, vtdisc::DiscoveryNumber());
  vtdisc::DiscoveryScope next;
  EXPECT_NE(first, vtdisc::DiscoveryNumber());
  ReadDataFromPciIds(0x1E6B, 0x1687, name);
  EXPECT_STREQ("A Longer Other Name", name);
}

// A refresh reads a function's resource table and the maker's ids file once,
// and sees what changed in them since the last discovery.
TEST(DiscoveryCache, ARefreshReadsAFunctionsFilesOnceAndSeesTheirChanges) {
  LibraryOnHost lib("demo");
  ASSERT_EQ(VTMAPI_OK, lib.status);
  const ADAPTER_INFO* a = lib.Live("eth0");
  ASSERT_NE(nullptr, a);
  char function[64];
  snprintf(function, sizeof function, "/sys/bus/pci/devices/%04x:%02x:%02x.%x", a->domain_no, a->bus_no,
           a->device_no, a->function_no);
  const std::string resource = lib.root() + function + "/resource";
  const std::string ids = lib.root() + "/opt/Veltrin_Corporation/vtmapilnx/vltn_pci.ids";
  // The demo's eth0: resource 2 at 0xf0000000, named by its subsystem line.
  EXPECT_EQ(0xf0000000u, a->pci_base_addr2);
  EXPECT_NE(std::string::npos, std::string(a->adapter.title).find("Wexa VT5762 Gigabit Ethernet PCIe Adapter"))
      << a->adapter.title;
  std::string table = ReadText(resource);
  const size_t third = table.find('\n', table.find('\n') + 1) + 1;
  table.replace(third, 18, "0x00000000f1230000");
  WriteText(resource, table);
  std::string names = ReadText(ids);
  const std::string before = "\t\t1e6b 1687  Wexa VT5762", after = "\t\t1e6b 1687  Renamed Wexa";
  ASSERT_NE(std::string::npos, names.find(before));
  names.replace(names.find(before), before.size(), after);
  WriteText(ids, names);
  {
    ResolvedPaths resolved;
    ASSERT_EQ(VTMAPI_OK, VtmapiRefreshData());
    EXPECT_EQ(1, resolved.Of(resource));
    EXPECT_EQ(1, resolved.Of(ids));
  }
  a = lib.Live("eth0");
  ASSERT_NE(nullptr, a);
  EXPECT_EQ(0xf1230000u, a->pci_base_addr2);
  EXPECT_NE(std::string::npos, std::string(a->adapter.title).find("Renamed Wexa Gigabit Ethernet PCIe Adapter"))
      << a->adapter.title;
}

// A lease of the interface's address that ends long after the fake clock's
// time, in dhclient's form.
std::string CurrentLease(const char* ifname, const char* ip) {
  return std::string("lease {\n  interface \"") + ifname + "\";\n  fixed-address " + ip +
         ";\n  expire 4 2037/12/31 23:59:59;\n}\n";
}

TEST(DiscoveryCache, LeaseFilesAreFoundInOneListingOfTheirFolder) {
  ScopedFakeClock clock;
  ScopedFreshRoot root;
  root.Write("/var/lib/dhclient/dhclient-eth1.leases", CurrentLease("eth1", "10.0.1.5"));
  root.Write("/var/lib/dhcp/dhclient-eth2.leases", CurrentLease("eth2", "10.0.2.5"));
  root.Write("/var/lib/dhcpcd/dhcpcd-eth3.info",
             "IPADDR='10.0.3.5'\nINTERFACE='eth3'\nLEASEDFROM='1700000000'\nLEASETIME='86400'\n");
  // eth1* names a file of its own, not eth1's nor any other's.
  root.Write("/var/lib/dhcp/dhclient-eth1*.leases", CurrentLease("eth1*", "10.0.9.5"));
  struct Row {
    const char* ifname;
    const char* ip;
    int usingDhcp;
  } rows[] = {{"eth1", "10.0.1.5", 1}, {"eth2", "10.0.2.5", 1}, {"eth3", "10.0.3.5", 1},
              {"eth4", "10.0.4.5", 0}, {"eth1", "10.0.9.5", 0}, {"eth1*", "10.0.9.5", 1}};
  for (int inside = 0; inside < 2; ++inside) {
    std::unique_ptr<vtdisc::DiscoveryScope> scope(inside ? new vtdisc::DiscoveryScope : nullptr);
    ResolvedPaths resolved;
    for (const Row& r : rows)
      EXPECT_EQ(r.usingDhcp, IsUsingDHCP(r.ifname, r.ip)) << r.ifname << (inside ? " in a discovery" : "");
    if (inside) {
      for (const char* folder : {"/var/lib/dhcp", "/var/lib/dhclient", "/var/lib/dhcpcd"})
        EXPECT_EQ(1, resolved.Of(root.dir() + folder)) << folder << " listed once";
      EXPECT_EQ(0, resolved.Of(root.dir() + "/var/lib/dhcp/dhclient-eth4.leases")) << "no name probed";
    }
  }
  {
    // A lease that comes during a discovery counts from the next one on.
    vtdisc::DiscoveryScope discovery;
    EXPECT_EQ(0, IsUsingDHCP("eth4", "10.0.4.5"));
    root.Write("/var/lib/dhclient/dhclient-eth4.leases", CurrentLease("eth4", "10.0.4.5"));
    EXPECT_EQ(0, IsUsingDHCP("eth4", "10.0.4.5"));
  }
  vtdisc::DiscoveryScope next;
  EXPECT_EQ(1, IsUsingDHCP("eth4", "10.0.4.5"));
}

// A refresh sees a lease that came after the start-up, in a lease folder the
// start-up listed (the demo host's eth0 takes its address from a lease there;
// eth1 has a fixed one).
TEST(DiscoveryCache, ARefreshSeesANewLease) {
  LibraryOnHost lib("demo");
  ASSERT_EQ(VTMAPI_OK, lib.status);
  const ADAPTER_INFO* a = lib.Live("eth1");
  ASSERT_NE(nullptr, a);
  EXPECT_STREQ("192.168.20.11", a->adapter.ip_addr);
  EXPECT_EQ(0u, a->adapter.dhcp_enabled);
  ASSERT_NE(nullptr, lib.Live("eth0"));
  EXPECT_EQ(1u, lib.Live("eth0")->adapter.dhcp_enabled);
  WriteText(lib.root() + "/var/lib/dhclient/dhclient-eth1.leases", CurrentLease("eth1", "192.168.20.11"));
  ASSERT_EQ(VTMAPI_OK, VtmapiRefreshData());
  a = lib.Live("eth1");
  ASSERT_NE(nullptr, a);
  EXPECT_EQ(1u, a->adapter.dhcp_enabled);
  ASSERT_NE(nullptr, lib.Live("eth0"));
  EXPECT_EQ(1u, lib.Live("eth0")->adapter.dhcp_enabled);
}

}  // namespace
