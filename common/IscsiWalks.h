// The walks below iSCSI records that the single procedures and the adapter
// tree share. Each takes a chain built from the handles given, in their
// order; a list that cannot be fetched or converted is simply absent.
#ifndef VTLX_ISCSI_WALKS_H
#define VTLX_ISCSI_WALKS_H

#include "RpcConverters.h"

// The LUNs of each target, with each LUN's sessions and volumes.
void VTLX_AddISCSITargetLuns(VtTarget* targets, const VtDM_UINT32* handles, VtDM_UINT32 count);
// The connections of each session.
void VTLX_AddISCSIConnections(IscsiSessionInfo* sessions, const VtDM_UINT32* handles, VtDM_UINT32 count);
// The iSCSI devices of a PCI function into its record's iscsiFunctions,
// each with its counters, its sessions (their connections and counters), its
// portals (their targets, LUNs, LUN sessions and volumes) and its addresses.
void VTLX_AddISCSIDevices(VtDM_UINT32 function, Function* record);

#endif
