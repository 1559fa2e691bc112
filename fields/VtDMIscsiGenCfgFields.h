// The general configuration of an iSCSI device and its iface files: an IPv4
// entry, an IPv6 entry, an iface file and its IPv6 address, one row a field
// in record order (VtDMFields.h says how lists are used):
//   F(a, kind, n, name, wire, wname)
// wire: the wire's IscsiIpv4Addresses, GeneralConfigIpv6Address,
// IfaceFileInfo (an iface file's IPv6 address is its IPv6Address):
//   W        wname, a number: widened toward the wire, its low-order bits
//            kept toward the record
//   W_TEXT   wname, a text: terminated and bounded by the narrower field
//   W_V4     wname, a text carried only when the iface file is IPv4
//   W_V4_GW  as W_V4, and carried only by the general configuration: a
//            write of iface files leaves it empty
//   W_V6     wname, the IPv6 address, carried only when the iface file is
//            IPv6 (its own list)
//   W_PREFIX wname, the IPv6 prefix length in the first byte of the array:
//            widened toward the wire, its low 8 bits toward the record (the
//            other bytes zero)
//   NO_W     not carried; zero toward the record
#ifndef VTDM_ISCSI_GEN_CFG_FIELDS_H
#define VTDM_ISCSI_GEN_CFG_FIELDS_H

#include "VtDMFields.h"

// clang-format off
// VtDM_GENERAL_CFG_IPV4
#define VTDM_GENERAL_CFG_IPV4_FIELDS(F, a) \
  F(a, TEXT, 16, IPv4Address,         W_TEXT, acIPv4Str)        \
  F(a, TEXT, 16, IPv4DefaultGateways, W_TEXT, acDefaultGateway) \
  F(a, TEXT, 16, IPv4SubnetMasks,     W_TEXT, acSubnetMask)     \
  F(a, U8S,  4,  Padding,             NO_W,   _)

// VtDM_GENERAL_CFG_IPV6
#define VTDM_GENERAL_CFG_IPV6_FIELDS(F, a) \
  F(a, TEXT, 64, IPv6Address,  W_TEXT,   acAddress)        \
  F(a, TEXT, 64, IPv6Gateways, W_TEXT,   acDefaultGateway) \
  F(a, U8S,  4,  Padding,      W_PREFIX, iPrefixLength)

// VtDM_ISCIS_IPV6_ADDR
#define VTDM_ISCSI_IPV6_ADDR_FIELDS(F, a) \
  F(a, TEXT, 64, Address,   W_TEXT, acAddress)     \
  F(a, U32,  _,  PrefixLen, W,      iPrefixLength) \
  F(a, U8S,  4,  Padding,   NO_W,   _)

// VtDM_IFACE_FILE_INFO (Key is the file's name)
#define VTDM_IFACE_FILE_FIELDS(F, a) \
  F(a, TEXT, 256,                          Key,                W_TEXT,  acKey)                \
  F(a, TEXT, 256,                          InitiatorName,      W_TEXT,  acInitiatorName)      \
  F(a, REC,  VtDM_ISCIS_IPV6_ADDR,         IPv6Address,        W_V6,    IPv6Address)          \
  F(a, TEXT, 64,                           IPv4Address,        W_V4,    acIPv4Address)        \
  F(a, TEXT, 64,                           IPv4SubnetMask,     W_V4,    acIPv4SubnetMask)     \
  F(a, TEXT, 64,                           IPv4DefaultGateway, W_V4_GW, acIPv4DefaultGateway) \
  F(a, U32S, 16,                           Reserved,           NO_W,    _)                    \
  F(a, U32,  _,                            VLAN_ID,            W,       iVLANID)              \
  F(a, U32,  _,                            IFACE_NUM,          W,       iIfaceNum)            \
  F(a, U32,  _,                            MTU,                W,       iMTU)                 \
  F(a, U32,  _,                            ReturnCode,         W,       iReturnCode)          \
  F(a, ENUM, eVtDM_ISCSI_IFACE_FILE_STATE, ModifiedState,      W,       iModifiedState)       \
  F(a, ENUM, eVtDM_ISCSI_IP_CATEGORY,      IPCategory,         W,       iIPCategory)          \
  F(a, BOOL, _,                            IsIPv4,             W,       isIPv4)               \
  F(a, U8S,  3,                            Padding,            NO_W,    _)
// clang-format on

#endif
