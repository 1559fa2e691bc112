// The host API's iSCSI objects: the handles of an iSCSI device's portals,
// sessions, connections, targets and LUNs and of the host's own targets, and
// the records of each, from the library on a local host or from its agent
// (the agent's adapter tree, or a request) on a remote one.
#ifndef VTDM_CLI_HOST_API_ISCSI_OBJ_H
#define VTDM_CLI_HOST_API_ISCSI_OBJ_H

#include "GamRecords.h"

#include <cstdint>

// The children of a device, session, portal or target from the handle maps
// (at most 1024; the array must hold them).
GAM_STATUS GAM_GetISCSIDiscoveryPortalHandles(uint32_t iscsiHandle, uint32_t* count, uint32_t* handles);
GAM_STATUS GAM_GetISCSIPortalHandles(uint32_t iscsiHandle, uint32_t* count, uint32_t* handles);
GAM_STATUS GAM_GetISCSISessionHandles(uint32_t iscsiHandle, uint32_t* count, uint32_t* handles);
GAM_STATUS GAM_GetISCSIConnectionHandles(uint32_t sessionHandle, uint32_t* count, uint32_t* handles);
GAM_STATUS GAM_GetiSCSITargetHandles(uint32_t portalHandle, uint32_t* count, uint32_t* handles);
GAM_STATUS GAM_GetiSCSILunHandles(uint32_t targetHandle, uint32_t* count, uint32_t* handles);
// A target's portals (the library, or the agent's target portals) and the
// host's own targets (the library, or the agent's list, filed first).
GAM_STATUS GAM_GetISCSITargetPortalHandles(uint32_t targetHandle, uint32_t* count, uint32_t* handles);
GAM_STATUS GAM_GetHostiSCSITargetHandles(uint32_t hostId, uint32_t* count, uint32_t* handles);

// Records of the given handles: host ID, count, handles, records.
GAM_STATUS GAM_GetISCSIInfos(uint32_t hostId, uint32_t count, uint32_t* handles, GAM_ISCSI_R_INFO** infos);
GAM_STATUS GAM_GetISCSIDiscoveryPortalInfos(uint32_t hostId, uint32_t count, uint32_t* handles,
                                            GAM_PORTAL_R_INFO** infos, uint32_t unused);
GAM_STATUS GAM_GetISCSIPortalInfos(uint32_t hostId, uint32_t count, uint32_t* handles, GAM_PORTAL_R_INFO** infos);
GAM_STATUS GAM_GetISCSISessionInfos(uint32_t hostId, uint32_t count, uint32_t* handles,
                                    GAM_ISCSI_SESSION_R_INFO** infos);
GAM_STATUS GAM_GetISCSISessionStats(uint32_t hostId, uint32_t count, uint32_t* handles,
                                    GAM_ISCSI_SESSION_STATS_INFO** stats);
GAM_STATUS GAM_GetISCSIConnectionInfos(uint32_t hostId, uint32_t count, uint32_t* handles,
                                       GAM_ISCSI_CONNECTION_R_INFO** infos);
GAM_STATUS GAM_GetiSCSITargetInfos(uint32_t hostId, uint32_t count, uint32_t* handles, GAM_TARGET_R_INFO** infos);
GAM_STATUS GAM_GetHostiSCSITargetInfos(uint32_t hostId, uint32_t count, uint32_t* handles,
                                       GAM_TARGET_R_INFO** infos);
GAM_STATUS GAM_GetiSCSILunInfos(uint32_t hostId, uint32_t count, uint32_t* handles, GAM_LUN_R_INFO** infos);
GAM_STATUS GAM_GetISCSIStatsInfo(uint32_t hostId, uint32_t count, uint32_t* handles,
                                 GAM_ISCSI_STATS_R_INFO** stats);
GAM_STATUS GAM_GetISCSINegotiationInfo(uint32_t hostId, uint32_t count, uint32_t* handles,
                                       GAM_ISCSI_NEGOTIATION_R_INFO** infos);

// Counted lists: in, the number of records the array holds; out, the number
// the object has (at most that many are filled).
GAM_STATUS GAM_GetiSCSILunVolumeInfos(uint32_t lunHandle, uint32_t* count, GAM_VOLUME_R_INFO** infos);
GAM_STATUS GAM_GetiSCSILunSessionInfos(uint32_t lunHandle, uint32_t* count, GAM_LUN_SESSION_R_INFO** infos);
// The same of one host's LUN: two hosts that reach the same target know the
// same LUN handles.
GAM_STATUS gu_GetiSCSILunVolumeInfosOfHost(uint32_t hostId, uint32_t lunHandle, uint32_t* count,
                                           GAM_VOLUME_R_INFO** infos);
GAM_STATUS gu_GetiSCSILunSessionInfosOfHost(uint32_t hostId, uint32_t lunHandle, uint32_t* count,
                                            GAM_LUN_SESSION_R_INFO** infos);
GAM_STATUS GAM_GetISCSIIPv4Addresses(uint32_t iscsiHandle, uint32_t* count, GAM_ISCSI_IPV4_RT** addresses);
GAM_STATUS GAM_GetISCSIIPv6Addresses(uint32_t iscsiHandle, uint32_t* count, GAM_ISCSI_IPV6_RT** addresses);

// The host's initiator name: in, the buffer's size; out, the name's length.
GAM_STATUS GAM_GetISCSIInitiatorName(uint32_t hostId, uint32_t* length, char* name);

#endif
