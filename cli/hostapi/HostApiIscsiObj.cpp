// The iSCSI objects of the host API: on a local host the library's records;
// on a remote host the records the agent's adapter tree carries (the device,
// its portals, sessions, connections, targets, LUNs with their volumes and
// sessions, and its addresses) and the agent's answers to requests (a
// device's counters and negotiation defaults, the initiator name). The
// members of one record per handle are rows of HostApiIscsiObj.def; here are
// their agent steps and the handle members.
#include "HostApi.h"
#include "HostApiRoads.h"

#include "IscsiTransforms.h"
#include "RecordTransforms.h"
#include "RemoteDispatch.h"
#include "StorageTransforms.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr GAM_STATUS kNoTarget = 0x7000006F;
constexpr GAM_STATUS kNoPortal = 0x7000006B;

// A portal the agent lists only among the targets' portals is found there.
GAM_STATUS PortalStep(GAM_HOST_RECORD* host, uint32_t handle, GAM_PORTAL_R_INFO* record) {
  if (GamCached(gu_RpcGetCachedIscsiPortal, gu_xform_GamIscsiPortal_And_RpcIscsiPortal, host, handle, record) == 0)
    return 0;
  const GAM_STATUS status =
      GamCached(gu_RpcGetCachedTargetPortal, gu_xform_GamIscsiPortal_And_RpcIscsiPortal, host, handle, record);
  if (status != 0)
    OSSLogMessage(GAM_LOG_WARNING, "GAM_GetISCSIPortalInfos-Element not found (ID:0x%x): 0x%x ", handle, status);
  return status;
}

// The agent carries a target's alias and persistency only in the host's own
// target list; the same target listed under an initiator portal comes
// without them. A host target is read from that list, any other target as
// GAM_GetiSCSITargetInfos reads it.
GAM_STATUS HostTargetStep(GAM_HOST_RECORD* host, uint32_t handle, GAM_TARGET_R_INFO* record) {
  GAM_STATUS status = GamCached(gu_RpcGetCachedHostIscsiTarget, gu_xform_GamTgt_And_RpcTgt, host, handle, record);
  if (status == 1) status = GamCached(gu_RpcGetCachedIscsiTarget, gu_xform_GamTgt_And_RpcTgt, host, handle, record);
  return status;
}

// A LUN's volumes or sessions: the agent's cached LUN read twice: once for
// the number, once into at most as many wire records as the caller has room
// for.
template <class R, class W>
GAM_STATUS RemoteLunList(const char* name, GAM_HOST_RECORD* host, uint32_t lunHandle, uint32_t* count, R** records,
                         int32_t (*lookup)(int32_t*, int32_t, int32_t*, W**), void (*xform)(R*, W*, int)) {
  const uint32_t capacity = std::min<uint32_t>(*count, GAM_MAX_HANDLES);
  int32_t number = 0;
  GAM_STATUS status = lookup(host->AgentSlot, static_cast<int32_t>(lunHandle), &number, nullptr);
  RemoteFailure(name, "Function", status);
  if (records != nullptr && capacity > 0) {
    GamRecordArray<W> wire(capacity);
    int32_t filled = static_cast<int32_t>(capacity);
    status = lookup(host->AgentSlot, static_cast<int32_t>(lunHandle), &filled, wire.pointers.data());
    GamCallLine(name, "RPC Error Status", status);
    wire.Into(records, std::min(static_cast<uint32_t>(std::max(number, 0)), capacity), xform);
  }
  *count = static_cast<uint32_t>(std::max(number, 0));
  return status;
}

// A device's IPv4 or IPv6 address settings: the addresses the agent's cached
// device carries, each naming the device. Only the records the caller said
// it holds are written.
template <class R, class W>
GAM_STATUS RemoteAddressList(const char* name, GAM_HOST_RECORD* host, uint32_t iscsiHandle, uint32_t* count,
                             R** records, W* IscsiFunction::*list, void (*xform)(R*, W*, int)) {
  IscsiFunction wire = GamCleared<IscsiFunction>();
  const GAM_STATUS status = gu_RpcGetIscsiFunction(host->AgentSlot, static_cast<int32_t>(iscsiHandle), &wire);
  RemoteFailure(name, "Function", status);
  GamListEach(wire.*list, count, records, [&](R* record, W* address) {
    xform(record, address, 1);
    record->Handle = static_cast<VtDM_UINT32>(wire.iUniqueId);
  });
  return status;
}

// At most the buffer, always terminated inside it.
GAM_STATUS RemoteInitiatorName(const char* name, GAM_HOST_RECORD* host, uint32_t* length, char* buffer) {
  const uint32_t size = *length;
  GetISCSIInitiatorNameResponse response = GamCleared<GetISCSIInitiatorNameResponse>();
  const GAM_STATUS rc = gu_RpcGetIscsiInitiatorName(host->AgentSlot, &response);
  const GAM_STATUS status = GamReply(name, "Error", rc, response.status.iStatus);
  const uint32_t n = std::min<uint32_t>(size, sizeof response.acInitiatorName);
  if (n > 0) {
    memcpy(buffer, response.acInitiatorName, n);
    buffer[n - 1] = '\0';
  }
  *length = n > 0 ? static_cast<uint32_t>(strlen(buffer)) : 0;
  return status;
}

}  // namespace

