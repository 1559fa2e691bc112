// Diagnostics of a host's PCI functions, NIC, iSCSI and FCoE devices from
// the library or the agent, and the agent's configuration password.
#include "HostApi.h"
#include "HostApiRoads.h"

#include "DiagTransforms.h"
#include "RemoteDispatch.h"

#include <cstring>

namespace {

void SetDiagVersions(GAM_DiagParams** params, uint64_t count) {
  for (uint64_t i = 0; i < count; ++i) SetVersion(params[i], 1);
}

// The library's run: its own failure line, and its own number as the
// member's status, untranslated.
GAM_STATUS LibraryRun(const char* name, const char* word, VtDM_Status rc) {
  if (rc != VtDM_eOk) {
    char text[VTDM_ERROR_STRING_SIZE];
    VtDM_GetErrorString(rc, text);
    OSSLogMessage(GAM_LOG_WARNING, "%s-Error retrieving %sInfo: %s ", name, word, text);
  }
  return static_cast<GAM_STATUS>(rc);
}

// The run through the agent: the first record travels, and takes the
// agent's status in DiagStatus and Status and the series' client id (the
// answer's one word) in the record's client-id word, which the next test of
// the series must send.
GAM_STATUS RemoteRun(const char* name, GAM_HOST_RECORD* host, uint32_t handle, uint64_t* count,
                     GAM_DiagParams** params) {
  DiagnosticsRequest request = GamCleared<DiagnosticsRequest>();
  request.iUniqueId = static_cast<int>(handle);
  request.iNumberOfIteratons = static_cast<int>(*count & 0xFFFFFFFFu);
  gu_xform_GamDiagParam_And_RpcDiagParam(params[0], &request.parameters, 0);
  Status response = GamCleared<Status>();
  const GAM_STATUS rc = gu_RpcRunDiagnostics(host->AgentSlot, &response, request);
  explicit_bzero(&request, sizeof request);
  const GAM_STATUS status = GAM_TranslateErrorCode_VtDM_TO_GAMAPI(rc);
  GAM_DiagParams& first = *params[0];
  const GAM_STATUS outcome = GAM_TranslateErrorCode_VtDM_TO_GAMAPI(response.iStatus);
  first.DiagStatus = outcome;
  first.Status = outcome;
  first.Reserved[VTDM_DIAG_CLIENT_ID] = static_cast<VtDM_UINT32>(response.iReserved);
  if (status != 0 || response.iStatus != 0)
    OSSLogMessage(GAM_LOG_WARNING, "%s-Error Setting Parameter Info: rc=0x%x; iStatus=0x%x (%s) ", name, status,
                  response.iStatus, response.acStatus);
  return status;
}

GAM_STATUS RemoteCustomData(const char* name, GAM_HOST_RECORD* host, uint32_t function, uint8_t* data) {
  Status response = GamCleared<Status>();
  const GAM_STATUS rc = gu_RpcGetCustomDiagnosticData(host->AgentSlot, &response, data, GamHashRequest(function, 1));
  return GamReply(name, "Error", rc, response.iStatus);
}

}  // namespace

// The Run members, one row each (GAM_ROAD, HostApiRoads.h): name, handle
// map, the word of the host-not-found line, library entry, the word of the
// library's failure line.
#define GAM_DIAG_RUN(api, map, idWord, library, failureWord)                                                 \
  GAM_ROAD(api, (uint32_t handle, uint64_t* count, GAM_DiagParams** params),                                \
           ("ECH", LostWord(idWord), failureWord, true),                                                    \
           ("%s - Entered (GAM_DiagParams=%d, VtDM_DiagParams=%d", sizeof(GAM_DiagParams),                  \
            sizeof(VtDM_DiagParams)),                                                                       \
           (handle, {&map}), GamMissing(count == nullptr || params == nullptr || params[0] == nullptr),     \
           (SetDiagVersions(params, *count), LibraryRun(gam.name, gam.word, library(handle, count, params))), \
           RemoteRun(gam.name, host, handle, count, params))
GAM_DIAG_RUN(GAM_RunFuncDiagnostic, g_FunctionHandleMapList, "Function_ID", VtDM_RunFuncDiagnostic, "")
GAM_DIAG_RUN(GAM_RuniSCSIDiagnostic, g_iSCSIHandleMapList, "iSCSI_ID", VtDM_RuniSCSIDiagnostic, "")
GAM_DIAG_RUN(GAM_RunNdisDiagnostic, g_NdisHandleMapList, "NDIS_ID", VtDM_RunNdisDiagnostic, "NDIS ")
// A team's virtual NIC (its host-not-found line names the ID as the others'
// iSCSI member does).
GAM_DIAG_RUN(GAM_RunVirNicDiagnostic, g_TeamVirNicHandleMapList, "iSCSI_ID", VtDM_RunVirNicDiagnostic, "")
GAM_DIAG_RUN(GAM_RunFCoEDiagnostic, g_FCoEHandleMapList, "FCoE_ID", VtDM_RunFCoEDiagnostic, "")
#undef GAM_DIAG_RUN

GAM_STATUS GAM_InitDiag(uint32_t handle) { return GamSwitchCall("GAM_InitDiag", &VtDM_InitDiag, handle); }

GAM_STATUS GAM_UnInitDiag(uint32_t handle) { return GamSwitchCall("GAM_UnInitDiag", &VtDM_UnInitDiag, handle); }

// The agent has no procedure for custom data: the client's own answer for a
// connected agent's host is 0 and the buffer stays as it was; a handle of no
// host answers 0 without an exit line.
GAM_ROAD(GAM_GetCustomDiagnosticData, (uint32_t functionHandle, uint8_t* data, uint32_t size),
         ("EH", kLostQuiet, "Function", true),
         ("%s - Entered (uFunctionHandle=%d, pCustomDiagnosticData=%d)", static_cast<int>(functionHandle),
          static_cast<int>(reinterpret_cast<uintptr_t>(data))),
         (functionHandle, {&g_FunctionHandleMapList}), nullptr,
         VtDM_GetCustomDiagnosticData(functionHandle, data, size),
         RemoteCustomData(gam.name, host, functionHandle, data))

GAM_STATUS GAM_SetRemoteAgentPassword(uint32_t hostId, const char* block) {
  static const char name[] = "GAM_SetRemoteAgentPassword";
  OSSLogMessage(GAM_LOG_TRACE, "%s - Entered", name);
  GAM_HOST_RECORD* host = nullptr;
  if (!GamFindHost(GamFrame{name, "", kLostShort, nullptr, false}, GamKey{hostId}, &host))
    return GAM_STATUS_HOST_NOT_FOUND;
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
  const GAM_STATUS status = GamReply(name, "Error retrieving Function Info", rc, response.iStatus);
  TraceExit(name, status);
  return status;
}
