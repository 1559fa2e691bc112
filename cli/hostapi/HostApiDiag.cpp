// Diagnostics of a host's PCI functions, NIC, iSCSI and FCoE devices from
// the library or the agent, and the agent's configuration password.
#include "HostApi.h"
#include "HostApiRoads.h"

#include "DiagTransforms.h"
#include "RemoteDispatch.h"

#include <cstring>

namespace {

using LibraryRun = VtDM_Status (*)(VtDM_UINT32, VtDM_UINT64*, VtDM_DiagParams**);

// One Run member: its name, its handle map, the word of its host-not-found
// line, its library entry and the word of its local failure line.
struct RunMember {
  const char* name;
  HandleMap* map;
  const char* idWord;
  LibraryRun library;
  const char* failureWord;
};

// The wire's answer into the first record: the agent's status in DiagStatus
// and Status, and the series' client id (the answer's one word) in the
// record's client-id word, which the next test of the series must send.
void TakeAnswer(GAM_DiagParams& first, const Status& response) {
  const GAM_STATUS outcome = GAM_TranslateErrorCode_VtDM_TO_GAMAPI(response.iStatus);
  first.DiagStatus = outcome;
  first.Status = outcome;
  first.Reserved[VTDM_DIAG_CLIENT_ID] = static_cast<VtDM_UINT32>(response.iReserved);
}

GAM_STATUS Run(const RunMember& m, uint32_t handle, uint64_t* count, GAM_DiagParams** params) {
  OSSLogMessage(GAM_LOG_TRACE, "%s - Entered (GAM_DiagParams=%d, VtDM_DiagParams=%d", m.name,
                static_cast<int>(sizeof(GAM_DiagParams)), static_cast<int>(sizeof(VtDM_DiagParams)));
  if (count == nullptr || params == nullptr || params[0] == nullptr) return NullParameter(m.name);
  uint32_t hostId = 0;
  GAM_HOST_RECORD* host = gu_HostOfHandle(handle, {m.map}, &hostId);
  if (host == nullptr) {
    OSSLogMessage(GAM_LOG_TRACE, "%s - Exit (Host not found, %s=0x%x; HostID=0x%x", m.name, m.idWord, handle, hostId);
    return GAM_STATUS_HOST_NOT_FOUND;
  }
  GAM_STATUS status = 0;
  if (LocalRoad(host)) {
    for (uint64_t i = 0; i < *count; ++i) SetVersion(params[i], 1);
    const VtDM_Status rc = m.library(handle, count, params);
    if (rc != VtDM_eOk) {
      char text[VTDM_ERROR_STRING_SIZE];
      VtDM_GetErrorString(rc, text);
      OSSLogMessage(GAM_LOG_WARNING, "%s-Error retrieving %sInfo: %s ", m.name, m.failureWord, text);
    }
    status = static_cast<GAM_STATUS>(rc);  // the library's own number, untranslated
  }
  if (RemoteRoad(host, true)) {
    DiagnosticsRequest request;
    memset(&request, 0, sizeof request);
    request.iUniqueId = static_cast<int>(handle);
    request.iNumberOfIteratons = static_cast<int>(*count & 0xFFFFFFFFu);
    gu_xform_GamDiagParam_And_RpcDiagParam(params[0], &request.parameters, 0);
    Status response;
    memset(&response, 0, sizeof response);
    const GAM_STATUS rc = gu_RpcRunDiagnostics(host->AgentSlot, &response, request);
    explicit_bzero(&request, sizeof request);
    status = GAM_TranslateErrorCode_VtDM_TO_GAMAPI(rc);
    TakeAnswer(*params[0], response);
    if (status != 0 || response.iStatus != 0)
      OSSLogMessage(GAM_LOG_WARNING, "%s-Error Setting Parameter Info: rc=0x%x; iStatus=0x%x (%s) ", m.name, status,
                    response.iStatus, response.acStatus);
  }
  TraceExit(m.name, status);
  return status;
}

// The library's switch alone decides the local call; the agent's switch
// answers "not implemented" whatever host the handle belongs to.
GAM_STATUS DiagMode(const char* name, VtDM_Status (*library)(VtDM_UINT32), uint32_t handle) {
  OSSLogMessage(GAM_LOG_TRACE, "%s - Entered", name);
  GAM_STATUS status = 0;
  if (g_VtDMAPI_ENABLE_API) status = static_cast<GAM_STATUS>(library(handle));
  if (g_VTLXREMOTE_ENABLE_API) status = GAM_STATUS_NOT_IMPLEMENTED;
  OSSLogMessage(GAM_LOG_TRACE, "%s - Exit rc=0x%x", name, status);
  return status;
}

}  // namespace

GAM_STATUS GAM_RunFuncDiagnostic(uint32_t handle, uint64_t* count, GAM_DiagParams** params) {
  static const RunMember m = {"GAM_RunFuncDiagnostic", &g_FunctionHandleMapList, "Function_ID",
                              &VtDM_RunFuncDiagnostic, ""};
  return Run(m, handle, count, params);
}

