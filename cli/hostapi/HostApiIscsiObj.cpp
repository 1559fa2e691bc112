// The iSCSI objects of the host API: on a local host the library's records;
// on a remote host the records the agent's adapter tree carries (the device,
// its portals, sessions, connections, targets, LUNs with their volumes and
// sessions, and its addresses) and the agent's answers to requests (a
// device's counters and negotiation defaults, the initiator name).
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

template <class R>
void IscsiObjEnteredWithSizes(const char* name) {
  OSSLogMessage(GAM_LOG_TRACE, "%s - Entered (GAM_PARAM_SIZE=%d, VtDM_PARAM_SIZE=%d", name,
                static_cast<int>(sizeof(R)), static_cast<int>(sizeof(R)));
}

GAM_STATUS IscsiObjHostNotFound(const char* name, uint32_t hostId, uint32_t input) {
  const GAM_STATUS status = GAM_STATUS_HOST_NOT_FOUND;
  OSSLogMessage(GAM_LOG_TRACE, "%s - Exit, Host not found 0x%x(%s), hostID=0x%x InputID=0x%x", name, status,
                gu_ErrorString(status), hostId, input);
  return status;
}

// The host of a handle in one map, or nullptr after the host-not-found line.
GAM_HOST_RECORD* IscsiObjHostOf(const char* name, uint32_t handle, HandleMap& map) {
  uint32_t hostId = 0;
  GAM_HOST_RECORD* host = gu_HostOfHandle(handle, {&map}, &hostId);
  if (host == nullptr) IscsiObjHostNotFound(name, hostId, handle);
  return host;
}

void RpcErrorLine(const char* name, GAM_STATUS status) {
  if (status != 0) OSSLogMessage(GAM_LOG_WARNING, "%s-RPC Error Status: 0x%x ", name, status);
}

// The status of a request: the client's own code when no answer came, else
// the answer's status translated; a failure is traced.
GAM_STATUS IscsiObjResponseRule(const char* name, GAM_STATUS call, int32_t answered) {
  RpcErrorLine(name, call);
  const GAM_STATUS status = call < 0 ? call : GAM_TranslateErrorCode_VtDM_TO_GAMAPI(answered);
  if (status != 0) OSSLogMessage(GAM_LOG_WARNING, "%s-Error: 0x%x (%s) ", name, status, gu_ErrorString(status));
  return status;
}

GenericRequest IscsiObjHashRequest(uint32_t handle) {
  GenericRequest request;
  memset(&request, 0, sizeof request);
  request.hash = static_cast<int>(handle);
  return request;
}

// One element of a record list read from the agent's cached tree: the wire
// record looked up by handle and converted whatever the lookup's result.
template <class W, class R>
auto Cached(int32_t (*lookup)(int32_t*, int32_t, W*), void (*xform)(R*, W*, int)) {
  return [lookup, xform](int32_t* slot, uint32_t handle, R* record) {
    W wire;
    memset(&wire, 0, sizeof wire);
    const GAM_STATUS status = lookup(slot, static_cast<int32_t>(handle), &wire);
    xform(record, &wire, 1);
    return status;
  };
}

// The record lists (host ID, count, handles, records): both arrays and every
// record present, the host known; the library with Version 1 where it is 0;
// the agent element by element (each record cleared first unless keep), the
// last element's status the member's.
template <class R, class Local, class Remote>
GAM_STATUS IscsiObjRecordList(const char* name, uint32_t hostId, uint32_t count, uint32_t* handles, R** records, Local local,
                      Remote remote, bool clear = true) {
  IscsiObjEnteredWithSizes<R>(name);
  if (handles == nullptr || records == nullptr) return NullParameter(name);
  for (uint32_t i = 0; i < count; ++i)
    if (records[i] == nullptr) return NullParameter(name, "parameter pVNPortInfos elements");
  GAM_HOST_RECORD* host = FindHost(hostId);
  if (host == nullptr) return IscsiObjHostNotFound(name, 0, hostId);
  GAM_STATUS status = 0;
  if (LocalRoad(host)) {
    for (uint32_t i = 0; i < count; ++i) SetVersion(records[i], 1);
    const VtDM_Status rc = local(count, handles, records);
    if (rc != VtDM_eOk) status = LocalFailure(name, "Function", rc);
  }
  if (RemoteRoad(host, false))
    for (uint32_t i = 0; i < count; ++i) {
      if (clear) memset(records[i], 0, sizeof(R));
      status = remote(host->AgentSlot, handles[i], records[i]);
      RpcErrorLine(name, status);
    }
  TraceExit(name, status);
  return status;
}

}  // namespace

