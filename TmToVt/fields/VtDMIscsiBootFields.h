// The iSCSI boot configuration of a PCI function or iSCSI device: its two
// boot targets, its MPIO part and the record itself, one row a field in
// record order (VtDMFields.h says how lists are used):
//   F(a, kind, n, name, wire, wname)
// wire: the wire's IscsiBootCfg (the MPIO part's fields sit in it directly;
// a boot target is one IscsiBootSourceInfo of its bootSourceInfo):
//   W        wname, a number: widened toward the wire, its low-order bits
//            kept toward the record
//   W_TEXT   wname, a text of the same width
//   W_SECRET wname, a CHAP secret: a text of the same width that the agent
//            answers blank, and that a write keeps as stored when it comes
//            blank
//   W_SET    wname also carries another field toward the wire; a write
//            takes this field from it as well (low-order bits)
//   W_FIRST  wname carries the first word of the array
//   W_ADDR   wname, an IPAddress: the dotted IPv4 text or the IPv6 text by
//            the record's address family (2 or 23), which the first address
//            also gives the wire's wType (0 IPv4, 1 IPv6); a write takes
//            all three addresses by that one type
//   W_MAC    wname, a MACAddress, one byte an element
//   W_MPIO   the MPIO part, by its own list
//   W_SOURCES wname, the boot targets, by their own list
//   W_VERSION not carried; a write sets 1
//   NO_W     not carried; zero on a write
#ifndef VTDM_ISCSI_BOOT_FIELDS_H
#define VTDM_ISCSI_BOOT_FIELDS_H

#include "VtDMFields.h"

// clang-format off
// VtDM_ISCSI_BOOT_SOURCE_INFO
#define VTDM_ISCSI_BOOT_SOURCE_FIELDS(F, a) \
  F(a, TEXT, 256, Name,       W_TEXT,   acName)       \
  F(a, TEXT, 256, ChapID,     W_TEXT,   acChapID)     \
  F(a, TEXT, 256, ChapSecret, W_SECRET, acChapSecret) \
  F(a, TEXT, 256, Address,    W_TEXT,   acAddress)    \
  F(a, U16,  _,   TCPPort,    W,        iTCPPort)     \
  F(a, U16,  _,   LUN,        W,        iLUN)         \
  F(a, BOOL, _,   Enabled,    W,        bEnabled)     \
  F(a, U8S,  3,   Padding,    NO_W,     _)

// VtDM_ISCSI_BOOT_MPIO_INFO
#define VTDM_ISCSI_BOOT_MPIO_FIELDS(F, a) \
  F(a, REC,  VtDM_MAC, MACAddress,                 W_MAC, mpioMACAddress)                  \
  F(a, BOOL, _,        UseIndependentTargetPortal, W,     bMPIOUseIndependentTargetPortal) \
  F(a, BOOL, _,        UseIndependentTargetName,   W,     bMPIOUseIndependentTargetName)   \
  F(a, U8S,  6,        Padding,                    NO_W,  _)

// VtDM_ISCSI_BOOT_CFG_INFO. The wire has no words of its own for the two
// time-outs' one-byte twins: a write takes them from the same words.
#define VTDM_ISCSI_BOOT_CFG_FIELDS(F, a) \
  F(a, U64,  _,                                   Version,              W_VERSION, _)                  \
  F(a, RECS, (VtDM_ISCSI_BOOT_SOURCE_INFO, 2),    BootSourceInfo,       W_SOURCES, bootSourceInfo)     \
  F(a, REC,  VtDM_ISCSI_BOOT_MPIO_INFO,           MPIOInfo,             W_MPIO,    _)                  \
  F(a, TEXT, 256,                                 IPDNS1,               W_TEXT,    acIPDNS1)           \
  F(a, TEXT, 256,                                 IPDNS2,               W_TEXT,    acIPDNS2)           \
  F(a, TEXT, 256,                                 InitiatorName,        W_TEXT,    acInitiatorName)    \
  F(a, TEXT, 256,                                 ChapID,               W_TEXT,    acChapID)           \
  F(a, TEXT, 256,                                 ChapSecret,           W_SECRET,  acChapSecret)       \
  F(a, TEXT, 256,                                 DHCPVendorID,         W_TEXT,    acDHCPVendorID)     \
  F(a, REC,  VtDM_IPADDR,                         IPAddress,            W_ADDR,    ipAddress)          \
  F(a, REC,  VtDM_IPADDR,                         IPSubnetMask,         W_ADDR,    ipSubnetMask)       \
  F(a, REC,  VtDM_IPADDR,                         IPGateway,            W_ADDR,    ipGateway)          \
  F(a, U32S, 1,                                   Reserved,             W_FIRST,   iReserved)          \
  F(a, U16,  _,                                   DHCPRequestTimeout,   W,         iLinkUpDelay)       \
  F(a, U16,  _,                                   TargetLoginTimeout,   W,         iLUNBusyRetryCount) \
  F(a, U16,  _,                                   VLANID,               W,         iReserved1)         \
  F(a, U16,  _,                                   Reserved0,            NO_W,      _)                  \
  F(a, U32S, 29,                                  Reserved1,            NO_W,      _)                  \
  F(a, U16,  _,                                   IPMode,               W,         iIPMode)            \
  F(a, BOOL, _,                                   ChapAuthentication,   W,         bChapAuthentication)   \
  F(a, BOOL, _,                                   UseDHCPForInitiator,  W,         bUseDHCPForInitiator)  \
  F(a, BOOL, _,                                   UseDHCPForTargetInfo, W,         bUseDHCPForTargetInfo) \
  F(a, BOOL, _,                                   UseTCPTimestamp,      W,         bUseTCPTimestamp)      \
  F(a, BOOL, _,                                   TargetAsFirstHDD,     W,         bTargetAsFirstHDD)     \
  F(a, BOOL, _,                                   HBAMode,              W,         bHBAMode)              \
  F(a, U8,   _,                                   BootToIscsiTarget,    W,         iBootToIscsiTarget)    \
  F(a, U8,   _,                                   LinkUpDelay,          W_SET,     iLinkUpDelay)          \
  F(a, U8,   _,                                   LUNBusyRetryCount,    W_SET,     iLUNBusyRetryCount)    \
  F(a, U8S,  5,                                   Padding,              NO_W,      _)
// clang-format on

#endif
