// The interface inventory on small simulated hosts: order and filtering,
// addresses, aliases, the VMware case, the driver-loaded indication, the IPv4
// address and gateway operations.
#include "CoreTestUtil.h"
#include "DiscoveryCache.h"
#include "IfiInfo.h"
#include "DriverSeam.h"
#include "SimAdapter.h"
#include "VtmapiLog.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <linux/sockios.h>
#include <map>
#include <net/if.h>
#include <sys/socket.h>
#include <string>
#include <vector>

using namespace vtdm_test;

namespace {

// eth1 and eth10 tell an exact interface name from a prefix of another.
const char kHost[] =
    "host inv\n"
    "adapter wexa bus=0x02\n"
    "port eth1 ipv4=10.1.0.5/24 ipv6=fd00:1::5/64 gateway6=fd00:1::1\n"
    "adapter wexa bus=0x03\n"
    "port eth10 ipv4=10.2.0.5/24 gateway=10.2.0.1\n"
    "adapter other bus=0x04\n"
    "port eth2\n"
    "port eth3 ipv4=10.3.0.5/16 state=down\n"
    "vlan eth1 100\n";

std::vector<std::string> Names(const ifi_info* list) {
  std::vector<std::string> out;
  for (const ifi_info* p = list; p != nullptr; p = p->ifi_next) out.push_back(p->ifi_name);
  return out;
}

const ifi_info* Find(const ifi_info* list, const char* name) {
  for (const ifi_info* p = list; p != nullptr; p = p->ifi_next)
    if (strcmp(p->ifi_name, name) == 0) return p;
  return nullptr;
}

struct Inventory {
  ifi_info* list;
  explicit Inventory(ifi_info* l) : list(l) {}
  ~Inventory() { FreeIfiInfo(list); }
};

class IfiInventory : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { root_ = new std::string(BuildHost(kHost)); }
  static void TearDownTestSuite() { delete root_; }
  const std::string& root() const { return *root_; }
  static std::string* root_;
};
std::string* IfiInventory::root_ = nullptr;

TEST_F(IfiInventory, PhysicalInterfacesInProcNetDevOrder) {
  ScopedRoot r(root());
  Inventory inv(GetAllNetInfo());
  // The loopback and the VLAN interface are not PCI devices; an interface
  // without an address and one that is down are listed.
  EXPECT_EQ(Names(inv.list), (std::vector<std::string>{"eth1", "eth10", "eth2", "eth3"}));

  const ifi_info* eth1 = Find(inv.list, "eth1");
  ASSERT_NE(eth1, nullptr);
  EXPECT_STREQ(eth1->ifi_addr, "10.1.0.5");
  EXPECT_STREQ(eth1->ifi_netmask, "255.255.255.0");
  EXPECT_STREQ(eth1->ifi_brdaddr, "10.1.0.255");
  EXPECT_STREQ(eth1->ifi_dstaddr, "");
  EXPECT_STREQ(eth1->ifi_gateway, "0.0.0.0");  // only its on-link route
  EXPECT_EQ(eth1->ifi_mtu, 1500);
  EXPECT_EQ(eth1->ifi_myflags, 0);
  EXPECT_TRUE(eth1->ifi_flags & IFF_UP);
  // The MAC, and the count of its bytes before the first zero byte.
  std::string mac = vtdm::GetSimState(root(), "eth1", "mac");
  unsigned m[6];
  ASSERT_EQ(sscanf(mac.c_str(), "%x:%x:%x:%x:%x:%x", &m[0], &m[1], &m[2], &m[3], &m[4], &m[5]), 6) << mac;
  uint16_t before = 0;
  while (before < 6 && m[before] != 0) ++before;
  for (int i = 0; i < 6; ++i) EXPECT_EQ(eth1->ifi_haddr[i], m[i]);
  EXPECT_EQ(eth1->ifi_hlen, before);
  // IPv6: the global address wins over the link-local one; its gateway.
  EXPECT_EQ(eth1->ifi_ipv6.valid, 1u);
  EXPECT_EQ(eth1->ifi_ipv6.PrefixLength, 64);
  char text[INET6_ADDRSTRLEN];
  inet_ntop(AF_INET6, reinterpret_cast<const uint8_t*>(&eth1->ifi_ipv6.Address) + 8, text, sizeof text);
  EXPECT_STREQ(text, "fd00:1::5");
  EXPECT_EQ(eth1->ifi_gateway6.valid, 1u);
  inet_ntop(AF_INET6, reinterpret_cast<const uint8_t*>(&eth1->ifi_gateway6.Address) + 8, text, sizeof text);
  EXPECT_STREQ(text, "fd00:1::1");

  const ifi_info* eth10 = Find(inv.list, "eth10");
  ASSERT_NE(eth10, nullptr);
  EXPECT_STREQ(eth10->ifi_gateway, "10.2.0.1");

  const ifi_info* eth2 = Find(inv.list, "eth2");
  ASSERT_NE(eth2, nullptr);
  EXPECT_STREQ(eth2->ifi_addr, "");
  EXPECT_STREQ(eth2->ifi_netmask, "");
  // Its only IPv6 address is the link-local one.
  EXPECT_EQ(eth2->ifi_ipv6.valid, 1u);
  inet_ntop(AF_INET6, reinterpret_cast<const uint8_t*>(&eth2->ifi_ipv6.Address) + 8, text, sizeof text);
  EXPECT_EQ(std::string(text).substr(0, 6), "fe80::");
  EXPECT_EQ(eth2->ifi_gateway6.valid, 0u);

  const ifi_info* eth3 = Find(inv.list, "eth3");
  ASSERT_NE(eth3, nullptr);
  EXPECT_FALSE(eth3->ifi_flags & IFF_UP);
  EXPECT_STREQ(eth3->ifi_netmask, "255.255.0.0");
}

