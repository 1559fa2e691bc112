// The agent's logged wrappers of the host's and the iSCSI devices' iSCSI
// changes and of the host's iSNS server names (AgentWrappers.h has the
// shapes the reads share): each logs the call's outcome under the C API's
// name (the host target's removal under its own) and hands the library's
// status back unchanged. No secret reaches the log.
#ifndef VTLX_ISCSI_WRAPPERS_H
#define VTLX_ISCSI_WRAPPERS_H

#include "VtDMAPI.h"

VtDM_Status VTLX_VtDM_SetISCSIInitiatorName(VtDM_UINT32 host, VtDM_UINT8* name);
// A static target with count portals; on success its handle in *newTarget.
VtDM_Status VTLX_VtDM_AddISCSIStaticTarget(VtDM_UINT32 host, VtDM_UINT8* name, VtDM_UINT8* alias,
                                           VtDM_PORTAL_R_INFO* portals, VtDM_UINT32 count, VtDM_UINT32* newTarget,
                                           VtDM_UINT8* iface);
VtDM_Status VTLX_VtDM_RemoveHostTarget(VtDM_UINT32 host, VtDM_UINT32 target);
VtDM_Status VTLX_VtDM_ISCSIAddDiscoveryPortal(VtDM_UINT32 device, VtDM_UINT8* address, VtDM_UINT16 port,
                                              VtDM_UINT8 authType, VtDM_UINT8* chapName, VtDM_UINT8* chapSecret,
                                              VtDM_UINT8* mutualName, VtDM_UINT8* mutualSecret, VtDM_UINT8* iface,
                                              VtDM_Boolean iser);
VtDM_Status VTLX_VtDM_ISCSIRemoveDiscoveryPortal(VtDM_UINT32 portal);
VtDM_Status VTLX_VtDM_ISCSILoginToTarget(VtDM_UINT32 device, VtDM_UINT32 targetPortal, VtDM_UINT32 authType,
                                         VtDM_UINT8* chapName, VtDM_UINT8* chapSecret, VtDM_UINT8* initiatorName,
                                         VtDM_UINT8* initiatorSecret, VtDM_UINT8* iface, VtDM_Boolean headerDigest,
                                         VtDM_Boolean dataDigest, VtDM_Boolean persist, VtDM_Boolean mpio,
                                         VtDM_Boolean iser);
VtDM_Status VTLX_VtDM_ISCSILogout(VtDM_UINT32 device, VtDM_UINT32 session);
VtDM_Status VTLX_VtDM_ISCSISessionDetachFromTarget(VtDM_UINT32 session);
VtDM_Status VTLX_VtDM_iSCSIRemovePersistentLogins(VtDM_UINT32 target);
VtDM_Status VTLX_VtDM_SetiSCSIIFaceFileInfo(VtDM_UINT32 device, VtDM_UINT32 count, VtDM_ISCSI_IFACE_INFO_EX** files);

// The host's iSNS server names, one NUL-terminated text each (*count of
// them, every one allocated, an empty text for a name that could not be
// read); the caller frees each and the array (FreeIsnsServerNames). No
// array when the count could not be asked (its status) or is 0 (status 0).
// The status is the last name's.
char** VTLX_VtDM_GetISNSServer(VtDM_UINT32 host, VtDM_INT32* count, VtDM_Status* status);
void FreeIsnsServerNames(char** names, VtDM_INT32 count);

#endif
