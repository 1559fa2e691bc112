// The NIC team members of the host API, from the library on a local host or
// from the host's agent on a remote one.
#include "HostApi.h"
#include "HostApiRoads.h"

#include "RemoteDispatch.h"
#include "TeamTransforms.h"

#include <cstdio>
#include <cstring>
#include <type_traits>
#include <utility>

namespace {

template <class R>
void TeamEnteredWithSizes(const char* name) {
  OSSLogMessage(GAM_LOG_TRACE, "%s - Entered (GAM_PARAM_SIZE=%d, VtDM_PARAM_SIZE=%d", name,
                static_cast<int>(sizeof(R)), static_cast<int>(sizeof(R)));
}

void TeamEntered(const char* name) { OSSLogMessage(GAM_LOG_TRACE, "%s - Entered", name); }

GAM_STATUS TeamHostNotFound(const char* name) {
  const GAM_STATUS status = GAM_STATUS_HOST_NOT_FOUND;
  OSSLogMessage(GAM_LOG_TRACE, "%s - Exit, Host not found 0x%x(%s)", name, status, gu_ErrorString(status));
  return status;
}

// The status of a request to the agent: the client's own failure when it got
// no answer, else the answer's status translated.
GAM_STATUS TeamRequestRule(GAM_STATUS call, int32_t replyStatus) {
  return call < 0 ? call : GAM_TranslateErrorCode_VtDM_TO_GAMAPI(replyStatus);
}

void CallError(const char* name, const char* what, GAM_STATUS rc) {
  if (rc != 0) OSSLogMessage(GAM_LOG_WARNING, "%s-%s: 0x%x ", name, what, rc);
}

void ReplyError(const char* name, const char* what, GAM_STATUS status) {
  if (status != 0) OSSLogMessage(GAM_LOG_WARNING, "%s-%s: 0x%x (%s) ", name, what, status, gu_ErrorString(status));
}

GenericRequest TeamHashRequest(uint32_t handle, int version = 0) {
  GenericRequest request;
  memset(&request, 0, sizeof request);
  request.hash = static_cast<int>(handle);
  request.iVersion = version;
  return request;
}

// The record lists (count, handles, records): both arrays and every record
// present, the host known; the library with Version 1 set, the agent one
// element at a time (the last element's status is the member's).
template <class R, class Local, class RemoteStep>
GAM_STATUS RecordList(const char* name, uint32_t hostId, uint32_t count, uint32_t* handles, R** records, Local local,
                      RemoteStep remote) {
  TeamEnteredWithSizes<R>(name);
  if (handles == nullptr || records == nullptr) return NullParameter(name);
  for (uint32_t i = 0; i < count; ++i)
    if (records[i] == nullptr) return NullParameter(name, "parameter pVNPortInfos elements");
  GAM_HOST_RECORD* host = FindHost(hostId);
  if (host == nullptr) return TeamHostNotFound(name);
  GAM_STATUS status = 0;
  if (LocalRoad(host)) {
    for (uint32_t i = 0; i < count; ++i) records[i]->Version = 1;
    const VtDM_Status rc = local(count, handles, records);
    if (rc != VtDM_eOk) status = LocalFailure(name, "Function", rc);
  }
  if (RemoteRoad(host, false))
    for (uint32_t i = 0; i < count; ++i) {
      status = remote(name, host->AgentSlot, handles[i], records[i]);
      ReplyError(name, "Error", status);
    }
  TraceExit(name, status);
  return status;
}

// One record through a get-form procedure: the record cleared, the request
// for the handle, the reply's part converted.
template <class R, class Reply, class Part>
auto AskOne(GAM_STATUS (*dispatch)(int32_t*, Reply*, GenericRequest), Part Reply::*part,
            void (*convert)(R*, std::remove_reference_t<decltype(std::declval<Reply>().*part)>*, int)) {
  return [dispatch, part, convert](const char* name, int32_t* slot, uint32_t handle, R* record) {
    memset(record, 0, sizeof *record);
    Reply reply;
    memset(&reply, 0, sizeof reply);
    const GAM_STATUS rc = dispatch(slot, &reply, TeamHashRequest(handle));
    CallError(name, "RPC Error Status", rc);
    convert(record, &(reply.*part), 1);
    return TeamRequestRule(rc, reply.status.iStatus);
  };
}

// The team a virtual NIC belongs to, from the handle map; false when the
// map does not list it.
bool TeamOfVirNic(uint32_t virNic, uint32_t* team) {
  return g_TeamVirNicHandleMapList.Holds(virNic) && g_TeamVirNicHandleMapList.gu_FindParentID(virNic, team) == 0;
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

// A text the agent is to check or apply: the host known, the text present
// and short enough to travel whole.
GAM_HOST_RECORD* ConfigHost(const char* name, uint32_t hostId, const char* text, GAM_STATUS* status) {
  TeamEntered(name);
  GAM_HOST_RECORD* host = FindHost(hostId);
  if (host == nullptr) {
    *status = TeamHostNotFound(name);
    return nullptr;
  }
  if (text == nullptr) {
    *status = NullParameter(name);
    return nullptr;
  }
  return host;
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

}  // namespace

GAM_STATUS GAM_GetTeamInfo(uint32_t hostId, uint32_t count, uint32_t* handles, GAM_TEAM_INFO** infos) {
  return RecordList("GAM_GetTeamInfo", hostId, count, handles, infos, VtDM_GetTeamInfo,
                    [](const char* name, int32_t* slot, uint32_t handle, GAM_TEAM_INFO* record) {
                      memset(record, 0, sizeof *record);
                      TeamInfo team;
                      memset(&team, 0, sizeof team);
                      int32_t found = 0;
                      const GAM_STATUS rc = gu_RpcGetTeamInfo(slot, &found, &team, TeamHashRequest(handle));
                      CallError(name, "RPC Error Status", rc);
                      if (found) gu_xform_GamTeamInfo_And_RpcTeamInfo(record, &team, 1);
                      return rc < 0 ? rc : GAM_TranslateErrorCode_VtDM_TO_GAMAPI(rc);
                    });
}

GAM_STATUS GAM_GetTeamStats(uint32_t hostId, uint32_t count, uint32_t* handles, GAM_TEAM_STATS** stats) {
  return RecordList("GAM_GetTeamStats", hostId, count, handles, stats, VtDM_GetTeamStats,
                    AskOne<GAM_TEAM_STATS>(gu_RpcGetTeamStats, &GetTeamStatsResponse::stats,
                                           gu_xform_GamTeamStats_And_RpcTeamStats));
}

GAM_STATUS GAM_GetTeamVirNicStats(uint32_t hostId, uint32_t count, uint32_t* handles, GAM_VIR_NIC_STATS** stats) {
  return RecordList("GAM_GetTeamVirNicStats", hostId, count, handles, stats, VtDM_GetTeamVirNicStats,
                    AskOne<GAM_VIR_NIC_STATS>(gu_RpcGetVirtualNICStats, &GetVirtualNICStatsResponse::stats,
                                              gu_xform_GamVirtNicStats_And_RpcVirtNicStats));
}

GAM_STATUS GAM_GetVirNicInfo(uint32_t hostId, uint32_t count, uint32_t* handles, GAM_VIR_NIC_INFO** infos) {
  return RecordList("GAM_GetVirNicInfo", hostId, count, handles, infos, VtDM_GetVirNicInfo,
                    [](const char* name, int32_t* slot, uint32_t handle, GAM_VIR_NIC_INFO* record) -> GAM_STATUS {
                      // A virtual NIC of no known team has nobody to ask: its
                      // record stays as the caller gave it.
                      uint32_t team = 0;
                      if (!TeamOfVirNic(handle, &team)) return 0;
                      VirtualNIC nic;
                      memset(&nic, 0, sizeof nic);
                      int32_t found = 0;
                      const GAM_STATUS rc = gu_RpcGetTeamVirtualNIC(slot, static_cast<int32_t>(handle), &found, &nic,
                                                                    TeamHashRequest(team));
                      CallError(name, "RPC Error Status", rc);
                      if (found) gu_xform_GamVirtNicInfo_And_RpcVirtNicInfo(record, &nic, 1);
                      return rc < 0 ? rc : GAM_TranslateErrorCode_VtDM_TO_GAMAPI(rc);
                    });
}

GAM_STATUS GAM_FallbackToPrimary(uint32_t teamHandle) {
  static const char me[] = "GAM_FallbackToPrimary";
  TeamEntered(me);
  uint32_t hostId = 0;
  GAM_HOST_RECORD* host = gu_HostOfHandle(teamHandle, {&g_TeamHandleMapList}, &hostId);
  if (host == nullptr) {
    OSSLogMessage(GAM_LOG_TRACE, "%s - Exit (Host not found, HostID=0x%x; InputID=0x%x", me, hostId, teamHandle);
    return GAM_STATUS_HOST_NOT_FOUND;
  }
  GAM_STATUS status = 0;
  if (LocalRoad(host)) {
    const VtDM_Status rc = VtDM_FallbackToPrimary(teamHandle);
    if (rc != VtDM_eOk) status = LocalFailure(me, "Function", rc);
  }
  if (RemoteRoad(host, false)) {
    Status response;
    memset(&response, 0, sizeof response);
    const GAM_STATUS rc = gu_RpcFallbackToPrimary(host->AgentSlot, &response, TeamHashRequest(teamHandle, 1));
    CallError(me, "RPC Error Status", rc);
    status = TeamRequestRule(rc, response.iStatus);
    ReplyError(me, "Error", status);
  }
  TraceExit(me, status);
  return status;
}

GAM_STATUS GAM_GetTeamDriverInfo(uint32_t hostId, GAM_TEAM_DRIVER_INFO* info) {
  static const char me[] = "GAM_GetTeamDriverInfo";
  OSSLogMessage(GAM_LOG_TRACE, "%s - Entered (GAM_TEAM_DRIVER_INFO=%d, GAM_TEAM_DRIVER_INFO=%d", me,
                static_cast<int>(sizeof *info), static_cast<int>(sizeof *info));
  GAM_HOST_RECORD* host = FindHost(hostId);
  if (host == nullptr) return TeamHostNotFound(me);
  if (info == nullptr) return NullParameter(me);
  GAM_STATUS status = 0;
  if (LocalRoad(host)) {
    const VtDM_Status rc = VtDM_GetTeamDriverInfo(hostId, info);
    if (rc != VtDM_eOk) status = LocalFailure(me, "Function", rc);
  }
  if (RemoteRoad(host, false)) {
    GetTeamDriverInfoResponse reply;
    memset(&reply, 0, sizeof reply);
    const GAM_STATUS rc = gu_RpcGetTeamDriverInfo(host->AgentSlot, &reply, TeamHashRequest(hostId, 1));
    CallError(me, "RPC Error Status", rc);
    status = TeamRequestRule(rc, reply.status.iStatus);
    ReplyError(me, "Error", status);
    const TeamDriverInfo& w = reply.info;
    info->nVersionMajorH = static_cast<VtDM_UINT32>(w.iVersionMajorH);
    info->nVersionMajorL = static_cast<VtDM_UINT32>(w.iVersionMajorL);
    info->nVersionMinorH = static_cast<VtDM_UINT32>(w.iVersionMinorH);
    info->nVersionMinorL = static_cast<VtDM_UINT32>(w.iVersionMinorL);
    info->nDriverDateYear = static_cast<VtDM_UINT16>(w.iDriverDateYear);
    info->nDriverDateMonth = static_cast<VtDM_UINT16>(w.iDriverDateMonth);
    info->nDriverDateDay = static_cast<VtDM_UINT16>(w.iDriverDateDay);
  }
  TraceExit(me, status);
  return status;
}

GAM_STATUS GAM_GetTeamConfig(uint32_t hostId, char* buffer, uint32_t* length, uint8_t usePciInfo) {
  static const char me[] = "GAM_GetTeamConfig";
  TeamEntered(me);
  GAM_HOST_RECORD* host = FindHost(hostId);
  if (host == nullptr) return TeamHostNotFound(me);
  if (buffer == nullptr || length == nullptr) return NullParameter(me);
  GAM_STATUS status = 0;
  if (LocalRoad(host)) {
    const VtDM_Status rc = VtDM_GetTeamConfig(hostId, buffer, length, usePciInfo);
    if (rc != VtDM_eOk) status = LocalFailure(me, "Function", rc);
  }
  if (RemoteRoad(host, false)) {
    const uint32_t capacity = *length;
    TeamConfigRequest request;
    memset(&request, 0, sizeof request);
    request.iHostHash = static_cast<int>(hostId);
    request.bUsePciInfo = usePciInfo != 0;
    // The agent reads no text from this request: it carries none.
    Status response;
    memset(&response, 0, sizeof response);
    RpcTeamConfigText answer;
    memset(&answer, 0, sizeof answer);
    const GAM_STATUS rc = gu_RpcGetTeamConfig(host->AgentSlot, &response, &answer, request);
    CallError(me, "RPC Error Status", rc);
    status = TeamRequestRule(rc, response.iStatus);
    ReplyError(me, "Error retrieving Boot Cfg Info", status);
    if (rc >= 0) {
      // The length as the host reports it; never more bytes than the
      // caller's buffer or the text field hold, nor than arrived.
      const uint32_t reported = answer.iLength < 0 ? 0u : static_cast<uint32_t>(answer.iLength);
      uint32_t copy = reported < capacity ? reported : capacity;
      if (copy > answer.bytes) copy = answer.bytes;
      memcpy(buffer, answer.acConfig, copy);
      *length = reported;
    }
  }
  TraceExit(me, status);
  return status;
}

GAM_STATUS GAM_ValidateConfigTeam(uint32_t hostId, const char* text) {
  static const char me[] = "GAM_ValidateConfigTeam";
  GAM_STATUS status = 0;
  GAM_HOST_RECORD* host = ConfigHost(me, hostId, text, &status);
  if (host == nullptr) return status;
  if (LocalRoad(host)) {
    const VtDM_Status rc = VtDM_ValidateConfigTeam(hostId, text);
    if (rc != VtDM_eOk) status = LocalFailure(me, "Function", rc);
  }
  if (RemoteRoad(host, false) && !TooLongForAgent(me, text, &status)) {
    TeamConfigRequest request;
    memset(&request, 0, sizeof request);
    request.iHostHash = static_cast<int>(hostId);
    char buf[GAM_TEAM_CONFIG_TEXT_MAX];
    TeamPutText(&request, buf, text);
    Status response;
    memset(&response, 0, sizeof response);
    const GAM_STATUS rc = gu_RpcValidateConfigTeam(host->AgentSlot, &response, request);
    CallError(me, "RPC Error Status", rc);
    status = TeamRequestRule(rc, response.iStatus);
    ReplyError(me, "Error retrieving Boot Cfg Info", status);
  }
  TraceExit(me, status);
  return status;
}

GAM_STATUS GAM_CommitTeamConfig(uint32_t hostId, const char* text, uint32_t* reboot) {
  static const char me[] = "GAM_CommitTeamConfig";
  GAM_STATUS status = 0;
  GAM_HOST_RECORD* host = ConfigHost(me, hostId, text, &status);
  if (host == nullptr) return status;
  if (reboot == nullptr) return NullParameter(me);
  if (LocalRoad(host)) {
    const VtDM_Status rc = VtDM_CommitTeamConfig(hostId, text, reboot);
    if (rc != VtDM_eOk) status = LocalFailure(me, "Function", rc);
  }
  if (RemoteRoad(host, false) && !TooLongForAgent(me, text, &status)) {
    TeamConfigRequest request;
    memset(&request, 0, sizeof request);
    request.iHostHash = static_cast<int>(hostId);
    request.iReboot = static_cast<int>(*reboot);
    char buf[GAM_TEAM_CONFIG_TEXT_MAX];
    TeamPutText(&request, buf, text);
    Status response;
    memset(&response, 0, sizeof response);
    GAM_STATUS rc = gu_RpcValidateConfigTeam(host->AgentSlot, &response, request);
    CallError(me, "RPC Error Status", rc);
    if (rc == 0) {
      rc = gu_RpcCommitTeamConfig(host->AgentSlot, &response, request);
      CallError(me, "RPC CommitTeamConfig Error Status", rc);
    }
    status = TeamRequestRule(rc, response.iStatus);
    ReplyError(me, "Error retrieving Boot Cfg Info", status);
  }
  TraceExit(me, status);
  return status;
}