TEST_F(IfiInventory, GatewayOfExactlyThatInterface) {
  ScopedRoot r(root());
  struct Row {
    const char* ifname;
    int result;
    const char* gateway;
  } rows[] = {
      {"eth10", 0, "10.2.0.1"},
      {"eth1", -1, "0.0.0.0"},  // eth10's default route is not eth1's
      {"eth2", -1, "unchanged"},
      {"eth", -1, "unchanged"},
  };
  for (const Row& row : rows) {
    char gw[kIfiAddrTextLen] = "unchanged";
    EXPECT_EQ(GetGatewayAddr(row.ifname, gw), row.result) << row.ifname;
    EXPECT_STREQ(gw, row.gateway) << row.ifname;
  }
}

// The sockets opened and the flag reads of each interface while installed.
class FlagReads : public vtdm::DriverObserver {
 public:
  FlagReads() { vtdm::SetDriverObserver(this); }
  ~FlagReads() override { vtdm::SetDriverObserver(nullptr); }
  void OnDriverEvent(const vtdm::DriverEvent& e) override {
    if (e.kind == vtdm::DriverEvent::kSocket) ++sockets;
    if (e.kind == vtdm::DriverEvent::kIoctl && e.code == SIOCGIFFLAGS) ++of[e.target];
  }
  int sockets = 0;
  std::map<std::string, int> of;
};

// The register and PHY steps ask for the driver-loaded indication before
// every access: in one discovery an interface's flags are read once, by the
// inventory or by the first ask; outside a discovery each ask reads them.
TEST_F(IfiInventory, DriverLoadedReadsAnInterfacesFlagsOncePerDiscovery) {
  ScopedRoot r(root());
  auto ask = [](const char* name, int times) {
    for (int i = 0; i < times; ++i) {
      uint32_t up = 7;
      EXPECT_EQ(GetIfconfigInfo(name, &up), 0);
      EXPECT_EQ(up, 1u) << name;
    }
  };
  {
    vtdisc::DiscoveryScope discovery;
    FlagReads seen;
    ask("eth1", 3);
    EXPECT_EQ(seen.of["eth1"], 1);
    EXPECT_EQ(seen.sockets, 1);
    Inventory inv(GetIfiInfo(AF_INET, 1));
    ASSERT_NE(Find(inv.list, "eth3"), nullptr);
    EXPECT_EQ(seen.of["eth3"], 1);
    const int sockets = seen.sockets;
    ask("eth3", 2);  // down, still 1
    EXPECT_EQ(seen.of["eth3"], 1) << "the inventory's read stands";
    EXPECT_EQ(seen.sockets, sockets);
  }
  FlagReads outside;
  for (int i = 0; i < 2; ++i) {
    uint32_t up = 7;
    EXPECT_EQ(GetIfconfigInfo("eth1", &up), 0);
    EXPECT_EQ(up, 1u);
  }
  EXPECT_EQ(outside.of["eth1"], 2);
  EXPECT_EQ(outside.sockets, 2);
  vtdisc::DiscoveryScope next;
  uint32_t up = 7;
  EXPECT_EQ(GetIfconfigInfo("eth1", &up), 0);
  EXPECT_EQ(outside.of["eth1"], 3) << "the next discovery reads them again";
}

