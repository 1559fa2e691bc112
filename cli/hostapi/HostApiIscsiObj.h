// The host API's iSCSI objects: the handles of an iSCSI device's portals,
// sessions, connections, targets and LUNs and of the host's own targets, and
// the records of each, from the library on a local host or from its agent
// (the agent's adapter tree, or a request) on a remote one. The members that
// are rows of HostApiIscsiObj.def are declared from their rows
// (HostApiRows.h).
#ifndef VTDM_CLI_HOST_API_ISCSI_OBJ_H
#define VTDM_CLI_HOST_API_ISCSI_OBJ_H

#include "GamRecords.h"
#include "HostApiRows.h"

#include <cstdint>

// A target's portals (the library, or the agent's target portals) and the
// host's own targets (the library, or the agent's list, filed first).
GAM_STATUS GAM_GetISCSITargetPortalHandles(uint32_t targetHandle, uint32_t* count, uint32_t* handles);
GAM_STATUS GAM_GetHostiSCSITargetHandles(uint32_t hostId, uint32_t* count, uint32_t* handles);

// Counted lists: in, the number of records the array holds; out, the number
// the object has (at most that many are filled); the same of one host's LUN
// and a device's addresses are rows of HostApiIscsiObj.def.
GAM_STATUS GAM_GetiSCSILunVolumeInfos(uint32_t lunHandle, uint32_t* count, GAM_VOLUME_R_INFO** infos);
GAM_STATUS GAM_GetiSCSILunSessionInfos(uint32_t lunHandle, uint32_t* count, GAM_LUN_SESSION_R_INFO** infos);

#endif
