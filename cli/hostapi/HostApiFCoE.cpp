// The FCoE members of the host API: an FCoE device's record, counters and
// configuration, its VN ports and their states, and the NPIV virtual ports
// made and removed on it, from the library or from the host's agent.
#include "HostApi.h"
#include "HostApiRoads.h"

#include "FCoETransforms.h"
#include "StorageTransforms.h"
#include "RecordTransforms.h"
#include "RemoteDispatch.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void FcoeEntered(const char* name, const char* labels, int gamSize, int librarySize) {
  char line[256];
  snprintf(line, sizeof line, "%s - Entered %s", name, labels);
  OSSLogMessage(GAM_LOG_TRACE, line, gamSize, librarySize);
}

template <class R>
void FcoeEnteredWithSizes(const char* name) {
  FcoeEntered(name, "(GAM_PARAM_SIZE=%d, VtDM_PARAM_SIZE=%d", sizeof(R), sizeof(R));
}

// The host of a handle in one map, or nullptr after the host-not-found line.
GAM_HOST_RECORD* FcoeHostOf(const char* name, uint32_t handle, HandleMap& map) {
  uint32_t hostId = 0;
  GAM_HOST_RECORD* host = gu_HostOfHandle(handle, {&map}, &hostId);
  if (host == nullptr)
    OSSLogMessage(GAM_LOG_TRACE, "%s - Exit (Host not found, HostID=0x%x; InputID=0x%x", name, hostId, handle);
  return host;
}

GAM_STATUS FcoeHostNotFound(const char* name) {
  const GAM_STATUS status = GAM_STATUS_HOST_NOT_FOUND;
  OSSLogMessage(GAM_LOG_TRACE, "%s - Exit, Host not found 0x%x(%s)", name, status, gu_ErrorString(status));
  return status;
}

// The status of a request to the agent: the client's own failure when it got
// no answer, else the answer's status translated.
GAM_STATUS FcoeRequestRule(GAM_STATUS call, int32_t replyStatus) {
  return call < 0 ? call : GAM_TranslateErrorCode_VtDM_TO_GAMAPI(replyStatus);
}

GenericRequest FcoeHashRequest(uint32_t handle) {
  GenericRequest request;
  memset(&request, 0, sizeof request);
  request.hash = static_cast<int>(handle);
  return request;
}

void RemoteLine(const char* name, const char* what, GAM_STATUS status) {
  if (status != 0) OSSLogMessage(GAM_LOG_WARNING, "%s-%s: 0x%x (%s) ", name, what, status, gu_ErrorString(status));
}

// The record lists (count, handles, records): both arrays and every record
// present, the host known; the library sets Version 1 where it is 0; the
// agent fills each record by one step, the last step's status is the
// member's.
template <class R, class Local, class RemoteStep>
GAM_STATUS FcoeRecordList(const char* name, const char* what, uint32_t hostId, uint32_t count, uint32_t* handles,
                      R** records, Local local, RemoteStep remote) {
  FcoeEnteredWithSizes<R>(name);
  if (handles == nullptr || records == nullptr) return NullParameter(name);
  for (uint32_t i = 0; i < count; ++i)
    if (records[i] == nullptr) return NullParameter(name, "parameter elements");
  GAM_HOST_RECORD* host = FindHost(hostId);
  if (host == nullptr) return FcoeHostNotFound(name);
  GAM_STATUS status = 0;
  if (LocalRoad(host)) {
    for (uint32_t i = 0; i < count; ++i) SetVersion(records[i], 1);
    const VtDM_Status rc = local(count, handles, records);
    if (rc != VtDM_eOk) status = LocalFailure(name, "Function", rc);
  }
  if (RemoteRoad(host, false))
    for (uint32_t i = 0; i < count; ++i) {
      memset(records[i], 0, sizeof(R));
      status = remote(host->AgentSlot, handles[i], records[i]);
      RemoteLine(name, what, status);
    }
  TraceExit(name, status);
  return status;
}

