// The host's iSCSI configuration on both roads: its initiator name, CHAP
// secret, iSNS servers, host targets and the boot configuration of its iSCSI
// devices, from the local library or through the host's agent. A secret is
// never written to the trace.
#include "HostApi.h"
#include "HostApiRoads.h"

#include "IscsiCfgTransforms.h"
#include "RecordTransforms.h"
#include "RemoteDispatch.h"
#include "StorageTransforms.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr size_t kIsnsBuffer = 512;
constexpr uint32_t kMaxChapSecret = 255;  // what the request's text field holds

// The host of an ID; not listed: the member's host-not-found line.
GAM_HOST_RECORD* HostById(const char* name, uint32_t hostId) {
  GAM_HOST_RECORD* host = FindHost(hostId);
  if (host == nullptr)
    OSSLogMessage(GAM_LOG_TRACE, "%s - Exit, Host not found 0x%x(%s), hostID=0x%x InputID=0x%x", name,
                  GAM_STATUS_HOST_NOT_FOUND, gu_ErrorString(GAM_STATUS_HOST_NOT_FOUND), hostId, hostId);
  return host;
}

// The response rule: the dispatch's failure line; the status is the reply's,
// translated, or the client's own code when no reply came; a failure is
// written with the member's error line.
GAM_STATUS IscsiCfgResponseRule(const char* name, const char* errorLine, GAM_STATUS rc, int replyStatus) {
  if (rc != 0) OSSLogMessage(GAM_LOG_WARNING, "%s-RPC Error Status: 0x%x ", name, rc);
  const GAM_STATUS status = rc < 0 ? rc : GAM_TranslateErrorCode_VtDM_TO_GAMAPI(replyStatus);
  if (status != 0) OSSLogMessage(GAM_LOG_WARNING, errorLine, status, gu_ErrorString(status));
  return status;
}

template <class R>
R IscsiCfgCleared() {
  R r;
  memset(&r, 0, sizeof r);
  return r;
}

GenericRequest HostRequest(uint32_t hash, uint32_t hash1 = 0) {
  GenericRequest request = IscsiCfgCleared<GenericRequest>();
  request.hash = static_cast<int>(hash);
  request.hash1 = static_cast<int>(hash1);
  request.iVersion = 1;
  return request;
}

// An iSNS server change on both roads: flag 0 adds, 1 removes, 2 refreshes.
GAM_STATUS IsnsChange(const char* name, uint32_t hostId, char* server, int flag,
                      VtDM_Status (*local)(VtDM_UINT32, VtDM_UINT8*)) {
  if (server == nullptr || (flag != 2 && server[0] == '\0')) {
    if (flag == 0 && server != nullptr)
      OSSLogMessage(GAM_LOG_TRACE, "%s - Exit, ISNSServer parameter invalid 0x%x(%s)", name,
                    GAM_STATUS_INVALID_PARAMETER, gu_ErrorString(GAM_STATUS_INVALID_PARAMETER));
    return flag == 0 && server != nullptr ? GAM_STATUS_INVALID_PARAMETER : NullParameter(name);
  }
  // A name is at most 511 characters of its 512-byte buffer.
  if (flag != 2) server[kIsnsBuffer - 1] = '\0';
  GAM_HOST_RECORD* host = HostById(name, hostId);
  if (host == nullptr) return GAM_STATUS_HOST_NOT_FOUND;
  OSSLogMessage(GAM_LOG_TRACE, "%s - Entered", name);
  GAM_STATUS status = 0;
  if (LocalRoad(host)) {
    const VtDM_Status rc = local(hostId, reinterpret_cast<VtDM_UINT8*>(server));
    if (rc != VtDM_eOk) status = LocalFailure(name, "Function", rc);
  }
  if (RemoteRoad(host, true)) {
    ISNSServerRequest request = IscsiCfgCleared<ISNSServerRequest>();
    request.iHostHash = static_cast<int>(hostId);
    const size_t length = strnlen(server, sizeof request.isnsServer.acServer - 1);
    request.isnsServer.iLength = static_cast<int>(length);
    memcpy(request.isnsServer.acServer, server, length);
    request.iAddRemoveFlag = flag;
    request.iVersion = 1;
    Status response = IscsiCfgCleared<Status>();
    const GAM_STATUS rc = gu_RpcAddRemoveRefreshISNSServer(host->AgentSlot, &response, request);
    std::string line = std::string(name) + "-Error: 0x%x (%s) ";
    status = IscsiCfgResponseRule(name, line.c_str(), rc, response.iStatus);
  }
  TraceExit(name, status);
  return status;
}

}  // namespace

