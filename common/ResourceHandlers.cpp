// The procedures that read and write a function's offload resource
// configuration. The write checks the configuration password of its request
// before anything else: a mismatch answers -3 and calls nothing. A change
// the library takes at the next boot answers its "reboot required" status
// (307) unchanged.
#include "RpcConverters.h"  // the C API before the wire protocol

#include "AgentLog.h"
#include "RequestFrame.h"

#include <cstring>

namespace {

RetainedResponse<Status> g_ptrRpcSetResourceConfigResponse(SETRESOURCECONFIGPARAMS,
                                                           "g_ptrRpcSetResourceConfigResponse");
RetainedResponse<GetResourceCfgParamsResponse> g_ptrRpcGetResourceCfgParamsResponse(
    GETRESOURCECFGPARAMS, "g_ptrRpcGetResourceCfgParamsResponse");

// The library's record into the wire's, and back, by the record's field list.
#define VTLX_RES_OUT(a, kind, n, name, om, omname, wire, ...) VTDM_CAT(VTLX_RES_OUT_, wire)(name)
#define VTLX_RES_OUT_W(name) out.i##name = static_cast<int>(in.name);
#define VTLX_RES_OUT_W_B(name) out.b##name = in.name != 0;
#define VTLX_RES_OUT_NO_W(name)
#define VTLX_RES_IN(a, kind, n, name, om, omname, wire, ...) VTDM_CAT(VTLX_RES_IN_, wire)(name)
#define VTLX_RES_IN_W(name) out.name = static_cast<decltype(out.name)>(in.i##name);
#define VTLX_RES_IN_W_B(name) out.name = in.b##name ? 1 : 0;
#define VTLX_RES_IN_NO_W(name)

void Fill(ResourceConfigParams& out, const VtDM_RESOURCE_CONFIG_PARAMS& in) {
  VTDM_RESOURCE_CONFIG_FIELDS(VTLX_RES_OUT, _)
}
void Take(VtDM_RESOURCE_CONFIG_PARAMS& out, const ResourceConfigParams& in) {
  VTDM_RESOURCE_CONFIG_FIELDS(VTLX_RES_IN, _)
}

VtDM_Status Logged(const char* name, VtDM_Status status) {
  if (status != VtDM_eOk)
    Log(VTLX_INFO, "%s failed with status %d", name, status);
  else
    Log(VTLX_INFO, "%s success", name);
  return status;
}

VtDM_UINT32 Handle(int wire) { return static_cast<VtDM_UINT32>(wire); }

}  // namespace

PGetResourceCfgParamsResponse* getresourcecfgparams_1_svc(GenericRequest* request, struct svc_req*) {
  Log(VTLX_INFO, "GETRESOURCECFGPARAMS_1_IMPL Handle %u", Handle(request->hash));
  CriticalSection section;
  GetResourceCfgParamsResponse* response = NewResponse(g_ptrRpcGetResourceCfgParamsResponse);
  VtDM_RESOURCE_CONFIG_PARAMS record;
  memset(&record, 0, sizeof record);
  record.Version = 1;
  response->status.iStatus =
      Logged("VtDM_GetResourceConfig", VtDM_GetResourceConfig(Handle(request->hash), &record));
  if (response->status.iStatus == VtDM_eOk) Fill(response->cfg, record);
  return g_ptrRpcGetResourceCfgParamsResponse.address();
}

PStatus* setresourceconfigparams_1_svc(SetResourceConfigRequest* request, struct svc_req*) {
  Log(VTLX_INFO, "SETRESOURCECONFIGPARAMS_1_IMPL Handle %u DeferReset %d", Handle(request->iHash),
      request->bDeferDeviceReset ? 1 : 0);
  {
    CriticalSection section;
    Status* response = NewResponse(g_ptrRpcSetResourceConfigResponse);
    if (CheckConfigurationPassword(request->security, *response)) {
      VtDM_RESOURCE_CONFIG_PARAMS record;
      memset(&record, 0, sizeof record);
      record.Version = 1;
      Take(record, request->cfg);
      response->iStatus = Logged("VtDM_SetResourceConfig", VtDM_SetResourceConfig(Handle(request->iHash), &record));
    }
  }
  return g_ptrRpcSetResourceConfigResponse.address();
}
