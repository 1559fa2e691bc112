// The host's iSCSI configuration on both roads: its initiator name, CHAP
// secret, iSNS servers, host targets and the boot configuration of its iSCSI
// devices, from the local library or through the host's agent. The members
// are rows of HostApiIscsiCfg.def; here are their agent steps. A secret is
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

VtDM_UINT8* IscsiCfgBytes(const char* text) { return reinterpret_cast<VtDM_UINT8*>(const_cast<char*>(text)); }

GenericRequest HostRequest(uint32_t hash, uint32_t hash1 = 0) {
  GenericRequest request = GamHashRequest(hash, 1);
  request.hash1 = static_cast<int>(hash1);
  return request;
}

// At most the field's 256 characters; the agent reads 255 of them.
SetISCSIInitiatorNameRequest InitiatorNameRequest(uint32_t hostId, const char* initiatorName) {
  SetISCSIInitiatorNameRequest request = GamCleared<SetISCSIInitiatorNameRequest>();
  request.iHostHash = static_cast<int>(hostId);
  GamPutTexts(request, &SetISCSIInitiatorNameRequest::acInitiatorName, initiatorName);
  return request;
}

// The agent reads the secret as the text of its field: one that does not fit
// is refused here as the library refuses a wrong length.
GAM_STATUS RemoteChapSecret(const char* name, GAM_HOST_RECORD* host, uint32_t hostId, uint32_t size,
                            const uint8_t* secret) {
  if (size > kMaxChapSecret) {
    const GAM_STATUS status = GAM_TranslateErrorCode_VtDM_TO_GAMAPI(VtDM_eInvalidChapSecretLength);
    GamFailureLine(name, "Error", status);
    return status;
  }
  SetISCSICHAPSecretRequest request = GamCleared<SetISCSICHAPSecretRequest>();
  request.hostHandle = static_cast<int>(hostId);
  memcpy(request.acCHAPSecret, secret, size);
  return GamSendWiped(name, "Error", gu_RpcSetIscsiCHAPSecret, host, request, &SetISCSICHAPSecretRequest::acCHAPSecret);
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
  const GamFrame gam{name, kHostEntry, kLostFull, "Function", true};
  return GamRoads(
      gam, GamEntry{"%s - Entered"}, GamKey{hostId}, nullptr,
      [&] { return local(hostId, reinterpret_cast<VtDM_UINT8*>(server)); },
      [&](GAM_HOST_RECORD* host) {
        ISNSServerRequest request = GamCleared<ISNSServerRequest>();
        request.iHostHash = static_cast<int>(hostId);
        const size_t length = strnlen(server, sizeof request.isnsServer.acServer - 1);
        request.isnsServer.iLength = static_cast<int>(length);
        memcpy(request.isnsServer.acServer, server, length);
        request.iAddRemoveFlag = flag;
        request.iVersion = 1;
        return GamSend(name, "Error", gu_RpcAddRemoveRefreshISNSServer, host, request);
      });
}

GAM_STATUS RemoteIsnsCount(const char* name, const char* what, GAM_HOST_RECORD* host, uint32_t hostId,
                           int32_t* count) {
  Status response = GamCleared<Status>();
  int32_t n = 0;
  const GAM_STATUS rc = gu_RpcGetISNSServers(host->AgentSlot, &response, &n, nullptr, 0, HostRequest(hostId));
  const GAM_STATUS status = GamReply(name, what, rc, response.iStatus);
  *count = n;
  return status;
}

GAM_STATUS RemoteIsnsServer(const char* name, const char* what, GAM_HOST_RECORD* host, uint32_t hostId,
                            int32_t index, uint32_t* length, char* buffer) {
  Status response = GamCleared<Status>();
  int32_t n = 0;
  const int32_t capacity = index >= 0 && index < 1024 ? index + 1 : 0;
  std::vector<ISNSServer> servers(static_cast<size_t>(capacity) + 1);
  const GAM_STATUS rc =
      gu_RpcGetISNSServers(host->AgentSlot, &response, &n, servers.data(), capacity, HostRequest(hostId));
  GAM_STATUS status = GamReply(name, what, rc, response.iStatus);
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
  return status;
}