GAM_STATUS GAM_SetISCSIInitiatorName(uint32_t hostId, const char* initiatorName) {
  static const char name[] = "GAM_SetISCSIInitiatorName";
  GAM_HOST_RECORD* host = HostById(name, hostId);
  if (host == nullptr) return GAM_STATUS_HOST_NOT_FOUND;
  if (initiatorName == nullptr) return NullParameter(name);
  OSSLogMessage(GAM_LOG_TRACE, "%s - Entered", name);
  GAM_STATUS status = 0;
  if (LocalRoad(host)) {
    const VtDM_Status rc =
        VtDM_SetISCSIInitiatorName(hostId, reinterpret_cast<VtDM_UINT8*>(const_cast<char*>(initiatorName)));
    if (rc != VtDM_eOk) status = LocalFailure(name, "Function", rc);
  }
  if (RemoteRoad(host, true)) {
    SetISCSIInitiatorNameRequest request = IscsiCfgCleared<SetISCSIInitiatorNameRequest>();
    request.iHostHash = static_cast<int>(hostId);
    // At most the field's 256 characters; the agent reads 255 of them.
    memcpy(request.acInitiatorName, initiatorName, strnlen(initiatorName, sizeof request.acInitiatorName));
    Status response = IscsiCfgCleared<Status>();
    const GAM_STATUS rc = gu_RpcSetIscsiInitiatorName(host->AgentSlot, &response, request);
    status = IscsiCfgResponseRule(name, "GAM_SetISCSIInitiatorName-Error: 0x%x (%s) ", rc, response.iStatus);
  }
  TraceExit(name, status);
  return status;
}

GAM_STATUS GAM_SetISCSICHAPSharedSecret(uint32_t hostId, uint32_t size, const uint8_t* secret) {
  static const char name[] = "GAM_SetISCSICHAPSharedSecret";
  GAM_HOST_RECORD* host = HostById(name, hostId);
  if (host == nullptr) return GAM_STATUS_HOST_NOT_FOUND;
  if (secret == nullptr) return NullParameter(name);
  OSSLogMessage(GAM_LOG_TRACE, "%s - Entered", name);
  GAM_STATUS status = 0;
  if (LocalRoad(host)) {
    const VtDM_Status rc = VtDM_SetISCSICHAPSharedSecret(hostId, size, const_cast<uint8_t*>(secret));
    if (rc != VtDM_eOk) status = LocalFailure(name, "Function", rc);
  }
  if (RemoteRoad(host, true)) {
    // The agent reads the secret as the text of its field: one that does not
    // fit is refused here as the library refuses a wrong length.
    if (size > kMaxChapSecret) {
      status = GAM_TranslateErrorCode_VtDM_TO_GAMAPI(VtDM_eInvalidChapSecretLength);
      OSSLogMessage(GAM_LOG_WARNING, "%s-Error: 0x%x (%s) ", name, status, gu_ErrorString(status));
    } else {
      SetISCSICHAPSecretRequest request = IscsiCfgCleared<SetISCSICHAPSecretRequest>();
      request.hostHandle = static_cast<int>(hostId);
      memcpy(request.acCHAPSecret, secret, size);
      Status response = IscsiCfgCleared<Status>();
      const GAM_STATUS rc = gu_RpcSetIscsiChapSecret(host->AgentSlot, &response, request);
      explicit_bzero(request.acCHAPSecret, sizeof request.acCHAPSecret);
      status = IscsiCfgResponseRule(name, "GAM_SetISCSICHAPSharedSecret-Error: 0x%x (%s) ", rc, response.iStatus);
    }
  }
  TraceExit(name, status);
  return status;
}

GAM_STATUS GAM_ISNSServerAdd(uint32_t hostId, char* server) {
  return IsnsChange("GAM_ISNSServerAdd", hostId, server, 0, VtDM_ISNSServerAdd);
}

