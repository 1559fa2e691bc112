// The extended NIC records on the demo host: the fields each version fills
// for each family, the storage functions' forms, unserved versions, a down
// interface, the "p" retry of ETHTOOL_GSET, the media code of Zr4 ports and
// the diagnostics-mode probe.
#include "ApiTestUtil.h"
#include "PciDev.h"
#include "VtmapiService.h"

#include <cerrno>
#include <sys/wait.h>
#include <unistd.h>

using namespace vtdm_test;

namespace {

constexpr uint8_t kFill = 0xEE;
constexpr uint32_t kFillWord = 0xEEEEEEEEu;

template <typename T>
T Filled(uint32_t version) {
  T r;
  memset(&r, kFill, sizeof r);
  r.version = version;
  return r;
}

std::string Hex(const uint8_t* mac) {
  char b[13];
  snprintf(b, sizeof b, "%02X%02X%02X%02X%02X%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
  return b;
}

class NicRecords : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(0u, host_.status); }
  Vt_ADAPTER_INFO_EX PhyNic(const std::string& name, uint32_t version, VTMAPI_STATUS want = 0) {
    Vt_ADAPTER_INFO_EX r = Filled<Vt_ADAPTER_INFO_EX>(version);
    EXPECT_EQ(want, VtmapiGetPhyNic(host_.Handle(name), &r)) << name << " v" << version;
    return r;
  }
  ApiHost host_;
};

}  // namespace

TEST_F(NicRecords, EachVersionFillsItsFieldsForEveryFamily) {
  for (const char* name : {"eth0", "eth1", "eth3", "eth5"}) {
    for (uint32_t v : {1u, 9u, 16u}) {
      SCOPED_TRACE(std::string(name) + " v" + std::to_string(v));
      Vt_ADAPTER_INFO_EX r = PhyNic(name, v);
      ADAPTER_INFO* a = host_.Live(name);
      const uint32_t type = a->adapter.nic_type;
      // Level 1.
      EXPECT_EQ(a->flags, r.flags);
      EXPECT_EQ(0, memcmp(&r.adap_info.title, &a->adapter.title, sizeof r.adap_info.title));
      EXPECT_EQ(a->handle, r.adap_info.handle);
      EXPECT_EQ(type, r.adap_info.nic_type);
      EXPECT_EQ(a->vendor_id, r.vendor_id);
      EXPECT_EQ(a->subsystem_id, r.subsystem_id);
      EXPECT_EQ(a->bus_no, r.bus_no);
      EXPECT_EQ(a->ui_number, r.ui_number);
      EXPECT_EQ(a->phy_addr, r.phy_addr);
      EXPECT_STREQ(a->manufacturer, reinterpret_cast<const char*>(r.manufacturer));
      EXPECT_EQ(a->media_type, r.media_type);
      EXPECT_EQ(a->line_speed_Kbps / 1000, r.adap_info.link_speed);
      EXPECT_EQ(a->speed_cap_mask, r.reserved);
      uint32_t mapped = MapChipRev(a);
      EXPECT_EQ(mapped == 0 ? 0xFFFFFFFFu : mapped, r.chip_rev_id);
      // Level 2 and above only from their versions.
      if (v == 1) {
        EXPECT_EQ(kFillWord, r.line_speed);
        EXPECT_EQ(kFillWord, r.link_status);
        EXPECT_EQ(kFill, r.driver_name[0]);
        EXPECT_EQ(kFillWord, r.line_speed_Kbps);
        continue;
      }
      EXPECT_EQ(VT_LINK_UP, r.link_status);
      EXPECT_NE(0u, r.line_speed);
      EXPECT_EQ(VT_DUPLEX_FULL, r.duplex_mode);
      EXPECT_EQ(a->chip_rev_id, r.upper_misc_host_ctrl_reg);
      EXPECT_STREQ(a->driver_name, reinterpret_cast<const char*>(r.driver_name));
      EXPECT_EQ(a->mtu, r.mtu);
      EXPECT_EQ(0u, r.in_diag);
      EXPECT_EQ(a->mem_base_low2, r.mem_base_low2);
      EXPECT_EQ(a->ipv6_flags, r.ipv6_flags);
      EXPECT_EQ(a->line_speed_Kbps, r.line_speed_Kbps);
      EXPECT_EQ(a->drv_build_ver_num, r.drv_build_ver_num);
      if (type == VT_NIC_K373 || type == VT_NIC_K8V47 || type == VT_NIC_K8YXX) {
        // Every such demo port has an offload child: eth1 and eth5 an iSCSI
        // one, the Morvik's eth3 an FCoE one only.
        ASSERT_TRUE(a->iscsi_child != nullptr || a->fcoe_child != nullptr);
        EXPECT_EQ(a->iscsi_child != nullptr ? a->iscsi_child->handle : 0u, r.iscsi_handle);
        EXPECT_EQ(a->fcoe_child != nullptr ? a->fcoe_child->handle : 0u, r.fcoe_handle);
        EXPECT_EQ(a->max_xmit_link_speed, r.max_xmit_link_speed);
      }
      if (type == VT_NIC_K377) {
        EXPECT_EQ(kFillWord, r.iscsi_handle) << "not for the first generation";
      }
      EXPECT_EQ(kFillWord, r.team_id) << "never filled";
      EXPECT_EQ(kFillWord, r.ndis_handle) << "never filled";
      if (v == 9) {
        EXPECT_EQ(kFillWord, r.major_version_number);
        EXPECT_EQ(kFillWord, r.domain_no);
        continue;
      }
      EXPECT_EQ(a->major_version_number, r.major_version_number);
      EXPECT_EQ(a->domain_no, r.domain_no);
      if (type == VT_NIC_K8YXX) {
        EXPECT_EQ(a->brisk_an_capability, r.brisk_an_capability);
        EXPECT_EQ(a->sys_lockdown_state, r.sys_lockdown_state);
        EXPECT_EQ(a->port_shut_down_mode, r.port_shut_down_mode);
        EXPECT_EQ(static_cast<uint64_t>(a->speed_cap_mask), r.port_speed_caps);
        EXPECT_NE(0u, r.port_speed_caps);
      } else {
        EXPECT_EQ(kFillWord, r.brisk_an_capability);
        EXPECT_EQ(kFillWord, r.sys_lockdown_capability);
        EXPECT_EQ(0xEEEEEEEEEEEEEEEEull, r.port_speed_caps);
      }
      if (type == VT_NIC_K8V47 || type == VT_NIC_K8YXX) {
        EXPECT_EQ(a->oem_mode, r.oem_mode);
      } else {
        EXPECT_EQ(kFillWord, r.oem_mode);
      }
    }
  }
}

