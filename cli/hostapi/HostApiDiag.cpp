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

// The five texts of the caller's block into the request, each at most its
// slot less one; the request is wiped once the call is over.
GAM_STATUS RemoteAgentPassword(const char* name, GAM_HOST_RECORD* host, const char* block) {
  SecurityUpdate request = GamCleared<SecurityUpdate>();
  char* fields[] = {request.acSysLogin, request.acSysPassword, request.acOldPassword, request.acNewPassword,
                    request.acVerifyPassword};
  static_assert(sizeof request.acSysLogin == GAM_AGENT_PASSWORD_SLOT, "one slot per text");
  for (size_t i = 0; i < sizeof fields / sizeof fields[0]; ++i) {
    const char* slot = block + i * GAM_AGENT_PASSWORD_SLOT;
    memcpy(fields[i], slot, strnlen(slot, GAM_AGENT_PASSWORD_SLOT - 1));
  }
  Status response = GamCleared<Status>();
  const GAM_STATUS rc = gu_RpcSecurityUpdate(host->AgentSlot, &response, request);
  explicit_bzero(&request, sizeof request);
  return GamReply(name, "Error retrieving Function Info", rc, response.iStatus);
}

}  // namespace

#include "HostApiDiag.def"

GAM_STATUS GAM_InitDiag(uint32_t handle) { return GamSwitchCall("GAM_InitDiag", &VtDM_InitDiag, handle); }

GAM_STATUS GAM_UnInitDiag(uint32_t handle) { return GamSwitchCall("GAM_UnInitDiag", &VtDM_UnInitDiag, handle); }

