// The NIC team records of the management C API: a team, its counters, one
// of its virtual NICs with that NIC's counters, and the teaming driver's
// version. One list a record, one row a field in record order (VtDMFields.h
// says how lists are used).
#ifndef VTDM_TEAM_FIELDS_H
#define VTDM_TEAM_FIELDS_H

#include "VtDMFields.h"

// VtDM_TEAM_INFO and VtDM_VIR_NIC_INFO:
//   F(a, kind, n, name, agent, client, wire)
// agent: what the agent writes into the wire record from the library's:
//     A        the value, into the wire member (texts cut to fit, terminated)
//     A_HANDLE the object's handle, not a member of the record
//     A_IP     one address, as text by its family (2 IPv4, 23 IPv6)
//     A_IPS    an array of addresses, each as A_IP
//     A_MAC    a MAC address
//     NO_A     not carried
// client: what the command line utility reads from the wire record:
//     C        the wire member's value (texts cut to fit, terminated)
//     C_PROBE  the team's probe switch: the wire's int form, then its bool
//              form when that is set
//     C_IP     one address from its text
//     C_IPS    an array of addresses, each as C_IP
//     C_MAC    a MAC address
//     C_STATS  the virtual NIC's counters
//     NO_C     not carried
// wire: the member of TeamInfo or VirtualNIC (_ when neither border carries
// the field).
// clang-format off
#define VTDM_TEAM_INFO_FIELDS(F, a) \
  F(a, U64,  _,                   Version,             NO_A,     NO_C,    _)                    \
  F(a, U32,  _,                   TeamHandle,          A_HANDLE, C,       iUniqueId)            \
  F(a, TEXT, 40,                  TeamName,            A,        C,       acTeamName)           \
  F(a, TEXT, 80,                  Description,         A,        C,       acDescription)        \
  F(a, U32,  _,                   TeamType,            A,        C,       iTeamType)            \
  F(a, U32,  _,                   TeamMode,            NO_A,     C,       iTeamMode)            \
  F(a, U8,   _,                   ProbeEnable,         A,        C_PROBE, bProbeEnable)         \
  F(a, U32,  _,                   ProbeFrequency,      A,        C,       iProbeFrequency)      \
  F(a, U32,  _,                   ProbeRetries,        A,        C,       iProbeRetries)        \
  F(a, U32,  _,                   ProbeRetryFrequency, A,        C,       iProbeRetryFrequency) \
  F(a, U32,  _,                   uHyperVMode,         NO_A,     C,       iHyperVMode)          \
  F(a, U32,  _,                   GroupState,          A,        C,       iGroupState)          \
  F(a, U32,  _,                   ll_vlan_id,          A,        C,       iTerVaneVLANID)       \
  F(a, RECS, (VtDM_IPADDR, 4),    LinkTargetIPAddrs,   A_IPS,    C_IPS,   LinkTargetIPAddrs)    \
  F(a, REC,  VtDM_IPADDR,         probe_target_ip_1,   A_IP,     C_IP,    probeTargetIP1)       \
  F(a, REC,  VtDM_IPADDR,         probe_target_ip_2,   A_IP,     C_IP,    probeTargetIP2)       \
  F(a, REC,  VtDM_IPADDR,         probe_target_ip_3,   A_IP,     C_IP,    probeTargetIP3)       \
  F(a, REC,  VtDM_IPADDR,         probe_target_ip_4,   A_IP,     C_IP,    probeTargetIP4)       \
  F(a, RECS, (VtDM_IPADDR, 8),    probe_phy_ip,        A_IPS,    C_IPS,   probe_phy_ipv4)       \
  F(a, RECS, (VtDM_IPADDR, 8),    probe_phy_ipv6,      A_IPS,    C_IPS,   probe_phy_ipv6)       \
  F(a, U32S, 16,                  Reserved,            NO_A,     NO_C,    _)

