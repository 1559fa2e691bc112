// The agent's record converters (prefix VTLX_RPC_): each reads objects of the
// management library through a logged wrapper (AgentWrappers.h) and turns
// their records into wire records of program 252525, or turns a wire record
// of a request into the management record that a wrapper hands on.
//
// Shapes:
//  maker         (handle, &out): one new wire record, handed out only on
//                success; the wrapper's status otherwise.
//  filler        (handle, record): fills the caller's zero-filled record.
//  list builder  appends one wire record per management record to a chain,
//                in the order of the list (and so of the handles); the i-th
//                record made from given handles carries the i-th handle.
//  chain filler  (handles, count, head): fills one member of every record of
//                a chain built from the same handles, stopping after count
//                records or at the chain's end.
// Every wire record is allocated with calloc and belongs to the response from
// the moment it is linked or handed out. A converter returns the wrapper's
// status unchanged, or VtDM_eFailed (1) when it cannot allocate.
#ifndef VTLX_RPC_CONVERTERS_H
#define VTLX_RPC_CONVERTERS_H

#include "VtDMAPI.h"
#include "vtlxremote.h"

// Adapters, ports and functions.
VtDM_Status VTLX_RPC_GetAdapterInfo(VtDM_UINT32 adapter, AdapterEntry** out);
VtDM_Status VTLX_RPC_GetVPDInfo(VtDM_UINT32 adapter, AdapterEntry* entry);
VtDM_Status VTLX_RPC_GetFirmwareInfo(VtDM_UINT32 adapter, AdapterEntry* entry);
VtDM_Status VTLX_RPC_GetPortInfo(VtDM_UINT32 port, PortInfo** out);
// The port's fillers write a failure's status into the iStatus of the
// sub-record they fill.
VtDM_Status VTLX_RPC_GetPhyPortDCBXInfo(VtDM_UINT32 port, PortInfo* info);
VtDM_Status VTLX_RPC_GetPhyPortTransceiverInfo(VtDM_UINT32 port, PortInfo* info);
VtDM_Status VTLX_RPC_GetPhyPortLLDPInfo(VtDM_UINT32 port, PortInfo* info);
// The port's DCBX and PFC frame counters.
VtDM_Status VTLX_RPC_GetPhyPortStatsInfo(VtDM_UINT32 port, PortInfo* info);
// The same counters into a record of their own (a failure's status in its
// iStatus).
VtDM_Status VTLX_RPC_GetPhyPortStatsInfo(VtDM_UINT32 port, PortStats* stats);
VtDM_Status VTLX_RPC_GetFunctionInfosByHandle(VtDM_UINT32 function, Function** out);
VtDM_Status VTLX_RPC_GetDMIData(VtDM_UINT32 port, DMIData* data);

// A port's configuration records (fillers). current 0 reads the
// administered values, any other the values in force.
VtDM_Status VTLX_RPC_GetPhyPortDCBXConfig(VtDM_UINT32 port, PhysicalPortDCBXCfg* config, int current);
VtDM_Status VTLX_RPC_GetPhyPortLLDPConfig(VtDM_UINT32 port, PhyPortLLDPConfig* config, int current);
VtDM_Status VTLX_RPC_GetBootCfgInfo(VtDM_UINT32 port, PhyPortBootConfig* config);
// Their writes (setters): the request's record into the management record,
// leaving out what the port reports but never takes (the DCBX operational
// state, the boot agent's prevent flags); each 32-bit flag keeps its low byte.
VtDM_Status VTLX_RPC_SetPhyPortDCBXConfig(VtDM_UINT32 port, bool_t deferReset, PhysicalPortDCBXCfg config);
VtDM_Status VTLX_RPC_SetPhyPortLLDPConfig(VtDM_UINT32 port, bool_t deferReset, PhyPortLLDPConfig config);
VtDM_Status VTLX_RPC_SetBootCfgInfo(VtDM_UINT32 port, const PhyPortBootConfig* config);

