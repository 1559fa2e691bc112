// The procedures that read the iSCSI objects of the host: the host's target
// portals and initiator name, an iSCSI device's negotiation defaults, portals
// and sessions, a portal's targets with their LUNs, the host's own targets
// and a session's counters. None changes anything, so none asks for the
// configuration password; each answers the library's status.
#include <cstdlib>
#include <cstring>

#include "RpcConverters.h"  // the C API before the wire protocol

#include "AgentLog.h"
#include "AgentWrappers.h"
#include "IscsiWalks.h"
#include "RequestFrame.h"

namespace {

RetainedResponse<GetISCSIPortalsResponse> g_ptrRpcGetISCSITargetPortalsResponse(
    GETISCSITARGETPORTALS, "g_ptrRpcGetISCSITargetPortalsResponse");
RetainedResponse<GetISCSIInitiatorNameResponse> g_ptrRpcGetISCSIInitiatorNameResponse(
    GETISCSIINITIATORNAME, "g_ptrRpcGetISCSIInitiatorNameResponse");
RetainedResponse<GetISCSINegotiationInfoResponse> g_ptrRpcNegotiationInfoResponse(GETISCSINEGOTIATIONINFO,
                                                                                   "g_ptrRpcNegotiationInfoResponse");
RetainedResponse<GetHostISCSITargetsResponse> g_PtrRpcGetHostISCSITargetsResponse(
    GETHOSTISCSITARGETS, "g_PtrRpcGetHostISCSITargetsResponse");
RetainedResponse<GetTargetsResponse> g_PtrRpcGetISCSITargetsResponse(GETISCSITARGETS,
                                                                     "g_PtrRpcGetISCSITargetsResponse");
RetainedResponse<GetISCSIPortalsResponse> g_ptrRpcGetISCSIPortalsResponse(GETISCSIPORTALS,
                                                                          "g_ptrRpcGetISCSIPortalsResponse");
RetainedResponse<GetISCSISessionsResponse> g_PtrRpcGetISCSISessionsResponse(GETISCSISESSIONS,
                                                                            "g_PtrRpcGetISCSISessionsResponse");
RetainedResponse<GetIscsiSessionStatsResponse> g_PtrRpcGetIscsiSessionStatsResponse(
    GETISCSISESSIONSTATS, "g_PtrRpcGetIscsiSessionStatsResponse");

// A handle list of one parent, released when the handler is done.
struct IscsiObjHandles {
  VtDM_UINT32 count = 0;
  VtDM_UINT32* list = nullptr;
  VtDM_Status status = VtDM_eFailed;
  template <class Wrapper>
  IscsiObjHandles(Wrapper wrapper, VtDM_UINT32 parent) : status(wrapper(parent, &count, &list)) {}
  bool fetched() const { return status == VtDM_eOk && list != nullptr; }
  ~IscsiObjHandles() { free(list); }
  IscsiObjHandles(const IscsiObjHandles&) = delete;
  IscsiObjHandles& operator=(const IscsiObjHandles&) = delete;
};

}  // namespace

void VTLX_AddISCSITargetLuns(VtTarget* targets, const VtDM_UINT32* handles, VtDM_UINT32 count) {
  VtDM_UINT32 i = 0;
  for (VtTarget* t = targets; t != nullptr && i < count; t = t->next, ++i) {
    IscsiObjHandles luns(VTLX_VtDM_GetiSCSILunHandles, handles[i]);
    if (luns.status != VtDM_eOk || VTLX_RPC_GetiSCSILunInfos(luns.list, luns.count, t) != VtDM_eOk) continue;
    VtDM_UINT32 k = 0;
    for (VtLUN* l = t->luns; l != nullptr && k < luns.count; l = l->next, ++k) {
      VTLX_RPC_GetiSCSILunSessionInfos(luns.list[k], l);
      VTLX_RPC_GetiSCSILunVolumeInfos(luns.list[k], l);
    }
  }
}