TEST_F(NicRecords, UnservedVersionsAnswer54AndTouchNothing) {
  for (uint32_t v : {0u, 17u, 100u}) {
    Vt_ADAPTER_INFO_EX r = Filled<Vt_ADAPTER_INFO_EX>(v);
    Vt_ADAPTER_INFO_EX before = r;
    EXPECT_EQ(54u, VtmapiGetPhyNic(host_.Handle("eth3"), &r)) << v;
    EXPECT_EQ(0, memcmp(&before, &r, sizeof r)) << v;
  }
  for (uint32_t v : {0u, 14u}) {
    Vt_TSLY_ADAPTER_INFO_EX t = Filled<Vt_TSLY_ADAPTER_INFO_EX>(v);
    Vt_TSLY_ADAPTER_INFO_EX before = t;
    EXPECT_EQ(54u, VtmapiGetTSLYNicInfoEx(host_.Handle("eth3"), &t)) << v;
    EXPECT_EQ(0, memcmp(&before, &t, sizeof t)) << v;
  }
  Vt_ADAPTER_INFO_EX r = Filled<Vt_ADAPTER_INFO_EX>(16);
  EXPECT_EQ(4u, VtmapiGetPhyNic(0xFFFF, &r));
}

TEST_F(NicRecords, AnInterfaceThatIsDownHasNoSpeedNoDuplexAndNoLink) {
  Vt_ADAPTER_INFO_EX r = PhyNic("eth2", 2);
  EXPECT_EQ(0u, r.line_speed);
  EXPECT_EQ(0u, r.duplex_mode);
  EXPECT_EQ(VT_LINK_DOWN, r.link_status);
  EXPECT_EQ(0u, r.adap_info.driver_loaded);
  EXPECT_EQ(0u, host_.Live("eth2")->adapter.driver_loaded);
  // Up without a carrier: the driver is loaded, the link is down.
  r = PhyNic("eth4", 2);
  EXPECT_EQ(VT_LINK_DOWN, r.link_status);
  EXPECT_EQ(1u, r.adap_info.driver_loaded);
}

TEST_F(NicRecords, SpeedRequestRetriedUnderThePName) {
  // Only the legacy request can give the speed: the link-settings request fails.
  host_.Fault("eth3", "glinksettings", EIO);
  host_.Fault("eth3", "gset.plain", EOPNOTSUPP);
  ADAPTER_INFO* eth3 = host_.Live("eth3");
  eth3->line_speed = 99;  // what the record held before
  Vt_ADAPTER_INFO_EX r = PhyNic("eth3", 2);
  EXPECT_EQ(99u, r.line_speed) << "no interface answers to the p name yet";
  host_.Set("eth3", "p_alias", "1");
  r = PhyNic("eth3", 2);
  EXPECT_EQ(VT_SPEED_10G, r.line_speed);
  EXPECT_EQ(VT_DUPLEX_FULL, r.duplex_mode);
}