TEST_F(IfiInventory, AddressAndMaskAndDriverLoaded) {
  ScopedRoot r(root());
  char ip[kIfiAddrTextLen] = "", mask[kIfiAddrTextLen] = "";
  EXPECT_EQ(GetIpMask("eth3", ip, mask), 0);
  EXPECT_STREQ(ip, "10.3.0.5");
  EXPECT_STREQ(mask, "255.255.0.0");
  strcpy(ip, "keep");
  strcpy(mask, "keep");
  EXPECT_EQ(GetIpMask("eth2", ip, mask), 0);  // no address: the texts stay
  EXPECT_STREQ(ip, "keep");
  EXPECT_STREQ(mask, "keep");

  // The driver-loaded indication is 1 also for an interface that is down.
  for (const char* name : {"eth1", "eth3"}) {
    uint32_t up = 7;
    EXPECT_EQ(GetIfconfigInfo(name, &up), 0);
    EXPECT_EQ(up, 1u) << name;
  }
  // Its trace: the name asked, the family of its entry, the flags' up bit.
  WriteText(root() + "/var/tmp/vtmapilnx.log", "");
  const uint32_t saved = tmapi.debug_level;
  tmapi.debug_level = VTMAPI_LOG_INFO;
  uint32_t up = 7;
  EXPECT_EQ(GetIfconfigInfo("eth3", &up), 0);
  tmapi.debug_level = saved;
  const std::string log = ReadText(root() + "/var/tmp/vtmapilnx.log");
  size_t at = 0;
  for (const char* line : {"GetIfconfigInfo: enter\n", "GetIfconfigInfo: ifr_name = eth3\n",
                           "GetIfconfigInfo: name = eth3, sa_family = 0x2\n", ", ifi_up = 0\n",
                           "GetIfconfigInfo: exit\n"}) {
    at = log.find(line, at);
    EXPECT_NE(at, std::string::npos) << line << log;
    if (at == std::string::npos) break;
  }
}

TEST(IfiInventoryFaults, NoSocketNoInventory) {
  std::string root = BuildHost(kHost);
  ScopedRoot r(root);
  std::string err;
  ASSERT_TRUE(vtdm::SetSimFault(root, "", "socket", EMFILE, &err)) << err;
  uint32_t up = 7;
  EXPECT_EQ(GetIfconfigInfo("eth1", &up), 0);
  EXPECT_EQ(up, 0u);
  char ip[kIfiAddrTextLen] = "", mask[kIfiAddrTextLen] = "";
  EXPECT_EQ(GetIpMask("eth1", ip, mask), 21);
  EXPECT_EQ(GetAllNetInfo(), nullptr);
}

TEST(IfiInventoryEdits, AliasesVirtualDevicesAndVmware) {
  std::string root = BuildHost(kHost);
  ScopedRoot r(root);
  // A second /proc/net/dev line of eth10.
  std::string dev = ReadText(root + "/proc/net/dev");
  size_t at = dev.find("eth10:");
  ASSERT_NE(at, std::string::npos);
  size_t lineStart = dev.rfind('\n', at) + 1;
  std::string line = dev.substr(lineStart, dev.find('\n', at) + 1 - lineStart);
  dev.insert(dev.find('\n', at) + 1, line);
  WriteText(root + "/proc/net/dev", dev);
  {
    Inventory with(GetIfiInfo(AF_INET, 1));
    EXPECT_EQ(Names(with.list), (std::vector<std::string>{"eth1", "eth10", "eth10", "eth2", "eth3"}));
    std::vector<uint16_t> alias;
    for (const ifi_info* p = with.list; p != nullptr; p = p->ifi_next) alias.push_back(p->ifi_myflags);
    EXPECT_EQ(alias, (std::vector<uint16_t>{0, 0, 1, 0, 0}));
    Inventory without(GetIfiInfo(AF_INET, 0));
    EXPECT_EQ(Names(without.list), (std::vector<std::string>{"eth1", "eth10", "eth2", "eth3"}));
  }
  // A device whose modalias is not a PCI one is virtual.
  std::string alias = root + "/sys/class/net/eth2/device/modalias";
  ASSERT_FALSE(ReadText(alias).empty());
  WriteText(alias, "platform:vnic\n");
  int isPhy = 7;
  EXPECT_EQ(CheckPhyNetDevice("eth2", &isPhy), 1);
  EXPECT_EQ(isPhy, 0);
  EXPECT_EQ(CheckPhyNetDevice("eth1.100", &isPhy), 1);  // no device entry
  EXPECT_EQ(isPhy, 0);
  EXPECT_EQ(CheckPhyNetDevice("eth99", &isPhy), 0);  // no sysfs folder
  {
    Inventory inv(GetAllNetInfo());
    EXPECT_EQ(Names(inv.list), (std::vector<std::string>{"eth1", "eth10", "eth10", "eth3"}));
  }
  // On a VMware ESX host every interface but the loopback counts.
  WriteText(root + "/etc/vmware-release", "VMware ESX 4.1.0 build-260247\n");
  EXPECT_EQ(IsVMwareESX(), 1);
  Inventory inv(GetIfiInfo(AF_INET, 0));
  EXPECT_EQ(Names(inv.list), (std::vector<std::string>{"eth1", "eth10", "eth2", "eth3", "eth1.100"}));
}