// ---- Handles ------------------------------------------------------------------

GAM_STATUS GAM_GetISCSITargetPortalHandles(uint32_t targetHandle, uint32_t* count, uint32_t* handles) {
  static const char me[] = "GAM_GetISCSITargetPortalHandles";
  OSSLogMessage(GAM_LOG_TRACE, "%s - Entered", me);
  if (count == nullptr) {
    char text[VTDM_ERROR_STRING_SIZE];
    VtDM_GetErrorString(static_cast<VtDM_Status>(GAM_STATUS_BAD_SECOND_PARAM), text);
    OSSLogMessage(GAM_LOG_TRACE, "%s - Exit rc=0x%x(%s)", me, GAM_STATUS_BAD_SECOND_PARAM, text);
    return GAM_STATUS_BAD_SECOND_PARAM;
  }
  uint32_t hostId = 0;
  GAM_HOST_RECORD* host = gu_HostOfHandle(targetHandle, {&g_iSCSITargetHandleMapList}, &hostId);
  if (host == nullptr) host = gu_HostOfHandle(targetHandle, {&g_HostISCSITargetHandleMapList}, &hostId);
  if (host == nullptr) return IscsiObjHostNotFound(me, hostId, targetHandle);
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
  if (count == nullptr) {
    char text[VTDM_ERROR_STRING_SIZE];
    VtDM_GetErrorString(static_cast<VtDM_Status>(GAM_STATUS_BAD_SECOND_PARAM), text);
    OSSLogMessage(GAM_LOG_TRACE, "%s - Exit rc=0x%x(%s)", me, GAM_STATUS_BAD_SECOND_PARAM, text);
    return GAM_STATUS_BAD_SECOND_PARAM;
  }
  GAM_HOST_RECORD* host = FindHost(hostId);
  if (host == nullptr) return IscsiObjHostNotFound(me, 0, hostId);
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
    if (status != 0)
      OSSLogMessage(GAM_LOG_WARNING, "%s-Error retrieving Boot Cfg Info: 0x%x (%s) ", me, status,
                    gu_ErrorString(status));
  }
  if (*count == 0) status = kNoTarget;
  TraceExit(me, status);
  return status;
}

// ---- Records of given handles ------------------------------------------------------

GAM_STATUS GAM_GetISCSIInfos(uint32_t hostId, uint32_t count, uint32_t* handles, GAM_ISCSI_R_INFO** infos) {
  return IscsiObjRecordList("GAM_GetISCSIInfos", hostId, count, handles, infos, VtDM_GetISCSIInfos,
                    Cached(gu_RpcGetIscsiFunction, gu_xform_GamISCSI_And_RpcISCSI));
}

GAM_STATUS GAM_GetISCSIDiscoveryPortalInfos(uint32_t hostId, uint32_t count, uint32_t* handles,
                                            GAM_PORTAL_R_INFO** infos, uint32_t) {
  return IscsiObjRecordList("GAM_GetISCSIDiscoveryPortalInfos", hostId, count, handles, infos,
                    VtDM_GetISCSIDiscoveryPortalInfos,
                    Cached(gu_RpcGetCachedDiscoveryPortal, gu_xform_GamIscsiPortal_And_RpcIscsiPortal));
}

