// The procedures that read the iSCSI objects of the host (the host's target
// portals and initiator name, an iSCSI device's negotiation defaults, portals
// and sessions, a portal's targets with their LUNs, the host's own targets
// and a session's counters) are rows of the procedure table
// (VtlxProcedures.def). None changes anything, so none asks for the
// configuration password; each answers the library's status. Here: the hooks
// of those that walk the library's lists, and the walks.
#include <cstdlib>
#include <cstring>

#include "ProcedureFrame.h"  // the C API before the wire protocol

#include "AgentWrappers.h"
#include "IscsiWalks.h"
#include "RpcConverters.h"

void VTLX_AddISCSITargetLuns(VtTarget* targets, const VtDM_UINT32* handles, VtDM_UINT32 count) {
  VtDM_UINT32 i = 0;
  for (VtTarget* t = targets; t != nullptr && i < count; t = t->next, ++i) {
    WrapperHandles luns(VTLX_VtDM_GetiSCSILunHandles, handles[i]);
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
    WrapperHandles connections(VTLX_VtDM_GetISCSIConnectionHandles, handles[i]);
    if (connections.status == VtDM_eOk)
      VTLX_RPC_GetISCSIConnectionInfos(connections.list, connections.count, s);
  }
}

// The converter refuses an empty head: it replaces this placeholder.
int TargetPortalsOf(vtlx::NoRequest&, GetISCSIPortalsResponse& out) {
  out.portals = static_cast<IscsiPortalInfo*>(calloc(1, sizeof(IscsiPortalInfo)));
  if (out.portals == nullptr) return vtlx::kNoReply;
  return VTLX_RPC_GetiSCSITargetPortals(&out.portals);
}

int InitiatorNameOf(vtlx::NoRequest&, GetISCSIInitiatorNameResponse& out) {
  VtDM_UINT32 size = 256;
  auto* name = static_cast<VtDM_UINT8*>(calloc(size, 1));
  if (name == nullptr) return vtlx::kNoReply;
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
      if (name == nullptr) return vtlx::kNoReply;
      status = VtDM_GetISCSIInitiatorName(host.Handle, &size, name);
    }
    if (status != VtDM_eOk) {
      Log(VTLX_INFO, "VtDM_GetISCSIInitiatorName failed with status %d", static_cast<int>(status));
    } else {
      const size_t length = strnlen(reinterpret_cast<const char*>(name), size);
      Log(VTLX_INFO, "VtDM_GetISCSIInitiatorName %.*s", static_cast<int>(length), name);
      memcpy(out.acInitiatorName, name,
             length < sizeof out.acInitiatorName ? length : sizeof out.acInitiatorName);
    }
  }
  free(name);
  return status;
}

int NegotiationInfoOf(GenericRequest& in, GetISCSINegotiationInfoResponse& out) {
  VtDM_UINT32 handle = vtlx::WireHandle(in.hash);
  IscsiNegotiationInfo* info = nullptr;
  const VtDM_Status status = VTLX_RPC_GetISCSINegotiationInfo(&handle, 1, &info);
  if (status == VtDM_eOk && info != nullptr) out.info = *info;
  free(info);
  return status;
}

int IscsiTargetsOf(GenericRequest& in, GetTargetsResponse& out) {
  WrapperHandles targets(VTLX_VtDM_GetiSCSITargetHandles, vtlx::WireHandle(in.hash));
  if (targets.status != VtDM_eOk) return targets.status;
  if (!targets.fetched()) return 0;
  const int status = VTLX_RPC_GetiSCSITargetInfo(targets.list, targets.count, &out.targets);
  if (status == VtDM_eOk) VTLX_AddISCSITargetLuns(out.targets, targets.list, targets.count);
  return status;
}

int IscsiPortalsOf(GenericRequest& in, GetISCSIPortalsResponse& out) {
  WrapperHandles portals(VTLX_VtDM_GetISCSIPortalHandles, vtlx::WireHandle(in.hash));
  if (portals.status != VtDM_eOk) return portals.status;
  return VTLX_RPC_GetISCSIPortalInfos(portals.list, portals.count, &out.portals, 0);
}

int IscsiSessionsOf(GenericRequest& in, GetISCSISessionsResponse& out) {
  WrapperHandles sessions(VTLX_VtDM_GetISCSISessionHandles, vtlx::WireHandle(in.hash));
  if (!sessions.fetched()) return sessions.status;
  const int status = VTLX_RPC_GetISCSISessionInfo(sessions.list, sessions.count, &out.sessions);
  if (status == VtDM_eOk) VTLX_AddISCSIConnections(out.sessions, sessions.list, sessions.count);
  return status;
}