TEST_F(NicRecords, Zr4MediaFollowsTheManagementFirmwareCode) {
  struct Case {
    const char* code;
    uint32_t media;
  } cases[] = {{"240", 10}, {"3", VT_MEDIA_DA}, {"4", VT_MEDIA_UTP}, {"6", VT_MEDIA_FIBER},
               {"0", 0xFFFFFFFFu}, {"7", 0xFFFFFFFFu}, {"255", 0xFFFFFFFFu}};
  for (const Case& c : cases) {
    host_.Set("eth5", "mfw_media", c.code);
    EXPECT_EQ(c.media, PhyNic("eth5", 1).media_type) << c.code;
    Vt_TSLY_ADAPTER_INFO_EX t = Filled<Vt_TSLY_ADAPTER_INFO_EX>(4);
    ASSERT_EQ(0u, VtmapiGetTSLYNicInfoEx(host_.Handle("eth5"), &t));
    EXPECT_EQ(c.media, host_.Live("eth5")->media_type) << c.code;
  }
}

TEST_F(NicRecords, AnUnknownChipRevisionIsAllOnes) {
  ADAPTER_INFO* eth7 = host_.Live("eth7");
  ASSERT_EQ(0u, MapChipRev(eth7));
  EXPECT_EQ(0xFFFFFFFFu, PhyNic("eth7", 1).chip_rev_id);
}

TEST_F(NicRecords, StorageFunctionsGetTheirOwnForm) {
  ADAPTER_INFO* iscsi = FirstOfType(VT_NIC_K8YXX, VTMAPI_ISCSI_FUNC, VTMAPI_ISCSI_FUNC);
  ADAPTER_INFO* fcoe = FirstOfType(VT_NIC_K8YXX, VTMAPI_FCOE_FUNC, VTMAPI_FCOE_FUNC);
  ASSERT_NE(nullptr, iscsi);
  ASSERT_NE(nullptr, fcoe);
  Vt_ADAPTER_INFO_EX r = PhyNic(iscsi->service_name, 16);
  EXPECT_EQ(Hex(iscsi->iscsi_mac_addr), r.adap_info.current_mac_addr);
  EXPECT_EQ(Hex(iscsi->iscsi_mac_addr), r.adap_info.permanent_mac_addr);
  EXPECT_EQ(iscsi->handle, r.iscsi_handle);
  EXPECT_EQ(kFillWord, r.fcoe_handle);
  EXPECT_EQ(iscsi->flags, r.flags);
  EXPECT_EQ(iscsi->phy_link_speed_mbps, r.adap_info.link_speed);
  EXPECT_EQ(iscsi->vendor_id, r.vendor_id);
  r = PhyNic(fcoe->service_name, 11);
  EXPECT_EQ(Hex(fcoe->fcoe_mac_addr), r.adap_info.current_mac_addr);
  EXPECT_EQ(fcoe->handle, r.fcoe_handle);
  EXPECT_EQ(kFillWord, r.iscsi_handle);
  // Version 10 and below: 0 and the record as it was.
  Vt_ADAPTER_INFO_EX old = Filled<Vt_ADAPTER_INFO_EX>(10), before = old;
  EXPECT_EQ(0u, VtmapiGetPhyNic(iscsi->handle, &old));
  EXPECT_EQ(0, memcmp(&before, &old, sizeof old));
  // The storage forms refuse a Zr4 network function.
  r = Filled<Vt_ADAPTER_INFO_EX>(16);
  EXPECT_EQ(131u, VtmapiGetVtAdapterVTMK8YxxInfoEx(host_.Handle("eth5"), &r));
  Vt_TSLY_ADAPTER_INFO_EX t = Filled<Vt_TSLY_ADAPTER_INFO_EX>(13);
  EXPECT_EQ(131u, VtmapiGetVtAdapterInfoEx(host_.Handle("eth5"), &t));
  // The maker's record of a storage function, whatever its version.
  t = Filled<Vt_TSLY_ADAPTER_INFO_EX>(99);
  ASSERT_EQ(0u, VtmapiGetTSLYNicInfoEx(iscsi->handle, &t));
  EXPECT_EQ(0, memcmp(iscsi->iscsi_mac_addr, t.iscsi_mac_addr, 6));
  EXPECT_EQ(VT_BUS_MODE_PCIE, t.tsly_info.mode);
  EXPECT_EQ(0u, t.tsly_info.drv_state);
  EXPECT_EQ(0u, t.DualMACCtrlReg);
  EXPECT_EQ(iscsi->bus_no, t.tsly_info.bus_no);
  EXPECT_EQ(iscsi->pcie_width, t.tsly_info.bus_size);
  EXPECT_EQ(kFillWord, t.wol_cfg) << "not part of the storage form";
}

