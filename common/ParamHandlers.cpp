// The advanced-parameter procedures: the parameter chain of a function or NIC
// device, and the change of parameters behind the configuration password.
#include "RpcConverters.h"  // the C API before the wire protocol

#include "AgentLog.h"
#include "RequestFrame.h"

namespace {

RetainedResponse<Status> g_ptrRpcSetFunctionAdvancedParamRespone(
    SETFUNCTIONADVANCEDPARAMS, "g_ptrRpcSetFunctionAdvancedParamRespone");
RetainedResponse<GetAdvancedParametersResponse> g_PtrRpcGetAdvancedParametersResponse(
    GETADVANCEDPARAMETERS, "g_PtrRpcGetAdvancedParametersResponse");

}  // namespace

PStatus* setfunctionadvancedparams_1_svc(SetParametersRequest* request, struct svc_req*) {
  Log(VTLX_INFO, "SETFUNCTIONADVANCEDPARAMS_1_IMPL Begins");
  {
    CriticalSection section;
    Status* response = NewResponse(g_ptrRpcSetFunctionAdvancedParamRespone);
    if (CheckConfigurationPassword(request->security, *response)) {
      Log(VTLX_DEBUG, "Function or Ndis handle: [%u]", static_cast<unsigned>(request->iUniqueId));
      response->iStatus = VTLX_RPC_SetFunctionAdvancedParams(
          static_cast<VtDM_UINT32>(request->iUniqueId), request->iParamCount, request->params,
          request->bDeferReset, request->bIgnoreNonMatchingParams);
    }
  }
  Log(VTLX_INFO, "SETFUNCTIONADVANCEDPARAMS_1_IMPL Ends");
  return g_ptrRpcSetFunctionAdvancedParamRespone.address();
}

PGetAdvancedParametersResponse* getadvancedparameters_1_svc(GenericRequest* request,
                                                            struct svc_req*) {
  Log(VTLX_INFO, "GETADVANCEDPARAMETERS_1_IMPL Handle %u", static_cast<unsigned>(request->hash));
  CriticalSection section;
  GetAdvancedParametersResponse* response = NewResponse(g_PtrRpcGetAdvancedParametersResponse);
  response->status.iStatus =
      VTLX_RPC_GetAdvancedParameters(static_cast<VtDM_UINT32>(request->hash), &response->params);
  return g_PtrRpcGetAdvancedParametersResponse.address();
}