// Through the agent the portals travel as a list of at least one node (a
// zero-filled one for no portal); the new target's handle is the agent's
// answer whatever the status.
GAM_STATUS RemoteStaticTarget(const char* name, GAM_HOST_RECORD* host, uint32_t hostId, const char* targetName,
                              const char* targetAlias, GAM_PORTAL_R_INFO* portals, int32_t portalCount,
                              uint32_t* newTarget, const char* ifaceFileName) {
  AddIscsiStaticTargetRequest request = GamCleared<AddIscsiStaticTargetRequest>();
  AddIscsiStaticTargetResponse response = GamCleared<AddIscsiStaticTargetResponse>();
  request.iHostHash = static_cast<int>(hostId);
  memcpy(request.acIfaceFileName, ifaceFileName, strnlen(ifaceFileName, 256));
  GamPutTexts(request, &AddIscsiStaticTargetRequest::acTargetAlias, targetAlias,
              &AddIscsiStaticTargetRequest::acTargetName, targetName);
  request.iPortalCount = portalCount;
  // The library reads a portal's IPv4 address when it is not 0 and its IPv6
  // address otherwise; the agent goes by the IPv4 flag, so the flag travels
  // as the library would read the record.
  std::vector<IscsiPortalInfo> list(portalCount > 1 ? static_cast<size_t>(portalCount) : 1);
  memset(list.data(), 0, list.size() * sizeof list[0]);
  for (int32_t i = 0; i < portalCount; ++i) {
    gu_xform_GamIscsiPortal_And_RpcIscsiPortal(&portals[i], &list[static_cast<size_t>(i)], 0);
    list[static_cast<size_t>(i)].bIsIPv4 = portals[i].IpV4Address != 0;
    if (i > 0) list[static_cast<size_t>(i) - 1].next = &list[static_cast<size_t>(i)];
  }
  request.portals = list.data();
  const GAM_STATUS rc = gu_RpcAddIscsiStaticTarget(host->AgentSlot, &response, request);
  GamCallLine(name, "RPC Error AddIscsiStaticTargetResponse", rc);
  const GAM_STATUS status = rc < 0 ? rc : GAM_TranslateErrorCode_VtDM_TO_GAMAPI(response.status.iStatus);
  GamFailureLine(name, "Error", status);
  *newTarget = static_cast<uint32_t>(response.iNewTargetHandle);
  return status;
}

// One device's boot configuration, the record cleared first, with its info
// line.
GAM_STATUS RemoteBootCfg(const char* name, const char* what, GAM_HOST_RECORD* host, uint32_t handle,
                         GAM_ISCSI_BOOT_CFG_INFO* record) {
  memset(record, 0, sizeof *record);
  return GamTakeReply(name, what, gu_RpcGetIscsiBootCfg, host, GamHashRequest(handle), [&](GetISCSIBootCfgResponse& r) {
    gu_xform_GamIscsiBootCfg_And_RpcIscsiBootCfg(record, &r.config, 1);
    OSSLogMessage(700, "GAM_GetISCSIBootCfgInfo-Info boot info handle: 0x%x, iStatus=0x%x (%s) ", handle,
                  r.status.iStatus, r.status.acStatus);
  });
}

}  // namespace

GAM_STATUS GAM_ISNSServerAdd(uint32_t hostId, char* server) {
  return IsnsChange("GAM_ISNSServerAdd", hostId, server, 0, VtDM_ISNSServerAdd);
}

GAM_STATUS GAM_ISNSServerRemove(uint32_t hostId, char* server) {
  return IsnsChange("GAM_ISNSServerRemove", hostId, server, 1, VtDM_ISNSServerRemove);
}

GAM_STATUS GAM_ISNSServerRefresh(uint32_t hostId, char* server) {
  return IsnsChange("GAM_ISNSServerRefresh", hostId, server, 2, VtDM_ISNSServerRefresh);
}

#include "HostApiIscsiCfg.def"
