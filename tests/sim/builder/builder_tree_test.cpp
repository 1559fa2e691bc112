// The sysfs and procfs trees of the bundled demo host: what the inventory,
// the PCI list and the storage discovery read agrees with itself.
#include "HostBuilder.h"
#include "SimHost.h"
#include "SysRoot.h"
#include "TestRoot.h"

#include <gtest/gtest.h>
#include "DeviceTable.h"

#include <climits>
#include <cstdio>
#include <dirent.h>
#include <map>
#include <set>
#include <sstream>

namespace vtdm_test {
namespace {

using namespace vtdm::simhost;

// The names in a directory, sorted because readdir gives no fixed order and some callers take
// element 0. Names that begin with a dot are left out, and a directory that can't be opened gives
// an empty list.
std::vector<std::string> List(const std::string& dir) {
  std::vector<std::string> out;
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return out;
  while (dirent* e = readdir(d))
    if (e->d_name[0] != '.') out.push_back(e->d_name);
  closedir(d);
  std::sort(out.begin(), out.end());
  return out;
}

// The path with its symbolic links resolved, or an empty string if it doesn't resolve. The tests
// compare such results to show that two links lead to the same directory.
std::string Real(const std::string& p) {
  char buf[PATH_MAX];
  return realpath(p.c_str(), buf) != nullptr ? buf : "";
}

// The part after the last slash. Without a slash rfind gives npos, which + 1 wraps to 0, so the
// whole string comes back.
std::string Base(const std::string& p) { return p.substr(p.rfind('/') + 1); }

class BuilderTree : public ::testing::Test {
 protected:
  // Builds the demo host anew for each test and keeps the build's own counts for
  // CountsOfTheBundledHost.
  void SetUp() override { root_ = BuildHost("demo", &stats_); }
  std::string P(const std::string& rel) const { return root_ + "/" + rel; }
  std::string root_;
  BuildStats stats_;
};

TEST_F(BuilderTree, CountsOfTheBundledHost) {
  EXPECT_EQ(5u, stats_.adapters);
  EXPECT_EQ(8u, stats_.networkFunctions);
  EXPECT_EQ(2u, stats_.storageFunctions);
  // The 10 functions are the 8 network and 2 storage functions checked above, and the 5 root ports
  // match the 5 adapters.
  EXPECT_EQ(16u, stats_.pciFunctions) << "10 functions, 5 root ports, 1 host bridge";
}

// Follows each interface to its PCI function and checks that sysfs attributes, configuration
// space, driver links and the simulated adapter's description all tell of the same device.
TEST_F(BuilderTree, InterfacesLeadToTheirPciFunctions) {
  std::set<HostFamily> families;
  std::set<std::string> ifindexes;
  int ports = 0;
  for (const std::string& ifname : List(P("sys/class/net"))) {
    SCOPED_TRACE(ifname);
    std::string dir = P("sys/class/net/" + ifname);
    ASSERT_TRUE(ifindexes.insert(FirstLine(dir + "/ifindex")).second) << "interface index used twice";
    // Loopback and VLAN interfaces (a dot in the name, as in eth3.100) have no device link. They
    // leave the loop before the port count, but their interface indexes have already been checked
    // for duplicates.
    if (!Exists(dir + "/device")) {
      EXPECT_TRUE(ifname == "lo" || ifname.find('.') != std::string::npos) << "only virtual interfaces lack one";
      continue;
    }
    ++ports;
    std::string fn = Real(dir + "/device");
    std::string bdf = Base(fn);
    // A full PCI address such as 0000:04:00.0 has 4 + 1 + 2 + 1 + 2 + 1 + 1 = 12 characters.
    ASSERT_EQ(12u, bdf.size()) << fn;
    EXPECT_EQ(fn, Real(P("sys/bus/pci/devices/" + bdf)));
    EXPECT_NE(std::string::npos, FirstLine(dir + "/device/modalias").find("pci"));
    std::vector<uint8_t> cfg = ReadBytes(fn + "/config");
    ASSERT_EQ(4096u, cfg.size());
    // The attribute files must agree with the standard header: vendor at 0, device at 2, and the
    // subsystem pair at 0x2C and 0x2E.
    EXPECT_EQ(HexValue(fn + "/vendor"), Le16(cfg, 0));
    EXPECT_EQ(HexValue(fn + "/device"), Le16(cfg, 2));
    EXPECT_EQ(HexValue(fn + "/subsystem_vendor"), Le16(cfg, 0x2C));
    EXPECT_EQ(HexValue(fn + "/subsystem_device"), Le16(cfg, 0x2E));
    // The word at 8 holds the revision in its low byte and the class code in the three above, so a
    // word of 0x02000010 gives class 0x020000 and revision 0x10.
    EXPECT_EQ(HexValue(fn + "/class"), (Le32(cfg, 8) >> 8));
    EXPECT_EQ(HexValue(fn + "/revision"), cfg[8]);
    EXPECT_EQ(cfg, ReadBytes(P("sys/class/net/" + ifname + "/device/config")));
    // The function lists the interface under net/, and its driver is the family's.
    EXPECT_EQ(Real(dir), Real(fn + "/net/" + ifname));
    uint16_t vendor = static_cast<uint16_t>(Le16(cfg, 0)), device = static_cast<uint16_t>(Le16(cfg, 2));
    HostFamily family = ClassifyDevice(vendor, device);
    families.insert(family);
    const DeviceRow* row = FindDeviceRow(vendor, device);
    std::string driver = Base(Real(fn + "/driver"));
    // A device without a row in the table has no expected driver name, but the driver's link back
    // to the function is still checked below.
    if (row != nullptr) {
      EXPECT_EQ(row->driver, driver);
    }
    EXPECT_EQ(Real(P("sys/bus/pci/drivers/" + driver + "/" + bdf)), fn);
    // The simulated adapter has the same identity.
    std::string desc = ReadText(P("sim/" + ifname + "/desc"));
    EXPECT_NE(std::string::npos, desc.find("bus_info=" + bdf)) << desc;
    EXPECT_NE(std::string::npos, desc.find("perm_mac=" + FirstLine(dir + "/address"))) << desc;
  }
  EXPECT_EQ(8, ports);
  // The demo host has to cover each of these five families, so dropping an adapter from its
  // description can fail here even if the port count is kept.
  std::set<HostFamily> all = {HostFamily::kWexa, HostFamily::kSecondGen, HostFamily::kMorvik, HostFamily::kZr4,
                              HostFamily::kOther};
  EXPECT_EQ(all, families);
}

// Compares /proc/bus/pci/devices with sysfs in both directions: the counts are equal and each
// sysfs function has its line, so neither side has one the other lacks.
TEST_F(BuilderTree, ProcfsDeviceTableListsEveryFunction) {
  std::map<std::string, std::string> lines;  // "bbdf" -> line
  std::istringstream in(ReadText(P("proc/bus/pci/devices")));
  std::string line;
  while (std::getline(in, line)) {
    // The 17 hexadecimal fields are bus and function, the IDs, the interrupt, seven base addresses
    // and seven sizes. The driver's name follows them and is read separately below.
    unsigned long v[17];
    int n = sscanf(line.c_str(), "%lx %lx %lx %lx %lx %lx %lx %lx %lx %lx %lx %lx %lx %lx %lx %lx %lx", &v[0], &v[1],
                   &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10], &v[11], &v[12], &v[13], &v[14],
                   &v[15], &v[16]);
    ASSERT_EQ(17, n) << line;
    char key[8];
    // The first field is bus << 8 | device << 3 | function, printed as four digits to match the
    // key made from the sysfs name below.
    snprintf(key, sizeof key, "%04lx", v[0]);
    EXPECT_TRUE(lines.emplace(key, line).second) << "listed twice: " << line;
  }
  std::vector<std::string> functions = List(P("sys/bus/pci/devices"));
  EXPECT_EQ(functions.size(), lines.size());
  for (const std::string& bdf : functions) {
    SCOPED_TRACE(bdf);
    unsigned dom, bus, dev, fn;
    ASSERT_EQ(4, sscanf(bdf.c_str(), "%x:%x:%x.%x", &dom, &bus, &dev, &fn));
    char key[8];
    // The shift binds tighter than the or: 04:03.2 gives 3 << 3 | 2 = 0x1a and so the key "041a".
    snprintf(key, sizeof key, "%02x%02x", bus, dev << 3 | fn);
    ASSERT_EQ(1u, lines.count(key));
    unsigned long word, ids, irq, bar0, rest;
    // Only the first four values are used; asking for a fifth makes sure the fourth is a complete
    // field.
    ASSERT_EQ(5, sscanf(lines[key].c_str(), "%lx %lx %lx %lx %lx", &word, &ids, &irq, &bar0, &rest));
    std::string dir = P("sys/bus/pci/devices/" + bdf);
    // Vendor in the upper half, device in the lower: 0x1234 and 0x5678 give 0x12345678.
    EXPECT_EQ(HexValue(dir + "/vendor") << 16 | HexValue(dir + "/device"), ids);
    EXPECT_EQ(strtoul(FirstLine(dir + "/irq").c_str(), nullptr, 0), irq);
    // The first line of resource describes BAR 0 as start, end and flags; strtoul stops at the
    // blank after the start.
    unsigned long start = strtoul(FirstLine(dir + "/resource").c_str(), nullptr, 0);
    // The procfs value carries the BAR's type bits in its low four bits while resource gives the
    // bare address, so both are shifted: 0xfb00000c and 0xfb000000 both become 0xfb00000.
    EXPECT_EQ(start >> 4, bar0 >> 4) << "the domain probe compares these";
    std::string driver = Exists(dir + "/driver") ? Base(Real(dir + "/driver")) : "";
    // The name is what follows the last tab. A function without a driver must have nothing there,
    // which equals the empty string chosen above.
    EXPECT_EQ(driver, lines[key].substr(lines[key].rfind('\t') + 1));
    char proc[32];
    // The procfs path has no domain, only bus, device and function, as in 04/00.1.
    snprintf(proc, sizeof proc, "proc/bus/pci/%02x/%02x.%x", bus, dev, fn);
    EXPECT_EQ(ReadBytes(dir + "/config"), ReadBytes(P(proc)));
  }
}

TEST_F(BuilderTree, InventorySkipsVirtualInterfacesAndNamesVlans) {
  std::string dev = ReadText(P("proc/net/dev"));
  for (const char* ifname : {"lo", "eth0", "eth7", "eth3.100"})
    EXPECT_NE(std::string::npos, dev.find(std::string(ifname) + ":")) << ifname;
  EXPECT_NE(std::string::npos, dev.find("compressed")) << "the third format of the file";
  EXPECT_FALSE(Exists(P("sys/class/net/eth3.100/device")));
  // A VLAN's iflink is the index of the interface it sits on, which is what ties eth3.100 to eth3
  // in sysfs.
  EXPECT_EQ(FirstLine(P("sys/class/net/eth3/ifindex")), FirstLine(P("sys/class/net/eth3.100/iflink")));
  std::string vlan = ReadText(P("proc/net/vlan/config"));
  EXPECT_NE(std::string::npos, vlan.find("eth3.100       | 100  | eth3"));
  // Interface states: eth2 is down, eth4 has lost its link.
  EXPECT_EQ("0x1002", FirstLine(P("sys/class/net/eth2/flags")));
  EXPECT_EQ("down", FirstLine(P("sys/class/net/eth4/operstate")));
  // 0x1003 is up, broadcast and multicast: eth4 is still enabled although its link is down. The
  // 0x1002 of eth2 lacks the up bit.
  EXPECT_EQ("0x1003", FirstLine(P("sys/class/net/eth4/flags")));
  EXPECT_EQ("up", FirstLine(P("sys/class/net/eth5/operstate")));
  EXPECT_EQ("25000", FirstLine(P("sys/class/net/eth5/speed")));
  EXPECT_EQ("9000", FirstLine(P("sys/class/net/eth3/mtu")));
}

TEST_F(BuilderTree, AddressesAndRoutes) {
  std::string inet6 = ReadText(P("proc/net/if_inet6"));
  // After the address come the interface index, the prefix length (0x40 = 64), the scope (00
  // global, 20 link-local) and the flags (80 permanent), all in hexadecimal.
  EXPECT_NE(std::string::npos, inet6.find("fd000010000000000000000000000011 02 40 00 80     eth0"));
  EXPECT_NE(std::string::npos, inet6.find(" 02 40 20 80     eth0")) << "a link-local address";
  EXPECT_EQ(std::string::npos, inet6.find("eth2")) << "a down interface has no address";
  std::string route = ReadText(P("proc/net/route"));
  // IPv4 addresses here are the network-order bytes read as a little-endian number: 010AA8C0 is C0
  // A8 0A 01 from its low byte up. Flags 0003 are up and gateway.
  EXPECT_NE(std::string::npos, route.find("eth0\t00000000\t010AA8C0\t0003\t")) << "default route via 192.168.10.1";
  EXPECT_NE(std::string::npos, route.find("eth1\t0014A8C0\t00000000\t0001\t")) << "on-link route only";
  std::string route6 = ReadText(P("proc/net/ipv6_route"));
  // The next hop is followed by the metric (0x400 = 1024), the reference count, the use count and
  // the flags, where 3 is again up and gateway.
  EXPECT_NE(std::string::npos, route6.find("fd000010000000000000000000000001 00000400 00000001 00000000 00000003     eth0"));
}

// Checks storage from several sides: offload hosts and FCoE children over network ports, the
// user-space I/O devices leading to them, the storage functions with PCI addresses of their own,
// and the RDMA device.
TEST_F(BuilderTree, StorageChildrenAndFunctions) {
  // Offload transports and hosts of the second-generation and Morvik ports.
  std::vector<std::string> transports = List(P("sys/class/iscsi_transport"));
  EXPECT_NE(transports.end(), std::find(transports.begin(), transports.end(), "kzx2i"));
  // Keyed by network interface, so the checks below don't depend on which host number an iSCSI
  // host got.
  std::map<std::string, std::string> iscsiByNetdev;
  for (const std::string& h : List(P("sys/class/iscsi_host")))
    iscsiByNetdev[FirstLine(P("sys/class/iscsi_host/" + h + "/netdev"))] = h;
  ASSERT_EQ(1u, iscsiByNetdev.count("eth1"));
  ASSERT_EQ(1u, iscsiByNetdev.count("eth4"));
  std::set<std::string> fcoeOver;
  for (const std::string& h : List(P("sys/class/fc_host"))) {
    std::string dir = P("sys/class/fc_host/" + h);
    EXPECT_TRUE(Exists(dir + "/npiv_vports_inuse"));
    EXPECT_TRUE(Exists(dir + "/statistics/tx_frames"));
    EXPECT_EQ(0u, FirstLine(dir + "/port_name").find("0x2001"));
    // For an offload FCoE child the name of its network interface follows "over ", whose 5
    // characters are skipped. Other FC hosts don't join the set.
    std::string name = FirstLine(dir + "/symbolic_name");
    if (name.find("kzx2fc") != std::string::npos) fcoeOver.insert(name.substr(name.find("over ") + 5));
  }
  EXPECT_EQ((std::set<std::string>{"eth1", "eth3"}), fcoeOver);
  // Element 0 is the first FC host in sorted order.
  EXPECT_EQ("Online", FirstLine(P("sys/class/fc_host/" + List(P("sys/class/fc_host"))[0] + "/port_state")));
  // Each offload iSCSI host is reachable from a bound user-space I/O device.
  std::set<std::string> bound;
  for (const std::string& u : List(P("sys/class/uio"))) {
    // A device with either of these names leads through its device link to the host entries, and a
    // host's netdev file then names the port. Entries without such a file are passed over.
    std::string name = FirstLine(P("sys/class/uio/" + u + "/name"));
    EXPECT_TRUE(name == "kzx2_cnic" || name == "kzx2x_cnic") << name;
    for (const std::string& e : List(P("sys/class/uio/" + u + "/device")))
      if (e.find("host") != std::string::npos && Exists(P("sys/class/iscsi_host/" + e + "/netdev")))
        bound.insert(FirstLine(P("sys/class/iscsi_host/" + e + "/netdev")));
  }
  EXPECT_EQ((std::set<std::string>{"eth1", "eth4"}), bound);
  // The Zr4 adapter's own iSCSI and FCoE functions, each with one SCSI host.
  for (const char* drv : {"ozdi", "ozdf"}) {
    SCOPED_TRACE(drv);
    // A driver directory may hold other entries beside its functions; only PCI addresses contain a
    // colon.
    std::vector<std::string> fns;
    for (const std::string& e : List(P(std::string("sys/bus/pci/drivers/") + drv)))
      if (e.find(':') != std::string::npos) fns.push_back(e);
    ASSERT_EQ(1u, fns.size());
    std::string fn = P(std::string("sys/bus/pci/drivers/") + drv + "/" + fns[0]);
    // The SCSI host is the function's child directory whose name begins with "host", and that name
    // is reused below to find its class entries.
    std::string host;
    for (const std::string& e : List(fn))
      if (e.compare(0, 4, "host") == 0) host = e;
    ASSERT_FALSE(host.empty());
    EXPECT_EQ(0x1E6Cu, HexValue(fn + "/vendor"));
    std::vector<uint8_t> cfg = ReadBytes(fn + "/config");
    // The low four bits of a BAR are type flags, so they are masked off before the address is
    // compared with 0.
    EXPECT_NE(0u, Le32(cfg, 0x10) & ~0xFu) << "a window in BAR 0";
    // Link control fills the lower half of this word and link status the upper, whose low four
    // bits are the current speed code.
    EXPECT_EQ(3u, (Le32(cfg, 0xBC) >> 16) & 0xF) << "link speed 8 GT/s";
    if (std::string(drv) == "ozdi") {
      EXPECT_EQ("Online", FirstLine(P("sys/class/scsi_host/" + host + "/port_state")));
      EXPECT_EQ("25 Gbit", FirstLine(P("sys/class/scsi_host/" + host + "/speed")));
      // A MAC address as text is 6 pairs of digits and 5 colons, 17 characters.
      EXPECT_EQ(17u, FirstLine(P("sys/class/iscsi_host/" + host + "/hwaddress")).size());
    } else {
      EXPECT_EQ(17u, FirstLine(P("sys/class/scsi_host/" + host + "/fcoe_mac")).size());
      // A world wide name is "0x" and 16 digits, 18 characters.
      EXPECT_EQ(18u, FirstLine(P("sys/class/fc_host/" + host + "/node_name")).size());
    }
  }
  EXPECT_FALSE(FirstLine(P("sys/module/ozdi/version")).empty());
  EXPECT_FALSE(FirstLine(P("sys/module/ozdf/version")).empty());
  // iSER: an RDMA device whose network interface is eth5.
  std::vector<std::string> rdma = List(P("sys/class/infiniband"));
  ASSERT_EQ(1u, rdma.size());
  // Equal MAC addresses on both paths show that the RDMA device and eth5 share one function.
  EXPECT_EQ(FirstLine(P("sys/class/net/eth5/address")),
            FirstLine(P("sys/class/infiniband/" + rdma[0] + "/device/net/eth5/address")));
}

// Ties three views of a function's vectors together: the MSI-X capability, the lines of
// /proc/interrupts and the entries under msi_irqs.
TEST_F(BuilderTree, InterruptsOfMsixFunctionsNameTheirInterfaces) {
  std::string text = ReadText(P("proc/interrupts"));
  for (const char* ifname : {"eth0", "eth1", "eth3"}) {
    SCOPED_TRACE(ifname);
    std::string fn = Real(P(std::string("sys/class/net/") + ifname + "/device"));
    std::vector<uint8_t> cfg = ReadBytes(fn + "/config");
    uint32_t msix = Le32(cfg, 0xA0);
    // The low byte is the capability ID, 0x11 for MSI-X. Checking it first makes sure that the
    // table size below is read from the right structure.
    ASSERT_EQ(0x11u, msix & 0xFF);
    // Bits 0 to 10 of message control hold the table size less one, so a field of 0x10 means 17
    // vectors.
    unsigned tableSize = ((msix >> 16) & 0x7FF) + 1;
    unsigned counted = 0;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
      if (line.find("PCI-MSI-X") != std::string::npos && line.find(ifname) != std::string::npos) ++counted;
    EXPECT_GT(counted, 0u);
    // A driver may use fewer vectors than the table offers but not more, and msi_irqs lists just
    // those in use.
    EXPECT_LE(counted, tableSize);
    EXPECT_EQ(counted, List(fn + "/msi_irqs").size());
  }
}

TEST_F(BuilderTree, IdsFilesNameTheDevices) {
  std::string maker = ReadText(P("opt/Veltrin_Corporation/vtmapilnx/vltn_pci.ids"));
  std::string sys = ReadText(P("usr/share/hwdata/pci.ids"));
  for (const DeviceRow& r : DeviceRows()) {
    char dev[64];
    // The newlines at both ends make the search match a whole line, one tab deep as pci.ids writes
    // devices, so a longer name can't pass for this one.
    snprintf(dev, sizeof dev, "\n\t%04x  %s\n", r.device, r.name);
    EXPECT_NE(std::string::npos, sys.find(dev)) << r.name;
    // The system's file must name each device of the table, the maker's file only those of these
    // two vendors.
    if (r.vendor == 0x1E6B || r.vendor == 0x1E6C) {
      EXPECT_NE(std::string::npos, maker.find(dev)) << r.name;
    }
  }
  EXPECT_NE(std::string::npos, sys.find("\n1e6b  Veltrin Corporation\n"));
  // Two tabs mark a subsystem line, with subsystem vendor and device before the name.
  EXPECT_NE(std::string::npos, maker.find("\n\t\t1e6c 1656  "));
  EXPECT_EQ(std::string::npos, maker.find("1f0a")) << "the maker's file holds the maker's vendors only";
}

TEST_F(BuilderTree, ReleaseLeasesAndHostFacts) {
  EXPECT_EQ("Red Hat Enterprise Linux Server release 7.6", FirstLine(P("etc/redhat-release")));
  EXPECT_EQ(0u, ReadText(P("etc/os-release")).find("NAME=\"Red Hat"));
  EXPECT_EQ("3.10.0-957.el7.x86_64", FirstLine(P("proc/sys/kernel/osrelease")));
  EXPECT_EQ("demo-host", FirstLine(P("etc/hostname")));
  std::string lease = ReadText(P("var/lib/dhclient/dhclient-eth0.leases"));
  EXPECT_NE(std::string::npos, lease.find("  interface \"eth0\";\n  fixed-address 192.168.10.11;"));
  // The digit before the date is the weekday counted from Sunday as 0: 31 December 2037 is a
  // Thursday, 4, and 3 January 2023 a Tuesday, 2.
  EXPECT_NE(std::string::npos, lease.find("expire 4 2037/12/31 23:59:59;")) << lease;
  EXPECT_NE(std::string::npos, lease.find("expire 2 2023/01/03 00:00:00;")) << "an expired earlier lease";
  EXPECT_NE(std::string::npos, ReadText(P("var/lib/dhcpv6/client6.leases")).find("lease fd00:50::11/64 {"));
  // 14 is the length of "BOOTPROTO=dhcp", so the comparison ends before the rest of the file.
  EXPECT_EQ("BOOTPROTO=dhcp", ReadText(P("etc/sysconfig/network-scripts/ifcfg-eth0")).substr(
                                  ReadText(P("etc/sysconfig/network-scripts/ifcfg-eth0")).find("BOOTPROTO"), 14));
  EXPECT_EQ(0u, FirstLine(P("etc/nvme/hostnqn")).find("nqn.2014-08.org.nvmexpress:uuid:"));
  std::vector<std::string> ifaces = List(P("var/lib/iscsi/ifaces"));
  ASSERT_EQ(2u, ifaces.size());
  EXPECT_EQ(0u, ifaces[0].find("kzx2i."));
}

}  // namespace
}  // namespace vtdm_test