void VTLX_AddISCSIConnections(IscsiSessionInfo* sessions, const VtDM_UINT32* handles, VtDM_UINT32 count) {
  VtDM_UINT32 i = 0;
  for (IscsiSessionInfo* s = sessions; s != nullptr && i < count; s = s->next, ++i) {
    IscsiObjHandles connections(VTLX_VtDM_GetISCSIConnectionHandles, handles[i]);
    if (connections.status == VtDM_eOk)
      VTLX_RPC_GetISCSIConnectionInfos(connections.list, connections.count, s);
  }
}

PGetISCSIPortalsResponse* getiscsitargetportals_1_svc(void*, struct svc_req*) {
  CriticalSection section;
  GetISCSIPortalsResponse* response = NewResponse(g_ptrRpcGetISCSITargetPortalsResponse);
  // The converter refuses an empty head: it replaces this placeholder.
  response->portals = static_cast<IscsiPortalInfo*>(calloc(1, sizeof(IscsiPortalInfo)));
  if (response->portals == nullptr) return nullptr;
  response->status.iStatus = VTLX_RPC_GetiSCSITargetPortals(&response->portals);
  return g_ptrRpcGetISCSITargetPortalsResponse.address();
}

PGetISCSIInitiatorNameResponse* getiscsiinitiatorname_1_svc(void*, struct svc_req*) {
  CriticalSection section;
  GetISCSIInitiatorNameResponse* response = NewResponse(g_ptrRpcGetISCSIInitiatorNameResponse);
  VtDM_UINT32 size = 256;
  auto* name = static_cast<VtDM_UINT8*>(calloc(size, 1));
  if (name == nullptr) return nullptr;
  VtDM_HostInfo host;
  memset(&host, 0, sizeof host);
  VtDM_Status status = VtDM_GetHostInfo(&host);
  if (status != VtDM_eOk) {
    Log(VTLX_INFO, "VtDM_GetHostInfo failed with status %d", static_cast<int>(status));
  } else {
    Log(VTLX_INFO, "VtDM_GetISCSIInitiatorName for host %d", static_cast<int>(host.Handle));
    status = VtDM_GetISCSIInitiatorName(host.Handle, &size, name);
    if (status == VtDM_eBufferTooSmall) {
      // The library has put the size it needs into size: once more with it.
      free(name);
      name = static_cast<VtDM_UINT8*>(calloc(size == 0 ? 1 : size, 1));
      if (name == nullptr) return nullptr;
      status = VtDM_GetISCSIInitiatorName(host.Handle, &size, name);
    }
    if (status != VtDM_eOk) {
      Log(VTLX_INFO, "VtDM_GetISCSIInitiatorName failed with status %d", static_cast<int>(status));
    } else {
      const size_t length = strnlen(reinterpret_cast<const char*>(name), size);
      Log(VTLX_INFO, "VtDM_GetISCSIInitiatorName %.*s", static_cast<int>(length), name);
      memcpy(response->acInitiatorName, name,
             length < sizeof response->acInitiatorName ? length : sizeof response->acInitiatorName);
    }
  }
  response->status.iStatus = status;
  free(name);
  return g_ptrRpcGetISCSIInitiatorNameResponse.address();
}

PGetISCSINegotiationInfoResponse* getiscsinegotiationinfo_1_svc(GenericRequest* request, struct svc_req*) {
  CriticalSection section;
  GetISCSINegotiationInfoResponse* response = NewResponse(g_ptrRpcNegotiationInfoResponse);
  VtDM_UINT32 handle = static_cast<VtDM_UINT32>(request->hash);
  IscsiNegotiationInfo* info = nullptr;
  const VtDM_Status status = VTLX_RPC_GetISCSINegotiationInfo(&handle, 1, &info);
  response->status.iStatus = status;
  if (status == VtDM_eOk && info != nullptr) response->info = *info;
  free(info);
  return g_ptrRpcNegotiationInfoResponse.address();
}

