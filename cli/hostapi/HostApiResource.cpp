// A function's offload resource configuration on both roads: the library
// with the caller's record, or the agent (procedures 81 and 54) with the
// record converted. An agent's answer is the library's status in the host
// API's space; a failure of the agent client itself (negative) stays as it is.
#include "HostApi.h"
#include "HostApiRoads.h"

#include "RemoteDispatch.h"
#include "ResourceTransforms.h"

#include <cstring>

namespace {

void Entered(const char* name) {
  OSSLogMessage(GAM_LOG_TRACE, "%s - Entered (GAM_PARAM_SIZE=%d, VtDM_PARAM_SIZE=%d", name,
                static_cast<int>(sizeof(GAM_RESOURCE_CONFIG_PARAMS)),
                static_cast<int>(sizeof(VtDM_RESOURCE_CONFIG_PARAMS)));
}

GAM_STATUS Done(const char* name, GAM_STATUS status) {
  TraceExit(name, status);
  return status;
}

GAM_HOST_RECORD* HostOf(const char* name, uint32_t function) {
  uint32_t hostId = 0;
  GAM_HOST_RECORD* host = gu_HostOfHandle(function, {&g_FunctionHandleMapList}, &hostId);
  if (host == nullptr)
    OSSLogMessage(GAM_LOG_TRACE, "%s - Exit, Host not found 0x%x(%s), hostID=0x%x InputID=0x%x", name,
                  GAM_STATUS_HOST_NOT_FOUND, gu_ErrorString(GAM_STATUS_HOST_NOT_FOUND), hostId, function);
  return host;
}

GAM_STATUS Answer(const char* name, GAM_STATUS rc) {
  if (rc < 0) {
    OSSLogMessage(GAM_LOG_WARNING, "%s-RPC Error Status: 0x%x ", name, rc);
    return rc;
  }
  const GAM_STATUS status = rc == 0 ? 0 : GAM_TranslateErrorCode_VtDM_TO_GAMAPI(rc);
  if (status != 0) OSSLogMessage(GAM_LOG_WARNING, "%s-Error: 0x%x (%s) ", name, status, gu_ErrorString(status));
  return status;
}

}  // namespace

GAM_STATUS GAM_GetResourceConfigParams(uint32_t function, GAM_RESOURCE_CONFIG_PARAMS* config) {
  static const char name[] = "GAM_GetResourceConfigParams";
  Entered(name);
  if (config == nullptr) return NullParameter(name);
  GAM_HOST_RECORD* host = HostOf(name, function);
  if (host == nullptr) return GAM_STATUS_HOST_NOT_FOUND;
  GAM_STATUS status = 0;
  if (LocalRoad(host)) {
    config->Version = 1;
    const VtDM_Status rc = VtDM_GetResourceConfig(function, config);
    status = rc == VtDM_eOk ? 0 : LocalFailure(name, "Function", rc);
  }
  if (RemoteRoad(host, false)) {
    GenericRequest request;
    memset(&request, 0, sizeof request);
    request.hash = static_cast<int>(function);
    request.iVersion = 1;
    GetResourceCfgParamsResponse response;
    memset(&response, 0, sizeof response);
    status = Answer(name, gu_RpcGetResourceCfgParams(host->AgentSlot, &response, request));
    if (status == 0) gu_xform_GamResCfgParm_And_RpcResCfgParm(config, &response.cfg, 1);
  }
  return Done(name, status);
}

GAM_STATUS GAM_SetResourceConfigParams(uint32_t function, GAM_RESOURCE_CONFIG_PARAMS* config, uint8_t deferReset) {
  static const char name[] = "GAM_SetResourceConfigParams";
  Entered(name);
  if (config == nullptr) return NullParameter(name);
  GAM_HOST_RECORD* host = HostOf(name, function);
  if (host == nullptr) return GAM_STATUS_HOST_NOT_FOUND;
  GAM_STATUS status = 0;
  if (LocalRoad(host)) {
    config->Version = 1;
    const VtDM_Status rc = VtDM_SetResourceConfig(function, config);
    status = rc == VtDM_eOk ? 0 : LocalFailure(name, "Function", rc);
  }
  if (RemoteRoad(host, false)) {
    SetResourceConfigRequest request;
    memset(&request, 0, sizeof request);
    request.iVersion = 1;
    request.iHash = static_cast<int>(function);
    request.bDeferDeviceReset = deferReset != 0;
    gu_xform_GamResCfgParm_And_RpcResCfgParm(config, &request.cfg, 0);
    Status response;
    memset(&response, 0, sizeof response);
    status = Answer(name, gu_RpcSetResourceConfig(host->AgentSlot, &response, request));
  }
  return Done(name, status);
}
