// The iSCSI configuration procedures: the host's initiator name, CHAP secret,
// iSNS servers and static targets; a device's discovery portals, logins,
// logouts and persistent logins. Every request that changes something is
// checked against the configuration password before the library is called,
// and nothing of such a request is logged before its password matched; the
// request's texts are logged escaped (LogText) and no secret of a request
// reaches the log.
#include "RpcConverters.h"  // the C API before the wire protocol

#include "AgentLog.h"
#include "RequestFrame.h"
#include "RpcIscsiCfg.h"

namespace {

RetainedResponse<Status> g_ptrRpcSetCHAPSecretResponse(SETISCSICHAPSECRET, "g_ptrRpcSetCHAPSecretResponse");
RetainedResponse<Status> g_ptrRpcAddRemoveRefreshISNSServerResponse(ADDREMOVEREFRESHISNSSERVER,
                                                                    "g_ptrRpcAddRemoveRefreshISNSServerResponse");
RetainedResponse<GetISNSServerResponse> g_ptrRpcGetISNSServerResponse(GETISNSSERVERS,
                                                                      "g_ptrRpcGetISNSServerResponse");
RetainedResponse<Status> g_ptrRpcAddISCSIDiscoveryPortalResponse(ADDISCSIDISCOVERYPORTAL,
                                                                 "g_ptrRpcAddISCSIDiscoveryPortalResponse");
RetainedResponse<Status> g_ptrRpcRemoveISCSIDiscoveryPortalResponse(REMOVEISCSIDISCOVERYPORTAL,
                                                                    "g_ptrRpcRemoveISCSIDiscoveryPortalResponse");
RetainedResponse<Status> g_ptrRpcRemovePersistentLoginResponse(REMOVEISCSIPERSISTENTLOGIN,
                                                               "g_ptrRpcRemovePersistentLoginResponse");
RetainedResponse<Status> g_ptrRpcISCSILoginToTargetResponse(ISCSILOGINTOTARGET, "g_ptrRpcISCSILoginToTargetResponse");
RetainedResponse<Status> g_ptrRpcISCSILogoutResponse(ISCSILOGOUT, "g_ptrRpcISCSILogoutResponse");
RetainedResponse<Status> g_ptrRpcISCSISessionDetachFromTargetResponse(
    ISCSISESSIONDETACHFROMTARGET, "g_ptrRpcISCSISessionDetachFromTargetResponse");
RetainedResponse<Status> g_ptrRpcRemoveHostTargetResponse(REMOVEHOSTTARGET, "g_ptrRpcRemoveHostTargetResponse");
RetainedResponse<Status> g_PtrRpcSetIscsiInitiatorNameResponse(SETISCSIINITIATORNAME,
                                                               "g_PtrRpcSetIscsiInitiatorNameResponse");
RetainedResponse<AddIscsiStaticTargetResponse> g_PtrRpcAddIscsiStaticTargetResponse(
    ADDISCSISTATICTARGET, "g_PtrRpcAddIscsiStaticTargetResponse");

RetainedResponse<GetISCSIBootCfgResponse> g_ptrRpcGetISCSIBootCfgResponse(GETISCSIBOOTCFG,
                                                                          "g_ptrRpcGetISCSIBootCfgResponse");
RetainedResponse<Status> g_ptrRpcSetISCSIBootConfigResponse(SETISCSIBOOTCONFIG, "g_ptrRpcSetISCSIBootConfigResponse");

VtDM_UINT32 IscsiCfgHandle(int hash) { return static_cast<VtDM_UINT32>(hash); }

// A change of one object by its handle behind the password: the common
// frame around call(handle).
template <class Call>
PStatus* Change(RetainedResponse<Status>& slot, const Security& security, Call call) {
  CriticalSection section;
  Status* response = NewResponse(slot);
  if (CheckConfigurationPassword(security, *response)) response->iStatus = call();
  return slot.address();
}

}  // namespace