GAM_STATUS GAM_ISNSServerRemove(uint32_t hostId, char* server) {
  return IsnsChange("GAM_ISNSServerRemove", hostId, server, 1, VtDM_ISNSServerRemove);
}

GAM_STATUS GAM_ISNSServerRefresh(uint32_t hostId, char* server) {
  return IsnsChange("GAM_ISNSServerRefresh", hostId, server, 2, VtDM_ISNSServerRefresh);
}

GAM_STATUS GAM_GetISNSServerCount(uint32_t hostId, int32_t* count) {
  static const char name[] = "GAM_GetISNSServerCount";
  GAM_HOST_RECORD* host = HostById(name, hostId);
  if (host == nullptr) return GAM_STATUS_HOST_NOT_FOUND;
  if (count == nullptr) return NullParameter(name);
  OSSLogMessage(GAM_LOG_TRACE, "%s - Entered", name);
  GAM_STATUS status = 0;
  if (LocalRoad(host)) {
    const VtDM_Status rc = VtDM_GetISNSServerCount(hostId, count);
    if (rc != VtDM_eOk) status = LocalFailure(name, "Function", rc);
  }
  if (RemoteRoad(host, true)) {
    Status response = IscsiCfgCleared<Status>();
    int32_t n = 0;
    const GAM_STATUS rc = gu_RpcGetISNSServers(host->AgentSlot, &response, &n, nullptr, 0, HostRequest(hostId));
    status = IscsiCfgResponseRule(name, "GAM_GetISNSServerCount-Error retrieving iSNS Count Info: 0x%x (%s) ", rc,
                          response.iStatus);
    *count = n;
  }
  TraceExit(name, status);
  return status;
}

GAM_STATUS GAM_GetISNSServer(uint32_t hostId, int32_t index, uint32_t* length, char* buffer) {
  static const char name[] = "GAM_GetISNSServer";
  GAM_HOST_RECORD* host = HostById(name, hostId);
  if (host == nullptr) return GAM_STATUS_HOST_NOT_FOUND;
  if (length == nullptr || buffer == nullptr) return NullParameter(name);
  OSSLogMessage(GAM_LOG_TRACE, "%s - Entered", name);
  GAM_STATUS status = 0;
  if (LocalRoad(host)) {
    const VtDM_Status rc = VtDM_GetISNSServer(hostId, index, length, reinterpret_cast<VtDM_UINT8*>(buffer));
    if (rc != VtDM_eOk) status = LocalFailure(name, "Function", rc);
  }
  if (RemoteRoad(host, true)) {
    Status response = IscsiCfgCleared<Status>();
    int32_t n = 0;
    const int32_t capacity = index >= 0 && index < 1024 ? index + 1 : 0;
    std::vector<ISNSServer> servers(static_cast<size_t>(capacity) + 1);
    const GAM_STATUS rc =
        gu_RpcGetISNSServers(host->AgentSlot, &response, &n, servers.data(), capacity, HostRequest(hostId));
    status = IscsiCfgResponseRule(name, "GAM_GetISNSServer-Error retrieving iSNS Info: 0x%x (%s) ", rc, response.iStatus);
    memset(buffer, 0, *length);
    if (status == 0 && index >= 0 && index < n && index < capacity) {
      const ISNSServer& s = servers[static_cast<size_t>(index)];
      const size_t textLength = strnlen(s.acServer, sizeof s.acServer);
      // The name and its terminator must fit, as on the local road.
      if (*length <= textLength) {
        status = GAM_TranslateErrorCode_VtDM_TO_GAMAPI(VtDM_eBufferTooSmall);
      } else {
        memcpy(buffer, s.acServer, textLength);
      }
    }
  }
  TraceExit(name, status);
  return status;
}

GAM_STATUS GAM_RemoveHostTarget(uint32_t hostId, uint32_t target) {
  static const char name[] = "GAM_RemoveHostTarget";
  GAM_HOST_RECORD* host = HostById(name, hostId);
  if (host == nullptr) return GAM_STATUS_HOST_NOT_FOUND;
  OSSLogMessage(GAM_LOG_TRACE, "%s - Entered", name);
  GAM_STATUS status = 0;
  if (LocalRoad(host)) {
    const VtDM_Status rc = VtDM_RemoveHostTarget(hostId, target);
    if (rc != VtDM_eOk) status = LocalFailure(name, "Function", rc);
  }
  if (RemoteRoad(host, true)) {
    Status response = IscsiCfgCleared<Status>();
    const GAM_STATUS rc = gu_RpcRemoveHostTarget(host->AgentSlot, &response, HostRequest(hostId, target));
    status = IscsiCfgResponseRule(name, "GAM_RemoveHostTarget-Error retrieving Boot Cfg Info: 0x%x (%s) ", rc,
                          response.iStatus);
  }
  TraceExit(name, status);
  return status;
}

