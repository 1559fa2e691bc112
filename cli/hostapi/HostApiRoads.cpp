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

GAM_HOST_RECORD* FindHost(uint32_t hostId) {
  GAM_HOST_RECORD* record = nullptr;
  if (g_HostListIface == nullptr || g_HostListIface->FindHost(hostId, &record) != 0) return nullptr;
  return record;
}

GAM_HOST_RECORD* FindHostOf(const char* name, uint32_t handle, HandleMap* map) {
  uint32_t hostId = 0;
  GAM_HOST_RECORD* host = gu_HostOfHandle(handle, {map}, &hostId);
  if (host == nullptr)
    OSSLogMessage(GAM_LOG_TRACE, "%s - Exit, Host not found 0x%x(%s), hostID=0x%x InputID=0x%x", name,
                  GAM_STATUS_HOST_NOT_FOUND, gu_ErrorString(GAM_STATUS_HOST_NOT_FOUND), hostId, handle);
  return host;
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

void TraceExit(const char* name, GAM_STATUS status) {
  char text[GAM_ERROR_STRING_SIZE + 2] = {};
  GAM_GetErrorString(status, text);
  OSSLogMessage(GAM_LOG_TRACE, "%s - Exit rc=0x%x(%s)", name, status, text);
}

GAM_STATUS NullParameter(const char* name, const char* what) {
  const GAM_STATUS status = GAM_STATUS_INVALID_PARAMETER;
  OSSLogMessage(GAM_LOG_TRACE, "%s - Exit, Null %s 0x%x(%s)", name, what, status, gu_ErrorString(status));
  return status;
}