PStatus* setiscsichapsecret_1_svc(SetISCSICHAPSecretRequest* request, struct svc_req*) {
  CriticalSection section;
  Status* response = NewResponse(g_ptrRpcSetCHAPSecretResponse);
  if (CheckConfigurationPassword(request->security, *response)) {
    // The secret is the text before the first NUL of the field.
    vtlx::RequestText<sizeof request->acCHAPSecret + 1> secret(request->acCHAPSecret);
    response->iStatus = VtDM_SetISCSICHAPSharedSecret(IscsiCfgHandle(request->hostHandle),
                                                      static_cast<VtDM_UINT32>(secret.size()), secret.bytes());
  }
  if (response->iStatus != VtDM_eOk)
    Log(VTLX_INFO, "VtDM_SetISCSICHAPSharedSecret failed with status %d", response->iStatus);
  return g_ptrRpcSetCHAPSecretResponse.address();
}

PStatus* addremoverefreshisnsserver_1_svc(ISNSServerRequest* request, struct svc_req*) {
  Log(VTLX_INFO, "ADD_REMOVE_REFERSHISNSSERVER_1_IMPL");
  CriticalSection section;
  Status* response = NewResponse(g_ptrRpcAddRemoveRefreshISNSServerResponse);
  // A refresh changes nothing the host keeps: it needs no password.
  if (request->iAddRemoveFlag == 2 || CheckConfigurationPassword(request->security, *response))
    response->iStatus = VTLX_RPC_Add_Remove_RefreshISNSServer(request);
  return g_ptrRpcAddRemoveRefreshISNSServerResponse.address();
}

PGetISNSServerResponse* getisnsservers_1_svc(GenericRequest* request, struct svc_req*) {
  Log(VTLX_INFO, "GETISNSSERVERS_IMPL");
  CriticalSection section;
  GetISNSServerResponse* response = NewResponse(g_ptrRpcGetISNSServerResponse);
  ISNSServer* servers = nullptr;
  int count = 0;
  const VtDM_Status status = VTLX_RPC_GetISNSServer(IscsiCfgHandle(request->hash), &servers, &count);
  Log(VTLX_INFO, "GETISNSSERVERS_IMPL status %d", static_cast<int>(status));
  response->status.iStatus = status;
  if (status == VtDM_eOk) {
    response->server = servers;
    response->iCount = count;
  } else {
    while (servers != nullptr) {
      ISNSServer* next = servers->next;
      free(servers);
      servers = next;
    }
  }
  return g_ptrRpcGetISNSServerResponse.address();
}

PStatus* addiscsidiscoveryportal_1_svc(AddISCSIDiscoveryPortalRequest* request, struct svc_req*) {
  CriticalSection section;
  Status* response = NewResponse(g_ptrRpcAddISCSIDiscoveryPortalResponse);
  if (CheckConfigurationPassword(request->security, *response)) {
    VtDM_UINT32 made = 0;
    response->iStatus = VTLX_RPC_ISCSIAddDiscoveryPortal(request, &made);
    response->iReserved = static_cast<int>(made);
  }
  return g_ptrRpcAddISCSIDiscoveryPortalResponse.address();
}

PStatus* removeiscsidiscoveryportal_1_svc(GenericRequest* request, struct svc_req*) {
  return Change(g_ptrRpcRemoveISCSIDiscoveryPortalResponse, request->security,
                [&] { return VTLX_RPC_ISCSIRemoveDiscoveryPortal(IscsiCfgHandle(request->hash)); });
}

PStatus* removeiscsipersistentlogin_1_svc(GenericRequest* request, struct svc_req*) {
  return Change(g_ptrRpcRemovePersistentLoginResponse, request->security, [&] {
    Log(VTLX_INFO, "VtDM_iSCSIRemovePersistentLogins for target handle %u", IscsiCfgHandle(request->hash));
    return VtDM_iSCSIRemovePersistentLogins(IscsiCfgHandle(request->hash));
  });
}

PStatus* iscsilogintotarget_1_svc(ISCSITargetLoginRequest* request, struct svc_req*) {
  return Change(g_ptrRpcISCSILoginToTargetResponse, request->security, [&] {
    Log(VTLX_INFO, "ISCSILOGINTOTARGET_1_IMPL iSCSI handle %u target portal handle %u", IscsiCfgHandle(request->iISCSIHandle),
        IscsiCfgHandle(request->iISCSITargetPortalHandle));
    return VTLX_RPC_ISCSILoginToTarget(request);
  });
}

