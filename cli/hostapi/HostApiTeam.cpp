// The NIC team members of the host API, from the library on a local host or
// from the host's agent on a remote one. The members are rows of
// HostApiTeam.def; here are their agent steps.
#include "HostApi.h"
#include "HostApiRoads.h"

#include "RemoteDispatch.h"
#include "TeamTransforms.h"

#include <cstdio>
#include <cstring>

namespace {

// The library's record lists carry Version 1, whatever the caller left there.
template <class R>
void TeamVersions(R** records, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) records[i]->Version = 1;
}

// One record through a get-form procedure: the record cleared, the request
// for the handle, the reply's part converted.
template <class R, class Reply, class W>
auto AskOne(GAM_STATUS (*dispatch)(int32_t*, Reply*, GenericRequest), W Reply::*part, void (*convert)(R*, W*, int)) {
  return [dispatch, part, convert](const char* name, GAM_HOST_RECORD* host, uint32_t handle, R* record) {
    memset(record, 0, sizeof *record);
    return GamFetchReply(name, nullptr, dispatch, part, convert, host, GamHashRequest(handle), record);
  };
}

GAM_STATUS TeamInfoStep(const char* name, GAM_HOST_RECORD* host, uint32_t handle, GAM_TEAM_INFO* record) {
  memset(record, 0, sizeof *record);
  TeamInfo team = GamCleared<TeamInfo>();
  int32_t found = 0;
  const GAM_STATUS rc = gu_RpcGetTeamInfo(host->AgentSlot, &found, &team, GamHashRequest(handle));
  GamCallLine(name, "RPC Error Status", rc);
  if (found) gu_xform_GamTeamInfo_And_RpcTeamInfo(record, &team, 1);
  return rc < 0 ? rc : GAM_TranslateErrorCode_VtDM_TO_GAMAPI(rc);
}

// A virtual NIC of no known team has nobody to ask: its record stays as the
// caller gave it.
GAM_STATUS VirNicStep(const char* name, GAM_HOST_RECORD* host, uint32_t handle, GAM_VIR_NIC_INFO* record) {
  uint32_t team = 0;
  if (!g_TeamVirNicHandleMapList.Holds(handle) || g_TeamVirNicHandleMapList.gu_FindParentID(handle, &team) != 0)
    return 0;
  VirtualNIC nic = GamCleared<VirtualNIC>();
  int32_t found = 0;
  const GAM_STATUS rc = gu_RpcGetTeamVirtualNIC(host->AgentSlot, static_cast<int32_t>(handle), &found, &nic, GamHashRequest(team));
  GamCallLine(name, "RPC Error Status", rc);
  if (found) gu_xform_GamVirtNicInfo_And_RpcVirtNicInfo(record, &nic, 1);
  return rc < 0 ? rc : GAM_TranslateErrorCode_VtDM_TO_GAMAPI(rc);
}

GAM_STATUS RemoteDriverInfo(const char* name, GAM_HOST_RECORD* host, uint32_t hostId, GAM_TEAM_DRIVER_INFO* info) {
  return GamTakeReply(name, "Error", gu_RpcGetTeamDriverInfo, host, GamHashRequest(hostId, 1),
                      [&](GetTeamDriverInfoResponse& reply) {
                        const TeamDriverInfo& w = reply.info;
                        info->nVersionMajorH = static_cast<VtDM_UINT32>(w.iVersionMajorH);
                        info->nVersionMajorL = static_cast<VtDM_UINT32>(w.iVersionMajorL);
                        info->nVersionMinorH = static_cast<VtDM_UINT32>(w.iVersionMinorH);
                        info->nVersionMinorL = static_cast<VtDM_UINT32>(w.iVersionMinorL);
                        info->nDriverDateYear = static_cast<VtDM_UINT16>(w.iDriverDateYear);
                        info->nDriverDateMonth = static_cast<VtDM_UINT16>(w.iDriverDateMonth);
                        info->nDriverDateDay = static_cast<VtDM_UINT16>(w.iDriverDateDay);
                      });
}