GAM_STATUS GAM_GetISCSIPortalInfos(uint32_t hostId, uint32_t count, uint32_t* handles, GAM_PORTAL_R_INFO** infos) {
  // A portal the agent lists only among the targets' portals is found there.
  auto device = Cached(gu_RpcGetCachedIscsiPortal, gu_xform_GamIscsiPortal_And_RpcIscsiPortal);
  auto target = Cached(gu_RpcGetCachedTargetPortal, gu_xform_GamIscsiPortal_And_RpcIscsiPortal);
  return IscsiObjRecordList("GAM_GetISCSIPortalInfos", hostId, count, handles, infos, VtDM_GetISCSIPortalInfos,
                    [&](int32_t* slot, uint32_t handle, GAM_PORTAL_R_INFO* r) {
                      if (device(slot, handle, r) == 0) return GAM_STATUS(0);
                      const GAM_STATUS status = target(slot, handle, r);
                      if (status != 0)
                        OSSLogMessage(GAM_LOG_WARNING, "GAM_GetISCSIPortalInfos-Element not found (ID:0x%x): 0x%x ",
                                      handle, status);
                      return status;
                    });
}

GAM_STATUS GAM_GetISCSISessionInfos(uint32_t hostId, uint32_t count, uint32_t* handles,
                                    GAM_ISCSI_SESSION_R_INFO** infos) {
  return IscsiObjRecordList("GAM_GetISCSISessionInfos", hostId, count, handles, infos, VtDM_GetISCSISessionInfos,
                    Cached(gu_RpcGetIscsiSessionInfo, gu_xform_GamIscsiSession_And_RpcIscsiSession));
}

GAM_STATUS GAM_GetISCSISessionStats(uint32_t hostId, uint32_t count, uint32_t* handles,
                                    GAM_ISCSI_SESSION_STATS_INFO** stats) {
  return IscsiObjRecordList("GAM_GetISCSISessionStats", hostId, count, handles, stats, VtDM_GetISCSISessionStats,
                    [](int32_t* slot, uint32_t handle, GAM_ISCSI_SESSION_STATS_INFO* r) {
                      IscsiSessionInfo wire;
                      memset(&wire, 0, sizeof wire);
                      const GAM_STATUS status = gu_RpcGetIscsiSessionInfo(slot, static_cast<int32_t>(handle), &wire);
                      gu_xform_GamIscsiSessionStat_And_RpcIscsiSessionStat(r, &wire.sessionStats, 1);
                      return status;
                    });
}

GAM_STATUS GAM_GetISCSIConnectionInfos(uint32_t hostId, uint32_t count, uint32_t* handles,
                                       GAM_ISCSI_CONNECTION_R_INFO** infos) {
  return IscsiObjRecordList("GAM_GetISCSIConnectionInfos", hostId, count, handles, infos, VtDM_GetISCSIConnectionInfos,
                    Cached(gu_RpcGetCachedIscsiConnection, gu_xform_GamIscsiConn_And_RpcIscsiConn));
}

GAM_STATUS GAM_GetiSCSITargetInfos(uint32_t hostId, uint32_t count, uint32_t* handles, GAM_TARGET_R_INFO** infos) {
  return IscsiObjRecordList("GAM_GetiSCSITargetInfos", hostId, count, handles, infos, VtDM_GetiSCSITargetInfos,
                    Cached(gu_RpcGetCachedIscsiTarget, gu_xform_GamTgt_And_RpcTgt));
}

