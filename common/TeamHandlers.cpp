// The NIC team procedures: a host's teams, a team's counters and virtual
// NICs, a virtual NIC's counters, the fall-back to a team's primary member,
// and the host's team configuration text (read, checked, applied). The
// fall-back and the commit check the configuration password first: a
// mismatch answers -3 and calls nothing; the check of a text needs none.
#include "RpcTeamConverters.h"  // the C API before the wire protocol

#include "AgentLog.h"
#include "RequestFrame.h"
#include "TeamWrappers.h"

#include <string>

namespace {

RetainedResponse<GetTeamInfoResponse> g_PtrRpcGetTeamInfoResponse(GETTEAMINFO, "g_PtrRpcGetTeamInfoResponse");
RetainedResponse<GetTeamStatsResponse> g_PtrRpcGetTeamStatsResponse(GETTEAMSTATS, "g_PtrRpcGetTeamStatsResponse");
RetainedResponse<Status> g_PtrRpcFallbackToPrimaryResponse(FALLBACKTOPRIMARY, "g_PtrRpcFallbackToPrimaryResponse");
RetainedResponse<GetVirtualNICInfoResponse> g_PtrRpcGetVirtualNICInfoResponse(GETVIRTUALNICINFO,
                                                                              "g_PtrRpcGetVirtualNICInfoResponse");
RetainedResponse<GetVirtualNICStatsResponse> g_PtrRpcGetVirtualNICStatsResponse(
    GETVIRTUALNICSTATS, "g_PtrRpcGetVirtualNICStatsResponse");
RetainedResponse<Status> g_PtrRpcValidateConfigTeamResponse(VALIDATECONFIGTEAM,
                                                            "g_PtrRpcValidateConfigTeamResponse");
RetainedResponse<Status> g_PtrRpcCommitTeamConfigResponse(COMMITTEAMCONFIG, "g_PtrRpcCommitTeamConfigResponse");
RetainedResponse<GetTeamConfigResponse> g_PtrRpcGetTeamConfigResponse(GETTEAMCONFIG,
                                                                      "g_PtrRpcGetTeamConfigResponse");

VtDM_UINT32 TeamWireHandle(int wire) { return static_cast<VtDM_UINT32>(wire); }

// The request's counted text up to its first zero byte, terminated.
std::string TextOf(const TeamConfigRequest& request) {
  const char* bytes = request.config.acConfig.acConfig_val;
  if (bytes == nullptr) return std::string();
  return std::string(bytes, strnlen(bytes, request.config.acConfig.acConfig_len));
}

}  // namespace

PGetTeamInfoResponse* getteaminfo_1_svc(GenericRequest* request, struct svc_req*) {
  Log(VTLX_INFO, "GETTEAMINFO_1_IMPL Host hash %u", TeamWireHandle(request->hash));
  CriticalSection section;
  GetTeamInfoResponse* response = NewResponse(g_PtrRpcGetTeamInfoResponse);
  response->status.iStatus = VTLX_RPC_GetTeamInfo(TeamWireHandle(request->hash), &response->info);
  return g_PtrRpcGetTeamInfoResponse.address();
}

PGetTeamStatsResponse* getteamstats_1_svc(GenericRequest* request, struct svc_req*) {
  Log(VTLX_INFO, "GETTEAMSTATS_1_IMPL Team hash %u", TeamWireHandle(request->hash));
  CriticalSection section;
  GetTeamStatsResponse* response = NewResponse(g_PtrRpcGetTeamStatsResponse);
  response->status.iStatus = VTLX_RPC_GetTeamStats(TeamWireHandle(request->hash), &response->stats);
  return g_PtrRpcGetTeamStatsResponse.address();
}

PStatus* fallbacktoprimary_1_svc(GenericRequest* request, struct svc_req*) {
  {
    CriticalSection section;
    Status* response = NewResponse(g_PtrRpcFallbackToPrimaryResponse);
    if (CheckConfigurationPassword(request->security, *response)) {
      Log(VTLX_INFO, "FALLBACKTOPRIMARY_1_IMPL Team hash %u", TeamWireHandle(request->hash));
      response->iStatus = VTLX_VtDM_FallbackToPrimary(TeamWireHandle(request->hash));
    }
  }
  return g_PtrRpcFallbackToPrimaryResponse.address();
}

PGetVirtualNICInfoResponse* getvirtualnicinfo_1_svc(GenericRequest* request, struct svc_req*) {
  Log(VTLX_INFO, "GETVIRTUALNICINFO_1_IMPL Team hash %u", TeamWireHandle(request->hash));
  CriticalSection section;
  GetVirtualNICInfoResponse* response = NewResponse(g_PtrRpcGetVirtualNICInfoResponse);
  response->status.iStatus = VTLX_RPC_GetVirNicInfo(TeamWireHandle(request->hash), &response->vNICs);
  return g_PtrRpcGetVirtualNICInfoResponse.address();
}

PGetVirtualNICStatsResponse* getvirtualnicstats_1_svc(GenericRequest* request, struct svc_req*) {
  Log(VTLX_INFO, "GETVIRTUALNICSTATS_1_IMPL Virtual NIC hash %u", TeamWireHandle(request->hash));
  CriticalSection section;
  GetVirtualNICStatsResponse* response = NewResponse(g_PtrRpcGetVirtualNICStatsResponse);
  response->status.iStatus = VTLX_RPC_GetTeamVirNicStats(TeamWireHandle(request->hash), &response->stats);
  return g_PtrRpcGetVirtualNICStatsResponse.address();
}

PStatus* validateconfigteam_1_svc(TeamConfigRequest* request, struct svc_req*) {
  Log(VTLX_INFO, "VALIDATECONFIGTEAM_1_IMPL Host hash %u", TeamWireHandle(request->iHostHash));
  {
    CriticalSection section;
    Status* response = NewResponse(g_PtrRpcValidateConfigTeamResponse);
    const std::string text = TextOf(*request);
    response->iStatus = VTLX_VtDM_ValidateConfigTeam(TeamWireHandle(request->iHostHash), text.c_str());
  }
  return g_PtrRpcValidateConfigTeamResponse.address();
}

PStatus* committeamconfig_1_svc(TeamConfigRequest* request, struct svc_req*) {
  {
    CriticalSection section;
    Status* response = NewResponse(g_PtrRpcCommitTeamConfigResponse);
    if (CheckConfigurationPassword(request->security, *response)) {
      Log(VTLX_INFO, "COMMITTEAMCONFIG_1_IMPL Host hash %u", TeamWireHandle(request->iHostHash));
      const std::string text = TextOf(*request);
      VtDM_UINT32 reboot = static_cast<VtDM_UINT32>(request->iReboot);
      response->iStatus = VTLX_VtDM_CommitTeamConfig(TeamWireHandle(request->iHostHash), text.c_str(), &reboot);
    }
  }
  return g_PtrRpcCommitTeamConfigResponse.address();
}

PGetTeamConfigResponse* getteamconfig_1_svc(TeamConfigRequest* request, struct svc_req*) {
  Log(VTLX_INFO, "GETTEAMCONFIG_1_IMPL Host hash %u", TeamWireHandle(request->iHostHash));
  CriticalSection section;
  GetTeamConfigResponse* response = NewResponse(g_PtrRpcGetTeamConfigResponse);
  response->status.iStatus = VTLX_RPC_GetTeamConfig(TeamWireHandle(request->iHostHash),
                                                    static_cast<VtDM_UINT8>(request->bUsePciInfo != 0),
                                                    &response->config);
  return g_PtrRpcGetTeamConfigResponse.address();
}
