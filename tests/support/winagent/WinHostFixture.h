// The Windows host that the stand-in agent (WinAgentStandIn.h) reports: one
// dual-port adapter whose two NIC devices form one team with two virtual
// NICs, written by hand. Tests take their expected values from here, never
// from the product's code.
#ifndef VTDM_TESTS_WIN_HOST_FIXTURE_H
#define VTDM_TESTS_WIN_HOST_FIXTURE_H

#include <cstdint>

namespace win_fixture {

// GETHOSTINFO and GETSYSTEMINFO: a Windows host (operating system kind 0).
constexpr int32_t kHostId = 0x00000700;
constexpr char kHostName[] = "WINHOST01";
constexpr char kHostType[] = "Windows Server";
constexpr char kAgentVersion[] = "7.10.2";
constexpr int32_t kOperatingSystem = 0;
constexpr int32_t kWinMajor = 10, kWinMinor = 0, kWinBuild = 17763, kWinProductType = 3;

// GETADAPTERS: the adapter, its two ports, one PCI function on each.
constexpr int32_t kAdapterId = 0x00001100;
constexpr char kAdapterTitle[] = "Dual Port 10GbE Adapter";
constexpr int32_t kPortIds[2] = {0x00001200, 0x00001201};
constexpr int32_t kFunctionIds[2] = {0x00001300, 0x00001301};

// The NIC (NDIS) device of each function: both are members of the team.
// Their team name is the first "name:" of the configuration text the host
// holds (kTeamConfigText below, until a commit replaces it).
struct Nic {
  int32_t handle;
  const char* title;
  const char* description;
  const char* driverVersion;
  const char* driverDate;
  uint8_t mac[6];
  const char* ipv4;
  int32_t mtu;
  int32_t linkState;      // 1 up
  int32_t teamMemberType;  // 0 load balancing, 1 standby
  int32_t teamMemberState;
  int32_t duplexMode;  // 1 full
  int32_t lineSpeedKbps;
  // The link status's line-speed code: 5 is 10 Gbps, 0 leaves the speed to
  // lineSpeedKbps.
  int32_t linkSpeedCode;
  // NIC statistics (GETNICSTATISTICS): packets sent and received.
  uint64_t packetsTransmitted;
  uint64_t packetsReceived;
  // The teaming driver's twelve counters of the member, in the order the
  // agent sends them after the FCoE block's status word: packets sent,
  // sends discarded, sends dispatched, packets received, receives
  // discarded, oversize receives, probes sent, probes retried, link-check
  // up and down counts, link up and down counts.
  uint64_t memberCounters[12];
  // The offloads the NIC device reports: the capability bits 0x4 (checksum
  // offload) and 0x8 (receive-side scaling).
  int32_t offloadCapabilities;
};
constexpr Nic kNics[2] = {
    {0x00001400, "Ethernet 1", "Dual Port 10GbE Adapter #1", "7.13.65.0", "5-20-2020",
     {0x00, 0x10, 0x18, 0xAA, 0x00, 0x01}, "192.168.10.11", 1500, 1, 0, 1, 1, 10000000, 5, 123456, 654321,
     {7001, 11, 7002, 8001, 12, 13, 41, 42, 43, 44, 45, 46}, 0x4 | 0x8},
    {0x00001401, "Ethernet 2", "Dual Port 10GbE Adapter #2", "7.13.65.0", "5-20-2020",
     {0x00, 0x10, 0x18, 0xAA, 0x00, 0x02}, "192.168.10.12", 9000, 1, 1, 2, 1, 10000000, 0, 2000, 3000,
     {1901, 21, 1902, 2801, 22, 23, 51, 52, 53, 54, 55, 56}, 0x4},
};

// GETTEAMINFO: one team of both NICs.
constexpr int32_t kTeamId = 0x00001500;
constexpr char kTeamName[] = "Team1";
constexpr char kTeamDescription[] = "Failover team of both ports";
// Load balancing with failover: the team type that has standby members.
constexpr int32_t kTeamType = 0;
constexpr int32_t kTeamMode = 2;
constexpr int32_t kTeamProbeEnable = 1;
constexpr int32_t kTeamProbeFrequency = 5, kTeamProbeRetries = 3, kTeamProbeRetryFrequency = 2;
constexpr int32_t kTeamHyperVMode = 0;
constexpr int32_t kTeamGroupState = 1;
constexpr int32_t kTeamVlanId = 0;
// The first link-check target is an IPv4 address, the second an IPv6 one;
// the other two are empty. The first probe target is IPv4.
constexpr char kTeamLinkTarget0[] = "10.0.0.1";
constexpr char kTeamLinkTarget1[] = "fe80::1";
constexpr char kTeamProbeTarget1[] = "10.0.0.254";
constexpr int32_t kTeamMembers[2] = {0x00001400, 0x00001401};

// GETTEAMSTATS: the eleven counters, in record order.
constexpr int32_t kTeamStats[11] = {1001, 2, 3, 4, 5, 2001, 6, 7, 2000, 50, 1};

// GETVIRTUALNICINFO: the team's two virtual NICs.
struct VirNic {
  int32_t handle;
  const char* title;
  const char* description;
  const char* vlanName;
  const char* productName;
  int32_t vlanId;
  int32_t linkStatus;
  int32_t major;
  int32_t minor;
  int32_t rssCaps;
  bool dhcp;
  bool driverLoaded;
  uint8_t mac[6];
  // GETVIRTUALNICSTATS: send all down, send queued, send completed, receive
  // indicated.
  int32_t stats[4];
  // GETLINKSTATUSINFO: the addresses, the speed (code 0: by lineSpeedKbps)
  // and the MTU.
  const char* ipv4;
  const char* ipv6;
  int32_t lineSpeedKbps;
  int32_t linkSpeedCode;
  int32_t mtu;
};
constexpr VirNic kVirNics[2] = {
    {0x00001600, "Team1 Untagged", "Virtual adapter of Team1", "Default", "Teaming Virtual Adapter", 0, 1, 3, 2,
     1, true, true, {0x00, 0x10, 0x18, 0xAA, 0x00, 0x01}, {0, 7, 90000, 80000}, "192.168.10.20", "fe80::210:18ff:feaa:1",
     20000000, 0, 1500},
    {0x00001601, "Team1 VLAN 10", "Tagged adapter of Team1", "VLAN10", "Teaming Virtual Adapter", 10, 1, 3, 2, 0,
     false, true, {0x00, 0x10, 0x18, 0xAA, 0x00, 0x01}, {1, 0, 500, 400}, "10.10.0.20", "", 10000000, 5, 9000},
};

// ISNDISBOUNDTO: the virtual switch's protocol is bound to this virtual NIC
// alone.
constexpr int32_t kHyperVBoundVirNic = 0x00001601;

// GETTEAMCONFIG: the host's configuration text until a commit replaces it
// (the team, its primary and standby members by MAC address, its two VLANs).
// VALIDATECONFIGTEAM and COMMITTEAMCONFIG refuse a text without a "name:"
// line with kRefusedTextStatus.
constexpr char kTeamConfigText[] =
    "name:  Team1\n"
    "type:  0\n"
    "pnic:  001018aa0001\n"
    "snic:  001018aa0002\n"
    "vname:  Default\n"
    "vid:  0\n"
    "vname:  VLAN10\n"
    "vid:  10\n";
constexpr int32_t kRefusedTextStatus = 187;  // invalid team name
// A text with a line "answer: N" (N decimal) is answered N by COMMITTEAMCONFIG
// and not kept, so that the management statuses of a commit can be had.
constexpr char kCommitAnswerLine[] = "answer: ";
// The configuration password the stand-in expects in a change (the
// enciphered form of "secret", as a set request carries it); a change with
// another answers -3 and changes nothing.
constexpr char kPassword[] = "secret";

// RUNDIAGNOSTICS of a NIC device or a virtual NIC: the network test (type
// 11) and the ping (type 9) pass, but toward this address, which answers
// nothing (status 290, no response received); other tests are not
// supported (167).
constexpr char kUnreachable[] = "10.9.9.9";
constexpr int32_t kNoResponseStatus = 290;
constexpr int32_t kDiagNotSupportedStatus = 167;

}  // namespace win_fixture

#endif