#define VTDM_VIR_NIC_INFO_FIELDS(F, a) \
  F(a, U64,  _,                   Version,              NO_A,     NO_C,    _)                   \
  F(a, U32,  _,                   Handle,               A_HANDLE, C,       iUniqueId)           \
  F(a, TEXT, 80,                  Title,                A,        C,       acTitle)             \
  F(a, TEXT, 80,                  Description,          A,        C,       acDescription)       \
  F(a, REC,  VtDM_MAC,            CurrentMacAddr,       A_MAC,    C_MAC,   currentMAC)          \
  F(a, U8,   _,                   DriverLoaded,         A,        C,       bDriverLoaded)       \
  F(a, U32,  _,                   LinkStatus,           A,        C,       iLinkStatus)         \
  F(a, U32,  _,                   VlanId,               A,        C,       iVLANId)             \
  F(a, TEXT, 40,                  VlanName,             A,        C,       acVLANName)          \
  F(a, TEXT, 128,                 ProductName,          A,        C,       acProductName)       \
  F(a, TEXT, 64,                  SubnetMask,           NO_A,     C,       acSubnetMask)        \
  F(a, TEXT, 64,                  DefaultGateway,       NO_A,     C,       acDefaultGateway)    \
  F(a, U32,  _,                   major_version_number, A,        C,       iMajorVersionNumber) \
  F(a, U32,  _,                   minor_version_number, A,        C,       iMinorVersionNumber) \
  F(a, U8,   _,                   dhcp_enabled,         A,        C,       bDhcpEnabled)        \
  F(a, U32,  _,                   RSSCaps,              A,        C,       iRSSCaps)            \
  F(a, REC,  VtDM_VIR_NIC_STATS,  Stats,                NO_A,     C_STATS, Stats)               \
  F(a, U32S, 16,                  Reserved,             NO_A,     NO_C,    _)

// VtDM_TEAM_STATS, VtDM_VIR_NIC_STATS and VtDM_TEAM_DRIVER_INFO:
//   F(a, kind, n, name, wire)
// wire: W the wire record's i<name>, written by the agent and read by the
// client (a 16-bit field takes the low bits); NO_W not carried.
#define VTDM_TEAM_STATS_FIELDS(F, a) \
  F(a, U64,  _, Version,                   NO_W) \
  F(a, U32,  _, SendPackets,               W)    \
  F(a, U32,  _, SendPacketsDiscarded,      W)    \
  F(a, U32,  _, SendPacketsMemberAllDown,  W)    \
  F(a, U32,  _, SendPacketsQueued,         W)    \
  F(a, U32,  _, SendPacketsAdjusted,       W)    \
  F(a, U32,  _, ReceivedPackets,           W)    \
  F(a, U32,  _, ReceivedPacketsDiscarded,  W)    \
  F(a, U32,  _, ReceivedPacketsOversize,   W)    \
  F(a, U32,  _, ReceivedPacketsIndicated,  W)    \
  F(a, U32,  _, LinkPacketsSent,           W)    \
  F(a, U32,  _, LinkPacketsRetried,        W)    \
  F(a, U32S, 8, Reserved,                  NO_W)

#define VTDM_VIR_NIC_STATS_FIELDS(F, a) \
  F(a, U64,  _, Version,          NO_W) \
  F(a, U32,  _, SendAllDown,      W)    \
  F(a, U32,  _, SendQueued,       W)    \
  F(a, U32,  _, SendCompleted,    W)    \
  F(a, U32,  _, ReceiveIndicated, W)    \
  F(a, U32S, 4, Reserved,         NO_W)

// The teaming driver's record has no Version word; its wire twin names the
// fields i<name without the leading n>, so the wire column is the name.
//   F(a, kind, n, name, wire)
#define VTDM_TEAM_DRIVER_INFO_FIELDS(F, a) \
  F(a, U32, _, nVersionMajorH,   iVersionMajorH)   \
  F(a, U32, _, nVersionMajorL,   iVersionMajorL)   \
  F(a, U32, _, nVersionMinorH,   iVersionMinorH)   \
  F(a, U32, _, nVersionMinorL,   iVersionMinorL)   \
  F(a, U16, _, nDriverDateYear,  iDriverDateYear)  \
  F(a, U16, _, nDriverDateMonth, iDriverDateMonth) \
  F(a, U16, _, nDriverDateDay,   iDriverDateDay)
// clang-format on

#endif
