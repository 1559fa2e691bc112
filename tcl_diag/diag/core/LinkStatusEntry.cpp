// The link-status entry points of the statistics module.
#include "VtmapiStatistics.h"

#include "AdapterInfo.h"
#include "LinkStatus.h"
#include "Vtmapi.h"
#include "VtmapiLock.h"
#include "VtmapiLog.h"

VTMAPI_STATUS VtmapiRetrieveLinkStatusEx(uint32_t handle, Vt_LINK_STATUS_EX* status) {
  LogMsg(VTMAPI_LOG_INFO, "Enter VtmapiRetrieveLinkStatusEx()\r\n");
  if (status == nullptr) return VTMAPI_INVALID_PARAMETER;
  VTMAPI_STATUS st = RetrieveLinkStatusEx(handle, status, 1);
  if (st != VTMAPI_OK) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiRetrieveLinkStatusEx() VtmapiRetrieveLinkStatusEx() failed %lu\r\n",
           static_cast<unsigned long>(st));
    return st;
  }
  if (status->version != 0) status->return_code = 0;
  LogMsg(VTMAPI_LOG_INFO, "VtmapiRetrieveLinkStatusEx() return VTMAPI_OK\r\n");
  return VTMAPI_OK;
}

VTMAPI_STATUS VtmapiRetrieveMultiLinkStatus(Vt_LINK_STATUS_EX** status, uint32_t count) {
  LogMsg(VTMAPI_LOG_INFO, "Enter VtmapiRetrieveLinkStatusEx()\r\n");
  LibraryLock lock(tmapi.lock_id);
  if (VtmapiIsInitialized() != VTMAPI_OK) {
    lock.Leave();
    LogMsg(VTMAPI_LOG_INFO, "VtmapiRetrieveLinkStatusEx() return VTMAPI_VTMAPI_NOT_INITIALIZED\r\n");
    return VTMAPI_VTMAPI_NOT_INITIALIZED;
  }
  lock.Leave();
  if (status == nullptr && count != 0) return VTMAPI_INVALID_PARAMETER;
  for (uint32_t i = 0; i < count; ++i) {
    Vt_LINK_STATUS_EX* s = status[i];
    if (s == nullptr) continue;  // nothing to fill
    VTMAPI_STATUS st = RetrieveLinkStatusEx(s->handle, s, 0);
    if (st != VTMAPI_OK) {
      s->return_code = st;
      LogMsg(VTMAPI_LOG_DEBUG, "VtmapiRetrieveMultiLinkStatus() GetLinkStatusNoIP() failed %lu(%lu)\r\n",
             static_cast<unsigned long>(st), static_cast<unsigned long>(i));
    }
  }
  VTMAPI_STATUS st = GetAllIPInfo(status, count);
  if (st != VTMAPI_OK) {
    LogMsg(VTMAPI_LOG_INFO, "VtmapiRetrieveMultiLinkStatus() GetAllIPInfo() failed 0x%x\r\n", st);
    return st;
  }
  LogMsg(VTMAPI_LOG_INFO, "VtmapiRetrieveLinkStatusEx() return VTMAPI_OK\r\n");
  return VTMAPI_OK;
}