// A function's partitioning configuration (first and Zr4 generation) and
// VLAN table, as a tree of ports and their functions. The writes refuse a
// request without its configuration, a function without ports and a tree
// shorter than the function's layout with VtDM_eInvalidParameter; a write the
// library takes at the next boot answers VtDM_eREBOOT_REQUIRED.
VtDM_Status VTLX_RPC_GetNicPartCfg(VtDM_UINT32 function, NicPartConfig* config);
VtDM_Status VTLX_RPC_SetNicPartCfg(VtDM_UINT32 function, const NicPartConfig* config);
VtDM_Status VTLX_RPC_GetNicPartCfg_K8YXX(VtDM_UINT32 function, NicPartConfig* config);
VtDM_Status VTLX_RPC_SetNicPartCfg_K8YXX(VtDM_UINT32 function, const NicPartConfig* config);
VtDM_Status VTLX_RPC_GetNicVLANCfg(VtDM_UINT32 function, NicVLANConfig* config);
VtDM_Status VTLX_RPC_SetNicVLANCfg(VtDM_UINT32 function, const NicVLANConfig* config);

// A function's SR-IOV switch (fillers) and its virtual functions (list
// builders onto the chain's head).
VtDM_Status VTLX_RPC_GetSRIOVSwitchInfo(VtDM_UINT32 function, SRIOVSwitchInfo* info);
VtDM_Status VTLX_RPC_GetSRIOVSwitchStats(VtDM_UINT32 function, SRIOVSwitchStats* stats);
VtDM_Status VTLX_RPC_GetSRIOVVFInfo(VtDM_UINT32 function, SriovVFInfo** chain);
VtDM_Status VTLX_RPC_GetSRIOVVFStats(VtDM_UINT32 function, SriovVFStats** chain);

// NIC (NDIS) devices and their statistics.
VtDM_Status VTLX_RPC_GetNdisInfo(VtDM_UINT32* handles, VtDM_UINT32 count, Function* function);
VtDM_Status VTLX_RPC_GetNdisStatsInfos(VtDM_UINT32* handles, VtDM_UINT32 count, NicFunction* head);
VtDM_Status VTLX_RPC_GetNdisStatsInfo(VtDM_UINT32* handles, VtDM_UINT32 count, NICStats* stats);
void copy_vtdm_to_rpc_nic_stats(NICStats* out, const VtDM_NDIS_STATS_INFO* in, VtDM_Status status);
VtDM_Status VTLX_RPC_GetNdisVltnStatsInfos(VtDM_UINT32* handles, VtDM_UINT32 count,
                                           NicFunction* head);
VtDM_Status VTLX_RPC_GetNdisVltnStatsInfo(VtDM_UINT32* handles, VtDM_UINT32 count,
                                          NICVLTNStats* stats);
void copy_vtdm_to_rpc_nic_vltn_stats(NICVLTNStats* out, const VtDM_NIC_VLTN_STATS_INFO* in,
                                     VtDM_Status status);
VtDM_Status VTLX_RPC_GetNdisStatsV2(VtDM_UINT32 ndis, NameValuePair** chain);
VtDM_Status VTLX_RPC_GetNDISIPAddresses(VtDM_UINT32 ndis, NDISIPAddresses** chain, int* count);
VtDM_Status VTLX_RPC_GetNdisGeneralStatisticsEx(VtDM_UINT32 ndis, NDISGeneralStatisticsEx* stats);

// Link status.
VtDM_Status VTLX_RPC_GetLinkStatusExInfo(VtDM_UINT32 handle, LinkStatusInfo* info);
VtDM_Status VTLX_RPC_GetLinkStates(const GetLinkStateRequest* request,
                                   GetLinkStateResponse* response);
VtDM_Status VTLX_RPC_GetAdapterEnvInfo(VtDM_UINT32 handle, int* temperature);