TEST_F(NicRecords, ChildDevicesAreFoundFromVersion9) {
  const ADAPTER_INFO* child = ByName(tmapi.iscsi_list, "iscsi_eth1");
  ASSERT_NE(nullptr, child);
  Vt_ADAPTER_INFO_EX r = Filled<Vt_ADAPTER_INFO_EX>(8);
  EXPECT_EQ(4u, VtmapiGetPhyNic(child->handle, &r));
  r = Filled<Vt_ADAPTER_INFO_EX>(9);
  ASSERT_EQ(0u, VtmapiGetPhyNic(child->handle, &r));
  EXPECT_EQ(VT_NIC_ISCSI, r.adap_info.nic_type);
  EXPECT_EQ(child->handle, r.adap_info.handle);
  EXPECT_EQ(host_.Live("eth1")->mtu, r.mtu);
  EXPECT_EQ(kFillWord, r.iscsi_handle) << "children have no children";
  const ADAPTER_INFO* fcoe = ByName(tmapi.fcoe_list, "fcoe_eth3");
  ASSERT_NE(nullptr, fcoe);
  r = Filled<Vt_ADAPTER_INFO_EX>(16);
  ASSERT_EQ(0u, VtmapiGetPhyNic(fcoe->handle, &r));
  EXPECT_EQ(VT_NIC_FCOE, r.adap_info.nic_type);
}

