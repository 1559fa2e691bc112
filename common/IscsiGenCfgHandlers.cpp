// The procedures of an iSCSI device's general configuration and iface files,
// its discovery portals and a target's persistent logins. The two writes are
// checked against the configuration password before the library is called.
#include "RpcConverters.h"  // the C API before the wire protocol

#include "AgentLog.h"
#include "RequestFrame.h"
#include "RpcIscsiGenCfg.h"

namespace {

RetainedResponse<GetISCSIPortalsResponse> g_ptrRpcGetISCSIDiscPortalsResponse(GETISCSIDISCOVERYPORTALS,
                                                                              "g_ptrRpcGetISCSIDiscPortalsResponse");
RetainedResponse<GetIscsiGeneralConfigResponse> g_ptrRpcGetIscsiGeneralConfigResponse(
    GETISCSIGENERALCONFIG, "g_ptrRpcGetIscsiGeneralConfigResponse");
RetainedResponse<Status> g_ptrRpcSetIscsiGeneralConfigResponse(SETISCSIGENERALCONFIG,
                                                               "g_ptrRpcSetIscsiGeneralConfigResponse");
RetainedResponse<GetIscsiPersistentLoginResponse> g_PtrRpcGetPersistentLoginResponse(
    GETISCSITARGETPERSISTENTLOGININFOS, "g_PtrRpcGetPersistentLoginResponse");
RetainedResponse<GetIscsiIFaceFileInfoResponse> g_PtrRpcGetIscsiIFaceFileInfoResponse(
    GETISCSIIFACEFILEINFO, "g_PtrRpcGetIscsiIFaceFileInfoResponse");
RetainedResponse<Status> g_PtrRpcSetIscsiIFaceFileInfoResponse(SETISCSIIFACEFILEINFO,
                                                               "g_PtrRpcSetIscsiIFaceFileInfoResponse");

VtDM_UINT32 IscsiGenCfgHandle(int hash) { return static_cast<VtDM_UINT32>(hash); }

}  // namespace

PGetISCSIPortalsResponse* getiscsidiscoveryportals_1_svc(GenericRequest* request, struct svc_req*) {
  CriticalSection section;
  GetISCSIPortalsResponse* response = NewResponse(g_ptrRpcGetISCSIDiscPortalsResponse);
  response->status.iStatus = VTLX_RPC_GetiSCSIDiscoveryPortals(IscsiGenCfgHandle(request->hash), &response->portals);
  return g_ptrRpcGetISCSIDiscPortalsResponse.address();
}

PGetIscsiGeneralConfigResponse* getiscsigeneralconfig_1_svc(GenericRequest* request, struct svc_req*) {
  CriticalSection section;
  GetIscsiGeneralConfigResponse* response = NewResponse(g_ptrRpcGetIscsiGeneralConfigResponse);
  response->status.iStatus = VTLX_RPC_GetISCSIGeneralCfgInfo(IscsiGenCfgHandle(request->hash), &response->cfg);
  Log(VTLX_INFO, "GETISCSIGENERALCONFIG_1_IMPL End status %d", response->status.iStatus);
  return g_ptrRpcGetIscsiGeneralConfigResponse.address();
}

PStatus* setiscsigeneralconfig_1_svc(SetIscsiGeneralConfigRequest* request, struct svc_req*) {
  CriticalSection section;
  Status* response = NewResponse(g_ptrRpcSetIscsiGeneralConfigResponse);
  if (CheckConfigurationPassword(request->security, *response))
    response->iStatus = VTLX_RPC_SetISCSIGeneralCfgInfo(IscsiGenCfgHandle(request->iISCSIHash), &request->cfg);
  Log(VTLX_INFO, "SETISCSIGENERALCONFIG_1_IMPL End status %d", response->iStatus);
  return g_ptrRpcSetIscsiGeneralConfigResponse.address();
}

PGetIscsiPersistentLoginResponse* getiscsitargetpersistentlogininfos_1_svc(GenericRequest* request,
                                                                           struct svc_req*) {
  CriticalSection section;
  GetIscsiPersistentLoginResponse* response = NewResponse(g_PtrRpcGetPersistentLoginResponse);
  response->status.iStatus =
      VTLX_RPC_GetiSCSITargetPersistentLoginInfos(IscsiGenCfgHandle(request->hash), &response->loginInfo);
  Log(VTLX_INFO, "GETISCSITARGETPERSISTENTLOGININFOS_1_IMPL End status %d", response->status.iStatus);
  return g_PtrRpcGetPersistentLoginResponse.address();
}

PGetIscsiIFaceFileInfoResponse* getiscsiifacefileinfo_1_svc(GenericRequest* request, struct svc_req*) {
  CriticalSection section;
  GetIscsiIFaceFileInfoResponse* response = NewResponse(g_PtrRpcGetIscsiIFaceFileInfoResponse);
  response->status.iStatus = VTLX_RPC_GetiSCSIIFaceFileInfo(IscsiGenCfgHandle(request->hash), &response->fileInfos);
  Log(VTLX_INFO, "GETISCSIIFACEFILEINFO_1_IMPL End status %d", response->status.iStatus);
  return g_PtrRpcGetIscsiIFaceFileInfoResponse.address();
}

PStatus* setiscsiifacefileinfo_1_svc(SetIscsiIFaceFileInfoRequest* request, struct svc_req*) {
  CriticalSection section;
  Status* response = NewResponse(g_PtrRpcSetIscsiIFaceFileInfoResponse);
  if (CheckConfigurationPassword(request->security, *response))
    response->iStatus = VTLX_RPC_SetiSCSIIFaceFileInfo(request);
  Log(VTLX_INFO, "SETISCSIIFACEFILEINFO_1_IMPL End status %d", response->iStatus);
  return g_PtrRpcSetIscsiIFaceFileInfoResponse.address();
}
