// An iSCSI device's general configuration on a Windows host, read through
// its agent (the stand-in with "--host iscsi-dhcp", WinResourceFixture.h):
// the flags a Linux host's library clears (IPv4 and IPv6 DHCP, router
// advertisements) arrive as the host holds them, with its MTU, VLAN and its
// IPv4 and IPv6 entries, each device's record whole; a record written
// through the client, which a Windows host applies (a Linux host keeps only
// its iface files), is what the next read answers, whole.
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

// The general record a Windows host applies, written through the client:
// each field set apart from the fixture's and from the other device's.
TEST_F(WinIscsiGeneral, AWrittenRecordIsWhatTheHostThenHolds) {
  WinAgentStandIn agent("", "iscsi-dhcp");
  ASSERT_TRUE(agent.Registered());
  uint32_t hostId = Connect(remote_test::Remote());
  const std::vector<uint32_t> devices = remote_test::IscsiDevices(hostId);
  ASSERT_EQ(2u, devices.size());
  for (size_t i = 0; i < devices.size(); ++i) {
    SCOPED_TRACE(rfx::kIscsiPeers[i].title);
    const std::string n = std::to_string(i + 1);
    rfx::IscsiPeer written = rfx::kIscsiPeers[i];
    const std::string ipv4 = "192.168.71." + n, mask = i == 0 ? "255.255.252.0" : "255.255.255.128",
                      gateway = "192.168.71.25" + n, ipv6 = "fd00:71::" + n, gateway6 = "fd00:71::f" + n;
    written.mtu = static_cast<int32_t>(1400 + i + 1);
    written.vlan = static_cast<int32_t>(600 + i + 1);
    written.ipv4Dhcp = i == 0 ? false : true;  // each flag the other way round
    written.ipv6Dhcp = !rfx::kIscsiPeers[i].ipv6Dhcp;
    written.routerAdvertisements = !rfx::kIscsiPeers[i].routerAdvertisements;
    written.ipv4 = ipv4.c_str();
    written.mask = mask.c_str();
    written.gateway = gateway.c_str();
    written.ipv6 = ipv6.c_str();
    written.gateway6 = gateway6.c_str();
    written.prefix6 = static_cast<int32_t>(56 + i);
    WinGeneral record = ExpectedGeneral(written);
    EXPECT_EQ(0, GAM_SetISCSIGeneralCfgInfo(devices[i], &record.record));
    WinGeneral seen;
    memset(&seen, 0, sizeof seen);
    uint32_t size = sizeof seen;
    EXPECT_EQ(0, GAM_GetISCSIGeneralCfgInfo(devices[i], &seen.record, &size));
    const WinGeneral expected = ExpectedGeneral(written);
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