GAM_STATUS GAM_GetHostiSCSITargetInfos(uint32_t hostId, uint32_t count, uint32_t* handles,
                                       GAM_TARGET_R_INFO** infos) {
  static const char me[] = "GAM_GetHostiSCSITargetInfos";
  OSSLogMessage(GAM_LOG_TRACE, "%s - start Entered (GAM_PARAM_SIZE=%d, VtDM_PARAM_SIZE=%d", me,
                static_cast<int>(sizeof(GAM_TARGET_R_INFO)), static_cast<int>(sizeof(GAM_TARGET_R_INFO)));
  if (handles == nullptr || infos == nullptr) return NullParameter(me);
  for (uint32_t i = 0; i < count; ++i)
    if (infos[i] == nullptr) return NullParameter(me, "parameter pVNPortInfos elements");
  GAM_HOST_RECORD* host = FindHost(hostId);
  if (host == nullptr) return IscsiObjHostNotFound(me, 0, hostId);
  GAM_STATUS status = 0;
  if (LocalRoad(host)) {
    for (uint32_t i = 0; i < count; ++i) SetVersion(infos[i], 1);
    const VtDM_Status rc = VtDM_GetHostiSCSITargetInfos(hostId, count, handles, infos);
    if (rc != VtDM_eOk) status = LocalFailure(me, "Function", rc);
  }
  // The agent carries a target's alias and persistency only in the host's
  // own target list; the same target listed under an initiator portal comes
  // without them. A host target is read from that list, any other target
  // as GAM_GetiSCSITargetInfos reads it.
  if (RemoteRoad(host, false)) {
    auto own = Cached(gu_RpcGetCachedHostIscsiTarget, gu_xform_GamTgt_And_RpcTgt);
    auto any = Cached(gu_RpcGetCachedIscsiTarget, gu_xform_GamTgt_And_RpcTgt);
    for (uint32_t i = 0; i < count; ++i) {
      memset(infos[i], 0, sizeof(GAM_TARGET_R_INFO));
      status = own(host->AgentSlot, handles[i], infos[i]);
      if (status == 1) status = any(host->AgentSlot, handles[i], infos[i]);
      RpcErrorLine(me, status);
    }
  }
  TraceExit(me, status);
  return status;
}

GAM_STATUS GAM_GetiSCSILunInfos(uint32_t hostId, uint32_t count, uint32_t* handles, GAM_LUN_R_INFO** infos) {
  return IscsiObjRecordList("GAM_GetiSCSILunInfos", hostId, count, handles, infos, VtDM_GetiSCSILunInfos,
                    Cached(gu_RpcGetCachedIscsiLun, gu_xform_GamLunInfo_And_RpcLunInfo));
}

GAM_STATUS GAM_GetISCSIStatsInfo(uint32_t hostId, uint32_t count, uint32_t* handles,
                                 GAM_ISCSI_STATS_R_INFO** stats) {
  // The dispatch function's result is the element's status, untranslated.
  return IscsiObjRecordList("GAM_GetISCSIStatsInfo", hostId, count, handles, stats, VtDM_GetISCSIStatsInfo,
                    [](int32_t* slot, uint32_t handle, GAM_ISCSI_STATS_R_INFO* r) {
                      GetStatsResponse response;
                      memset(&response, 0, sizeof response);
                      const GAM_STATUS status = gu_RpcGetIscsiStatistics(slot, &response, IscsiObjHashRequest(handle));
                      gu_xform_GamIscsiStats_And_RpcIscsiStats(r, &response.iSCSIStats, 1);
                      return status;
                    });
}

GAM_STATUS GAM_GetISCSINegotiationInfo(uint32_t hostId, uint32_t count, uint32_t* handles,
                                       GAM_ISCSI_NEGOTIATION_R_INFO** infos) {
  return IscsiObjRecordList(
      "GAM_GetISCSINegotiationInfo", hostId, count, handles, infos, VtDM_GetISCSINegotiationInfo,
      [](int32_t* slot, uint32_t handle, GAM_ISCSI_NEGOTIATION_R_INFO* r) {
        GetISCSINegotiationInfoResponse response;
        memset(&response, 0, sizeof response);
        const GAM_STATUS rc = gu_RpcGetIscsiNegotiationInfo(slot, &response, IscsiObjHashRequest(handle));
        const GAM_STATUS status = IscsiObjResponseRule("GAM_GetISCSINegotiationInfo", rc, response.status.iStatus);
        gu_xform_GamIscsiNegot_And_RpcIscsiNegot(r, &response.info, 1);
        return status;
      },
      false);
}

// ---- Counted lists ------------------------------------------------------------------

