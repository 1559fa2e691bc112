// The agent's FCoE converters and the wrappers of the FCoE changes: an FCoE
// device's record, its VN ports and their states, its counters, its general
// and boot configuration, the creation and removal of NPIV virtual ports, and
// the targets, LUNs and volumes seen through a VN port. Shapes and ownership
// as in RpcConverters.h.
#ifndef VTLX_RPC_FCOE_CONVERTERS_H
#define VTLX_RPC_FCOE_CONVERTERS_H

#include "VtDMAPI.h"
#include "vtlxremote.h"

// The general configuration member that only the agent's own FCoE record
// has: FCoEFunction's members with the general configuration after the boot
// configuration. It never goes on the wire.
struct IntFCoEFunction {
  FCoEFunction fcoe;
  FCoEGeneralConfig generalConfig;
  IntFCoEFunction* next;
};

// Wrappers of the changes (failures logged as ERROR). Creating or removing a
// virtual port refreshes the device on success, so its VN ports are listed
// anew.
VtDM_Status VTLX_VtDM_SetFCoEBootConfig(VtDM_UINT32 fcoe, VtDM_FCOE_BOOT_CFG_INFO config);
VtDM_Status VTLX_VtDM_SetFCoEGeneralConfig(VtDM_UINT32 fcoe, VtDM_FCOE_GENERAL_CFG_INFO config);
VtDM_Status VTLX_VtDM_CreateVirtualPort(VtDM_UINT32 fcoe, VtDM_WWN wwpn, VtDM_WWN wwnn);
VtDM_Status VTLX_VtDM_DeleteVirtualPort(VtDM_UINT32 fcoe, VtDM_WWN wwpn);

// The device's record (maker); on failure *out is nullptr.
VtDM_Status VTLX_RPC_GetFCoEInfosByHandle(VtDM_UINT32 fcoe, FCoEFunction** out);
// The VN ports of the handles into the device's vnPorts (only when all were
// built; a partial list is released).
VtDM_Status VTLX_RPC_GetVNPortInfos(VtDM_UINT32* handles, VtDM_UINT32 count, FCoEFunction* fcoe);
// List builder of VN ports with their states, appended to *head.
VtDM_Status VTLX_RPC_GetVNPortInfo(VtDM_UINT32* handles, VtDM_UINT32 count, VNPort** head);
// One LinkState per requested VN port, appended to the response's states;
// the state call's status is in every record.
VtDM_Status VTLX_RPC_GetVNPortStates(const GetLinkStateRequest* request, GetLinkStateResponse* response);
// Counters of count devices into the stats of a chain of FCoE records.
VtDM_Status VTLX_RPC_GetFCoEStatsInfos(VtDM_UINT32* handles, VtDM_UINT32 count, FCoEFunction* head);
// Counters of count devices into the caller's array of count records.
VtDM_Status VTLX_RPC_GetFCoEStatsInfo(VtDM_UINT32* handles, VtDM_UINT32 count, FCoEStats* stats);
void copy_vtdm_to_rpc_fcoe_stats(FCoEStats* out, const VtDM_FCOE_HBA_STATISTICS* in, VtDM_Status status);
// Boot configuration of count devices into the bootConfig of a chain; a
// failed read marks up to count records with iValid 1. CHAP secrets are
// answered blank.
VtDM_Status VTLX_RPC_GetBootFCoECfgInfo(VtDM_UINT32* handles, VtDM_UINT32 count, FCoEFunction* head);
// General configuration of count devices into a chain of agent records.
VtDM_Status VTLX_RPC_GetGeneralFCoECfgInfo(VtDM_UINT32* handles, VtDM_UINT32 count, IntFCoEFunction* head);
// Setters: the wire record narrowed into the library's; a blank CHAP secret
// keeps the one stored.
VtDM_Status VTLX_RPC_SetFCoEBootConfig(VtDM_UINT32 fcoe, FCoEBootConfigInfo config);
VtDM_Status VTLX_RPC_SetFCoEGeneralConfig(VtDM_UINT32 fcoe, FCoEGeneralConfig config);
// Creates the port and finds its handle (*created is left as it was when no
// VN port has both names).
VtDM_Status VTLX_RPC_CreateVirtualPort(VtDM_UINT32 fcoe, WWN wwpn, WWN wwnn, VtDM_UINT32* created);
VtDM_Status VTLX_RPC_DeleteVirtualPort(VtDM_UINT32 fcoe, WWN wwpn);

// Targets behind VN ports, their LUNs and the LUNs' volumes.
VtDM_Status VTLX_RPC_GetFCoETargetInfos(VtDM_UINT32* handles, VtDM_UINT32 count, VNPort* port);
VtDM_Status VTLX_RPC_GetFCoETargetInfo(VtDM_UINT32* handles, VtDM_UINT32 count, VtTarget** head);
VtDM_Status VTLX_RPC_GetFCoELunInfos(VtDM_UINT32* handles, VtDM_UINT32 count, VtTarget* target);
VtDM_Status VTLX_RPC_GetFCoELunVolumeInfos(VtDM_UINT32 lun, VtLUN* record);

// The targets of a VN port with their LUNs and volumes appended to *head
// (GETFCOETARGETS and the adapter tree): the status of the target fetch or
// conversion.
VtDM_Status VTLX_RPC_WalkFCoETargets(VtDM_UINT32 vnPort, VtTarget** head);

#endif