// One record of one object of a map: the handle's host, the record present;
// the library with Version 1 where it is 0, or one step of the agent.
template <class R, class Local, class RemoteStep>
GAM_STATUS OneRecord(const char* name, uint32_t handle, HandleMap& map, R* record, GAM_STATUS initial, Local local,
                     RemoteStep remote) {
  FcoeEnteredWithSizes<R>(name);
  GAM_HOST_RECORD* host = FcoeHostOf(name, handle, map);
  if (host == nullptr) return GAM_STATUS_HOST_NOT_FOUND;
  if (record == nullptr) return NullParameter(name);
  GAM_STATUS status = initial;
  if (LocalRoad(host)) {
    SetVersion(record, 1);
    const VtDM_Status rc = local(record);
    status = rc != VtDM_eOk ? LocalFailure(name, "Function", rc) : 0;
  }
  if (RemoteRoad(host, true)) status = remote(host->AgentSlot, record);
  TraceExit(name, status);
  return status;
}

// A change of an FCoE device through the agent: the request to the agent's
// procedure, its Status translated.
template <class Request, class Send>
GAM_STATUS Change(const char* name, const char* what, int32_t* slot, Request& request, Send send,
                  int32_t* created = nullptr) {
  Status response;
  memset(&response, 0, sizeof response);
  const GAM_STATUS rc = send(slot, &response, request);
  if (rc != 0) OSSLogMessage(GAM_LOG_WARNING, "%s-RPC Error Status: 0x%x ", name, rc);
  const GAM_STATUS status = FcoeRequestRule(rc, response.iStatus);
  RemoteLine(name, what, status);
  if (created != nullptr) *created = response.iReserved;
  return status;
}

// One element of a record list from the agent's cached tree: the wire
// record that lookup finds for the handle, converted into the host API's.
template <class R, class Wire, class Convert>
auto FromCache(GAM_STATUS (*lookup)(int32_t*, int32_t, Wire*), Convert convert) {
  return [lookup, convert](int32_t* slot, uint32_t handle, R* record) {
    Wire wire;
    memset(&wire, 0, sizeof wire);
    const GAM_STATUS rc = lookup(slot, static_cast<int32_t>(handle), &wire);
    convert(record, wire);
    return rc;
  };
}

}  // namespace

GAM_STATUS GAM_CreateVirtualPort(uint32_t fcoeHandle, VtDM_WWN wwnn, VtDM_WWN wwpn, char* name, char* tag) {
  static const char me[] = "GAM_CreateVirtualPort";
  FcoeEnteredWithSizes<VtDM_WWN>(me);
  GAM_HOST_RECORD* host = FcoeHostOf(me, fcoeHandle, g_FCoEHandleMapList);
  if (host == nullptr) return GAM_STATUS_HOST_NOT_FOUND;
  if (name == nullptr || tag == nullptr) return NullParameter(me);
  GAM_STATUS status = 0;
  if (LocalRoad(host)) {
    const VtDM_Status rc = VtDM_CreateVirtualPort(fcoeHandle, wwnn, wwpn, name, tag);
    if (rc != VtDM_eOk) status = LocalFailure(me, "Function", rc);
  }
  if (RemoteRoad(host, true)) {
    // The agent takes the two names only; the port's name and tag stay here.
    VirtualPortRequest request;
    memset(&request, 0, sizeof request);
    gu_xform_gamWWN_And_RpcMac(&wwnn, &request.wwnn, 0);
    gu_xform_gamWWN_And_RpcMac(&wwpn, &request.wwpn, 0);
    request.fcoeHash = static_cast<int>(fcoeHandle);
    request.iVersion = 1;
    status = Change(me, "Error create virtual port", host->AgentSlot, request, gu_RpcCreateVirtualPort);
  }
  TraceExit(me, status);
  return status;
}

GAM_STATUS GAM_RemoveVirtualPort(uint32_t fcoeHandle, VtDM_WWN wwpn) {
  static const char me[] = "GAM_RemoveVirtualPort";
  FcoeEnteredWithSizes<VtDM_WWN>(me);
  GAM_HOST_RECORD* host = FcoeHostOf(me, fcoeHandle, g_FCoEHandleMapList);
  if (host == nullptr) return GAM_STATUS_HOST_NOT_FOUND;
  GAM_STATUS status = 0;
  if (LocalRoad(host)) {
    const VtDM_Status rc = VtDM_RemoveVirtualPort(fcoeHandle, wwpn);
    if (rc != VtDM_eOk) status = LocalFailure(me, "Function", rc);
  }
  if (RemoteRoad(host, true)) {
    VirtualPortRequest request;
    memset(&request, 0, sizeof request);
    gu_xform_gamWWN_And_RpcMac(&wwpn, &request.wwpn, 0);
    request.fcoeHash = static_cast<int>(fcoeHandle);
    request.iVersion = 1;
    status = Change(me, "Error remove virtual port", host->AgentSlot, request, gu_RpcDeleteVirtualPort);
  }
  TraceExit(me, status);
  return status;
}