GAM_STATUS GAM_RuniSCSIDiagnostic(uint32_t handle, uint64_t* count, GAM_DiagParams** params) {
  static const RunMember m = {"GAM_RuniSCSIDiagnostic", &g_iSCSIHandleMapList, "iSCSI_ID",
                              &VtDM_RuniSCSIDiagnostic, ""};
  return Run(m, handle, count, params);
}

GAM_STATUS GAM_RunNdisDiagnostic(uint32_t handle, uint64_t* count, GAM_DiagParams** params) {
  static const RunMember m = {"GAM_RunNdisDiagnostic", &g_NdisHandleMapList, "NDIS_ID", &VtDM_RunNdisDiagnostic,
                              "NDIS "};
  return Run(m, handle, count, params);
}

// A team's virtual NIC (its host-not-found line names the ID as the others'
// iSCSI member does).
GAM_STATUS GAM_RunVirNicDiagnostic(uint32_t handle, uint64_t* count, GAM_DiagParams** params) {
  static const RunMember m = {"GAM_RunVirNicDiagnostic", &g_TeamVirNicHandleMapList, "iSCSI_ID",
                              &VtDM_RunVirNicDiagnostic, ""};
  return Run(m, handle, count, params);
}

GAM_STATUS GAM_RunFCoEDiagnostic(uint32_t handle, uint64_t* count, GAM_DiagParams** params) {
  static const RunMember m = {"GAM_RunFCoEDiagnostic", &g_FCoEHandleMapList, "FCoE_ID", &VtDM_RunFCoEDiagnostic,
                              ""};
  return Run(m, handle, count, params);
}

GAM_STATUS GAM_InitDiag(uint32_t handle) { return DiagMode("GAM_InitDiag", &VtDM_InitDiag, handle); }

GAM_STATUS GAM_UnInitDiag(uint32_t handle) { return DiagMode("GAM_UnInitDiag", &VtDM_UnInitDiag, handle); }

GAM_STATUS GAM_GetCustomDiagnosticData(uint32_t functionHandle, uint8_t* data, uint32_t size) {
  static const char name[] = "GAM_GetCustomDiagnosticData";
  OSSLogMessage(GAM_LOG_TRACE, "%s - Entered (uFunctionHandle=%d, pCustomDiagnosticData=%d)", name,
                static_cast<int>(functionHandle), static_cast<int>(reinterpret_cast<uintptr_t>(data)));
  GAM_HOST_RECORD* host = gu_HostOfHandle(functionHandle, {&g_FunctionHandleMapList});
  if (host == nullptr) return 0;
  GAM_STATUS status = 0;
  if (LocalRoad(host)) {
    const VtDM_Status rc = VtDM_GetCustomDiagnosticData(functionHandle, data, size);
    if (rc != VtDM_eOk) status = LocalFailure(name, "Function", rc);
  }
  // The agent has no procedure for custom data: a connected agent's host
  // answers 0 and the buffer stays as it was.
  if (RemoteRoad(host, true)) status = 0;
  TraceExit(name, status);
  return status;
}

GAM_STATUS GAM_SetRemoteAgentPassword(uint32_t hostId, const char* block) {
  static const char name[] = "GAM_SetRemoteAgentPassword";
  OSSLogMessage(GAM_LOG_TRACE, "%s - Entered", name);
  GAM_HOST_RECORD* host = FindHost(hostId);
  if (host == nullptr) {
    OSSLogMessage(GAM_LOG_TRACE, "%s - Exit, Host not found 0x%x(%s)", name, GAM_STATUS_HOST_NOT_FOUND,
                  gu_ErrorString(GAM_STATUS_HOST_NOT_FOUND));
    return GAM_STATUS_HOST_NOT_FOUND;
  }
  if (block == nullptr) return NullParameter(name);
  if (!RemoteRoad(host, false)) {
    TraceExit(name, GAM_STATUS_BASE + 0x18);
    return GAM_STATUS_BASE + 0x18;
  }
  SecurityUpdate request;
  memset(&request, 0, sizeof request);
  char* fields[] = {request.acSysLogin, request.acSysPassword, request.acOldPassword, request.acNewPassword,
                    request.acVerifyPassword};
  static_assert(sizeof request.acSysLogin == GAM_AGENT_PASSWORD_SLOT, "one slot per text");
  for (size_t i = 0; i < sizeof fields / sizeof fields[0]; ++i) {
    const char* slot = block + i * GAM_AGENT_PASSWORD_SLOT;
    memcpy(fields[i], slot, strnlen(slot, GAM_AGENT_PASSWORD_SLOT - 1));
  }
  Status response;
  memset(&response, 0, sizeof response);
  const GAM_STATUS rc = gu_RpcSecurityUpdate(host->AgentSlot, &response, request);
  explicit_bzero(&request, sizeof request);
  if (rc != 0) OSSLogMessage(GAM_LOG_WARNING, "%s-RPC Error Status: 0x%x ", name, rc);
  const GAM_STATUS status = rc < 0 ? rc : GAM_TranslateErrorCode_VtDM_TO_GAMAPI(response.iStatus);
  if (status != 0)
    OSSLogMessage(GAM_LOG_WARNING, "%s-Error retrieving Function Info: 0x%x (%s) ", name, status,
                  gu_ErrorString(status));
  TraceExit(name, status);
  return status;
}
