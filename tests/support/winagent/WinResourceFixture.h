// The second host the Windows stand-in agent can report (win_agent_standin
// --host resource, or --host iscsi or iscsi-dhcp with iSCSI devices as
// below): a Windows
// host with one Morvik-family adapter (a K8V47
// chip, its one function not partitioned) and one Gorse-family adapter (a
// K375 chip), each function with its offload resource configuration,
// written by hand. SETRESOURCECONFIGPARAMS keeps the configuration it is
// sent for the function (later reads show it) and answers the function's
// status below. Tests take their expected values from here.
#ifndef VTDM_TESTS_WIN_RESOURCE_FIXTURE_H
#define VTDM_TESTS_WIN_RESOURCE_FIXTURE_H

#include <cstdint>

namespace win_resource_fixture {

// An adapter with its one port and one function (PCI location bus:00.0).
struct ResourceFunction {
  int32_t adapterId, portId, functionId;
  const char* title;
  int32_t adapterType;  // 4 the Gorse family, 5 the Morvik family
  int32_t chipRevId;    // the chip number above the low 12 bits (revision)
  int32_t maxPhyPorts;
  int32_t bus;
  uint8_t mac[6];
  // The resource configuration as the host holds it at start.
  int32_t toeReserved, toeMax, toeLimit;
  int32_t iscsiReserved, iscsiMax, iscsiPendingTasks;
  int32_t memoryConsumption;
  bool ndis, iscsi, reserved, iscsiIpv6;
  // The answer to a change: 0 done, 22 done but the computer must restart.
  int32_t changeStatus;
  // The function's two PHY configuration words: bits 8-15 the media type
  // (0x09, 0x0F and 0xFF run at one speed only).
  int32_t extPhyConfig, extPhyConfig2;
};

constexpr ResourceFunction kFunctions[2] = {
    // Morvik: NDIS and iSCSI, 64 iSCSI connections of 128 pending tasks, up
    // to 4096 TOE connections, half the memory; a change needs a restart.
    {0x00002100, 0x00002200, 0x00002300, "Morvik 10GbE Adapter", 5, 0x0164E000, 2, 0x0A,
     {0x00, 0x10, 0x18, 0xBB, 0x00, 0x01}, 0, 0, 4096, 0, 64, 128, 50, true, true, false, false, 22,
     // A fixed-speed PHY, but the second word names a media that negotiates.
     0x0900, 0x0300},
    // Gorse K375: reserved resources, NDIS and iSCSI over IPv6, 10 iSCSI
    // connections of 64 pending tasks; a change is done at once.
    {0x00002101, 0x00002201, 0x00002301, "Gorse 1GbE Adapter", 4, 0x05709000, 2, 0x0B,
     {0x00, 0x10, 0x18, 0xBB, 0x00, 0x02}, 0, 0, 0, 10, 0, 64, 0, true, true, true, true, 0,
     // A fixed-speed PHY; the second word counts only on a Morvik adapter.
     0x0F00, 0x0300},
};

// With "--host iscsi" the Morvik adapter's function also carries an iSCSI
// device, whose counters give its offloaded iSCSI connections; every
// function's maker counters read as zero (version 2), its offloaded TCP
// connections as below.
constexpr int32_t kIscsiDeviceId = 0x00002400;
constexpr char kIscsiTitle[] = "Morvik iSCSI Offload Adapter";
constexpr int32_t kIscsiOffloadConnections = 17;
constexpr int32_t kTcpOffloadConnections = 23;

// With "--host iscsi-dhcp" each function carries an iSCSI device with its
// general configuration (GETISCSIGENERALCONFIG): the Morvik's takes its IPv4
// address from DHCP and reports the address it was given, the Gorse's holds
// a static one; each has an MTU, a VLAN, its IPv6 DHCP and router
// advertisement settings (each set on one device only) and one IPv4 and one
// IPv6 entry, in that order. SETISCSIGENERALCONFIG of either (with the
// password, where the stand-in asks one) answers success and keeps the
// request's MTU, VLAN, flags and its first IPv4 and first IPv6 entry, which
// later reads answer in place of these.
struct IscsiPeer {
  int32_t id;
  const char* title;
  uint8_t mac[6];
  bool ipv4Dhcp;
  const char* ipv4;
  const char* mask;
  const char* gateway;
  int32_t mtu, vlan;
  bool ipv6Dhcp, routerAdvertisements;
  const char* ipv6;
  const char* gateway6;
  int32_t prefix6;
};
constexpr IscsiPeer kIscsiPeers[2] = {
    {kIscsiDeviceId, kIscsiTitle, {0x00, 0x10, 0x18, 0xCC, 0x00, 0x01}, true, "192.168.60.31", "255.255.255.0",
     "192.168.60.1", 4500, 41, false, true, "fd00:60::31", "fd00:60::1", 64},
    {0x00002401, "Gorse iSCSI Offload Adapter", {0x00, 0x10, 0x18, 0xCC, 0x00, 0x02}, false, "192.168.60.32",
     "255.255.254.0", "192.168.60.2", 7500, 42, true, false, "fd00:60::32", "fd00:60::2", 80},
};

}  // namespace win_resource_fixture

#endif