GAM_STATUS RemoteTeamConfig(const char* name, const char* what, GAM_HOST_RECORD* host, uint32_t hostId,
                            char* buffer, uint32_t* length, uint8_t usePciInfo) {
  const uint32_t capacity = *length;
  TeamConfigRequest request = GamCleared<TeamConfigRequest>();
  request.iHostHash = static_cast<int>(hostId);
  request.bUsePciInfo = usePciInfo != 0;
  // The agent reads no text from this request: it carries none.
  Status response = GamCleared<Status>();
  RpcTeamConfigText answer = GamCleared<RpcTeamConfigText>();
  const GAM_STATUS rc = gu_RpcGetTeamConfig(host->AgentSlot, &response, &answer, request);
  const GAM_STATUS status = GamReply(name, what, rc, response.iStatus);
  if (rc >= 0) {
    // The length as the host reports it; never more bytes than the caller's
    // buffer or the text field hold, nor than arrived.
    const uint32_t reported = answer.iLength < 0 ? 0u : static_cast<uint32_t>(answer.iLength);
    uint32_t copy = reported < capacity ? reported : capacity;
    if (copy > answer.bytes) copy = answer.bytes;
    memcpy(buffer, answer.acConfig, copy);
    *length = reported;
  }
  return status;
}

// A configuration text into the request, as the wire carries it: its
// characters without the terminating NUL, the length counting the NUL.
void TeamPutText(TeamConfigRequest* request, char (&buf)[GAM_TEAM_CONFIG_TEXT_MAX], const char* text) {
  memset(buf, 0, sizeof buf);
  const size_t n = text == nullptr ? 0 : strnlen(text, sizeof buf - 1);
  if (n > 0) memcpy(buf, text, n);
  request->config.iLength = static_cast<int32_t>(n + 1);
  request->config.acConfig.acConfig_len = static_cast<u_int>(n);
  request->config.acConfig.acConfig_val = buf;
}

// A text that would be cut on its way to the agent is refused: a cut
// configuration would be applied as if whole.
bool TooLongForAgent(const char* name, const char* text, GAM_STATUS* status) {
  if (strnlen(text, GAM_TEAM_CONFIG_TEXT_MAX) < GAM_TEAM_CONFIG_TEXT_MAX) return false;
  *status = GAM_STATUS_INVALID_PARAMETER;
  OSSLogMessage(GAM_LOG_WARNING, "%s-Error configuration text longer than %d characters: 0x%x (%s) ", name,
                GAM_TEAM_CONFIG_TEXT_MAX - 1, *status, gu_ErrorString(*status));
  return true;
}

// A configuration text the agent checks (reboot null) or checks and applies.
GAM_STATUS RemoteTeamText(const char* name, const char* what, GAM_HOST_RECORD* host, uint32_t hostId,
                          const char* text, const uint32_t* reboot) {
  GAM_STATUS status = 0;
  if (TooLongForAgent(name, text, &status)) return status;
  TeamConfigRequest request = GamCleared<TeamConfigRequest>();
  request.iHostHash = static_cast<int>(hostId);
  if (reboot != nullptr) request.iReboot = static_cast<int>(*reboot);
  char buf[GAM_TEAM_CONFIG_TEXT_MAX];
  TeamPutText(&request, buf, text);
  Status response = GamCleared<Status>();
  GAM_STATUS rc = gu_RpcValidateConfigTeam(host->AgentSlot, &response, request);
  GamCallLine(name, "RPC Error Status", rc);
  if (reboot != nullptr && rc == 0) {
    rc = gu_RpcCommitTeamConfig(host->AgentSlot, &response, request);
    GamCallLine(name, "RPC CommitTeamConfig Error Status", rc);
  }
  status = rc < 0 ? rc : GAM_TranslateErrorCode_VtDM_TO_GAMAPI(response.iStatus);
  GamFailureLine(name, what, status);
  return status;
}

}  // namespace

#include "HostApiTeam.def"