// A static target with its portals on an iface (a negative count is refused
// like a missing argument: the library would read it as a huge one). Through
// the agent the portals travel as a list of at least one node (a zero-filled one for no
// portal); the new target's handle is the agent's answer whatever the status.
GAM_STATUS GAM_AddISCSIStaticTarget(uint32_t hostId, const char* targetName, const char* targetAlias,
                                    GAM_PORTAL_R_INFO* portals, int32_t portalCount, uint32_t* newTarget,
                                    const char* ifaceFileName) {
  static const char name[] = "GAM_AddISCSIStaticTarget";
  GAM_HOST_RECORD* host = HostById(name, hostId);
  if (host == nullptr) return GAM_STATUS_HOST_NOT_FOUND;
  if (targetName == nullptr || targetAlias == nullptr || portals == nullptr || newTarget == nullptr ||
      ifaceFileName == nullptr || portalCount < 0)
    return NullParameter(name);
  OSSLogMessage(GAM_LOG_TRACE, "%s - Entered (GAM_PARAM_SIZE=%d, VtDM_PARAM_SIZE=%d", name,
                static_cast<int>(sizeof(GAM_PORTAL_R_INFO)), static_cast<int>(sizeof(GAM_PORTAL_R_INFO)));
  GAM_STATUS status = 0;
  if (LocalRoad(host)) {
    SetVersion(&portals[0], 1);
    const VtDM_Status rc = VtDM_AddISCSIStaticTarget(
        hostId, reinterpret_cast<VtDM_UINT8*>(const_cast<char*>(targetName)),
        reinterpret_cast<VtDM_UINT8*>(const_cast<char*>(targetAlias)), portals, static_cast<VtDM_UINT32>(portalCount),
        newTarget, reinterpret_cast<VtDM_UINT8*>(const_cast<char*>(ifaceFileName)));
    if (rc != VtDM_eOk) status = LocalFailure(name, "Function", rc);
  }
  if (RemoteRoad(host, true)) {
    AddIscsiStaticTargetRequest request = IscsiCfgCleared<AddIscsiStaticTargetRequest>();
    AddIscsiStaticTargetResponse response = IscsiCfgCleared<AddIscsiStaticTargetResponse>();
    request.iHostHash = static_cast<int>(hostId);
    memcpy(request.acIfaceFileName, ifaceFileName, strnlen(ifaceFileName, 256));
    memcpy(request.acTargetAlias, targetAlias, strnlen(targetAlias, sizeof request.acTargetAlias));
    memcpy(request.acTargetName, targetName, strnlen(targetName, sizeof request.acTargetName));
    request.iPortalCount = portalCount;
    // The library reads a portal's IPv4 address when it is not 0 and its
    // IPv6 address otherwise; the agent goes by the IPv4 flag, so the flag
    // travels as the library would read the record.
    std::vector<IscsiPortalInfo> list(portalCount > 1 ? static_cast<size_t>(portalCount) : 1);
    memset(list.data(), 0, list.size() * sizeof list[0]);
    for (int32_t i = 0; i < portalCount; ++i) {
      gu_xform_GamIscsiPortal_And_RpcIscsiPortal(&portals[i], &list[static_cast<size_t>(i)], 0);
      list[static_cast<size_t>(i)].bIsIPv4 = portals[i].IpV4Address != 0;
      if (i > 0) list[static_cast<size_t>(i) - 1].next = &list[static_cast<size_t>(i)];
    }
    request.portals = list.data();
    const GAM_STATUS rc = gu_RpcAddIscsiStaticTarget(host->AgentSlot, &response, request);
    if (rc != 0) OSSLogMessage(GAM_LOG_WARNING, "%s-RPC Error AddIscsiStaticTargetResponse: 0x%x ", name, rc);
    status = rc < 0 ? rc : GAM_TranslateErrorCode_VtDM_TO_GAMAPI(response.status.iStatus);
    if (status != 0)
      OSSLogMessage(GAM_LOG_WARNING, "%s-Error: 0x%x (%s) ", name, status, gu_ErrorString(status));
    *newTarget = static_cast<uint32_t>(response.iNewTargetHandle);
  }
  TraceExit(name, status);
  return status;
}

