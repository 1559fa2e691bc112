// The procedures that write a port's or a function's configuration, and the
// reads of a function's partitioning, VLAN table and SR-IOV records and of a
// port's frame counters. Every write checks the configuration password of
// its request before anything else: a mismatch answers -3 and calls nothing.
// A write the library takes at the next boot answers its "reboot required"
// status (307) unchanged.
#include "RpcConverters.h"  // the C API before the wire protocol

#include "AgentLog.h"
#include "ConfigWrappers.h"
#include "RequestFrame.h"

namespace {

RetainedResponse<Status> g_PtrRpcSetBootConfigResponse(SETPHYPORTBOOTCONFIG, "g_PtrRpcSetBootConfigResponse");
RetainedResponse<Status> g_ptrRpcSetPhyPortLLDPConfigResponse(SETPHYPORTLLDPCONFIG,
                                                              "g_ptrRpcSetPhyPortLLDPConfigResponse");
RetainedResponse<Status> g_ptrRpcSetPhyPortDCBXConfigResponse(SETPHYPORTDCBXCONFIG,
                                                              "g_ptrRpcSetPhyPortDCBXConfigResponse");
RetainedResponse<GetNicPartConfigResponse> g_ptrRpcGetNicPartConfigResponse(GETNICPARTCONFIG,
                                                                            "g_ptrRpcGetNicPartConfigResponse");
RetainedResponse<Status> g_ptrRpcSetNicPartConfigResponse(SETNICPARTCONFIG, "g_ptrRpcSetNicPartConfigResponse");
RetainedResponse<GetSRIOVResponse> g_ptrRpcGetSRIOVResponse(GETSRIOV, "g_ptrRpcGetSRIOVResponse");
RetainedResponse<GetSriovVFStatsResponse> g_ptrRpcGetSriovVFStatsResponse(GETSRIOVVFSTATS,
                                                                          "g_ptrRpcGetSriovVFStatsResponse");
RetainedResponse<Status> g_ptrRpcSetSriovVFResponse(SETSRIOVVF, "g_ptrRpcSetSriovVFResponse");
RetainedResponse<GetPortStatsResponse> g_PtrRpcGetPortStatsResponse(GETPORTSTATS, "g_PtrRpcGetPortStatsResponse");
RetainedResponse<Status> g_ptrRpcSetNicVLANConfigResponse(SETNICVLANCONFIG, "g_ptrRpcSetNicVLANConfigResponse");
RetainedResponse<GetNicVLANConfigResponse> g_ptrRpcGetNicVLANConfigResponse(GETNICVLANCONFIG,
                                                                            "g_ptrRpcGetNicVLANConfigResponse");

VtDM_UINT32 ConfigHandle(int wire) { return static_cast<VtDM_UINT32>(wire); }

// A write behind the password: write() runs only when it matches (and logs
// the request's entry line only then); failure, when given, is logged with a
// status that is not 0.
template <class Write>
PStatus* Guarded(RetainedResponse<Status>& slot, const Security& security, const char* failure, Write write) {
  {
    CriticalSection section;
    Status* response = NewResponse(slot);
    if (CheckConfigurationPassword(security, *response)) {
      response->iStatus = write();
      if (failure != nullptr && response->iStatus != 0) Log(VTLX_INFO, failure, response->iStatus);
    }
  }
  return slot.address();
}

}  // namespace

PStatus* setphyportbootconfig_1_svc(SetPhyPortBootConfigRequest* request, struct svc_req*) {
  PStatus* out = Guarded(g_PtrRpcSetBootConfigResponse, request->security, nullptr, [&] {
    Log(VTLX_INFO, "SETPHYPORTBOOTCONFIG_1_IMPL Handle %u", ConfigHandle(request->iHash));
    return VTLX_RPC_SetBootCfgInfo(ConfigHandle(request->iHash), &request->cfg);
  });
  Log(VTLX_INFO, "SETPHYPORTBOOTCONFIG_1_IMPL End");
  return out;
}

PStatus* setphyportlldpconfig_1_svc(SetPhyPortLLDPConfigRequest* request, struct svc_req*) {
  return Guarded(g_ptrRpcSetPhyPortLLDPConfigResponse, request->security,
                 "VtDM_SetPhyPortLLDPConfig failed with status %d", [&] {
                   Log(VTLX_INFO, "SETPHYPORTLLDPCONFIG_1_IMPL Handle %u", ConfigHandle(request->phyPortHandle));
                   return VTLX_RPC_SetPhyPortLLDPConfig(ConfigHandle(request->phyPortHandle), request->bDeferReset,
                                                        request->config);
                 });
}

PStatus* setphyportdcbxconfig_1_svc(SetPhyPortDCBXConfigRequest* request, struct svc_req*) {
  return Guarded(g_ptrRpcSetPhyPortDCBXConfigResponse, request->security,
                 "VtDM_SetPhyPortDCBXConfig failed with status %d", [&] {
                   return VTLX_RPC_SetPhyPortDCBXConfig(ConfigHandle(request->phyPortHandle), request->bDeferReset,
                                                        request->config);
                 });
}

