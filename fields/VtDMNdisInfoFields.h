// The NIC (NDIS) device's interface record of the management C API, one row
// a field in record order (VtDMFields.h says how lists are used). The host
// API's record is the same record; the command line model holds it whole.
#ifndef VTDM_NDIS_INFO_FIELDS_H
#define VTDM_NDIS_INFO_FIELDS_H

#include "VtDMFields.h"

// VtDM_NDIS_R_INFO: F(a, kind, n, name, om, src, wire, wname)
// om: from the object model's NDIS_R_INFO, field src:
//   O      the value (a text cut to fit and terminated, a bool as 0/1)
//   MAC    the "xx:xx:xx:xx:xx:xx" text as six bytes
//   TEXT   the text itself in the address bytes
//   LINK   up when the object model says up, else down
//   ZERO   always 0
//   NO_OM  not filled: the caller's
// wire: the agent's NicFunction, member wname:
//   W        by the kind (a text cut to the narrower width, the 64-bit
//            value as its eight bytes, a word), both ways
//   MAC      the six bytes, one per element
//   V4_V6    the IPv4 text of the address number in wname##v4, the IPv6
//            text of its sixteen bytes in wname##v6; the client reads the
//            IPv4 entry unless it is empty
//   W_CLIENT read by the client; the agent sets it from the request's handle
//   VERSION  not carried; the client sets 1
//   NO_W     not carried
// clang-format off
#define VTDM_NDIS_INFO_FIELDS(F, a) \
  F(a, U64,  _,                    Version,              NO_OM, _,                   VERSION,  _)                    \
  F(a, TEXT, 256,                  InstanceId,           O,     InstanceId,          W,        acInstanceId)         \
  F(a, TEXT, 256,                  Description,          O,     Description,         W,        acDescription)        \
  F(a, TEXT, 256,                  Title,                O,     Title,               W,        acTitle)              \
  F(a, TEXT, 64,                   DriverVersion,        O,     DriverVersion,       W,        acDriverVersion)      \
  F(a, TEXT, 64,                   DriverDate,           O,     DriverDate,          W,        acDriverDate)         \
  F(a, TEXT, 64,                   DriverName,           O,     DriverName,          W,        acDriverName)         \
  F(a, REC,  VtDM_MAC,             MacAddress,           MAC,   MACAddress,          MAC,      MacAddress)           \
  F(a, REC,  VtDM_IPADDR,          TerVaneIP,            TEXT,  TerVaneIP,           V4_V6,    TerVaneIP)            \
  F(a, U64,  _,                    MaxSpeed,             O,     MaxSpeed,            W,        iMaxSpeed)            \
  F(a, U32,  _,                    Handle,               NO_OM, _,                   W_CLIENT, iUniqueId)            \
  F(a, U32,  _,                    OffloadCapabilities,  O,     OffloadCapabilities, W,        iOffloadCapabilities) \
  F(a, U32,  _,                    MTU,                  O,     MTU,                 W,        iMTU)                 \
  F(a, U32S, 32,                   Reserved,             NO_OM, _,                   NO_W,     _)                    \
  F(a, ENUM, eVtDM_LinkStatus,     LinkState,            LINK,  LinkState,           W,        iLinkState)           \
  F(a, BOOL, _,                    DriverLoaded,         O,     DriverLoaded,        W,        bDriverLoaded)        \
  F(a, BOOL, _,                    IsTOESupported,       ZERO,  _,                   W,        bIsTOESupported)      \
  F(a, TEXT, 40,                   TeamName,             NO_OM, _,                   W,        acTeamName)           \
  F(a, ENUM, eVtDM_TeamMemberType, TeamMemberType,       NO_OM, _,                   W,        iTeamMemberType)      \
  F(a, U32,  _,                    TeamMemberState,      NO_OM, _,                   W,        iTeamMemberState)     \
  F(a, U8S,  6,                    Padding,              NO_OM, _,                   NO_W,     _)                    \
  F(a, TEXT, 128,                  ProductName,          O,     ProductName,         NO_W,     _)                    \
  F(a, TEXT, 64,                   SubnetMask,           O,     SubnetMask,          W,        acSubnetMask)         \
  F(a, TEXT, 64,                   DefaultGateway,       O,     DefaultGateway,      W,        acDefaultGateway)     \
  F(a, U32,  _,                    major_version_number, NO_OM, _,                   NO_W,     _)                    \
  F(a, U32,  _,                    minor_version_number, NO_OM, _,                   NO_W,     _)                    \
  F(a, U32,  _,                    dhcp_enabled,         O,     dhcp_enabled,        NO_W,     _)                    \
  F(a, REC,  VtDM_MAC,             PermanentMacAddr,     MAC,   PermanentMacAddr,    MAC,      PermanentMacAddr)     \
  F(a, U32,  _,                    VlanId,               NO_OM, _,                   W,        iVLANID)              \
  F(a, TEXT, 40,                   VlanName,             NO_OM, _,                   W,        acVlanName)           \
  F(a, U32,  _,                    DuplexMode,           NO_OM, _,                   W,        iDuplexMode)          \
  F(a, U32,  _,                    RSSCaps,              O,     RSSCaps,             W,        iRSSCaps)             \
  F(a, U32,  _,                    LineSpeedKbps,        NO_OM, _,                   W,        iLineSpeedKbps)
// clang-format on

#endif
