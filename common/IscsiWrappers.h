// The agent's logged wrappers of the host's static target's addition and of
// the host's iSNS server names (the other iSCSI changes and the reads are rows
// of AgentWrappers.def): each logs the call's outcome under the C API's name
// and hands the library's status back unchanged. No secret reaches the log.
#ifndef VTLX_ISCSI_WRAPPERS_H
#define VTLX_ISCSI_WRAPPERS_H

#include "AgentWrappers.h"

// A static target with count portals; on success its handle in *newTarget.
VtDM_Status VTLX_VtDM_AddISCSIStaticTarget(VtDM_UINT32 host, VtDM_UINT8* name, VtDM_UINT8* alias,
                                           VtDM_PORTAL_R_INFO* portals, VtDM_UINT32 count, VtDM_UINT32* newTarget,
                                           VtDM_UINT8* iface);
// The host's iSNS server names, one NUL-terminated text each (*count of
// them, every one allocated, an empty text for a name that could not be
// read); the caller frees each and the array (FreeIsnsServerNames). No
// array when the count could not be asked (its status) or is 0 (status 0).
// The status is the last name's.
char** VTLX_VtDM_GetISNSServer(VtDM_UINT32 host, VtDM_INT32* count, VtDM_Status* status);
void FreeIsnsServerNames(char** names, VtDM_INT32 count);

#endif
