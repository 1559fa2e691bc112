// The single procedures of link status: the extended link status of one
// object, the link states of many objects at once, an adapter's environment
// reading and a port's transceiver DMI pages.
#include "RpcConverters.h"  // the C API before the wire protocol

#include "AgentLog.h"
#include "RequestFrame.h"

namespace {

RetainedResponse<GetLinkStatusInfoResponse> g_PtrRpcGetLinkStatusInfoResponse(
    GETLINKSTATUSINFO, "g_PtrRpcGetLinkStatusInfoResponse");
RetainedResponse<GetLinkStateResponse> g_PtrRpcGetLinkStateResponse(GETLINKSTATE, "g_PtrRpcGetLinkStateResponse");
RetainedResponse<EnvResponse> g_PtrRpcGetAdapterEnvInfoResponse(GETADAPTERENVINFO,
                                                                "g_PtrRpcGetAdapterEnvInfoResponse");
RetainedResponse<RawDMIReply> g_ptrRpcGetDMIDataResult(GETDMIDATA, "g_ptrRpcGetDMIDataResult");

// The size of the two DMI pages of a reply.
const int kDmiPagesSize = 512;

}  // namespace

PGetLinkStatusInfoResponse* getlinkstatusinfo_1_svc(GenericRequest* request, struct svc_req*) {
  Log(VTLX_INFO, "GETLINKSTATUSINFO_1_IMPL Handle %u", static_cast<unsigned>(request->hash));
  CriticalSection section;
  GetLinkStatusInfoResponse* response = NewResponse(g_PtrRpcGetLinkStatusInfoResponse);
  response->status.iStatus =
      VTLX_RPC_GetLinkStatusExInfo(static_cast<VtDM_UINT32>(request->hash), &response->linkStatusInfo);
  return g_PtrRpcGetLinkStatusInfoResponse.address();
}

// The response has no status of its own: each state carries its handle's.
PGetLinkStateResponse* getlinkstate_1_svc(GetLinkStateRequest* request, struct svc_req*) {
  Log(VTLX_INFO, "GETLINKSTATE_1_IMPL Handles %d", request->iHandleCount);
  CriticalSection section;
  GetLinkStateResponse* response = NewResponse(g_PtrRpcGetLinkStateResponse);
  VTLX_RPC_GetLinkStates(request, response);
  return g_PtrRpcGetLinkStateResponse.address();
}

PEnvResponse* getadapterenvinfo_1_svc(EnvRequest* request, struct svc_req*) {
  Log(VTLX_INFO, "GETADAPTERENVINFO_1_IMPL Handle %u", static_cast<unsigned>(request->iAdapter));
  CriticalSection section;
  EnvResponse* response = NewResponse(g_PtrRpcGetAdapterEnvInfoResponse);
  response->status.iStatus =
      VTLX_RPC_GetAdapterEnvInfo(static_cast<VtDM_UINT32>(request->iAdapter), &response->iTemp);
  return g_PtrRpcGetAdapterEnvInfoResponse.address();
}

PRawDMIReply* getdmidata_1_svc(int* port, struct svc_req*) {
  Log(VTLX_INFO, "GETDMIDATA_1_IMPL Handle %u", static_cast<unsigned>(*port));
  CriticalSection section;
  RawDMIReply* response = NewResponse(g_ptrRpcGetDMIDataResult);
  response->status.iStatus = VTLX_RPC_GetDMIData(static_cast<VtDM_UINT32>(*port), &response->dmiData);
  response->iSize = kDmiPagesSize;
  return g_ptrRpcGetDMIDataResult.address();
}
