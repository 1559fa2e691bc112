#include "HostApiRoads.h"

#include "GamStatus.h"
#include "GamTrace.h"
#include "RemoteDispatch.h"

bool LocalRoad(const GAM_HOST_RECORD* record) {
  return g_VtDMAPI_ENABLE_API && record != nullptr && record->LocalActive;
}

bool RemoteRoad(const GAM_HOST_RECORD* record, bool live) {
  return g_VTLXREMOTE_ENABLE_API && record != nullptr && record->RPCActive && record->AgentSlot != nullptr &&
         (!live || gu_RpcIsHostConnected(record->AgentSlot));
}

GAM_STATUS LocalFailure(const char* name, const char* word, VtDM_Status status) {
  char text[VTDM_ERROR_STRING_SIZE];
  VtDM_GetErrorString(status, text);
  OSSLogMessage(GAM_LOG_WARNING, "%s-Error retrieving %s Info: %s ", name, word, text);
  return GAM_TranslateErrorCode_VtDM_TO_GAMAPI(status);
}

GAM_STATUS RemoteFailure(const char* name, const char* word, GAM_STATUS status) {
  if (status != 0)
    OSSLogMessage(GAM_LOG_WARNING, "%s-Error retrieving %s Info: 0x%x (%s) ", name, word, status,
                  gu_ErrorString(status));
  return status;
}

void TraceExit(const char* name, GAM_STATUS status, bool libraryText) {
  char text[GAM_ERROR_STRING_SIZE + 2] = {};
  if (libraryText)
    VtDM_GetErrorString(static_cast<VtDM_Status>(status), text);
  else
    GAM_GetErrorString(status, text);
  OSSLogMessage(GAM_LOG_TRACE, "%s - Exit rc=0x%x(%s)", name, status, text);
}

GAM_STATUS NullParameter(const char* name, const char* what) {
  const GAM_STATUS status = GAM_STATUS_INVALID_PARAMETER;
  OSSLogMessage(GAM_LOG_TRACE, "%s - Exit, Null %s 0x%x(%s)", name, what, status, gu_ErrorString(status));
  return status;
}

GAM_STATUS GamNoCount(const char* name) {
  TraceExit(name, GAM_STATUS_BAD_SECOND_PARAM, true);
  return GAM_STATUS_BAD_SECOND_PARAM;
}

GAM_STATUS HostNotFound(const char* name, uint32_t hostId, uint32_t input, const char* what) {
  const GAM_STATUS status = GAM_STATUS_HOST_NOT_FOUND;
  OSSLogMessage(GAM_LOG_TRACE, "%s - Exit, %s not found 0x%x(%s), hostID=0x%x InputID=0x%x", name, what, status,
                gu_ErrorString(status), hostId, input);
  return status;
}

bool GamFindHost(const GamFrame& frame, const GamKey& key, GAM_HOST_RECORD** host) {
  uint32_t hostId = 0;
  if (key.maps.size() == 0) {
    *host = FindHost(key.id);
    hostId = key.id;
  } else if (key.host != 0) {
    *host = gu_HostOfHandle(key.id, key.host, key.maps);
    hostId = key.host;
  } else if (key.eachMap) {
    for (HandleMap* map : key.maps)
      if ((*host = gu_HostOfHandle(key.id, {map}, &hostId)) != nullptr) break;
  } else {
    *host = gu_HostOfHandle(key.id, key.maps, &hostId);
  }
  if (*host != nullptr) return true;
  const GAM_STATUS status = GAM_STATUS_HOST_NOT_FOUND;
  const char* name = frame.name;
  switch (frame.lost.kind) {
    case GamLost::kFull:
    case GamLost::kNoId:
      HostNotFound(name, frame.lost.kind == GamLost::kFull ? hostId : 0, key.id,
                   frame.lost.word != nullptr ? frame.lost.word : "Host");
      return false;
    case GamLost::kShort:
      OSSLogMessage(GAM_LOG_TRACE, "%s - Exit, Host not found 0x%x(%s)", name, status, gu_ErrorString(status));
      return false;
    case GamLost::kParen:
      OSSLogMessage(GAM_LOG_TRACE, "%s - Exit (Host not found, HostID=0x%x; InputID=0x%x", name, hostId, key.id);
      return false;
    case GamLost::kWord:
      OSSLogMessage(GAM_LOG_TRACE, "%s - Exit (Host not found, %s=0x%x; HostID=0x%x", name, frame.lost.word, key.id,
                    hostId);
      return false;
    case GamLost::kSilent:
      return true;
    case GamLost::kQuiet:
      break;
  }
  return false;
}

GamOutcome GamLibraryOutcome(const GamFrame& frame, VtDM_Status rc) {
  if (rc == VtDM_eOk) return {0, true};
  const GAM_STATUS status = LocalFailure(frame.name, frame.word, rc);
  return {frame.libraryNumber ? static_cast<GAM_STATUS>(rc) : status, true};
}

void GamFailureLine(const char* name, const char* what, GAM_STATUS status) {
  if (status != 0) OSSLogMessage(GAM_LOG_WARNING, "%s-%s: 0x%x (%s) ", name, what, status, gu_ErrorString(status));
}

void GamCallLine(const char* name, const char* what, GAM_STATUS rc) {
  if (rc != 0) OSSLogMessage(GAM_LOG_WARNING, "%s-%s: 0x%x ", name, what, rc);
}

GAM_STATUS GamReply(const char* name, const char* what, GAM_STATUS rc, int replyStatus) {
  GamCallLine(name, "RPC Error Status", rc);
  const GAM_STATUS status = rc < 0 ? rc : GAM_TranslateErrorCode_VtDM_TO_GAMAPI(replyStatus);
  if (what != nullptr) GamFailureLine(name, what, status);
  return status;
}

GAM_STATUS GamAnswer(const char* name, GAM_STATUS rc) {
  if (rc < 0) {
    GamCallLine(name, "RPC Error Status", rc);
    return rc;
  }
  const GAM_STATUS status = rc == 0 ? 0 : GAM_TranslateErrorCode_VtDM_TO_GAMAPI(rc);
  GamFailureLine(name, "Error", status);
  return status;
}

GenericRequest GamHashRequest(uint32_t handle, int version) {
  GenericRequest request = GamCleared<GenericRequest>();
  request.hash = static_cast<int>(handle);
  request.iVersion = version;
  return request;
}

GAM_STATUS GamSwitchCall(const char* name, VtDM_Status (*call)(VtDM_UINT32), uint32_t handle) {
  OSSLogMessage(GAM_LOG_TRACE, "%s - Entered", name);
  GAM_STATUS status = g_VtDMAPI_ENABLE_API ? call(handle) : 0;
  if (g_VTLXREMOTE_ENABLE_API) status = GAM_STATUS_NOT_IMPLEMENTED;
  OSSLogMessage(GAM_LOG_TRACE, "%s - Exit rc=0x%x", name, status);
  return status;
}