GAM_STATUS GAM_SetGeneralFCoECfgInfo(uint32_t fcoeHandle, GAM_FCOE_GENERAL_CFG_INFO* config, uint8_t deferReset) {
  static const char me[] = "GAM_SetGeneralFCoECfgInfo";
  FcoeEnteredWithSizes<GAM_FCOE_GENERAL_CFG_INFO>(me);
  GAM_HOST_RECORD* host = FcoeHostOf(me, fcoeHandle, g_FCoEHandleMapList);
  if (host == nullptr) return GAM_STATUS_HOST_NOT_FOUND;
  if (config == nullptr) return NullParameter(me);
  GAM_STATUS status = 0;
  if (LocalRoad(host)) {
    SetVersion(config, 1);
    const VtDM_Status rc = VtDM_SetGeneralFCoECfgInfo(fcoeHandle, config, deferReset);
    if (rc != VtDM_eOk) status = LocalFailure(me, "Function", rc);
  }
  if (RemoteRoad(host, true)) {
    SetFCoEGeneralConfigRequest request;
    memset(&request, 0, sizeof request);
    request.fcoeHash = static_cast<int>(fcoeHandle);
    request.iReserved = deferReset;
    gu_xform_GamFcoeCfg_And_RpcFcoeCfg(config, &request.config, 0);
    status = Change(me, "Error setting FCoE General Cfg", host->AgentSlot, request, gu_RpcSetFCoEGeneralConfig);
  }
  TraceExit(me, status);
  return status;
}

GAM_STATUS GAM_SetBootFCoECfgInfo(uint32_t fcoeHandle, GAM_FCOE_BOOT_CFG_INFO* config) {
  static const char me[] = "GAM_SetBootFCoECfgInfo";
  FcoeEnteredWithSizes<GAM_FCOE_BOOT_CFG_INFO>(me);
  GAM_HOST_RECORD* host = FcoeHostOf(me, fcoeHandle, g_FCoEHandleMapList);
  if (host == nullptr) return GAM_STATUS_HOST_NOT_FOUND;
  if (config == nullptr) return NullParameter(me);
  GAM_STATUS status = 0;
  if (LocalRoad(host)) {
    SetVersion(config, 1);
    const VtDM_Status rc = VtDM_SetBootFCoECfgInfo(fcoeHandle, config);
    if (rc != VtDM_eOk) status = LocalFailure(me, "Function", rc);
  }
  if (RemoteRoad(host, true)) {
    SetFCoEBootConfigRequest request;
    memset(&request, 0, sizeof request);
    request.fcoeHash = static_cast<int>(fcoeHandle);
    gu_xform_GamFcoeBootCfg_And_RpcFcoeBootCfg(config, &request.config, 0);
    status = Change(me, "Error setting FCoE Boot Cfg", host->AgentSlot, request, gu_RpcSetFCoEBootConfig);
    memset(&request.config, 0, sizeof request.config);  // no secret left behind
  }
  TraceExit(me, status);
  return status;
}