// The iSCSI device: its record, counters, addresses and negotiation defaults.
VtDM_Status VTLX_RPC_GetISCSIInfos(VtDM_UINT32* handles, VtDM_UINT32 count, Function* function);
VtDM_Status VTLX_RPC_GetISCSIStatsInfos(VtDM_UINT32* handles, VtDM_UINT32 count, Function* function);
// Record i of stats (count zeroed records) receives handle i's counters.
VtDM_Status VTLX_RPC_GetISCSIStatsInfo(VtDM_UINT32* handles, VtDM_UINT32 count, IscsiStats* stats);
void copy_vtdm_to_rpc_iscsi_stats(IscsiStats* out, const VtDM_ISCSI_STATS_R_INFO* in, VtDM_Status status);
// A new array of count records (count 1: the library fills one), the
// caller's to release.
VtDM_Status VTLX_RPC_GetISCSINegotiationInfo(VtDM_UINT32* handles, VtDM_UINT32 count, IscsiNegotiationInfo** out);
VtDM_Status VTLX_RPC_GetISCSIIPv4Addresses(VtDM_UINT32 iscsi, IscsiFunction* device);
VtDM_Status VTLX_RPC_GetISCSIIPv6Addresses(VtDM_UINT32 iscsi, IscsiFunction* device);

// iSCSI sessions, their connections and counters.
VtDM_Status VTLX_RPC_GetISCSISessionInfos(VtDM_UINT32* handles, VtDM_UINT32 count, IscsiFunction* device);
VtDM_Status VTLX_RPC_GetISCSISessionInfo(VtDM_UINT32* handles, VtDM_UINT32 count, IscsiSessionInfo** head);
VtDM_Status VTLX_RPC_GetISCSIConnectionInfos(VtDM_UINT32* handles, VtDM_UINT32 count, IscsiSessionInfo* session);
VtDM_Status VTLX_RPC_GetISCSISessionStats(VtDM_UINT32* handles, VtDM_UINT32 count, IscsiFunction* device);
// The seven counters of one session; its name and id stay as they were.
VtDM_Status VTLX_RPC_GetISCSISessionStatistics(VtDM_UINT32 session, IscsiSessionStats* stats);

// iSCSI portals, targets and LUNs. discovery non-zero reads discovery
// portals.
VtDM_Status VTLX_RPC_GetISCSIPortalInfos(VtDM_UINT32* handles, VtDM_UINT32 count, IscsiPortalInfo** head,
                                         VtDM_UINT32 discovery);
VtDM_Status VTLX_RPC_GetISCSIPortalInfo(VtDM_UINT32* handles, VtDM_UINT32 count, IscsiFunction* device);
// The host's target portals, each with its target: head holds one placeholder
// record (an empty head is refused with 1).
VtDM_Status VTLX_RPC_GetiSCSITargetPortals(IscsiPortalInfo** head);
VtDM_Status VTLX_RPC_GetiSCSITargetInfos(VtDM_UINT32* handles, VtDM_UINT32 count, IscsiPortalInfo* portal);
VtDM_Status VTLX_RPC_GetiSCSITargetInfo(VtDM_UINT32* handles, VtDM_UINT32 count, VtTarget** head);
VtDM_Status VTLX_RPC_GetHostiSCSITargetInfos(VtDM_UINT32 host, VtTarget** head);
VtDM_Status VTLX_RPC_GetiSCSILunInfos(VtDM_UINT32* handles, VtDM_UINT32 count, VtTarget* target);
VtDM_Status VTLX_RPC_GetiSCSILunSessionInfos(VtDM_UINT32 lun, VtLUN* record);
VtDM_Status VTLX_RPC_GetiSCSILunVolumeInfos(VtDM_UINT32 lun, VtLUN* record);

// Advanced parameters.
VtDM_Status VTLX_RPC_GetAdvancedParams(VtDM_UINT32 function, Function* record);
VtDM_Status VTLX_RPC_GetNdisAdvancedParams(VtDM_UINT32 ndis, NicFunction* record);
VtDM_Status VTLX_RPC_GetAdvancedParameters(VtDM_UINT32 handle, FunctionParameter** chain);
// Applies the first count parameters of the chain (fewer when the chain is
// shorter) to the function or NIC device, at once, skipping parameters that
// the object does not have: the request's defer-reset and ignore flags are
// not passed on.
VtDM_Status VTLX_RPC_SetFunctionAdvancedParams(VtDM_UINT32 handle, int count,
                                               const FunctionParameter* chain, bool_t deferReset,
                                               bool_t ignoreNonMatching);

#endif