GAM_STATUS GAM_GetISCSIBootCfgInfo(uint32_t hostId, uint32_t count, uint32_t* handles,
                                   GAM_ISCSI_BOOT_CFG_INFO** records) {
  static const char name[] = "GAM_GetISCSIBootCfgInfo";
  GAM_HOST_RECORD* host = HostById(name, hostId);
  if (host == nullptr) return GAM_STATUS_HOST_NOT_FOUND;
  if (handles == nullptr || records == nullptr) return NullParameter(name);
  for (uint32_t i = 0; i < count; ++i)
    if (records[i] == nullptr) return NullParameter(name);
  OSSLogMessage(GAM_LOG_TRACE, "%s - Entered", name);
  GAM_STATUS status = 0;
  if (LocalRoad(host)) {
    for (uint32_t i = 0; i < count; ++i) SetVersion(records[i], 1);
    const VtDM_Status rc = VtDM_GetISCSIBootCfgInfo(count, handles, records);
    if (rc != VtDM_eOk) status = LocalFailure(name, "Function", rc);
  }
  if (RemoteRoad(host, true)) {
    for (uint32_t i = 0; i < count; ++i) {
      memset(records[i], 0, sizeof(GAM_ISCSI_BOOT_CFG_INFO));
      GetISCSIBootCfgResponse response = IscsiCfgCleared<GetISCSIBootCfgResponse>();
      GenericRequest request = IscsiCfgCleared<GenericRequest>();
      request.hash = static_cast<int>(handles[i]);
      const GAM_STATUS rc = gu_RpcGetIscsiBootCfg(host->AgentSlot, &response, request);
      gu_xform_GamIscsiBootCfg_And_RpcIscsiBootCfg(records[i], &response.config, 1);
      OSSLogMessage(700, "GAM_GetISCSIBootCfgInfo-Info boot info handle: 0x%x, iStatus=0x%x (%s) ", handles[i],
                    response.status.iStatus, response.status.acStatus);
      status = IscsiCfgResponseRule(name, "GAM_GetISCSIBootCfgInfo-Error: 0x%x (%s) ", rc, response.status.iStatus);
    }
  }
  TraceExit(name, status);
  return status;
}

GAM_STATUS GAM_SetISCSIBootCfgInfo(uint32_t hostId, uint32_t handle, GAM_ISCSI_BOOT_CFG_INFO* record) {
  static const char name[] = "GAM_SetISCSIBootCfgInfo";
  GAM_HOST_RECORD* host = HostById(name, hostId);
  if (host == nullptr) return GAM_STATUS_HOST_NOT_FOUND;
  if (record == nullptr) return NullParameter(name);
  OSSLogMessage(GAM_LOG_TRACE, "%s - Entered", name);
  GAM_STATUS status = 0;
  if (LocalRoad(host)) {
    SetVersion(record, 1);
    const VtDM_Status rc = VtDM_SetISCSIBootCfgInfo(handle, record);
    if (rc != VtDM_eOk) status = LocalFailure(name, "Function", rc);
  }
  if (RemoteRoad(host, true)) {
    SetISCSIBootConfigRequest request = IscsiCfgCleared<SetISCSIBootConfigRequest>();
    request.iscsiHash = static_cast<int>(handle);
    gu_xform_GamIscsiBootCfg_And_RpcIscsiBootCfg(record, &request.config, 0);
    Status response = IscsiCfgCleared<Status>();
    const GAM_STATUS rc = gu_RpcSetIscsiBootConfig(host->AgentSlot, &response, request);
    explicit_bzero(&request.config, sizeof request.config);
    status = IscsiCfgResponseRule(name, "GAM_SetISCSIBootCfgInfo-Error retrieving Boot Cfg Info: 0x%x (%s) ", rc,
                          response.iStatus);
  }
  TraceExit(name, status);
  return status;
}