// ---- Handles ------------------------------------------------------------------

GAM_STATUS GAM_GetISCSITargetPortalHandles(uint32_t targetHandle, uint32_t* count, uint32_t* handles) {
  static const char me[] = "GAM_GetISCSITargetPortalHandles";
  OSSLogMessage(GAM_LOG_TRACE, "%s - Entered", me);
  if (count == nullptr) return GamNoCount(me);
  uint32_t hostId = 0;
  GAM_HOST_RECORD* host = gu_HostOfHandle(targetHandle, {&g_iSCSITargetHandleMapList}, &hostId);
  if (host == nullptr) host = gu_HostOfHandle(targetHandle, {&g_HostISCSITargetHandleMapList}, &hostId);
  if (host == nullptr) return HostNotFound(me, hostId, targetHandle);
  OSSLogMessage(500, "\n\nGAM_GetISCSITargetPortalHandles: USE_VtDMAPI\n");
  GAM_STATUS status = 0;
  if (LocalRoad(host)) {
    const VtDM_Status rc = VtDM_GetISCSITargetPortalHandles(targetHandle, count, handles);
    if (rc != VtDM_eOk) status = LocalFailure("VtDM_GetISCSITargetPortalHandles", "Function", rc);
    if (*count != 0 && handles != nullptr)
      OSSLogMessage(500, "\n\nVtDM_GetISCSITargetPortalHandles: USE_VtDMAPI piSCSITargetHandles[0] = %u\n",
                    handles[0]);
  }
  if (RemoteRoad(host, false)) {
    gu_ChildHandles(g_iSCSITargetPortalHandleMapList, targetHandle, count, handles);
    if (*count == 0) status = g_iSCSITargetPortalHandleMapList.Holds(targetHandle) ? kNoPortal : kNoTarget;
  }
  TraceExit(me, status);
  return status;
}

GAM_STATUS GAM_GetHostiSCSITargetHandles(uint32_t hostId, uint32_t* count, uint32_t* handles) {
  static const char me[] = "GAM_GetHostiSCSITargetHandles";
  OSSLogMessage(GAM_LOG_TRACE, "%s - Entered Start input hostHandle = %u", me, hostId);
  if (count == nullptr) return GamNoCount(me);
  GAM_HOST_RECORD* host = FindHost(hostId);
  if (host == nullptr) return HostNotFound(me, 0, hostId);
  GAM_STATUS status = 0;
  OSSLogMessage(500, "\n\nGAM_GetHostiSCSITargetHandles: USE_VtDMAPI\n");
  if (LocalRoad(host)) {
    const VtDM_Status rc = VtDM_GetHostiSCSITargetHandles(hostId, count, handles);
    if (rc != VtDM_eOk) status = LocalFailure(me, "Function", rc);
    if (*count != 0 && handles != nullptr)
      OSSLogMessage(500, "\n\nGAM_GetHostiSCSITargetHandles: USE_VtDMAPI piSCSITargetHandles[0] = %u\n", handles[0]);
  }
  OSSLogMessage(500, "\n\nGAM_GetHostiSCSITargetHandles: USE_VTLX_REMOTE\n");
  if (RemoteRoad(host, false)) {
    // The agent's host targets are filed first, so that their portals and
    // every later lookup find their host.
    std::vector<uint32_t> ids(GAM_MAX_HANDLES, 0), parents(GAM_MAX_HANDLES, 0);
    int32_t found = 0;
    const GAM_STATUS rc =
        gu_RpcGetHostIscsiTargetIDs(host->AgentSlot, GAM_MAX_HANDLES, ids.data(), parents.data(), &found);
    const uint32_t n = static_cast<uint32_t>(std::clamp<int32_t>(found, 0, GAM_MAX_HANDLES));
    for (uint32_t i = 0; i < n; ++i) {
      const HANDLE_MAP_ENTRY entry{hostId, parents[i]};
      g_HostISCSITargetHandleMapList.gu_RegisterHandle(ids[i], &entry);
    }
    gu_ChildHandles(g_HostISCSITargetHandleMapList, hostId, count, handles);
    for (uint32_t i = 0; handles != nullptr && i < *count; ++i)
      OSSLogMessage(500, "%s - piSCSITargetHandles[%d] hash = %u", me, static_cast<int>(i), handles[i]);
    OSSLogMessage(500, "%s - *piSCSITargetHandleCnt = %d", me, static_cast<int>(*count));
    status = GAM_TranslateErrorCode_VtDM_TO_GAMAPI(rc);
    GamFailureLine(me, "Error retrieving Boot Cfg Info", status);
  }
  if (*count == 0) status = kNoTarget;
  TraceExit(me, status);
  return status;
}

GAM_STATUS GAM_GetiSCSILunVolumeInfos(uint32_t lunHandle, uint32_t* count, GAM_VOLUME_R_INFO** infos) {
  return gu_GetiSCSILunVolumeInfosOfHost(0, lunHandle, count, infos);
}

GAM_STATUS GAM_GetiSCSILunSessionInfos(uint32_t lunHandle, uint32_t* count, GAM_LUN_SESSION_R_INFO** infos) {
  return gu_GetiSCSILunSessionInfosOfHost(0, lunHandle, count, infos);
}

#include "HostApiIscsiObj.def"
