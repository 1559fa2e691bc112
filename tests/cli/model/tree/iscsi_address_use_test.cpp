// Whether an address is already used by another iSCSI device of the demo
// host, connected locally. eth1's iSCSI device lists one iface address, the
// port's static 192.168.20.11 (sim/builder/hosts/demo.host); the host API's
// double puts that device on IPv4 DHCP and gives it an IPv6 address, which
// no simulated Linux device has. A device on IPv4 DHCP holds no IPv4 address
// of its own; the IPv6 test has no such exception.
#include "HostApiDouble.h"
#include "Storage.h"
#include "TreeTestUtil.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

namespace {

class IscsiAddressUse : public tree_test::LocalDemoHost {
 protected:
  void TearDown() override {
    api_double::iscsiDevice = 0;
    api_double::iscsiExtraIPv6.clear();
    tree_test::LocalDemoHost::TearDown();
  }
};

uint32_t AddressOf(const char* text) {
  in_addr a{};
  EXPECT_EQ(1, inet_pton(AF_INET, text, &a));
  return a.s_addr;
}

// The iSCSI device whose general configuration lists the address.
DataObject* HolderOf(Host& host, uint32_t address) {
  for (DataObject* d : host.GetIscsiHBAs()) {
    IscsiGeneralSettings settings;
    if (static_cast<iSCSI*>(d)->GetGeneralConfig(settings) != 0) continue;
    for (uint32_t held : settings.ipv4Addresses)
      if (held == address) return d;
  }
  return nullptr;
}

TEST_F(IscsiAddressUse, ADeviceOnDhcpHoldsNoIPv4AddressButItsIPv6Ones) {
  const uint32_t eth1 = AddressOf("192.168.20.11");
  uint32_t device = 0;
  {
    tree_test::ModelHostOnly before(hostId);
    ASSERT_EQ(0u, before.host.ReInit(0xFFFFFFFF, true));
    DataObject* holder = HolderOf(before.host, eth1);
    ASSERT_NE(nullptr, holder);
    device = holder->GetHandle();
    EXPECT_TRUE(before.host.IsIPv4AddressUsedByIscsi(eth1, nullptr));
  }
  api_double::iscsiDevice = device;
  api_double::iscsiExtraIPv6 = "fd00:20::11";
  tree_test::ModelHostOnly m(hostId);
  ASSERT_EQ(0u, m.host.ReInit(0xFFFFFFFF, true));
  DataObject* holder = HolderOf(m.host, eth1);
  ASSERT_NE(nullptr, holder);
  EXPECT_EQ(device, holder->GetHandle());
  EXPECT_FALSE(m.host.IsIPv4AddressUsedByIscsi(eth1, nullptr));

  in6_addr v6{}, other{};
  ASSERT_EQ(1, inet_pton(AF_INET6, "fd00:20::11", &v6));
  ASSERT_EQ(1, inet_pton(AF_INET6, "fd00:20::12", &other));
  EXPECT_TRUE(m.host.IsIPv6AddressUsedByIscsi(v6.s6_addr, nullptr));
  EXPECT_FALSE(m.host.IsIPv6AddressUsedByIscsi(v6.s6_addr, holder));
  EXPECT_FALSE(m.host.IsIPv6AddressUsedByIscsi(other.s6_addr, nullptr));
}

}  // namespace
