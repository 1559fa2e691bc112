// Transforms of the storage records that the iSCSI and the FCoE sides share,
// from the agent's wire records into the host API's: targets, LUNs, the
// volumes and sessions of a LUN, and portals. Each is expanded from its
// field list (fields/VtDMStorageFields.h). A non-zero direction
// converts wire to host API (the host API record cleared first); 0 clears the
// wire record, except for the portal, which is written back for a request.
// The chains a wire record heads (a target's LUNs, a LUN's sessions and
// volumes, a portal's targets) are not followed.
#ifndef VTDM_CLI_STORAGE_TRANSFORMS_H
#define VTDM_CLI_STORAGE_TRANSFORMS_H

#include "GamRecords.h"
#include "RemoteDispatch.h"

void gu_xform_GamTgt_And_RpcTgt(GAM_TARGET_R_INFO* target, VtTarget* wire, int toHostApi);
void gu_xform_GamLunInfo_And_RpcLunInfo(GAM_LUN_R_INFO* lun, VtLUN* wire, int toHostApi);
// A LUN's volume: the FCoE and the iSCSI getters' names of one transform.
void gu_xform_GamLunVol_And_RpcLunVol(GAM_VOLUME_R_INFO* volume, VolumeInfo* wire, int toHostApi);
void gu_GamVolInfo_And_YxVolInfo(GAM_VOLUME_R_INFO* volume, VolumeInfo* wire, int toHostApi);
void gu_xform_GamLunSession_And_RpcLunSession(GAM_LUN_SESSION_R_INFO* session, LUNSession* wire, int toHostApi);
void gu_xform_GamIscsiPortal_And_RpcIscsiPortal(GAM_PORTAL_R_INFO* portal, IscsiPortalInfo* wire, int toHostApi);

#endif
