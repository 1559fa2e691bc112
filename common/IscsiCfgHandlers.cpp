// The iSCSI configuration procedures (the host's initiator name, CHAP secret,
// iSNS servers and static targets; a device's discovery portals, logins,
// logouts and persistent logins) are rows of the procedure table
// (VtlxProcedures.def). Every request that changes something is checked
// against the configuration password before the library is called, and
// nothing of such a request is logged before its password matched; the
// request's texts are logged escaped (LogText) and no secret of a request
// reaches the log. Here: the hooks of the procedures whose work is more than
// one call.
#include "ProcedureFrame.h"  // the C API before the wire protocol

#include "RpcConverters.h"
#include "RpcIscsiCfg.h"
#include "IscsiWrappers.h"

#include <cstdlib>

int SetChapSecretOf(SetISCSICHAPSecretRequest& in, Status&) {
  // The secret is the text before the first NUL of the field.
  vtlx::RequestText<sizeof in.acCHAPSecret + 1> secret(in.acCHAPSecret);
  return VtDM_SetISCSICHAPSharedSecret(vtlx::WireHandle(in.hostHandle), static_cast<VtDM_UINT32>(secret.size()),
                                       secret.bytes());
}

int IsnsServersOf(GenericRequest& in, GetISNSServerResponse& out) {
  ISNSServer* servers = nullptr;
  int count = 0;
  const VtDM_Status status = VTLX_RPC_GetISNSServer(vtlx::WireHandle(in.hash), &servers, &count);
  Log(VTLX_INFO, "GETISNSSERVERS_IMPL status %d", static_cast<int>(status));
  if (status == VtDM_eOk) {
    out.server = servers;
    out.iCount = count;
  } else {
    while (servers != nullptr) {
      ISNSServer* next = servers->next;
      free(servers);
      servers = next;
    }
  }
  return status;
}

// The new portal's handle travels in the answer's iReserved.
int AddDiscoveryPortalOf(AddISCSIDiscoveryPortalRequest& in, Status& out) {
  VtDM_UINT32 made = 0;
  const int status = VTLX_RPC_ISCSIAddDiscoveryPortal(&in, &made);
  out.iReserved = static_cast<int>(made);
  return status;
}

int SetInitiatorNameOf(SetISCSIInitiatorNameRequest& in, Status&) {
  vtlx::RequestText<sizeof in.acInitiatorName + 1> name(in.acInitiatorName);
  Log(VTLX_INFO, "Initiator name %s for host hash %u", LogText(name.c_str(), name.size()).c_str(),
      vtlx::WireHandle(in.iHostHash));
  return VTLX_VtDM_SetISCSIInitiatorName(vtlx::WireHandle(in.iHostHash), name.bytes());
}

int AddStaticTargetOf(AddIscsiStaticTargetRequest& in, AddIscsiStaticTargetResponse& out) {
  VtDM_UINT32 made = 0;
  const int status = VTLX_RPC_AddISCSIStaticTarget(&in, &made);
  out.iNewTargetHandle = static_cast<int>(made);
  return status;
}