PStatus* iscsilogout_1_svc(ISCSILogoutRequest* request, struct svc_req*) {
  return Change(g_ptrRpcISCSILogoutResponse, request->security, [&] {
    Log(VTLX_INFO, "ISCSILOGOUT_1_IMPL iSCSI handle %u session handle %u", IscsiCfgHandle(request->iISCSIHandle),
        IscsiCfgHandle(request->iSessionHandle));
    return VTLX_RPC_ISCSILogout(request);
  });
}

PStatus* iscsisessiondetachfromtarget_1_svc(GenericRequest* request, struct svc_req*) {
  return Change(g_ptrRpcISCSISessionDetachFromTargetResponse, request->security,
                [&] { return VtDM_ISCSISessionDetachFromTarget(IscsiCfgHandle(request->hash)); });
}

PStatus* removehosttarget_1_svc(GenericRequest* request, struct svc_req*) {
  return Change(g_ptrRpcRemoveHostTargetResponse, request->security, [&] {
    Log(VTLX_INFO, "REMOVEHOSTTARGET_1_IMPL host hash %u target hash %u", IscsiCfgHandle(request->hash),
        IscsiCfgHandle(request->hash1));
    return VtDM_RemoveHostTarget(IscsiCfgHandle(request->hash), IscsiCfgHandle(request->hash1));
  });
}

PStatus* setiscsiinitiatorname_1_svc(SetISCSIInitiatorNameRequest* request, struct svc_req*) {
  vtlx::RequestText<sizeof request->acInitiatorName + 1> name(request->acInitiatorName);
  Change(g_PtrRpcSetIscsiInitiatorNameResponse, request->security, [&] {
    Log(VTLX_INFO, "Initiator name %s for host hash %u", LogText(name.c_str(), name.size()).c_str(),
        IscsiCfgHandle(request->iHostHash));
    return VtDM_SetISCSIInitiatorName(IscsiCfgHandle(request->iHostHash), name.bytes());
  });
  Log(VTLX_INFO, "SETISCSIINITIATORNAME_1_IMPL End");
  return g_PtrRpcSetIscsiInitiatorNameResponse.address();
}

PAddIscsiStaticTargetResponse* addiscsistatictarget_1_svc(AddIscsiStaticTargetRequest* request, struct svc_req*) {
  CriticalSection section;
  AddIscsiStaticTargetResponse* response = NewResponse(g_PtrRpcAddIscsiStaticTargetResponse);
  if (CheckConfigurationPassword(request->security, response->status)) {
    Log(VTLX_INFO, "hash %u target %s portal count %d", IscsiCfgHandle(request->iHostHash),
        LogText(request->acTargetName).c_str(), request->iPortalCount);
    VtDM_UINT32 made = 0;
    response->status.iStatus = VTLX_RPC_AddISCSIStaticTarget(request, &made);
    response->iNewTargetHandle = static_cast<int>(made);
  }
  return g_PtrRpcAddIscsiStaticTargetResponse.address();
}

PGetISCSIBootCfgResponse* getiscsibootcfg_1_svc(GenericRequest* request, struct svc_req*) {
  Log(VTLX_INFO, "GETISCSIBOOTCFG_1_IMPL Handle %u", IscsiCfgHandle(request->hash));
  CriticalSection section;
  GetISCSIBootCfgResponse* response = NewResponse(g_ptrRpcGetISCSIBootCfgResponse);
  response->status.iStatus = VTLX_RPC_GetISCSIBootCfgInfo(IscsiCfgHandle(request->hash), &response->config);
  return g_ptrRpcGetISCSIBootCfgResponse.address();
}

PStatus* setiscsibootconfig_1_svc(SetISCSIBootConfigRequest* request, struct svc_req*) {
  PStatus* slot = Change(g_ptrRpcSetISCSIBootConfigResponse, request->security, [&] {
    Log(VTLX_INFO, "SETISCSIBOOTCONFIG_1_IMPL Handle %u", IscsiCfgHandle(request->iscsiHash));
    return VTLX_RPC_SetISCSIBootConfig(IscsiCfgHandle(request->iscsiHash), &request->config);
  });
  if (*slot != nullptr && (*slot)->iStatus != VtDM_eOk)
    Log(VTLX_INFO, "VtDM_SetISCSIBootCfgInfo failed with status %d", (*slot)->iStatus);
  return slot;
}
