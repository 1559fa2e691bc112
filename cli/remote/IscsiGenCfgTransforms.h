// The transforms of an iSCSI device's general configuration and iface files
// between the host API's records and the agent's wire records (a non-zero
// direction: wire to host API), expanded from their field lists
// (VtDMIscsiGenCfgFields.h).
#ifndef VTDM_CLI_ISCSI_GEN_CFG_TRANSFORMS_H
#define VTDM_CLI_ISCSI_GEN_CFG_TRANSFORMS_H

#include <cstddef>

#include "GamRecords.h"
#include "RemoteDispatch.h"

// One iface file. Its IPv4 texts travel when IsIPv4 is set, its IPv6
// address otherwise.
void gu_xform_GamIfaceFileInfo_And_RpcIfacFileInfo(GAM_IFACE_FILE_INFO* record, IfaceFileInfo* wire, int toHostApi);
// An iface file's name and VLAN id text.
void gu_xform_GamIscsiIfaceInfo_And_RpcIscsiIfaceInfo(GAM_ISCSI_IFACE_INFO* record, IscsiIFaceFileInfo* wire,
                                                      int toHostApi);

// The parts of the general configuration: its IPv4 and IPv6 entries, an
// iface file's IPv6 address, and one entry of any of the three types (the
// union member of its type; another type carries the type alone). Each
// clears its target first.
void gu_xform_GamGenCfgIpv4_And_RpcGenCfgIpv4(GAM_GENERAL_CFG_IPV4* record, IscsiIpv4Addresses* wire, int toHostApi);
void gu_xform_GamGenCfgIpv6_And_RpcGenCfgIpv6(GAM_GENERAL_CFG_IPV6* record, GeneralConfigIpv6Address* wire,
                                              int toHostApi);
void gu_xform_GamIscsiIpv6Addr_And_RpcGenCfgIpv6Addr(GAM_ISCIS_IPV6_ADDR* record, GeneralConfigIpv6Address* wire,
                                                     int toHostApi);
void gu_xform_GamGenCfgEntry_And_RpcGenCfgEntry(GAM_GENERAL_CFG_ENTRY* record, GeneralConfigEntry* wire,
                                                int toHostApi);

// The bytes a general configuration of count entries takes.
size_t gu_IscsiGenCfgSize(size_t count);

// The general configuration. Toward the wire the entry list is built with
// malloc (free it with gu_FreeIscsiGenCfgEntries). Toward the host API the
// entries go into the record only when a record of capacity bytes holds them
// all: else nothing is written and 0 is returned; 1 when converted.
int gu_xform_GamIscsiGenCfg_And_RpcIscsiGenCfg(GAM_ISCSI_GENERAL_CFG_EX_INFO* record, IscsiGeneralConfig* wire,
                                               int toHostApi, size_t capacity = 0);
void gu_FreeIscsiGenCfgEntries(IscsiGeneralConfig* wire);

#endif