namespace {

// A LUN's volumes or sessions: the library's list, or the agent's cached LUN
// read twice: once for the number, once into at most as many wire records as
// the caller has room for. The LUN is the one of the host given (0: of the
// host that knows the handle first; a LUN's handle does not name its host).
template <class R, class W, class Local>
GAM_STATUS LunList(const char* name, uint32_t hostId, uint32_t lunHandle, uint32_t* count, R** records, Local local,
                   int32_t (*lookup)(int32_t*, int32_t, int32_t*, W**), void (*xform)(R*, W*, int)) {
  IscsiObjEnteredWithSizes<R>(name);
  GAM_HOST_RECORD* host = hostId == 0 ? IscsiObjHostOf(name, lunHandle, g_iSCSILunHandleMapList)
                                      : gu_HostOfHandle(lunHandle, hostId, {&g_iSCSILunHandleMapList});
  if (host == nullptr) {
    if (hostId != 0) IscsiObjHostNotFound(name, hostId, lunHandle);
    return GAM_STATUS_HOST_NOT_FOUND;
  }
  if (count == nullptr) return NullParameter(name);
  GAM_STATUS status = 0;
  if (LocalRoad(host)) {
    for (uint32_t i = 0; records != nullptr && i < *count; ++i) SetVersion(records[i], 1);
    const VtDM_Status rc = local(lunHandle, count, records);
    if (rc != VtDM_eOk) status = LocalFailure(name, "Function", rc);
  }
  if (RemoteRoad(host, false)) {
    const uint32_t capacity = std::min<uint32_t>(*count, GAM_MAX_HANDLES);
    int32_t number = 0;
    status = lookup(host->AgentSlot, static_cast<int32_t>(lunHandle), &number, nullptr);
    RemoteFailure(name, "Function", status);
    if (records != nullptr && capacity > 0) {
      std::vector<W> wire(capacity);
      std::vector<W*> pointers(capacity);
      for (uint32_t i = 0; i < capacity; ++i) {
        memset(&wire[i], 0, sizeof(W));
        pointers[i] = &wire[i];
      }
      int32_t filled = static_cast<int32_t>(capacity);
      status = lookup(host->AgentSlot, static_cast<int32_t>(lunHandle), &filled, pointers.data());
      RpcErrorLine(name, status);
      const uint32_t n = std::min(static_cast<uint32_t>(std::max(number, 0)), capacity);
      for (uint32_t i = 0; i < n; ++i)
        if (records[i] != nullptr) xform(records[i], &wire[i], 1);
    }
    *count = static_cast<uint32_t>(std::max(number, 0));
  }
  TraceExit(name, status);
  return status;
}

// A device's IPv4 or IPv6 address settings: the library's list, or the
// addresses the agent's cached device carries, each naming the device.
template <class R, class W, class Local>
GAM_STATUS AddressList(const char* name, uint32_t iscsiHandle, uint32_t* count, R** records, Local local,
                       W* IscsiFunction::*list, void (*xform)(R*, W*, int)) {
  if (count == nullptr) return NullParameter(name);
  GAM_HOST_RECORD* host = IscsiObjHostOf(name, iscsiHandle, g_iSCSIHandleMapList);
  if (host == nullptr) return GAM_STATUS_HOST_NOT_FOUND;
  IscsiObjEnteredWithSizes<R>(name);
  GAM_STATUS status = 0;
  if (LocalRoad(host)) {
    for (uint32_t i = 0; records != nullptr && i < *count; ++i) SetVersion(records[i], 1);
    const VtDM_Status rc = local(iscsiHandle, count, records);
    if (rc != VtDM_eOk) status = LocalFailure(name, "Function", rc);
  }
  if (RemoteRoad(host, false)) {
    // Only the records the caller said it holds are written.
    const uint32_t capacity = *count;
    IscsiFunction wire;
    memset(&wire, 0, sizeof wire);
    status = gu_RpcGetIscsiFunction(host->AgentSlot, static_cast<int32_t>(iscsiHandle), &wire);
    RemoteFailure(name, "Function", status);
    uint32_t index = 0;
    for (W* a = wire.*list; a != nullptr; a = a->next, ++index) {
      if (records == nullptr || index >= capacity || records[index] == nullptr) continue;
      xform(records[index], a, 1);
      records[index]->Handle = static_cast<VtDM_UINT32>(wire.iUniqueId);
    }
    *count = index;
  }
  TraceExit(name, status);
  return status;
}

}  // namespace