GAM_STATUS GAM_IsVirtualPortExist(uint32_t fcoeHandle, VtDM_WWN wwpn, uint8_t* exists) {
  static const char me[] = "GAM_IsVirtualPortExist";
  FcoeEnteredWithSizes<VtDM_WWN>(me);
  uint32_t hostId = 0;
  GAM_HOST_RECORD* host = gu_HostOfHandle(fcoeHandle, {&g_FCoEHandleMapList}, &hostId);
  if (host == nullptr) {
    OSSLogMessage(GAM_LOG_TRACE, "%s - Exit (Host not found, HostID=0x%x; InputID=0x%x", me, hostId, fcoeHandle);
    return GAM_STATUS_HOST_NOT_FOUND;
  }
  if (exists == nullptr) return NullParameter(me);
  GAM_STATUS status = 0;
  if (LocalRoad(host)) {
    const VtDM_Status rc = VtDM_IsVirtualPortExist(fcoeHandle, wwpn, exists);
    if (rc != VtDM_eOk) status = LocalFailure(me, "Function", rc);
  }
  if (RemoteRoad(host, true)) {
    *exists = 0;
    std::vector<uint32_t> ports(GAM_MAX_HANDLES, 0);
    uint32_t count = GAM_MAX_HANDLES;
    if (GAM_GetVNPortHandles(fcoeHandle, &count, ports.data()) == 0 && count > 0) {
      std::vector<GAM_VNPORT_R_INFO> records(count);
      std::vector<GAM_VNPORT_R_INFO*> pointers(count);
      for (uint32_t i = 0; i < count; ++i) {
        memset(&records[i], 0, sizeof records[i]);
        records[i].Version = 1;
        pointers[i] = &records[i];
      }
      GAM_GetVNPortInfos(hostId, count, ports.data(), pointers.data());
      for (uint32_t i = 0; i < count && *exists == 0; ++i)
        if (memcmp(records[i].WWPN.WWN, wwpn.WWN, sizeof wwpn.WWN) == 0) *exists = 1;
    }
  }
  TraceExit(me, status);
  return status;
}

GAM_STATUS GAM_GetFCoEInfosByHandle(uint32_t fcoeHandle, GAM_FCOE_R_INFO* info) {
  return OneRecord(
      "GAM_GetFCoEInfosByHandle", fcoeHandle, g_FCoEHandleMapList, info, GAM_STATUS_NOT_IMPLEMENTED,
      [&](GAM_FCOE_R_INFO* r) { return VtDM_GetFCoEInfosByHandle(fcoeHandle, r); },
      [&](int32_t* slot, GAM_FCOE_R_INFO* r) {
        FCoEFunction wire;
        memset(&wire, 0, sizeof wire);
        memset(r, 0, sizeof *r);
        const GAM_STATUS rc = gu_RpcGetFCoEFunction(slot, static_cast<int32_t>(fcoeHandle), &wire);
        gu_xform_GamFCoEInfo_And_RpcFCoEInfo(r, &wire, 1);
        RemoteLine("GAM_GetFCoEInfosByHandle", "Error retrieving Function Info", rc);
        return rc;
      });
}

GAM_STATUS GAM_GetFCoEInfos(uint32_t hostId, uint32_t count, uint32_t* handles, GAM_FCOE_R_INFO** infos) {
  return FcoeRecordList(
      "GAM_GetFCoEInfos", "Error retrieving Function Info", hostId, count, handles, infos, VtDM_GetFCoEInfos,
      FromCache<GAM_FCOE_R_INFO>(gu_RpcGetFCoEFunction, [](GAM_FCOE_R_INFO* r, FCoEFunction& w) {
        gu_xform_GamFCoEInfo_And_RpcFCoEInfo(r, &w, 1);
      }));
}

GAM_STATUS GAM_GetVNPortInfos(uint32_t hostId, uint32_t count, uint32_t* handles, GAM_VNPORT_R_INFO** infos) {
  return FcoeRecordList(
      "GAM_GetVNPortInfos", "Error retrieving Function Info", hostId, count, handles, infos, VtDM_GetVNPortInfos,
      FromCache<GAM_VNPORT_R_INFO>(gu_RpcGetVNPortInfo, [](GAM_VNPORT_R_INFO* r, VNPort& w) {
        gu_xform_GamVNPort_And_RpcVNPort(r, &w, 1);
      }));
}

GAM_STATUS GAM_GetVNPortStates(uint32_t hostId, uint32_t count, uint32_t* handles, uint32_t* states) {
  static const char me[] = "GAM_GetVNPortStates";
  OSSLogMessage(GAM_LOG_TRACE, "%s - Entered", me);
  if (handles == nullptr || states == nullptr) return NullParameter(me);
  GAM_HOST_RECORD* host = FindHost(hostId);
  if (host == nullptr) return FcoeHostNotFound(me);
  GAM_STATUS status = 0;
  if (LocalRoad(host)) {
    const VtDM_Status rc = VtDM_GetVNPortStates(count, handles, states);
    if (rc != VtDM_eOk) status = LocalFailure(me, "Function", rc);
  }
  if (RemoteRoad(host, false))
    for (uint32_t i = 0; i < count; ++i) {
      states[i] = 0;
      VNPort wire;
      memset(&wire, 0, sizeof wire);
      status = gu_RpcGetVNPortInfo(host->AgentSlot, static_cast<int32_t>(handles[i]), &wire);
      RemoteLine(me, "Error retrieving Function Info", status);
      if (status == 0) states[i] = static_cast<uint32_t>(wire.iState);
    }
  TraceExit(me, status);
  return status;
}

