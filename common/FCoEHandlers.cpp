// The procedures of an FCoE device: its general and boot configuration, its
// counters, its VN ports and their states, the NPIV virtual ports made and
// removed on it. Changes are checked
// against the configuration password before the library is called.
#include "RpcFCoEConverters.h"  // the C API before the wire protocol

#include "AgentLog.h"
#include "AgentWrappers.h"
#include "RequestFrame.h"

#include <cstring>

namespace {

RetainedResponse<GetFCoEGeneralConfigResponse> g_ptrRpcGetFCoEGeneralConfigResponse(
    GETFCOEGENERALCONFIG, "g_ptrRpcGetFCoEGeneralConfigResponse");
RetainedResponse<Status> g_ptrRpcSetFCoEGeneralConfigResponse(SETFCOEGENERALCONFIG,
                                                             "g_ptrRpcSetFCoEGeneralConfigResponse");
RetainedResponse<Status> g_ptrRpcSetFCoEBootConfigResponse(SETFCOEBOOTCONFIG, "g_ptrRpcSetFCoEBootConfigResponse");
RetainedResponse<GetFCoEBootConfigResponse> g_ptrRpcGetFCoEBootConfigResponse(GETFCOEBOOTCONFIG,
                                                                             "g_ptrRpcGetFCoEBootConfigResponse");
RetainedResponse<GetStatsResponse> g_ptrRpcGetFCoEStatsResponse(GETFCOESTATISTICS, "g_ptrRpcGetStatsResponse");
RetainedResponse<Status> g_ptrRpcCreateVirtualPortResponse(CREATEVIRTUALPORT, "g_ptrRpcCreateVirtualPortResponse");
RetainedResponse<Status> g_ptrRpcDeleteVirtualPortResponse(DELETEVIRTUALPORT, "g_ptrRpcDeleteVirtualPortResponse");
RetainedResponse<GetVNPortResponse> g_ptrRpcGetVNPortResponse(GETVNPORTS, "g_ptrRpcGetVNPortResponse");
RetainedResponse<GetLinkStateResponse> g_PtrRpcGetVNPortStatesResponse(GETVNPORTSTATES,
                                                                      "g_PtrRpcGetVNPortStatesResponse");

VtDM_UINT32 FcoeHandle(int hash) { return static_cast<VtDM_UINT32>(hash); }

}  // namespace

PGetFCoEGeneralConfigResponse* getfcoegeneralconfig_1_svc(GenericRequest* request, struct svc_req*) {
  Log(VTLX_INFO, "GETFCOEGENERALCONFIG_1_IMPL Handle %u", FcoeHandle(request->hash));
  CriticalSection section;
  GetFCoEGeneralConfigResponse* response = NewResponse(g_ptrRpcGetFCoEGeneralConfigResponse);
  IntFCoEFunction scratch;
  memset(&scratch, 0, sizeof scratch);
  VtDM_UINT32 one[1] = {FcoeHandle(request->hash)};
  const VtDM_Status status = VTLX_RPC_GetGeneralFCoECfgInfo(one, 1, &scratch);
  response->status.iStatus = status;
  if (status == VtDM_eOk) response->config = scratch.generalConfig;
  return g_ptrRpcGetFCoEGeneralConfigResponse.address();
}

PStatus* setfcoegeneralconfig_1_svc(SetFCoEGeneralConfigRequest* request, struct svc_req*) {
  CriticalSection section;
  Status* response = NewResponse(g_ptrRpcSetFCoEGeneralConfigResponse);
  if (CheckConfigurationPassword(request->security, *response)) {
    Log(VTLX_INFO, "SETFCOEGENERALCONFIG_1_IMPL Handle %u", FcoeHandle(request->fcoeHash));
    response->iStatus = VTLX_RPC_SetFCoEGeneralConfig(FcoeHandle(request->fcoeHash), request->config);
    if (response->iStatus != VtDM_eOk)
      Log(VTLX_ERROR, "VTLX_RPC_SetFCoEGeneralConfig failed with status %d", response->iStatus);
  }
  return g_ptrRpcSetFCoEGeneralConfigResponse.address();
}

PStatus* setfcoebootconfig_1_svc(SetFCoEBootConfigRequest* request, struct svc_req*) {
  CriticalSection section;
  Status* response = NewResponse(g_ptrRpcSetFCoEBootConfigResponse);
  if (CheckConfigurationPassword(request->security, *response)) {
    Log(VTLX_INFO, "SETFCOEBOOTCONFIG_1_IMPL Handle %u", FcoeHandle(request->fcoeHash));
    response->iStatus = VTLX_RPC_SetFCoEBootConfig(FcoeHandle(request->fcoeHash), request->config);
    if (response->iStatus != VtDM_eOk)
      Log(VTLX_ERROR, "VTLX_RPC_SetFCoEBootConfig failed with status %d", response->iStatus);
  }
  return g_ptrRpcSetFCoEBootConfigResponse.address();
}