GAM_STATUS GAM_GetiSCSILunVolumeInfos(uint32_t lunHandle, uint32_t* count, GAM_VOLUME_R_INFO** infos) {
  return gu_GetiSCSILunVolumeInfosOfHost(0, lunHandle, count, infos);
}

GAM_STATUS GAM_GetiSCSILunSessionInfos(uint32_t lunHandle, uint32_t* count, GAM_LUN_SESSION_R_INFO** infos) {
  return gu_GetiSCSILunSessionInfosOfHost(0, lunHandle, count, infos);
}

GAM_STATUS gu_GetiSCSILunVolumeInfosOfHost(uint32_t hostId, uint32_t lunHandle, uint32_t* count,
                                           GAM_VOLUME_R_INFO** infos) {
  return LunList("GAM_GetiSCSILunVolumeInfos", hostId, lunHandle, count, infos, VtDM_GetiSCSILunVolumeInfos,
                 gu_RpcGetCachedIscsiLunVolumes, gu_GamVolInfo_And_YxVolInfo);
}

GAM_STATUS gu_GetiSCSILunSessionInfosOfHost(uint32_t hostId, uint32_t lunHandle, uint32_t* count,
                                            GAM_LUN_SESSION_R_INFO** infos) {
  return LunList("GAM_GetiSCSILunSessionInfos", hostId, lunHandle, count, infos, VtDM_GetiSCSILunSessionInfos,
                 gu_RpcGetCachedIscsiLunSessions, gu_xform_GamLunSession_And_RpcLunSession);
}

GAM_STATUS GAM_GetISCSIIPv4Addresses(uint32_t iscsiHandle, uint32_t* count, GAM_ISCSI_IPV4_RT** addresses) {
  return AddressList("GAM_GetISCSIIPv4Addresses", iscsiHandle, count, addresses, VtDM_GetISCSIIPv4Addresses,
                     &IscsiFunction::ipv4Addresses, gu_xform_GamIscsiIpv4Rt_And_RpcIscsiIpv4Addr);
}

GAM_STATUS GAM_GetISCSIIPv6Addresses(uint32_t iscsiHandle, uint32_t* count, GAM_ISCSI_IPV6_RT** addresses) {
  return AddressList("GAM_GetISCSIIPv6Addresses", iscsiHandle, count, addresses, VtDM_GetISCSIIPv6Addresses,
                     &IscsiFunction::ipv6Addresses, gu_xform_GamIscsiIpv6Rt_And_RpcIscsiIpAddrs);
}

// ---- The host's initiator name -------------------------------------------------------

GAM_STATUS GAM_GetISCSIInitiatorName(uint32_t hostId, uint32_t* length, char* name) {
  static const char me[] = "GAM_GetISCSIInitiatorName";
  OSSLogMessage(GAM_LOG_TRACE, "%s - Entered", me);
  GAM_HOST_RECORD* host = FindHost(hostId);
  if (host == nullptr) return IscsiObjHostNotFound(me, 0, hostId);
  if (length == nullptr || name == nullptr) return NullParameter(me);
  GAM_STATUS status = 0;
  if (LocalRoad(host)) {
    const VtDM_Status rc = VtDM_GetISCSIInitiatorName(hostId, length, reinterpret_cast<VtDM_UINT8*>(name));
    if (rc != VtDM_eOk) status = LocalFailure(me, "Function", rc);
  }
  if (RemoteRoad(host, false)) {
    const uint32_t size = *length;
    GetISCSIInitiatorNameResponse response;
    memset(&response, 0, sizeof response);
    const GAM_STATUS rc = gu_RpcGetIscsiInitiatorName(host->AgentSlot, &response);
    status = IscsiObjResponseRule(me, rc, response.status.iStatus);
    // At most the buffer, always terminated inside it.
    const uint32_t n = std::min<uint32_t>(size, sizeof response.acInitiatorName);
    if (n > 0) {
      memcpy(name, response.acInitiatorName, n);
      name[n - 1] = '\0';
    }
    *length = n > 0 ? static_cast<uint32_t>(strlen(name)) : 0;
  }
  TraceExit(me, status);
  return status;
}
