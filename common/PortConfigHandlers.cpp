// The single procedures of a port's configuration: its DCBX and LLDP
// settings, administered or in force, and its boot agent settings. Each
// takes the port's handle from the request and answers what its converter
// filled with the library's status; a failure leaves the record zero.
#include "RpcConverters.h"  // the C API before the wire protocol

#include "AgentLog.h"
#include "RequestFrame.h"

namespace {

RetainedResponse<GetPhyPortDCBXConfigResponse> g_ptrRpcGetPhyPortDCBXConfigResponse(
    GETPHYPORTDCBXCONFIG, "g_ptrRpcGetPhyPortDCBXConfigResponse");
RetainedResponse<GetPhyPortDCBXConfigResponse> g_ptrRpcGetPhyPortCurrentDCBXConfigResponse(
    GETPHYPORTCURRENTDCBXCONFIG, "g_ptrRpcGetPhyPortCurrentDCBXConfigResponse");
RetainedResponse<GetPhyPortBootConfigResponse> g_ptrRpcGetPhyPortBootConfigResponse(
    GETPHYPORTBOOTCONFIG, "g_ptrRpcGetPhyPortBootConfigResponse");
RetainedResponse<GetPhyPortLLDPConfigResponse> g_ptrRpcGetPhyPortLLDPConfigResponse(
    GETPHYPORTLLDPCONFIG, "g_ptrRpcGetPhyPortLLDPConfigResponse");
RetainedResponse<GetPhyPortLLDPConfigResponse> g_ptrRpcGetPhyPortCurrentLLDPConfigResponse(
    GETPHYPORTCURRENTLLDPCONFIG, "g_ptrRpcGetPhyPortCurrentLLDPConfigResponse");

VtDM_UINT32 PortOf(const GetPhyPortConfigRequest& request) {
  return static_cast<VtDM_UINT32>(request.phyPortHash);
}

// The DCBX settings of the port: current 0 the administered ones, 1 those in force.
PGetPhyPortDCBXConfigResponse* DcbxConfig(const char* procedure, const GetPhyPortConfigRequest& request,
                                          RetainedResponse<GetPhyPortDCBXConfigResponse>& slot, int current) {
  Log(VTLX_INFO, "%s_1_IMPL Handle %u", procedure, static_cast<unsigned>(PortOf(request)));
  CriticalSection section;
  GetPhyPortDCBXConfigResponse* response = NewResponse(slot);
  response->status.iStatus = VTLX_RPC_GetPhyPortDCBXConfig(PortOf(request), &response->config, current);
  return slot.address();
}

// The LLDP settings of the port; the read of those in force logs its failure.
PGetPhyPortLLDPConfigResponse* LldpConfig(const char* procedure, const GetPhyPortConfigRequest& request,
                                          RetainedResponse<GetPhyPortLLDPConfigResponse>& slot, int current) {
  Log(VTLX_INFO, "%s_1_IMPL Handle %u", procedure, static_cast<unsigned>(PortOf(request)));
  CriticalSection section;
  GetPhyPortLLDPConfigResponse* response = NewResponse(slot);
  const VtDM_Status status = VTLX_RPC_GetPhyPortLLDPConfig(PortOf(request), &response->config, current);
  response->status.iStatus = status;
  if (current != 0 && status != VtDM_eOk) {
    Log(VTLX_INFO, "VtDM_GetPhyPortLLDPConfig failed with status %d", static_cast<int>(status));
  }
  return slot.address();
}

}  // namespace

PGetPhyPortDCBXConfigResponse* getphyportdcbxconfig_1_svc(GetPhyPortConfigRequest* request, struct svc_req*) {
  return DcbxConfig("GETPHYPORTDCBXCONFIG", *request, g_ptrRpcGetPhyPortDCBXConfigResponse, 0);
}

PGetPhyPortDCBXConfigResponse* getphyportcurrentdcbxconfig_1_svc(GetPhyPortConfigRequest* request,
                                                                 struct svc_req*) {
  return DcbxConfig("GETPHYPORTCURRENTDCBXCONFIG", *request, g_ptrRpcGetPhyPortCurrentDCBXConfigResponse, 1);
}

PGetPhyPortBootConfigResponse* getphyportbootconfig_1_svc(GetPhyPortConfigRequest* request, struct svc_req*) {
  Log(VTLX_INFO, "GETPHYPORTBOOTCONFIG_1_IMPL Handle %u", static_cast<unsigned>(PortOf(*request)));
  CriticalSection section;
  GetPhyPortBootConfigResponse* response = NewResponse(g_ptrRpcGetPhyPortBootConfigResponse);
  response->status.iStatus = VTLX_RPC_GetBootCfgInfo(PortOf(*request), &response->config);
  return g_ptrRpcGetPhyPortBootConfigResponse.address();
}

PGetPhyPortLLDPConfigResponse* getphyportlldpconfig_1_svc(GetPhyPortConfigRequest* request, struct svc_req*) {
  return LldpConfig("GETPHYPORTLLDPCONFIG", *request, g_ptrRpcGetPhyPortLLDPConfigResponse, 0);
}

PGetPhyPortLLDPConfigResponse* getphyportcurrentlldpconfig_1_svc(GetPhyPortConfigRequest* request,
                                                                 struct svc_req*) {
  return LldpConfig("GETPHYPORTCURRENTLLDPCONFIG", *request, g_ptrRpcGetPhyPortCurrentLLDPConfigResponse, 1);
}