PGetHostISCSITargetsResponse* gethostiscsitargets_1_svc(GenericRequest* request, struct svc_req*) {
  {
    CriticalSection section;
    GetHostISCSITargetsResponse* response = NewResponse(g_PtrRpcGetHostISCSITargetsResponse);
    response->status.iStatus =
        VTLX_RPC_GetHostiSCSITargetInfos(static_cast<VtDM_UINT32>(request->hash), &response->targets);
  }
  Log(VTLX_INFO, "GETHOSTISCSITARGETS_1_IMPL End");
  return g_PtrRpcGetHostISCSITargetsResponse.address();
}

PGetTargetsResponse* getiscsitargets_1_svc(GenericRequest* request, struct svc_req*) {
  const auto portal = static_cast<VtDM_UINT32>(request->hash);
  Log(VTLX_INFO, "GETISCSITARGETS_1_IMPL portal hash %u", static_cast<unsigned>(portal));
  {
    CriticalSection section;
    GetTargetsResponse* response = NewResponse(g_PtrRpcGetISCSITargetsResponse);
    IscsiObjHandles targets(VTLX_VtDM_GetiSCSITargetHandles, portal);
    if (targets.status != VtDM_eOk) {
      response->status.iStatus = targets.status;
    } else if (targets.fetched()) {
      response->status.iStatus = VTLX_RPC_GetiSCSITargetInfo(targets.list, targets.count, &response->targets);
      if (response->status.iStatus == VtDM_eOk) VTLX_AddISCSITargetLuns(response->targets, targets.list, targets.count);
    }
  }
  Log(VTLX_INFO, "GETISCSITARGETS_1_IMPL End");
  return g_PtrRpcGetISCSITargetsResponse.address();
}

PGetISCSIPortalsResponse* getiscsiportals_1_svc(GenericRequest* request, struct svc_req*) {
  CriticalSection section;
  GetISCSIPortalsResponse* response = NewResponse(g_ptrRpcGetISCSIPortalsResponse);
  IscsiObjHandles portals(VTLX_VtDM_GetISCSIPortalHandles, static_cast<VtDM_UINT32>(request->hash));
  if (portals.status != VtDM_eOk)
    response->status.iStatus = portals.status;
  else
    response->status.iStatus = VTLX_RPC_GetISCSIPortalInfos(portals.list, portals.count, &response->portals, 0);
  return g_ptrRpcGetISCSIPortalsResponse.address();
}

PGetISCSISessionsResponse* getiscsisessions_1_svc(GenericRequest* request, struct svc_req*) {
  CriticalSection section;
  GetISCSISessionsResponse* response = NewResponse(g_PtrRpcGetISCSISessionsResponse);
  IscsiObjHandles sessions(VTLX_VtDM_GetISCSISessionHandles, static_cast<VtDM_UINT32>(request->hash));
  response->status.iStatus = sessions.status;
  if (sessions.fetched()) {
    response->status.iStatus = VTLX_RPC_GetISCSISessionInfo(sessions.list, sessions.count, &response->sessions);
    if (response->status.iStatus == VtDM_eOk) VTLX_AddISCSIConnections(response->sessions, sessions.list, sessions.count);
  }
  return g_PtrRpcGetISCSISessionsResponse.address();
}

PGetIscsiSessionStatsResponse* getiscsisessionstats_1_svc(GenericRequest* request, struct svc_req*) {
  {
    CriticalSection section;
    GetIscsiSessionStatsResponse* response = NewResponse(g_PtrRpcGetIscsiSessionStatsResponse);
    response->status.iStatus =
        VTLX_RPC_GetISCSISessionStatistics(static_cast<VtDM_UINT32>(request->hash), &response->stats);
  }
  Log(VTLX_INFO, "GETISCSISESSIONSTATS_1_IMPL End");
  return g_PtrRpcGetIscsiSessionStatsResponse.address();
}
