// PCI and IP data of a NIC, its management processors, and the interface
// disabled, enabled and restarted, with the boot-device guard.
#include "LinkTestUtil.h"
#include "ServiceTestUtil.h"

#include <cstring>
#include <linux/sockios.h>
#include <net/if.h>

using namespace vtdm_test;

namespace {

bool IsUp(const char* ifname) {
  ifreq ifr{};
  snprintf(ifr.ifr_name, sizeof ifr.ifr_name, "%s", ifname);
  uint32_t err = 0;
  EXPECT_EQ(0u, VtmapiDoNicIOCTL(HandleOf(ifname), SIOCGIFFLAGS, &ifr, 0, nullptr, nullptr, &err));
  return (ifr.ifr_flags & IFF_UP) != 0;
}

}  // namespace

TEST(ServiceDevice, PciInfoByVersion) {
  ServiceHost host("demo");
  const ADAPTER_INFO eth3 = Nic("eth3");
  Vt_NIC_PCI_INFO info;
  memset(&info, 0xEE, sizeof info);
  info.version = 3;
  EXPECT_EQ(54u, VtmapiGetNicPciInfo(eth3.handle, &info));
  EXPECT_EQ(0xEEEEu, info.vendor_id) << "the record is left";
  info.version = 1;
  ASSERT_EQ(0u, VtmapiGetNicPciInfo(eth3.handle, &info));
  EXPECT_EQ(eth3.vendor_id & 0xFFFF, info.vendor_id);
  EXPECT_EQ(eth3.device_id & 0xFFFF, info.device_id);
  EXPECT_EQ(eth3.subsystem_id & 0xFFFF, info.subsystem_id);
  EXPECT_EQ(0xEEEEEEEEu, info.bus_no) << "version 1 leaves the location words";
  info.version = 2;
  ASSERT_EQ(0u, VtmapiGetNicPciInfo(eth3.handle, &info));
  EXPECT_EQ(eth3.bus_no, info.bus_no);
  EXPECT_EQ(eth3.function_no, info.function_no);
  EXPECT_EQ(eth3.irq, info.irq);
  EXPECT_EQ(4u, VtmapiGetNicPciInfo(0xFFFF, &info));
}

TEST(ServiceDevice, IpAddressMaskAndGateway) {
  ServiceHost host("demo");
  const uint32_t eth0 = HandleOf("eth0");
  uint32_t len = 0;
  ASSERT_EQ(0u, VtmapiGetIpAddrInfo(eth0, 0, nullptr, &len));
  EXPECT_EQ(256u, len);
  EXPECT_EQ(5u, VtmapiGetIpAddrInfo(eth0, 0, nullptr, nullptr));
  const struct {
    const char* ifname;
    uint32_t kind;
    const char* want;
  } cases[] = {{"eth0", 0, "192.168.10.11"}, {"eth0", 1, "255.255.255.0"}, {"eth0", 2, "192.168.10.1"},
               {"eth2", 0, ""},              {"eth3", 2, "0.0.0.0"}};  // the routing table's text for none
  for (const auto& c : cases) {
    char buf[256];
    memset(buf, 'x', sizeof buf);
    len = 0;
    ASSERT_EQ(0u, VtmapiGetIpAddrInfo(HandleOf(c.ifname), c.kind, buf, &len)) << c.ifname << " " << c.kind;
    EXPECT_STREQ(c.want, buf) << c.ifname << " " << c.kind;
    EXPECT_EQ(strlen(c.want), len);
  }
  char buf[256];
  EXPECT_EQ(5u, VtmapiGetIpAddrInfo(eth0, 3, buf, &len));
}

TEST(ServiceDevice, ManagementProcessorsAndKeys) {
  ServiceHost host("demo", false);
  EXPECT_EQ(5u, VtmapiGetMgmtProcessors(1, nullptr)) << "checked before the library is asked";
  uint32_t bits = 0;
  EXPECT_EQ(39u, VtmapiGetMgmtProcessors(1, &bits));
  ASSERT_EQ(0u, VtmapiInitializeEx(1));
  bits = 0xFF;
  EXPECT_EQ(36u, VtmapiGetMgmtProcessors(HandleOf("eth3"), &bits));
  EXPECT_EQ(0u, bits) << "cleared before the NIC type is looked at";
  ASSERT_EQ(0u, VtmapiGetMgmtProcessors(HandleOf("eth0"), &bits));
  EXPECT_EQ(0u, bits & ~7u);
  uint32_t k1 = 0, k2 = 0;
  EXPECT_EQ(5u, VtmapiGetMgmtOTPKeys(HandleOf("eth0"), &k1, nullptr));
  EXPECT_EQ(36u, VtmapiGetMgmtOTPKeys(HandleOf("eth3"), &k1, &k2));
  EXPECT_EQ(4u, VtmapiGetMgmtOTPKeys(0xFFFF, &k1, &k2));
}

TEST(ServiceDevice, DisableEnableRestart) {
  ServiceHost host("demo");
  const uint32_t eth3 = HandleOf("eth3"), eth0 = HandleOf("eth0");
  // No gateway route through eth3: its up flag is cleared and set.
  ASSERT_TRUE(IsUp("eth3"));
  ASSERT_EQ(0u, VtmapiEnableDevice(eth3, 0));
  EXPECT_FALSE(IsUp("eth3"));
  ASSERT_EQ(0u, VtmapiEnableDevice(eth3, 1));
  EXPECT_TRUE(IsUp("eth3"));
  ASSERT_EQ(0u, VtmapiEnableDevice(eth3, 2));
  EXPECT_TRUE(IsUp("eth3"));
  EXPECT_EQ(5u, VtmapiEnableDevice(eth3, 3));
  // eth0 carries the default route: its connection is taken down (ifdown, as
  // NetworkManager does not run) and brought up the same way.
  ASSERT_EQ(0u, VtmapiEnableDevice(eth0, 0));
  EXPECT_FALSE(IsUp("eth0"));
  EXPECT_EQ(1u, Nic("eth0").conn_down_state);
  ASSERT_EQ(0u, VtmapiEnableDevice(eth0, 1));
  EXPECT_TRUE(IsUp("eth0"));
  EXPECT_EQ(0u, Nic("eth0").conn_down_state);
  EXPECT_EQ(131u, VtmapiEnableDevice(HandleOf("eth7"), 0)) << "another maker's driver";
  EXPECT_EQ(4u, VtmapiEnableDevice(0xFFFF, 0));
}

TEST(ServiceDevice, BootDevicesKeepTheirState) {
  ServiceHost host("demo");
  ReadDriverData("eth1");  // the boot bits come with the driver data
  ASSERT_NE(0u, Nic("eth1").supported_flags & 0x8) << "eth1 boots from iSCSI on the demo host";
  EXPECT_EQ(251u, VtmapiEnableDevice(HandleOf("eth1"), 0));
  EXPECT_TRUE(IsUp("eth1"));
  // Storage children run the storage drivers, which the driver check refuses
  // before the boot guard is reached.
  ASSERT_NE(nullptr, tmapi.iscsi_list);
  for (ADAPTER_INFO* list : {tmapi.iscsi_list, tmapi.fcoe_list})
    for (ADAPTER_INFO* c = list; c != nullptr; c = c->next)
      EXPECT_EQ(131u, VtmapiEnableDevice(c->handle, 0)) << c->service_name;
}