TEST_F(NicRecords, DiagnosticsHeldElsewhereShowsAsInDiag) {
  uint32_t h = host_.Handle("eth3");
  int ready[2], done[2];
  ASSERT_EQ(0, pipe(ready));
  ASSERT_EQ(0, pipe(done));
  pid_t pid = fork();
  if (pid == 0) {
    char c = VtmapiInitDiag(h) == 0 ? 'y' : 'n';
    if (write(ready[1], &c, 1) != 1) _exit(2);
    if (read(done[0], &c, 1) != 1) _exit(3);
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(1, read(ready[0], &c, 1));
  ASSERT_EQ('y', c);
  EXPECT_EQ(1u, PhyNic("eth3", 5).in_diag);
  c = 'x';
  ASSERT_EQ(1, write(done[1], &c, 1));
  int st = 0;
  waitpid(pid, &st, 0);
  EXPECT_EQ(0, WEXITSTATUS(st));
  EXPECT_EQ(0u, PhyNic("eth3", 5).in_diag) << "the trial leaves nothing held";
  EXPECT_EQ(-1, host_.Live("eth3")->diag_sem);
  for (int fd : {ready[0], ready[1], done[0], done[1]}) close(fd);
}

TEST_F(NicRecords, MakersRecordAtVersion13ForEveryFamily) {
  for (const char* name : {"eth0", "eth1", "eth3", "eth5"}) {
    SCOPED_TRACE(name);
    Vt_TSLY_ADAPTER_INFO_EX t = Filled<Vt_TSLY_ADAPTER_INFO_EX>(13);
    ASSERT_EQ(0u, VtmapiGetTSLYNicInfoEx(host_.Handle(name), &t));
    ADAPTER_INFO* a = host_.Live(name);
    EXPECT_EQ(a->virtualization_caps, t.virtualization_caps);
    EXPECT_EQ(a->phy_link_speed_mbps, t.phy_link_speed_mbps);
    EXPECT_EQ(a->uMaxPhyPorts, t.uMaxPhyPorts);
    EXPECT_EQ(0, memcmp(a->fcoe_mac_addr, t.fcoe_mac_addr, 6));
    EXPECT_EQ(a->ext_phy_config, t.ext_phy_config);
    EXPECT_EQ(0, memcmp(a->iscsi_mac_addr, t.iscsi_mac_addr, 6));
    EXPECT_EQ(a->flow_ctrl, t.flow_ctrl);
    if (a->adapter.nic_type != VT_NIC_K377) {  // the family readers fill the PCIe link data
      EXPECT_NE(0u, t.pcie_width);
    }
    EXPECT_EQ(a->pcie_width, t.pcie_width);
    EXPECT_EQ(a->pcie_speed, t.pcie_speed);
    EXPECT_EQ(t.pcie_width, t.tsly_info.bus_size);
    EXPECT_EQ(a->port_id, t.port_id);
    EXPECT_EQ(a->mf_mode, t.mf_mode);
    EXPECT_EQ(a->nvram_size, t.nvram_size);
    EXPECT_EQ(a->bond_id, t.bond_id);
    EXPECT_EQ(a->vendor_id, t.tsly_info.vendor_id);
    EXPECT_EQ(a->bus_no, t.tsly_info.bus_no);
    EXPECT_EQ(0u, t.vlan_cfg);
    EXPECT_EQ(a->drv_build_ver_num, t.drv_build_ver);
    EXPECT_EQ(VT_BUS_MODE_PCIE, t.tsly_info.mode);
    EXPECT_NE(0u, t.SupportedFlags & 0x80000000u) << "interrupt data valid";
    if (a->adapter.nic_type == VT_NIC_K377) {
      EXPECT_EQ(a->dual_mac_ctrl_reg, t.DualMACCtrlReg);
    } else {
      EXPECT_EQ(kFillWord, t.DualMACCtrlReg);
    }
  }
  // Ports of a two-port device are told apart (the port is identified when
  // the extended NIC record is read).
  PhyNic("eth3", 1);
  PhyNic("eth4", 1);
  Vt_TSLY_ADAPTER_INFO_EX p0 = Filled<Vt_TSLY_ADAPTER_INFO_EX>(13), p1 = p0;
  ASSERT_EQ(0u, VtmapiGetTSLYNicInfoEx(host_.Handle("eth3"), &p0));
  ASSERT_EQ(0u, VtmapiGetTSLYNicInfoEx(host_.Handle("eth4"), &p1));
  EXPECT_EQ(2u, p0.uMaxPhyPorts);
  EXPECT_NE(p0.port_id, p1.port_id);
  // A NIC the library does not manage.
  Vt_TSLY_ADAPTER_INFO_EX t = Filled<Vt_TSLY_ADAPTER_INFO_EX>(13);
  EXPECT_EQ(131u, VtmapiGetTSLYNicInfoEx(host_.Handle("eth7"), &t));
  host_.Live("eth3")->flags |= VTMAPI_NO_MINIPORT;
  EXPECT_EQ(15u, VtmapiGetTSLYNicInfoEx(host_.Handle("eth3"), &t));
}

TEST(OlderWexaDriver, LinkComesFromTheDriversPage) {
  ApiHost host(
      "host h\nos redhat 7.6\n"
      "adapter wexa device=0x1687 bus=0x02 driver=tqmk377\nport eth0 ipv4=10.0.0.2/24\n"
      "adapter wexa device=0x1687 bus=0x03 driver=tqmk377\nport eth1 state=down\n");
  ASSERT_EQ(0u, host.status);
  Vt_ADAPTER_INFO_EX r = Filled<Vt_ADAPTER_INFO_EX>(2);
  ASSERT_EQ(0u, VtmapiGetPhyNic(host.Handle("eth0"), &r));
  EXPECT_EQ(VT_LINK_UP, r.link_status);
  EXPECT_EQ(VT_SPEED_1G, r.line_speed);
  EXPECT_EQ(VT_DUPLEX_FULL, r.duplex_mode);
  EXPECT_EQ(1u, r.adap_info.driver_loaded);
  r = Filled<Vt_ADAPTER_INFO_EX>(2);
  ASSERT_EQ(0u, VtmapiGetPhyNic(host.Handle("eth1"), &r));
  EXPECT_EQ(VT_LINK_DOWN, r.link_status);
  EXPECT_EQ(0u, r.adap_info.driver_loaded) << "the page's State line says down";
  // The page gone: the values stay those of the record.
  ADAPTER_INFO* eth0 = host.Live("eth0");
  eth0->line_speed = VT_SPEED_100M;
  ASSERT_EQ(0, unlink((host.root() + "/proc/net/nicinfo/eth0.info").c_str()));
  r = Filled<Vt_ADAPTER_INFO_EX>(2);
  ASSERT_EQ(0u, VtmapiGetPhyNic(host.Handle("eth0"), &r));
  EXPECT_EQ(VT_SPEED_100M, r.line_speed);
  // The maker's record is refused: the library does not manage this driver.
  Vt_TSLY_ADAPTER_INFO_EX t = Filled<Vt_TSLY_ADAPTER_INFO_EX>(13);
  EXPECT_EQ(131u, VtmapiGetTSLYNicInfoEx(host.Handle("eth0"), &t));
}
