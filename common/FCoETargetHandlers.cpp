// GETFCOETARGETS: the targets that a VN port sees, each with its LUNs and
// their volumes. It changes nothing, so it asks for no password; it answers
// the status of the target fetch or of their conversion.
#include "RpcFCoEConverters.h"  // the C API before the wire protocol

#include "AgentLog.h"
#include "RequestFrame.h"

namespace {

RetainedResponse<GetTargetsResponse> g_PtrRpcGetFCoETargetsResponse(GETFCOETARGETS,
                                                                    "g_PtrRpcGetFCoETargetsResponse");

}  // namespace

PGetTargetsResponse* getfcoetargets_1_svc(GenericRequest* request, struct svc_req*) {
  const auto vnPort = static_cast<VtDM_UINT32>(request->hash);
  Log(VTLX_INFO, "GETFCOETARGETS_1_IMPL vnPort hash %u", static_cast<unsigned>(vnPort));
  {
    CriticalSection section;
    GetTargetsResponse* response = NewResponse(g_PtrRpcGetFCoETargetsResponse);
    response->status.iStatus = VTLX_RPC_WalkFCoETargets(vnPort, &response->targets);
  }
  Log(VTLX_INFO, "GETFCOETARGETS_1_IMPL End");
  return g_PtrRpcGetFCoETargetsResponse.address();
}
