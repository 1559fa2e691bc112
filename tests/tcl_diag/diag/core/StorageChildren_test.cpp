// Storage children and Zr4 storage functions found in crafted sysfs trees.
#include "CoreTestUtil.h"
#include "StorageChildren.h"

#include <algorithm>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

using namespace vtdm_test;

namespace {

void MakeDir(const std::string& path) {
  std::string cur;
  for (size_t i = 1; i <= path.size(); i++) {
    if (i == path.size() || path[i] == '/') mkdir(path.substr(0, i).c_str(), 0755);
  }
}

TEST(StorageChildren, FindIscsiByTransport) {
  struct Case {
    std::vector<std::string> transports;
    uint32_t mode;
  };
  const std::vector<Case> cases = {{{}, 0}, {{"tcp", "iser"}, 0}, {{"tcp", "kzx2i"}, 2}, {{"tqmk37x_v2"}, 1}};
  for (const Case& c : cases) {
    ScopedFreshRoot root;
    for (const std::string& t : c.transports) MakeDir(root.dir() + "/sys/class/iscsi_transport/" + t);
    EXPECT_EQ(FindIscsi(), c.mode) << (c.transports.empty() ? "none" : c.transports.back());
  }
  ScopedFreshRoot missing;  // no directory at all
  EXPECT_EQ(FindIscsi(), 0u);
}

// An iSCSI host of the interface.
void IscsiHost(const ScopedFreshRoot& root, const std::string& host, const std::string& netdev) {
  root.Write("/sys/class/iscsi_host/" + host + "/netdev", netdev + "\n");
}

// An FC host with its symbolic name and port state.
void FcHost(const ScopedFreshRoot& root, const std::string& host, const std::string& symbolic,
            const std::string& state) {
  root.Write("/sys/class/fc_host/" + host + "/npiv_vports_inuse", "0\n");
  root.Write("/sys/class/fc_host/" + host + "/symbolic_name", symbolic + "\n");
  root.Write("/sys/class/fc_host/" + host + "/port_state", state + "\n");
}

TEST(StorageChildren, OneIscsiChildEvenWhenTwoHostsNameTheInterface) {
  ScopedFreshRoot root;
  ScopedLists lists;
  IscsiHost(root, "host2", "eth3");
  IscsiHost(root, "host9", "eth3");
  IscsiHost(root, "host4", "eth4");
  ADAPTER_INFO* eth3 = lists.AddNetwork("eth3", VT_NIC_K8V47, "kzx2x");
  ADAPTER_INFO* eth4 = lists.AddNetwork("eth4", VT_NIC_K8V47, "ozde");  // not a driver with iSCSI offload
  tmapi.iscsi_mode = 2;
  EXPECT_EQ(GetChildInfo(eth3), 0);
  EXPECT_EQ(GetChildInfo(eth4), 0);
  auto children = ListOf(tmapi.iscsi_list);
  ASSERT_EQ(children.size(), 1u);
  EXPECT_STREQ(children[0]->service_name, "iscsi_eth3");
  EXPECT_EQ(children[0]->adapter.nic_type, VT_NIC_ISCSI);
  EXPECT_EQ(children[0]->l2_adapter, eth3);
  EXPECT_EQ(eth3->iscsi_child, children[0]);
  EXPECT_EQ(children[0]->handle, 3u);  // after the two interfaces
  EXPECT_EQ(children[0]->adapter.driver_loaded, 0u);  // no offload device bound
  EXPECT_EQ(eth4->iscsi_child, nullptr);
  // A second search adds nothing.
  GetChildInfo(eth3);
  EXPECT_EQ(ListOf(tmapi.iscsi_list).size(), 1u);
}

TEST(StorageChildren, IscsiChildOnlyWithTheOffloadTransport) {
  ScopedFreshRoot root;
  ScopedLists lists;
  IscsiHost(root, "host2", "eth3");
  FcHost(root, "host3", "kzx2fc v2.12.13 over eth3", "Online");
  ADAPTER_INFO* eth3 = lists.AddNetwork("eth3", VT_NIC_K8V47, "kzx2x");
  tmapi.iscsi_mode = 1;  // the older transport only
  GetChildInfo(eth3);
  EXPECT_EQ(tmapi.iscsi_list, nullptr);
  ASSERT_NE(tmapi.fcoe_list, nullptr);  // FCoE children are still searched
  EXPECT_STREQ(tmapi.fcoe_list->service_name, "fcoe_eth3");
}

TEST(StorageChildren, FcoeChildMatchesTheWholeInterfaceName) {
  struct Case {
    const char* symbolic;
    const char* state;
    const char* iface;
    const char* driver;
    bool attached;
    uint32_t loaded;
  };
  const std::vector<Case> cases = {
      {"kzx2fc v2.12.13 over eth3.100", "Online", "eth3", "kzx2x", true, 1},
      {"kzx2fc v2.12.13 over eth3-fcoe", "Linkdown", "eth3", "kzx2x", true, 0},
      {"kzx2fc v2.12.13 over eth33", "Online", "eth3", "kzx2x", false, 0},
      {"kzx2fc v2.12.13 over eth3", "Online", "eth3", "kzx2", false, 0},  // only the Morvik driver
      {"other v1 over eth3", "Online", "eth3", "kzx2x", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.symbolic);
    ScopedFreshRoot root;
    ScopedLists lists;
    FcHost(root, "host5", c.symbolic, c.state);
    ADAPTER_INFO* net = lists.AddNetwork(c.iface, VT_NIC_K8V47, c.driver);
    GetChildInfo(net);
    ASSERT_EQ(tmapi.fcoe_list != nullptr, c.attached);
    if (!c.attached) continue;
    const ADAPTER_INFO* child = tmapi.fcoe_list;
    EXPECT_STREQ(child->service_name, "fcoe_eth3");
    EXPECT_STREQ(child->fcoe_host_name, "host5");
    EXPECT_EQ(child->adapter.driver_loaded, c.loaded);
    EXPECT_EQ(child->adapter.nic_type, VT_NIC_FCOE);
    EXPECT_EQ(net->fcoe_child, child);
  }
  // A host without the NPIV entry is not an FCoE host.
  ScopedFreshRoot root;
  ScopedLists lists;
  root.Write("/sys/class/fc_host/host5/symbolic_name", "kzx2fc v2 over eth3\n");
  GetChildInfo(lists.AddNetwork("eth3", VT_NIC_K8V47, "kzx2x"));
  EXPECT_EQ(tmapi.fcoe_list, nullptr);
}

TEST(StorageChildren, IscsiDevBoundThroughTheOffloadDevice) {
  struct Case {
    const char* uio_name;
    const char* netdev;
    int bound;
  };
  for (const Case& c : std::vector<Case>{{"kzx2x_cnic", "eth3", 1}, {"kzx2_cnic", "eth3", 1},
                                         {"other_cnic", "eth3", 0}, {"kzx2x_cnic", "eth4", 0}}) {
    ScopedFreshRoot root;
    ScopedLists lists;
    root.Write("/sys/class/uio/uio0/name", std::string(c.uio_name) + "\n");
    MakeDir(root.dir() + "/sys/class/uio/uio0/device/host5");
    IscsiHost(root, "host5", c.netdev);
    ADAPTER_INFO* eth3 = lists.AddNetwork("eth3", VT_NIC_K8V47, "kzx2x");
    ADAPTER_INFO child{};
    child.l2_adapter = eth3;
    EXPECT_EQ(IscsiDevBound(&child), c.bound) << c.uio_name << " " << c.netdev;
    snprintf(child.driver_name, sizeof child.driver_name, "ozdr");
    EXPECT_EQ(IscsiDevBound(&child), 1);  // iSER is always bound
  }
}

TEST(StorageChildren, UpdateFcoeServiceNameFindsTheOnlineHost) {
  ScopedFreshRoot root;
  ScopedLists lists;
  FcHost(root, "host3", "kzx2fc v2 over eth3", "Linkdown");
  FcHost(root, "host8", "kzx2fc v2 over eth3.200", "Online");
  ADAPTER_INFO* eth3 = lists.AddNetwork("eth3", VT_NIC_K8V47, "kzx2x");
  ADAPTER_INFO child{};
  child.l2_adapter = eth3;
  snprintf(child.service_name, sizeof child.service_name, "fcoe_old");
  EXPECT_EQ(UpdateFcoeServiceName(&child), 1);
  EXPECT_STREQ(child.service_name, "fcoe_eth3");
  EXPECT_STREQ(child.fcoe_host_name, "host8");
  EXPECT_EQ(child.adapter.driver_loaded, 1u);
  // Nothing online for another driver.
  snprintf(eth3->driver_name, sizeof eth3->driver_name, "kzx2");
  ADAPTER_INFO other{};
  other.l2_adapter = eth3;
  EXPECT_EQ(UpdateFcoeServiceName(&other), 0);
}

TEST(StorageChildren, IserChildOfAZr4Interface) {
  ScopedFreshRoot root;
  ScopedLists lists;
  root.Write("/sys/class/infiniband/ozdr0/device/net/eth5/address", "02:6b:00:05:00:00\n");
  root.Write("/sys/module/ozdr/version", "8.37.30.0\n");
  ADAPTER_INFO* eth5 = lists.AddNetwork("eth5", VT_NIC_K8YXX, "ozde");
  ADAPTER_INFO* eth6 = lists.AddNetwork("eth6", VT_NIC_K8YXX, "ozde");
  ADAPTER_INFO* morvik = lists.AddNetwork("eth5x", VT_NIC_K8V47, "kzx2x");
  eth5->vendor_id = 0x1E6C;
  for (ADAPTER_INFO* a : {eth5, eth6, morvik}) GetIserChildInfo(a);
  auto children = ListOf(tmapi.iscsi_list);
  ASSERT_EQ(children.size(), 1u);
  const ADAPTER_INFO* c = children[0];
  EXPECT_STREQ(c->service_name, "iscsi_eth5");
  EXPECT_STREQ(c->driver_name, "ozdr");
  EXPECT_STREQ(c->adapter.title, "iSER over eth5");
  EXPECT_STREQ(c->adapter.driver_version, "8.37.30.0");
  EXPECT_EQ(c->adapter.driver_loaded, 1u);
  EXPECT_EQ(c->vendor_id, 0x1E6Cu);
  const uint8_t mac[6] = {0x02, 0x6b, 0x00, 0x05, 0x00, 0x00};
  EXPECT_EQ(memcmp(c->iscsi_mac_addr, mac, 6), 0);
  EXPECT_EQ(memcmp(eth5->iscsi_mac_addr, mac, 6), 0);
  EXPECT_EQ(eth5->iscsi_child, c);
  EXPECT_EQ(eth6->iscsi_child, nullptr);
}

// A Zr4 storage PCI function bound to its driver, with SCSI hosts.
void StorageFunction(const ScopedFreshRoot& root, const std::string& driver, const std::string& pci,
                     const std::vector<std::string>& hosts, uint8_t revision) {
  const std::string dir = "/sys/bus/pci/drivers/" + driver + "/" + pci;
  root.Write(dir + "/vendor", "0x1e6c\n");
  root.Write(dir + "/device", driver == "ozdi" ? "0x165e\n" : "0x165c\n");
  root.Write(dir + "/subsystem_vendor", "0x1e6d\n");
  root.Write(dir + "/subsystem_device", "0x0102\n");
  std::string cfg(256, '\0');
  cfg[0x08] = static_cast<char>(revision);
  cfg[0x3C] = 11;
  cfg[0x10] = static_cast<char>(0x0C);
  cfg[0x11] = static_cast<char>(0x80);  // BAR0 0x800C
  cfg[0xBE] = static_cast<char>(0x83);  // link speed 3, width 8
  root.Write(dir + "/config", cfg);
  for (const std::string& h : hosts) MakeDir(root.dir() + dir + "/" + h);
  root.Write("/sys/module/" + driver + "/version", driver == "ozdi" ? "8.37.7.0\n" : "8.37.6.0\n");
}

TEST(StorageChildren, Zr4StorageFunctionPerScsiHost) {
  ScopedFreshRoot root;
  ScopedLists lists;
  lists.AddNetwork("eth5", VT_NIC_K8YXX, "ozde");
  StorageFunction(root, "ozdi", "0000:05:00.2", {"host6", "host9"}, 0x10);
  StorageFunction(root, "ozdf", "0000:05:00.3", {"host7"}, 0);
  root.Write("/sys/class/iscsi_host/host6/hwaddress", "02:6b:00:05:80:01\n");
  root.Write("/sys/class/iscsi_host/host9/hwaddress", "02:6b:00:05:80:09\n");
  root.Write("/sys/class/fc_host/host7/node_name", "0x2000026b00058106\n");
  root.Write("/sys/class/fc_host/host7/port_name", "0x2001026b00058106\n");
  root.Write("/sys/class/scsi_host/host7/fcoe_mac", "02:6b:00:05:81:06\n");
  DetectK8YxxStorageAdapters("ozdf", 0);
  DetectK8YxxStorageAdapters("ozdi", 1);

  auto phy = ListOf(tmapi.phy_list);
  ASSERT_EQ(phy.size(), 4u);  // the interface, one FCoE and two iSCSI records
  EXPECT_STREQ(phy[1]->service_name, "host7");
  EXPECT_EQ(phy[1]->handle, 2u);
  std::vector<std::string> iscsi = {phy[2]->service_name, phy[3]->service_name};
  std::sort(iscsi.begin(), iscsi.end());
  EXPECT_EQ(iscsi, (std::vector<std::string>{"host6", "host9"}));
  EXPECT_EQ(phy[3]->handle, 4u);
  EXPECT_EQ(tmapi.phy_list_tail, phy[3]);

  const ADAPTER_INFO* fc = phy[1];
  EXPECT_EQ(fc->adapter.nic_type, VT_NIC_K8YXX);
  EXPECT_EQ(fc->flags & VTMAPI_FCOE_FUNC, VTMAPI_FCOE_FUNC);
  EXPECT_STREQ(fc->fcoe_host_name, "host7");
  const uint8_t node[8] = {0x20, 0x00, 0x02, 0x6b, 0x00, 0x05, 0x81, 0x06};
  EXPECT_EQ(memcmp(fc->fcoe_wwn_node_name, node, 8), 0);
  const uint8_t fmac[6] = {0x02, 0x6b, 0x00, 0x05, 0x81, 0x06};
  EXPECT_EQ(memcmp(fc->fcoe_mac_addr, fmac, 6), 0);
  EXPECT_NE(std::string(fc->adapter.title).find("FCoE Adapter"), std::string::npos);
  EXPECT_EQ(std::string(fc->adapter.title).find("Revision"), std::string::npos);  // revision 0

  const ADAPTER_INFO* is = ByName(tmapi.phy_list, "host9");
  EXPECT_EQ(is->flags & VTMAPI_ISCSI_FUNC, VTMAPI_ISCSI_FUNC);
  EXPECT_STREQ(is->driver_name, "ozdi");
  EXPECT_STREQ(is->adapter.product_name, "ozdi");
  EXPECT_STREQ(is->adapter.driver_version, "8.37.7.0");
  EXPECT_NE(std::string(is->adapter.title).find("iSCSI Adapter (Revision 10)"), std::string::npos)
      << is->adapter.title;
  EXPECT_EQ(is->iscsi_mac_addr[5], 0x09);
  EXPECT_EQ(is->vendor_id, 0x1E6Cu);
  EXPECT_EQ(is->device_id, 0x165Eu);
  EXPECT_EQ(is->subsystem_vendor_id, 0x1E6Du);
  EXPECT_EQ(is->subsystem_id, 0x0102u);
  EXPECT_EQ(is->domain_no, 0u);
  EXPECT_EQ(is->bus_no, 5u);
  EXPECT_EQ(is->device_no, 0u);
  EXPECT_EQ(is->function_no, 2u);
  EXPECT_EQ(is->revision, 0x10u);
  EXPECT_EQ(is->irq, 11u);
  EXPECT_EQ(is->mem_base_low, 0x8000u);
  EXPECT_EQ(is->pcie_speed, 80u);
  EXPECT_EQ(is->pcie_width, 6u);
  EXPECT_EQ(is->duplex_mode, 2u);
  EXPECT_EQ(is->adapter.driver_loaded, 1u);
  EXPECT_STREQ(is->manufacturer, "Veltrin Corporation");
}

TEST(StorageChildren, FileHelpers) {
  ScopedFreshRoot root;
  root.Write("/sys/x/a", "first line\nsecond\n");
  MakeDir(root.dir() + "/sys/x/sub");
  char buf[8] = "keep";
  ReadFileContent("/sys/x", "missing", buf, sizeof buf);
  EXPECT_STREQ(buf, "keep");
  ReadFileContent("/sys/x", "a", buf, sizeof buf);
  EXPECT_STREQ(buf, "first l");  // cut to the buffer, terminated
  EXPECT_EQ(FileFoundInDir("/sys/x", "sub"), 1);
  EXPECT_EQ(FileFoundInDir("/sys/x", "su"), 0);
  EXPECT_EQ(FileFoundInDir("/sys/none", "a"), 0);
}

}  // namespace
