// The library started on simulated hosts: the demo host's lists (families,
// handles in discovery order, storage children, slots, boot table), a host
// without supported adapters, and handles kept across a refresh.
#include "CoreTestUtil.h"
#include "HostBuilder.h"
#include "LibraryOnHost.h"
#include "DriverInfo.h"
#include "Vtmapi.h"

#include <cstring>
#include <string>
#include <vector>

using namespace vtdm_test;

namespace {

// Starts the library on a root for the scope of a test.
// The library started on a root that is not built here (a bare folder, a
// host built earlier).
class LibraryOn {
 public:
  explicit LibraryOn(const std::string& root) : root_(root) { status = VtmapiInitializeEx(1); }
  ~LibraryOn() {
    if (status == VTMAPI_OK) VtmapiUninitialize();
  }
  VTMAPI_STATUS status;

 private:
  ScopedRoot root_;
};

struct Expected {
  const char* name;
  uint32_t handle;
  uint32_t nic_type;
  uint32_t slot;
  uint32_t flags;
};

std::string Hex(const uint8_t* b, size_t n) {
  std::string s;
  char t[3];
  for (size_t i = 0; i < n; i++) {
    snprintf(t, sizeof t, "%02x", b[i]);
    s += t;
  }
  return s;
}

// The first line of a file of the current root.
std::string SysLine(const std::string& path) {
  std::string text = ReadText(vtdm::RootPath(path));
  return text.substr(0, text.find('\n'));
}

std::string MacText(const uint8_t* mac) {
  char t[18];
  snprintf(t, sizeof t, "%02x:%02x:%02x:%02x:%02x:%02x", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
  return t;
}

TEST(DemoHost, NetworkFunctionsAndStorageFunctions) {
  LibraryOnHost lib("demo");
  ASSERT_EQ(lib.status, VTMAPI_OK);
  // Interfaces in discovery order, then the Zr4 storage functions (FCoE
  // first), whose handles follow the children's. The VLAN eth3.100 is not a
  // function of its own.
  const std::vector<Expected> want = {
      {"eth0", 1, VT_NIC_K377, 1, 0},
      {"eth1", 2, VT_NIC_K373, 2, 0},
      {"eth2", 3, VT_NIC_K373, 2, 0},
      {"eth3", 4, VT_NIC_K8V47, 3, 0},
      {"eth4", 5, VT_NIC_K8V47, 3, 0},
      {"eth5", 6, VT_NIC_K8YXX, 4, VTMAPI_VTMK8YXX_JWDEVICE},
      {"eth6", 7, VT_NIC_K8YXX, 4, VTMAPI_VTMK8YXX_JWDEVICE},
      {"eth7", 8, VT_NIC_NOT_SUPPORTED, 5, 0},
      {"host7", 13, VT_NIC_K8YXX, 0xFFFFFFFFu, VTMAPI_FCOE_FUNC | VTMAPI_VTMK8YXX_JWDEVICE},
      {"host6", 14, VT_NIC_K8YXX, 0xFFFFFFFFu, VTMAPI_ISCSI_FUNC | VTMAPI_VTMK8YXX_JWDEVICE},
  };
  std::vector<const ADAPTER_INFO*> phy = ListOf(tmapi.phy_list);
  ASSERT_EQ(phy.size(), want.size());
  for (size_t i = 0; i < want.size(); i++) {
    const ADAPTER_INFO* a = phy[i];
    SCOPED_TRACE(want[i].name);
    EXPECT_STREQ(a->service_name, want[i].name);
    EXPECT_EQ(a->handle, want[i].handle);
    EXPECT_EQ(a->adapter.handle, want[i].handle);
    EXPECT_EQ(a->adapter.nic_type, want[i].nic_type);
    EXPECT_EQ(a->ui_number, want[i].slot);
    EXPECT_EQ(a->flags, want[i].flags);
    // Every function was joined with its PCI function and named.
    EXPECT_NE(a->vendor_id, 0xFFFFFFFFu);
    EXPECT_NE(std::string(a->adapter.title).find(std::string("(") + want[i].name + ")"), std::string::npos)
        << a->adapter.title;
  }
  EXPECT_EQ(tmapi.phy_list_tail, phy.back());

  // The other maker's adapter stays listed, as a device of no managed family.
  const ADAPTER_INFO* other = ByName(tmapi.phy_list, "eth7");
  EXPECT_EQ(other->bus_type, 1u);
  EXPECT_EQ(ByName(tmapi.phy_list, "eth3")->bus_type, 2u);
  EXPECT_EQ(ByName(tmapi.phy_list, "eth3")->arch_type, 2u);
  EXPECT_STREQ(ByName(tmapi.phy_list, "eth1")->manufacturer, "Veltrin Corporation");

  // The eth0 address is leased by DHCP.
  EXPECT_EQ(ByName(tmapi.phy_list, "eth0")->adapter.dhcp_enabled, 1u);
  EXPECT_EQ(ByName(tmapi.phy_list, "eth1")->adapter.dhcp_enabled, 0u);

  // Zr4 storage functions: identity from their PCI functions and SCSI hosts.
  const ADAPTER_INFO* fcoe = ByName(tmapi.phy_list, "host7");
  EXPECT_STREQ(fcoe->driver_name, "ozdf");
  EXPECT_STREQ(fcoe->adapter.product_name, "ozdf");
  EXPECT_STREQ(fcoe->fcoe_host_name, "host7");
  EXPECT_EQ("0x" + Hex(fcoe->fcoe_wwn_node_name, 8), SysLine("/sys/class/fc_host/host7/node_name"));
  EXPECT_EQ("0x" + Hex(fcoe->fcoe_wwn_port_name, 8), SysLine("/sys/class/fc_host/host7/port_name"));
  EXPECT_EQ(MacText(fcoe->fcoe_mac_addr), SysLine("/sys/class/scsi_host/host7/fcoe_mac"));
  EXPECT_EQ(fcoe->adapter.driver_version, SysLine("/sys/module/ozdf/version"));
  EXPECT_EQ(fcoe->adapter.driver_loaded, 1u);
  EXPECT_EQ(fcoe->duplex_mode, 2u);
  EXPECT_EQ(fcoe->bus_no, 5u);
  EXPECT_EQ(fcoe->function_no, 3u);
  const ADAPTER_INFO* iscsi = ByName(tmapi.phy_list, "host6");
  EXPECT_STREQ(iscsi->driver_name, "ozdi");
  EXPECT_EQ(MacText(iscsi->iscsi_mac_addr), SysLine("/sys/class/iscsi_host/host6/hwaddress"));
  EXPECT_EQ(iscsi->adapter.driver_version, SysLine("/sys/module/ozdi/version"));
  EXPECT_NE(std::string(iscsi->adapter.description).find("iSCSI Adapter"), std::string::npos);
}

TEST(DemoHost, ChildrenHangBelowTheirInterfaces) {
  LibraryOnHost lib("demo");
  ASSERT_EQ(lib.status, VTMAPI_OK);
  struct Child {
    const char* name;
    uint32_t handle;
    const char* parent;
    const char* driver;
  };
  // eth1 (second generation) gets its iSCSI child; its FCoE host is refused
  // (only the Morvik driver carries FCoE children); the Morvik's eth3 its
  // FCoE child, eth4 its iSCSI child (demo.host:27-30); eth5 (Zr4) gets
  // iSER. Handles follow the interfaces' order.
  const std::vector<Child> iscsi_want = {
      {"iscsi_eth1", 9, "eth1", "kzx2i"}, {"iscsi_eth4", 11, "eth4", "kzx2i"}, {"iscsi_eth5", 12, "eth5", "ozdr"}};
  const std::vector<Child> fcoe_want = {{"fcoe_eth3", 10, "eth3", "kzx2fc"}};
  for (const auto& group : {std::make_pair(tmapi.iscsi_list, &iscsi_want), std::make_pair(tmapi.fcoe_list, &fcoe_want)}) {
    std::vector<const ADAPTER_INFO*> got = ListOf(group.first);
    ASSERT_EQ(got.size(), group.second->size());
    for (size_t i = 0; i < got.size(); i++) {
      const Child& w = (*group.second)[i];
      const ADAPTER_INFO* c = got[i];
      SCOPED_TRACE(w.name);
      EXPECT_STREQ(c->service_name, w.name);
      EXPECT_EQ(c->handle, w.handle);
      EXPECT_STREQ(c->driver_name, w.driver);
      ASSERT_NE(c->l2_adapter, nullptr);
      EXPECT_STREQ(c->l2_adapter->service_name, w.parent);
      const ADAPTER_INFO* back = group.first == tmapi.fcoe_list ? c->l2_adapter->fcoe_child : c->l2_adapter->iscsi_child;
      EXPECT_EQ(back, c);
      EXPECT_EQ(c->adapter.driver_loaded, 1u);  // bound / online
      EXPECT_EQ(c->ui_number, c->l2_adapter->ui_number);
    }
  }
  EXPECT_EQ(ByName(tmapi.phy_list, "eth1")->fcoe_child, nullptr);
  EXPECT_EQ(tmapi.iscsi_list->adapter.nic_type, VT_NIC_ISCSI);
  EXPECT_EQ(tmapi.fcoe_list->adapter.nic_type, VT_NIC_FCOE);
  EXPECT_STREQ(ByName(tmapi.iscsi_list, "iscsi_eth5")->adapter.title, "iSER over eth5");
  // The iSER child's iSCSI MAC is the interface's address, on both records.
  const std::string address = SysLine("/sys/class/infiniband/ozdr0/device/net/eth5/address");
  EXPECT_EQ(MacText(ByName(tmapi.iscsi_list, "iscsi_eth5")->iscsi_mac_addr), address);
  EXPECT_EQ(MacText(ByName(tmapi.phy_list, "eth5")->iscsi_mac_addr), address);
  EXPECT_EQ(tmapi.iscsi_mode, 2u);
}

TEST(DemoHost, BootTableMarksTheBootInterface) {
  // The demo host with its boot entry on the Morvik port eth4 (the one with
  // the iSCSI child), whose iSCSI address the chip support reads (nothing
  // reads it for a second-generation port, so the demo's own boot port eth1
  // cannot be matched).
  std::string text = vtdm::simhost::BundledHostText("demo");
  const size_t at = text.find("boot eth1 ");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, 10, "boot eth4 ");
  LibraryOnHost lib(text);
  ASSERT_EQ(lib.status, VTMAPI_OK);
  // The table found at start-up is kept for the per-device boot flags, which
  // the driver-data refresh sets.
  ASSERT_NE(tmapi.ibft_loc, nullptr);
  EXPECT_EQ(memcmp(tmapi.ibft_loc, "iBFT", 4), 0);
  ADAPTER_INFO* eth3 = const_cast<ADAPTER_INFO*>(ByName(tmapi.phy_list, "eth3"));
  ADAPTER_INFO* eth4 = const_cast<ADAPTER_INFO*>(ByName(tmapi.phy_list, "eth4"));
  ReadDriverGenInfo(eth3);
  ReadDriverGenInfo(eth4);
  EXPECT_EQ(eth4->supported_flags & (kBootFlagBootPort | kBootFlagIscsi), kBootFlagBootPort | kBootFlagIscsi);
  EXPECT_EQ(eth3->supported_flags & (kBootFlagBootPort | kBootFlagIscsi | kBootFlagFcoe), 0u);
}

TEST(DemoHost, NoSupportedAdapter) {
  // A root without any network adapter: every list is empty; with only another
  // maker's adapter nothing of the managed families is listed. Neither is an error.
  {
    LibraryOn lib(MakeTempDir("bare"));
    ASSERT_EQ(lib.status, VTMAPI_OK);
    EXPECT_EQ(VtmapiIsInitialized(), VTMAPI_OK);
    EXPECT_EQ(tmapi.phy_list, nullptr);
    EXPECT_EQ(tmapi.phy_list_tail, nullptr);
    EXPECT_EQ(tmapi.iscsi_list, nullptr);
    EXPECT_EQ(tmapi.fcoe_list, nullptr);
    EXPECT_EQ(tmapi.aux_list, nullptr);
    EXPECT_EQ(VtmapiRefreshData(), VTMAPI_OK);
    EXPECT_EQ(tmapi.phy_list, nullptr);
  }
  {
    LibraryOnHost lib("host other-only\nadapter other\nport eth0 ipv4=10.0.0.5/8\n");
    ASSERT_EQ(lib.status, VTMAPI_OK);
    for (const ADAPTER_INFO* a : ListOf(tmapi.phy_list)) {
      EXPECT_EQ(a->adapter.nic_type, VT_NIC_NOT_SUPPORTED) << a->service_name;
      EXPECT_EQ(a->bus_type, 1u);
    }
    EXPECT_EQ(tmapi.iscsi_list, nullptr);
    EXPECT_EQ(tmapi.fcoe_list, nullptr);
  }
}

std::vector<std::pair<std::string, uint32_t>> PhyHandles() {
  std::vector<std::pair<std::string, uint32_t>> out;
  for (const ADAPTER_INFO* a : ListOf(tmapi.phy_list)) out.emplace_back(a->service_name, a->handle);
  return out;
}

TEST(DemoHost, RefreshKeepsHandlesOfSurvivingInterfaces) {
  // eth1 leaves the host and eth3 arrives; eth0 and eth2 stay.
  const std::string before = BuildHost(
      "host refresh\nadapter wexa device=0x1657 bus=0x02\nport eth0\nport eth1\nport eth2\n");
  const std::string after = BuildHost(
      "host refresh\nadapter wexa device=0x1657 bus=0x02\nport eth0\nport eth2\nport eth3\n");
  LibraryOn lib(before);
  ASSERT_EQ(lib.status, VTMAPI_OK);
  using Handles = std::vector<std::pair<std::string, uint32_t>>;
  EXPECT_EQ(PhyHandles(), (Handles{{"eth0", 1}, {"eth1", 2}, {"eth2", 3}}));
  {
    ScopedRoot moved(after);
    ASSERT_EQ(VtmapiRefreshData(), VTMAPI_OK);
    EXPECT_EQ(PhyHandles(), (Handles{{"eth0", 1}, {"eth2", 3}, {"eth3", 4}}));
    EXPECT_EQ(tmapi.handle_count, 5u);
    ADAPTER_INFO copy;
    EXPECT_EQ(FindAdapter(2, tmapi.phy_list, &copy), nullptr);
    ASSERT_NE(FindAdapter(4, tmapi.phy_list, &copy), nullptr);
    EXPECT_STREQ(copy.service_name, "eth3");
    // A second refresh of the same host changes nothing.
    ASSERT_EQ(VtmapiRefreshData(), VTMAPI_OK);
    EXPECT_EQ(PhyHandles(), (Handles{{"eth0", 1}, {"eth2", 3}, {"eth3", 4}}));
  }
}

}  // namespace
