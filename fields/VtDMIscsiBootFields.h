// The iSCSI boot configuration of a PCI function or iSCSI device: its two
// boot targets, its MPIO part and the record itself, one row a field in
// record order (VtDMFields.h says how lists are used):
//   F(a, kind, n, name, wire, wname, model, mname)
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
// model: the command line model's ISCSI_BOOT_CFG_INFO (a boot target is one
// IscsiBootTarget of Targets; the MPIO part's fields sit in the record):
//   M         the field of the same name: a text as text (bounded and
//             terminated toward the host), a flag as bool, a number as number
//   M_VERSION mname, the model's valid word, is the record's Version
//   M_SOURCES mname, the boot targets, by their own list
//   M_MPIO    the MPIO part, by its own list
//   M_MAC     mname, the MAC address as 12 upper-case hexadecimal digits
//   M_ADDR    the address as text; toward the host by the record's IPMode
//             (1: an IPv4 host address, 2: an IPv6 address, else none)
//   M_MASK    as M_ADDR, the IPv4 form any dotted address
//   M_BOOT    read from the first word of Reserved on a Zr4 adapter, from
//             the field elsewhere; written to both
//   NO_M      not held; zero toward the host
#ifndef VTDM_ISCSI_BOOT_FIELDS_H
#define VTDM_ISCSI_BOOT_FIELDS_H

#include "VtDMFields.h"

// clang-format off
// VtDM_ISCSI_BOOT_SOURCE_INFO
#define VTDM_ISCSI_BOOT_SOURCE_FIELDS(F, a) \
  F(a, TEXT, 256, Name,       W_TEXT,   acName, M, _)       \
  F(a, TEXT, 256, ChapID,     W_TEXT,   acChapID, M, _)     \
  F(a, TEXT, 256, ChapSecret, W_SECRET, acChapSecret, M, _) \
  F(a, TEXT, 256, Address,    W_TEXT,   acAddress, M, _)    \
  F(a, U16,  _,   TCPPort,    W,        iTCPPort, M, _)     \
  F(a, U16,  _,   LUN,        W,        iLUN, M, _)         \
  F(a, BOOL, _,   Enabled,    W,        bEnabled, M, _)     \
  F(a, U8S,  3,   Padding,    NO_W,     _, NO_M, _)

// VtDM_ISCSI_BOOT_MPIO_INFO
#define VTDM_ISCSI_BOOT_MPIO_FIELDS(F, a) \
  F(a, REC,  VtDM_MAC, MACAddress,                 W_MAC, mpioMACAddress, M_MAC, MPIOMACAddress)                  \
  F(a, BOOL, _,        UseIndependentTargetPortal, W,     bMPIOUseIndependentTargetPortal, M, _) \
  F(a, BOOL, _,        UseIndependentTargetName,   W,     bMPIOUseIndependentTargetName, M, _)   \
  F(a, U8S,  6,        Padding,                    NO_W,  _, NO_M, _)

// VtDM_ISCSI_BOOT_CFG_INFO. The wire has no words of its own for the two
// time-outs' one-byte twins: a write takes them from the same words.
#define VTDM_ISCSI_BOOT_CFG_FIELDS(F, a) \
  F(a, U64,  _,                                   Version,              W_VERSION, _, M_VERSION, Valid)                  \
  F(a, RECS, (VtDM_ISCSI_BOOT_SOURCE_INFO, 2),    BootSourceInfo,       W_SOURCES, bootSourceInfo, M_SOURCES, Targets)     \
  F(a, REC,  VtDM_ISCSI_BOOT_MPIO_INFO,           MPIOInfo,             W_MPIO,    _, M_MPIO, _)                  \
  F(a, TEXT, 256,                                 IPDNS1,               W_TEXT,    acIPDNS1, M, _)           \
  F(a, TEXT, 256,                                 IPDNS2,               W_TEXT,    acIPDNS2, M, _)           \
  F(a, TEXT, 256,                                 InitiatorName,        W_TEXT,    acInitiatorName, M, _)    \
  F(a, TEXT, 256,                                 ChapID,               W_TEXT,    acChapID, M, _)           \
  F(a, TEXT, 256,                                 ChapSecret,           W_SECRET,  acChapSecret, M, _)       \
  F(a, TEXT, 256,                                 DHCPVendorID,         W_TEXT,    acDHCPVendorID, M, _)     \
  F(a, REC,  VtDM_IPADDR,                         IPAddress,            W_ADDR,    ipAddress, M_ADDR, _)          \
  F(a, REC,  VtDM_IPADDR,                         IPSubnetMask,         W_ADDR,    ipSubnetMask, M_MASK, _)       \
  F(a, REC,  VtDM_IPADDR,                         IPGateway,            W_ADDR,    ipGateway, M_ADDR, _)          \
  F(a, U32S, 1,                                   Reserved,             W_FIRST,   iReserved, NO_M, _)          \
  F(a, U16,  _,                                   DHCPRequestTimeout,   W,         iLinkUpDelay, M, _)       \
  F(a, U16,  _,                                   TargetLoginTimeout,   W,         iLUNBusyRetryCount, M, _) \
  F(a, U16,  _,                                   VLANID,               W,         iReserved1, M, _)         \
  F(a, U16,  _,                                   Reserved0,            NO_W,      _, NO_M, _)                  \
  F(a, U32S, 29,                                  Reserved1,            NO_W,      _, NO_M, _)                  \
  F(a, U16,  _,                                   IPMode,               W,         iIPMode, M, _)            \
  F(a, BOOL, _,                                   ChapAuthentication,   W,         bChapAuthentication, M, _)   \
  F(a, BOOL, _,                                   UseDHCPForInitiator,  W,         bUseDHCPForInitiator, M, _)  \
  F(a, BOOL, _,                                   UseDHCPForTargetInfo, W,         bUseDHCPForTargetInfo, M, _) \
  F(a, BOOL, _,                                   UseTCPTimestamp,      W,         bUseTCPTimestamp, M, _)      \
  F(a, BOOL, _,                                   TargetAsFirstHDD,     W,         bTargetAsFirstHDD, M, _)     \
  F(a, BOOL, _,                                   HBAMode,              W,         bHBAMode, M, _)              \
  F(a, U8,   _,                                   BootToIscsiTarget,    W,         iBootToIscsiTarget, M_BOOT, _)    \
  F(a, U8,   _,                                   LinkUpDelay,          W_SET,     iLinkUpDelay, M, _)          \
  F(a, U8,   _,                                   LUNBusyRetryCount,    W_SET,     iLUNBusyRetryCount, M, _)    \
  F(a, U8S,  5,                                   Padding,              NO_W,      _, NO_M, _)
// clang-format on

#endif