PGetFCoEBootConfigResponse* getfcoebootconfig_1_svc(GenericRequest* request, struct svc_req*) {
  Log(VTLX_INFO, "GETFCOEBOOTCONFIG_1_IMPL Handle %u", FcoeHandle(request->hash));
  CriticalSection section;
  GetFCoEBootConfigResponse* response = NewResponse(g_ptrRpcGetFCoEBootConfigResponse);
  auto* scratch = static_cast<FCoEFunction*>(calloc(1, sizeof(FCoEFunction)));
  if (scratch == nullptr) return nullptr;
  VtDM_UINT32 one[1] = {FcoeHandle(request->hash)};
  const VtDM_Status status = VTLX_RPC_GetBootFCoECfgInfo(one, 1, scratch);
  response->status.iStatus = status;
  if (status == VtDM_eOk) response->config = scratch->bootConfig;
  free(scratch);
  Log(VTLX_INFO, "GETFCOEBOOTCONFIG_1_IMPL End");
  return g_ptrRpcGetFCoEBootConfigResponse.address();
}

PGetStatsResponse* getfcoestatistics_1_svc(GenericRequest* request, struct svc_req*) {
  Log(VTLX_DEBUG, "GETFCOESTATS_1_IMPL  Start");
  CriticalSection section;
  GetStatsResponse* response = NewResponse(g_ptrRpcGetFCoEStatsResponse, VTLX_ERROR);
  FCoEStats stats;
  memset(&stats, 0, sizeof stats);
  VtDM_UINT32 one[1] = {FcoeHandle(request->hash)};
  const VtDM_Status status = VTLX_RPC_GetFCoEStatsInfo(one, 1, &stats);
  response->status.iStatus = status;
  response->fcoeStats = stats;
  Log(VTLX_DEBUG, "GETFCOESTATS_1_IMPL End");
  return g_ptrRpcGetFCoEStatsResponse.address();
}

PStatus* createvirtualport_1_svc(VirtualPortRequest* request, struct svc_req*) {
  CriticalSection section;
  Status* response = NewResponse(g_ptrRpcCreateVirtualPortResponse);
  if (CheckConfigurationPassword(request->security, *response)) {
    Log(VTLX_INFO, "CREATEVIRTUALPORT_1_IMPL Handle %u", FcoeHandle(request->fcoeHash));
    VtDM_UINT32 created = 0;
    response->iStatus = VTLX_RPC_CreateVirtualPort(FcoeHandle(request->fcoeHash), request->wwpn, request->wwnn, &created);
    response->iReserved = static_cast<int>(created);
  }
  return g_ptrRpcCreateVirtualPortResponse.address();
}

PStatus* deletevirtualport_1_svc(VirtualPortRequest* request, struct svc_req*) {
  CriticalSection section;
  Status* response = NewResponse(g_ptrRpcDeleteVirtualPortResponse);
  if (CheckConfigurationPassword(request->security, *response)) {
    Log(VTLX_INFO, "DELETEVIRTUALPORT_1_IMPL Handle %u", FcoeHandle(request->fcoeHash));
    response->iStatus = VTLX_RPC_DeleteVirtualPort(FcoeHandle(request->fcoeHash), request->wwpn);
    if (response->iStatus != VtDM_eOk)
      Log(VTLX_ERROR, "VTLX_RPC_DeleteVirtualPort failed with status %d", response->iStatus);
  }
  return g_ptrRpcDeleteVirtualPortResponse.address();
}

PGetVNPortResponse* getvnports_1_svc(GenericRequest* request, struct svc_req*) {
  Log(VTLX_INFO, "GETVNPORTS_1_IMPL Handle %u", FcoeHandle(request->hash));
  CriticalSection section;
  GetVNPortResponse* response = NewResponse(g_ptrRpcGetVNPortResponse);
  VtDM_UINT32 count = 0;
  VtDM_UINT32* handles = nullptr;
  VtDM_Status status = VTLX_VtDM_GetVNPortHandles(FcoeHandle(request->hash), &count, &handles);
  if (status == VtDM_eOk) {
    VNPort* ports = nullptr;
    status = VTLX_RPC_GetVNPortInfo(handles, count, &ports);
    response->vnPorts = ports;  // a partial list goes out with the failure
    if (status == VtDM_eOk) response->iUniqueId = request->hash;
  }
  free(handles);
  response->status.iStatus = status;
  return g_ptrRpcGetVNPortResponse.address();
}

PGetLinkStateResponse* getvnportstates_1_svc(GetLinkStateRequest* request, struct svc_req*) {
  Log(VTLX_INFO, "GETVNPORTSTATES_1_IMPL Handles %d", request->iHandleCount);
  CriticalSection section;
  GetLinkStateResponse* response = NewResponse(g_PtrRpcGetVNPortStatesResponse);
  VTLX_RPC_GetVNPortStates(request, response);
  return g_PtrRpcGetVNPortStatesResponse.address();
}
