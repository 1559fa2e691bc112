// A function's offload resource configuration. The library keeps none for a
// Linux host, so the local road answers not supported without asking it.
// Through an agent the configuration is the part of the function's record
// the agent sends (read from the client's function cache), and a change goes
// out as its own request, which is the agent's to answer.
#include "HostApi.h"
#include "HostApiRoads.h"

#include "RemoteDispatch.h"
#include "ResourceTransforms.h"

#include <cstring>

namespace {

void ResourceEntered(const char* name) {
  OSSLogMessage(GAM_LOG_TRACE, "%s - Entered (GAM_PARAM_SIZE=%d, VtDM_PARAM_SIZE=%d", name,
                static_cast<int>(sizeof(GAM_RESOURCE_CONFIG_PARAMS)),
                static_cast<int>(sizeof(ResourceConfigParams)));
}

GAM_STATUS ResourceDone(const char* name, GAM_STATUS status) {
  TraceExit(name, status);
  return status;
}

GAM_HOST_RECORD* ResourceHostOf(const char* name, uint32_t function) {
  uint32_t hostId = 0;
  GAM_HOST_RECORD* host = gu_HostOfHandle(function, {&g_FunctionHandleMapList}, &hostId);
  if (host == nullptr)
    OSSLogMessage(GAM_LOG_TRACE, "%s - Exit, Host not found 0x%x(%s), hostID=0x%x InputID=0x%x", name,
                  GAM_STATUS_HOST_NOT_FOUND, gu_ErrorString(GAM_STATUS_HOST_NOT_FOUND), hostId, function);
  return host;
}

// The frame of both calls: the trace, the record and host checks, the local
// road's answer; the remote road's own part answers through the agent.
template <class Remote>
GAM_STATUS OnEitherRoad(const char* name, uint32_t function, const GAM_RESOURCE_CONFIG_PARAMS* config, Remote remote) {
  ResourceEntered(name);
  if (config == nullptr) return NullParameter(name);
  GAM_HOST_RECORD* host = ResourceHostOf(name, function);
  if (host == nullptr) return GAM_STATUS_HOST_NOT_FOUND;
  GAM_STATUS status = 0;
  if (LocalRoad(host)) status = GAM_STATUS_NOT_SUPPORTED;
  if (RemoteRoad(host, false)) status = remote(*host);
  return ResourceDone(name, status);
}

}  // namespace

GAM_STATUS GAM_GetResourceConfigParams(uint32_t function, GAM_RESOURCE_CONFIG_PARAMS* config) {
  return OnEitherRoad("GAM_GetResourceConfigParams", function, config, [&](GAM_HOST_RECORD& host) {
    memset(config, 0, sizeof *config);
    Function wire;
    memset(&wire, 0, sizeof wire);
    const GAM_STATUS status = gu_RpcGetCachedFunction(host.AgentSlot, static_cast<int32_t>(function), &wire);
    gu_xform_GamResCfgParm_And_RpcResCfgParm(config, &wire.resCfgParams, 1);
    return status;
  });
}

GAM_STATUS GAM_SetResourceConfigParams(uint32_t function, GAM_RESOURCE_CONFIG_PARAMS* config, uint8_t deferReset) {
  static const char name[] = "GAM_SetResourceConfigParams";
  return OnEitherRoad(name, function, config, [&](GAM_HOST_RECORD& host) -> GAM_STATUS {
    SetResourceConfigRequest request;
    memset(&request, 0, sizeof request);
    request.iVersion = 1;
    request.iHash = static_cast<int>(function);
    request.bDeferDeviceReset = deferReset != 0;
    gu_xform_GamResCfgParm_And_RpcResCfgParm(config, &request.cfg, 0);
    Status response;
    memset(&response, 0, sizeof response);
    const GAM_STATUS rc = gu_RpcSetResourceConfig(host.AgentSlot, &response, request);
    if (rc < 0) {
      OSSLogMessage(GAM_LOG_WARNING, "%s-RPC Error Status: 0x%x ", name, rc);
      return rc;
    }
    const GAM_STATUS status = rc == 0 ? 0 : GAM_TranslateErrorCode_VtDM_TO_GAMAPI(rc);
    if (status != 0) OSSLogMessage(GAM_LOG_WARNING, "%s-Error: 0x%x (%s) ", name, status, gu_ErrorString(status));
    return status;
  });
}