TEST(IfiInventoryTable, LargerThanOneStep) {
  // Twelve addressed interfaces and the loopback: 13 entries of 40 bytes,
  // more than the first 400-byte step holds.
  std::string text = "host many\n";
  for (int a = 0; a < 6; ++a) {
    text += "adapter other bus=" + std::to_string(0x10 + a) + "\n";
    for (int p = 0; p < 2; ++p) {
      int n = 2 * a + p;
      text += "port eth" + std::to_string(n) + " ipv4=10.9." + std::to_string(n) + ".5/24\n";
    }
  }
  std::string root = BuildHost(text);
  ScopedRoot r(root);
  vtdm::Driver& drv = vtdm::GetDriver();
  int sock = drv.Socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_GE(sock, 0);
  ifconf* table = GetIfConf(sock);
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(static_cast<size_t>(table->ifc_len), 13 * sizeof(ifreq));
  const ifreq* e = reinterpret_cast<const ifreq*>(table->ifc_buf);
  EXPECT_STREQ(e[0].ifr_name, "lo");
  EXPECT_STREQ(e[12].ifr_name, "eth11");
  FreeIfConf(table);
  drv.Close(sock);
  Inventory inv(GetAllNetInfo());
  EXPECT_EQ(Names(inv.list).size(), 12u);
  EXPECT_STREQ(Find(inv.list, "eth11")->ifi_addr, "10.9.11.5");
}

TEST(IfiInventoryTable, WholeWhateverTheExpectedCount) {
  // Twelve addressed interfaces and the loopback: 13 entries of 40 bytes. A
  // count expected below, at and above what the table holds (the first
  // buffer exactly full at 10) still brings every entry.
  std::string text = "host counted\n";
  for (int a = 0; a < 6; ++a) {
    text += "adapter other bus=" + std::to_string(0x20 + a) + "\n";
    for (int p = 0; p < 2; ++p) {
      int n = 2 * a + p;
      text += "port eth" + std::to_string(n) + " ipv4=10.8." + std::to_string(n) + ".7/24\n";
    }
  }
  std::string root = BuildHost(text);
  ScopedRoot r(root);
  vtdm::Driver& drv = vtdm::GetDriver();
  int sock = drv.Socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_GE(sock, 0);
  for (size_t expected : {1u, 9u, 10u, 12u, 13u, 14u, 200u}) {
    ifconf* table = GetIfConf(sock, expected);
    ASSERT_NE(table, nullptr) << expected;
    ASSERT_EQ(static_cast<size_t>(table->ifc_len), 13 * sizeof(ifreq)) << expected;
    const ifreq* e = reinterpret_cast<const ifreq*>(table->ifc_buf);
    EXPECT_STREQ(e[0].ifr_name, "lo") << expected;
    EXPECT_STREQ(e[12].ifr_name, "eth11") << expected;
    FreeIfConf(table);
  }
  drv.Close(sock);
}

TEST(HexText, DigitsAndPairs) {
  struct Row {
    char c;
    int v;
  } digits[] = {{'0', 0}, {'9', 9}, {'a', 10}, {'F', 15}, {'g', 0}, {' ', 0}};
  for (const Row& d : digits) EXPECT_EQ(HexCharToNum(d.c), d.v) << d.c;
  uint8_t out[4];
  memset(out, 0xEE, sizeof out);
  HexStrToNum("0010", out, sizeof out);
  EXPECT_EQ(out[0], 0x00);
  EXPECT_EQ(out[1], 0x10);
  EXPECT_EQ(out[2], 0x00);
  EXPECT_EQ(out[3], 0xEE);
  // Bytes that do not fit are dropped; the zero byte always ends the output.
  memset(out, 0xEE, sizeof out);
  HexStrToNum("a1b2c3d4e5", out, 3);
  EXPECT_EQ(out[0], 0xA1);
  EXPECT_EQ(out[1], 0xB2);
  EXPECT_EQ(out[2], 0x00);
  EXPECT_EQ(out[3], 0xEE);
}

}  // namespace