GAM_STATUS GAM_GetGeneralFCoECfgInfo(uint32_t hostId, uint32_t count, uint32_t* handles,
                                     GAM_FCOE_GENERAL_CFG_INFO** configs) {
  return FcoeRecordList(
      "GAM_GetGeneralFCoECfgInfo", "Error retrieving General Cfg Info", hostId, count, handles, configs,
      VtDM_GetGeneralFCoECfgInfo, [](int32_t* slot, uint32_t handle, GAM_FCOE_GENERAL_CFG_INFO* r) {
        GetFCoEGeneralConfigResponse response;
        memset(&response, 0, sizeof response);
        const GAM_STATUS rc = gu_RpcGetFCoEGeneralConfig(slot, &response, FcoeHashRequest(handle));
        gu_xform_GamFcoeCfg_And_RpcFcoeCfg(r, &response.config, 1);
        return rc;
      });
}

GAM_STATUS GAM_GetBootFCoECfgInfo(uint32_t hostId, uint32_t count, uint32_t* handles,
                                  GAM_FCOE_BOOT_CFG_INFO** configs) {
  return FcoeRecordList(
      "GAM_GetBootFCoECfgInfo", "Error retrieving Boot Cfg Info", hostId, count, handles, configs,
      VtDM_GetBootFCoECfgInfo,
      FromCache<GAM_FCOE_BOOT_CFG_INFO>(gu_RpcGetFCoEFunction, [](GAM_FCOE_BOOT_CFG_INFO* r, FCoEFunction& w) {
        gu_xform_GamFcoeBootCfg_And_RpcFcoeBootCfg(r, &w.bootConfig, 1);
      }));
}

GAM_STATUS GAM_GetFCoEHbaStatisticsByHandle(uint32_t fcoeHandle, GAM_FCOE_HBA_STATISTICS* stats) {
  return OneRecord(
      "GAM_GetFCoEHbaStatisticsByHandle", fcoeHandle, g_FCoEHandleMapList, stats, 0,
      [&](GAM_FCOE_HBA_STATISTICS* r) { return VtDM_GetFCoEHbaStatisticsByHandle(fcoeHandle, r); },
      [&](int32_t* slot, GAM_FCOE_HBA_STATISTICS* r) {
        GetStatsResponse response;
        memset(&response, 0, sizeof response);
        const GAM_STATUS rc = gu_RpcGetFCoEStatistics(slot, &response, FcoeHashRequest(fcoeHandle));
        gu_xform_GamFcoeStat_And_RpcFcoeStat(r, &response.fcoeStats, 1);
        RemoteLine("GAM_GetFCoEHbaStatisticsByHandle", "Error retrieving Statistics Info", rc);
        return rc;
      });
}

GAM_STATUS GAM_GetFCoEHbaStatistics(uint32_t hostId, uint32_t count, uint32_t* handles,
                                    GAM_FCOE_HBA_STATISTICS** stats) {
  return FcoeRecordList(
      "GAM_GetFCoEHbaStatistics", "Error retrieving Statistics Info", hostId, count, handles, stats,
      VtDM_GetFCoEHbaStatistics,
      FromCache<GAM_FCOE_HBA_STATISTICS>(gu_RpcGetFCoEFunction, [](GAM_FCOE_HBA_STATISTICS* r, FCoEFunction& w) {
        gu_xform_GamFcoeStat_And_RpcFcoeStat(r, &w.stats, 1);
      }));
}

// ---- What a VN port sees: targets, their LUNs and the LUNs' volumes ----------

GAM_STATUS GAM_GetFCoETargetInfos(uint32_t hostId, uint32_t count, uint32_t* handles, GAM_TARGET_R_INFO** infos) {
  return FcoeRecordList(
      "GAM_GetFCoETargetInfos", "Error retrieving Function Info", hostId, count, handles, infos,
      VtDM_GetFCoETargetInfos, FromCache<GAM_TARGET_R_INFO>(gu_RpcGetCachedFCoETarget, [](GAM_TARGET_R_INFO* r, VtTarget& w) {
        gu_xform_GamTgt_And_RpcTgt(r, &w, 1);
      }));
}

