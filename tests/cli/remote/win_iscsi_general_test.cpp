// An iSCSI device's general configuration on a Windows host, read through
// its agent (the stand-in with "--host iscsi-dhcp", WinResourceFixture.h):
// the flags a Linux host's library clears (IPv4 and IPv6 DHCP, router
// advertisements) arrive as the host holds them, with its MTU, VLAN and its
// IPv4 and IPv6 entries, each device's record whole.
#include "HostApi.h"
#include "HostApiIscsiDevice.h"
#include "RemoteTestUtil.h"
#include "WinAgentStandIn.h"
#include "WinResourceFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

namespace rfx = win_resource_fixture;

VTDM_PACK_BEGIN
// A general configuration with room for four entries.
struct WinGeneral {
  GAM_ISCSI_GENERAL_CFG_EX_INFO record;
  GAM_GENERAL_CFG_ENTRY more[3];
};
VTDM_PACK_END

// The record a device of the fixture gives: the header, then one IPv4 and
// one IPv6 entry; everything else zero, the record's Version 1.
WinGeneral ExpectedGeneral(const rfx::IscsiPeer& p) {
  WinGeneral g;
  memset(&g, 0, sizeof g);
  GAM_ISCSI_GENERAL_CFG_EX_INFO& r = g.record;
  r.Version = 1;
  r.MTU = static_cast<uint32_t>(p.mtu);
  r.VLANID = static_cast<uint32_t>(p.vlan);
  r.IPv4EnableDHCP = p.ipv4Dhcp ? 1 : 0;
  r.IPv6EnableDHCP = p.ipv6Dhcp ? 1 : 0;
  r.ProcessRouterAdvertisements = p.routerAdvertisements ? 1 : 0;
  r.CfgEntryCount = 2;
  GAM_GENERAL_CFG_ENTRY* e = &r.CfgEntry[0];
  e[0].EntryType = VtDM_kIPV4Type;
  strcpy(e[0].IPv4Cfg.IPv4Address, p.ipv4);
  strcpy(e[0].IPv4Cfg.IPv4SubnetMasks, p.mask);
  strcpy(e[0].IPv4Cfg.IPv4DefaultGateways, p.gateway);
  e[1].EntryType = VtDM_kIPV6Type;
  strcpy(e[1].IPv6Cfg.IPv6Address, p.ipv6);
  strcpy(e[1].IPv6Cfg.IPv6Gateways, p.gateway6);
  e[1].IPv6Cfg.Padding[0] = static_cast<uint8_t>(p.prefix6);
  return g;
}

class WinIscsiGeneral : public remote_test::RoadsTest {};

TEST_F(WinIscsiGeneral, EachDevicesRecordArrivesWhole) {
  WinAgentStandIn agent("", "iscsi-dhcp");
  ASSERT_TRUE(agent.Registered());
  uint32_t hostId = Connect(remote_test::Remote());
  const std::vector<uint32_t> devices = remote_test::IscsiDevices(hostId);
  ASSERT_EQ(2u, devices.size());
  for (size_t i = 0; i < devices.size(); ++i) {
    const rfx::IscsiPeer& peer = rfx::kIscsiPeers[i];
    SCOPED_TRACE(peer.title);
    WinGeneral seen;
    memset(&seen, 0, sizeof seen);
    uint32_t size = sizeof seen;
    EXPECT_EQ(0, GAM_GetISCSIGeneralCfgInfo(devices[i], &seen.record, &size));
    const WinGeneral expected = ExpectedGeneral(peer);
    EXPECT_EQ(0, memcmp(&expected, &seen, sizeof seen))
        << "MTU " << remote_test::V(seen.record.MTU) << ", VLAN " << remote_test::V(seen.record.VLANID) << ", DHCP "
        << int(seen.record.IPv4EnableDHCP) << "/" << int(seen.record.IPv6EnableDHCP) << ", router advertisements "
        << int(seen.record.ProcessRouterAdvertisements) << ", entries " << remote_test::V(seen.record.CfgEntryCount)
        << ": " << seen.record.CfgEntry[0].IPv4Cfg.IPv4Address << " " << seen.record.CfgEntry[0].IPv4Cfg.IPv4SubnetMasks
        << " " << seen.record.CfgEntry[0].IPv4Cfg.IPv4DefaultGateways << ", " << seen.more[0].IPv6Cfg.IPv6Address
        << " " << seen.more[0].IPv6Cfg.IPv6Gateways << "/" << int(seen.more[0].IPv6Cfg.Padding[0]);
  }
  GAM_DisconnectHost(&hostId);
}

}  // namespace