PGetNicPartConfigResponse* getnicpartconfig_1_svc(GenericRequest* request, struct svc_req*) {
  Log(VTLX_INFO, "GETNICPARTCONFIG_1_IMPL Handle %u", ConfigHandle(request->hash));
  CriticalSection section;
  GetNicPartConfigResponse* response = NewResponse(g_ptrRpcGetNicPartConfigResponse);
  // iValue chooses the Zr4 generation of the configuration.
  response->status.iStatus = request->iValue == 0
                                 ? VTLX_RPC_GetNicPartCfg(ConfigHandle(request->hash), &response->nicPartCfg)
                                 : VTLX_RPC_GetNicPartCfg_K8YXX(ConfigHandle(request->hash), &response->nicPartCfg);
  return g_ptrRpcGetNicPartConfigResponse.address();
}

PStatus* setnicpartconfig_1_svc(SetNicPartConfigRequest* request, struct svc_req*) {
  return Guarded(g_ptrRpcSetNicPartConfigResponse, request->security, nullptr, [&] {
    Log(VTLX_INFO, "SETNICPARTCONFIG_1_IMPL Handle %u", ConfigHandle(request->iFunctionHash));
    return request->iReserved == 0 ? VTLX_RPC_SetNicPartCfg(ConfigHandle(request->iFunctionHash), request->nicPartCfg)
                                   : VTLX_RPC_SetNicPartCfg_K8YXX(ConfigHandle(request->iFunctionHash),
                                                                  request->nicPartCfg);
  });
}

PGetSRIOVResponse* getsriov_1_svc(GenericRequest* request, struct svc_req*) {
  Log(VTLX_INFO, "GETSRIOV_1_IMPL Handle %u START", ConfigHandle(request->hash));
  {
    CriticalSection section;
    GetSRIOVResponse* response = NewResponse(g_ptrRpcGetSRIOVResponse);
    const VtDM_UINT32 function = ConfigHandle(request->hash);
    VtDM_UINT32 sriov = 0;
    VtDM_UINT32 vfs = 0;
    response->status.iStatus = VTLX_VtDM_GetSRIOVforSF(function, &sriov, &vfs);
    response->iSRIOV = static_cast<int>(sriov);
    response->iNumVFs = static_cast<int>(vfs);
    // Only the setting's status is answered; the switch and its VFs are
    // filled as far as the library reads them.
    if (response->status.iStatus == VtDM_eOk) {
      VTLX_RPC_GetSRIOVSwitchInfo(function, &response->switchInfo);
      VTLX_RPC_GetSRIOVSwitchStats(function, &response->switchStats);
      VTLX_RPC_GetSRIOVVFInfo(function, &response->vfInfo);
    }
  }
  Log(VTLX_INFO, "GETSRIOV_1_IMPL DONE");
  return g_ptrRpcGetSRIOVResponse.address();
}

PGetSriovVFStatsResponse* getsriovvfstats_1_svc(GenericRequest* request, struct svc_req*) {
  Log(VTLX_INFO, "GETSRIOVVFSTATS_1_IMPL Handle %u START", ConfigHandle(request->hash));
  {
    CriticalSection section;
    GetSriovVFStatsResponse* response = NewResponse(g_ptrRpcGetSriovVFStatsResponse);
    response->status.iStatus = VTLX_RPC_GetSRIOVVFStats(ConfigHandle(request->hash), &response->stats);
  }
  Log(VTLX_INFO, "GETSRIOVVFSTATS_1_IMPL DONE");
  return g_ptrRpcGetSriovVFStatsResponse.address();
}

PStatus* setsriovvf_1_svc(GenericRequest* request, struct svc_req*) {
  return Guarded(g_ptrRpcSetSriovVFResponse, request->security, nullptr, [&] {
    Log(VTLX_INFO, "SETSRIOVVF_1_IMPL Handle %u", ConfigHandle(request->hash));
    return VTLX_VtDM_SetSRIOVforSF(ConfigHandle(request->hash), static_cast<VtDM_UINT32>(request->iValue),
                                   static_cast<VtDM_UINT32>(request->iValue1));
  });
}

PGetPortStatsResponse* getportstats_1_svc(GenericRequest* request, struct svc_req*) {
  Log(VTLX_INFO, "GETPORTSTATS_1_IMPL Handle %u", ConfigHandle(request->hash));
  CriticalSection section;
  GetPortStatsResponse* response = NewResponse(g_PtrRpcGetPortStatsResponse);
  response->status.iStatus = VTLX_RPC_GetPhyPortStatsInfo(ConfigHandle(request->hash), &response->stats);
  return g_PtrRpcGetPortStatsResponse.address();
}

PStatus* setnicvlanconfig_1_svc(SetNicVLANConfigRequest* request, struct svc_req*) {
  return Guarded(g_ptrRpcSetNicVLANConfigResponse, request->security, nullptr, [&] {
    Log(VTLX_INFO, "SETNICVLANCONFIG_1_IMPL Handle %u Reserved %d", ConfigHandle(request->iFunctionHash),
        request->iReserved);
    return VTLX_RPC_SetNicVLANCfg(ConfigHandle(request->iFunctionHash), request->nicVLANCfg);
  });
}

PGetNicVLANConfigResponse* getnicvlanconfig_1_svc(GenericRequest* request, struct svc_req*) {
  Log(VTLX_INFO, "GETNICVLANCONFIG_1_IMPL Handle %u Value %d", ConfigHandle(request->hash), request->iValue);
  CriticalSection section;
  GetNicVLANConfigResponse* response = NewResponse(g_ptrRpcGetNicVLANConfigResponse);
  response->status.iStatus = VTLX_RPC_GetNicVLANCfg(ConfigHandle(request->hash), &response->nicVLANCfg);
  return g_ptrRpcGetNicVLANConfigResponse.address();
}