GAM_STATUS GAM_GetFCoELunInfos(uint32_t hostId, uint32_t count, uint32_t* handles, GAM_LUN_R_INFO** infos) {
  return FcoeRecordList("GAM_GetFCoELunInfos", "Error retrieving Function Info", hostId, count, handles, infos,
                    VtDM_GetFCoELunInfos,
                    FromCache<GAM_LUN_R_INFO>(gu_RpcGetLunInfo, [](GAM_LUN_R_INFO* r, VtLUN& w) {
                      gu_xform_GamLunInfo_And_RpcLunInfo(r, &w, 1);
                    }));
}

GAM_STATUS GAM_GetFCoELunInfosByHandle(uint32_t lunHandle, GAM_LUN_R_INFO* info) {
  static const char me[] = "GAM_GetFCoELunInfosByHandle";
  return OneRecord(
      me, lunHandle, g_FCoELunHandleMapList, info, 0,
      [&](GAM_LUN_R_INFO* r) { return VtDM_GetFCoELunInfosByHandle(lunHandle, r); },
      [&](int32_t* slot, GAM_LUN_R_INFO* r) {
        memset(r, 0, sizeof *r);
        const GAM_STATUS rc =
            FromCache<GAM_LUN_R_INFO>(gu_RpcGetLunInfo, [](GAM_LUN_R_INFO* out, VtLUN& w) {
              gu_xform_GamLunInfo_And_RpcLunInfo(out, &w, 1);
            })(slot, lunHandle, r);
        RemoteLine(me, "Error retrieving Function Info", rc);
        return rc;
      });
}

GAM_STATUS GAM_GetFCoELunVolumeInfos(uint32_t lunHandle, uint32_t* count, GAM_VOLUME_R_INFO** volumes) {
  static const char me[] = "GAM_GetFCoELunVolumeInfos";
  FcoeEnteredWithSizes<GAM_VOLUME_R_INFO>(me);
  GAM_HOST_RECORD* host = FcoeHostOf(me, lunHandle, g_FCoELunHandleMapList);
  if (host == nullptr) return GAM_STATUS_HOST_NOT_FOUND;
  if (count == nullptr) return NullParameter(me);
  GAM_STATUS status = 0;
  const uint32_t asked = *count;
  if (LocalRoad(host)) {
    if (volumes != nullptr)
      for (uint32_t i = 0; i < asked; ++i)
        if (volumes[i] != nullptr) SetVersion(volumes[i], 1);
    const VtDM_Status rc = VtDM_GetFCoELunVolumeInfos(lunHandle, count, volumes);
    if (rc != VtDM_eOk) status = LocalFailure(me, "Function", rc);
  }
  if (RemoteRoad(host, true)) {
    // First the number of volumes the agent's LUN holds, then at most as
    // many as the caller has records for.
    int32_t held = 0;
    status = gu_RpcGetCachedFCoELunVolumes(host->AgentSlot, static_cast<int32_t>(lunHandle), &held, nullptr);
    *count = static_cast<uint32_t>(held);
    if (asked > 0 && held > 0 && volumes != nullptr) {
      std::vector<VolumeInfo> wire(asked);
      std::vector<VolumeInfo*> pointers;
      for (VolumeInfo& w : wire) {
        memset(&w, 0, sizeof w);
        pointers.push_back(&w);
      }
      int32_t got = static_cast<int32_t>(asked);
      status = gu_RpcGetCachedFCoELunVolumes(host->AgentSlot, static_cast<int32_t>(lunHandle), &got, pointers.data());
      for (uint32_t i = 0; i < asked && static_cast<int32_t>(i) < got; ++i) {
        if (volumes[i] == nullptr) continue;
        memset(volumes[i], 0, sizeof(GAM_VOLUME_R_INFO));
        gu_xform_GamLunVol_And_RpcLunVol(volumes[i], &wire[i], 1);
      }
    }
    RemoteLine(me, "Error retrieving Function Info", status);
  }
  TraceExit(me, status);
  return status;
}
