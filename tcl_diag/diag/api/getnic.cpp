// NIC enumeration and handle look-up by service name.
#include "VtmapiApi.h"

#include "AdapterInfo.h"
#include "Vtmapi.h"
#include "VtmapiLock.h"
#include "VtmapiLog.h"

#include <cstring>
#include <strings.h>

namespace {

bool HasDriver(const ADAPTER_INFO* a) { return (a->flags & VTMAPI_NO_MINIPORT) == 0; }

// Checks the library under the held lock; false (lock left, line logged) when
// it is not started.
bool Started(LibraryLock& lock, const char* name) {
  if (VtmapiIsInitialized() == VTMAPI_OK) return true;
  lock.Leave();
  LogMsg(VTMAPI_LOG_INFO, "%s() return VTMAPI_VTMAPI_NOT_INITIALIZED\r\n", name);
  return false;
}

VTMAPI_STATUS CountPhyNics(const char* name, bool withDriverOnly, uint32_t* count) {
  LogMsg(VTMAPI_LOG_INFO, "Enter %s()\r\n", name);
  LibraryLock lock(tmapi.lock_id);
  if (!Started(lock, name)) return VTMAPI_VTMAPI_NOT_INITIALIZED;
  uint32_t n = 0;
  for (const ADAPTER_INFO* a = tmapi.phy_list; a != nullptr; a = a->next)
    if (!withDriverOnly || HasDriver(a)) ++n;
  lock.Leave();
  *count = n;
  LogMsg(VTMAPI_LOG_INFO, "%s() return VTMAPI_OK\r\n", name);
  return VTMAPI_OK;
}

}  // namespace

VTMAPI_STATUS VtmapiGetNumPhyNic(uint32_t* count) {
  return CountPhyNics("VtmapiGetNumPhyNic", true, count);
}

VTMAPI_STATUS VtmapiGetNumPhyNicEx(uint32_t* count) {
  return CountPhyNics("VtmapiGetNumPhyNicEx", false, count);
}

VTMAPI_STATUS VtmapiGetAllPhyNicHandles(uint32_t* handles, uint32_t count) {
  const char* name = "VtmapiGetAllPhyNicHandles";
  LogMsg(VTMAPI_LOG_INFO, "Enter %s()\r\n", name);
  LibraryLock lock(tmapi.lock_id);
  if (!Started(lock, name)) return VTMAPI_VTMAPI_NOT_INITIALIZED;
  uint32_t n = 0;
  for (const ADAPTER_INFO* a = tmapi.phy_list; a != nullptr; a = a->next) ++n;
  if (count < n) {
    lock.Leave();
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetAllPhyNicHandles(): physical NIC array too short\r\n");
    return VTMAPI_BUFSHORT;
  }
  uint32_t i = 0;
  for (const ADAPTER_INFO* a = tmapi.phy_list; a != nullptr; a = a->next) handles[i++] = a->handle;
  lock.Leave();
  LogMsg(VTMAPI_LOG_INFO, "%s() return VTMAPI_OK\r\n", name);
  return VTMAPI_OK;
}

VTMAPI_STATUS VtmapiGetAllPhyNic(Vt_ADAPTER_INFO* records, uint32_t count) {
  const char* name = "VtmapiGetAllPhyNic";
  LogMsg(VTMAPI_LOG_INFO, "Enter %s()\r\n", name);
  LibraryLock lock(tmapi.lock_id);
  if (!Started(lock, name)) return VTMAPI_VTMAPI_NOT_INITIALIZED;
  uint32_t n = 0;
  for (const ADAPTER_INFO* a = tmapi.phy_list; a != nullptr; a = a->next)
    if (HasDriver(a)) ++n;
  if (count < n) {
    lock.Leave();
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetAllPhyNic(): physical NIC array too short\r\n");
    return VTMAPI_BUFSHORT;
  }
  uint32_t i = 0;
  for (const ADAPTER_INFO* a = tmapi.phy_list; a != nullptr; a = a->next)
    if (HasDriver(a)) records[i++] = a->adapter;
  lock.Leave();
  LogMsg(VTMAPI_LOG_INFO, "%s() return VTMAPI_OK\r\n", name);
  return VTMAPI_OK;
}

VTMAPI_STATUS VtmapiGetHandleByServiceName(const char* name, uint32_t* handle) {
  LogMsg(VTMAPI_LOG_INFO, "Enter VtmapiGetHandleByServiceName()\r\n");
  LibraryLock lock(tmapi.lock_id);
  if (!Started(lock, "VtmapiGetHandleByServiceName")) return VTMAPI_VTMAPI_NOT_INITIALIZED;
  if (name == nullptr || name[0] == '\0') {
    lock.Leave();
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetHandleByServiceName(): service name buffer is NULL\r\n");
    return VTMAPI_INVALID_PARAMETER;
  }
  if (handle == nullptr) {
    lock.Leave();
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetHandleByServiceName(): handle buffer is NULL\r\n");
    return VTMAPI_INVALID_PARAMETER;
  }
  *handle = 0;
  const ADAPTER_INFO* match = nullptr;
  for (const ADAPTER_INFO* head : {tmapi.phy_list, tmapi.aux_list, tmapi.iscsi_list, tmapi.fcoe_list}) {
    for (const ADAPTER_INFO* a = head; a != nullptr && match == nullptr; a = a->next)
      if (strcasecmp(a->service_name, name) == 0) match = a;
    if (match != nullptr) break;
  }
  if (match != nullptr) *handle = match->handle;
  lock.Leave();
  if (*handle == 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetHandleByServiceName() return VTMAPI_NIC_NOT_FOUND\r\n");
    return VTMAPI_NIC_NOT_FOUND;
  }
  LogMsg(VTMAPI_LOG_INFO, "VtmapiGetHandleByServiceName() return VTMAPI_OK\r\n");
  return VTMAPI_OK;
}
