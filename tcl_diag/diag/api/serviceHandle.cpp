// The service (interface) name of any handle and the private driver ioctl
// of a network function.
#include "VtmapiService.h"

#include "AdapterInfo.h"
#include "FwTables.h"
#include "RegAccess.h"
#include "Vtmapi.h"
#include "VtmapiLock.h"
#include "VtmapiLog.h"

#include <net/if.h>

VTMAPI_STATUS VtmapiGetServiceName(uint32_t handle, char* buffer, uint32_t length) {
  LogMsg(VTMAPI_LOG_INFO, "Enter VtmapiGetServiceName()");
  LibraryLock lock(tmapi.lock_id);
  if (VtmapiIsInitialized() != VTMAPI_OK) {
    lock.Leave();
    LogMsg(VTMAPI_LOG_INFO, "VtmapiGetServiceName() return VTMAPI_VTMAPI_NOT_INITIALIZED");
    return VTMAPI_VTMAPI_NOT_INITIALIZED;
  }
  ADAPTER_INFO copy;
  ADAPTER_INFO* live = nullptr;
  ADAPTER_INFO* lists[] = {tmapi.phy_list, tmapi.aux_list, tmapi.iscsi_list, tmapi.fcoe_list};
  for (ADAPTER_INFO* list : lists) {
    live = FindAdapter(handle, list, &copy);
    if (live != nullptr) break;
  }
  lock.Leave();
  if (live == nullptr) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetServiceName(): invalid adapter handle");
    return VTMAPI_INVALID_HANDLE;
  }
  return GetNicServiceName(live, buffer, length);
}

VTMAPI_STATUS VtmapiDoNicIOCTL(uint32_t handle, uint32_t request, void* buffer, uint32_t /*unused1*/,
                               void* /*unused2*/, void* /*unused3*/, uint32_t* error) {
  LogMsg(VTMAPI_LOG_INFO, "Enter VtmapiDoNicIOCTL()");
  if (error != nullptr) *error = 0;
  LibraryLock lock(tmapi.lock_id);
  if (VtmapiIsInitialized() != VTMAPI_OK) {
    lock.Leave();
    LogMsg(VTMAPI_LOG_INFO, "VtmapiDoNicIOCTL() return VTMAPI_VTMAPI_NOT_INITIALIZED");
    return VTMAPI_VTMAPI_NOT_INITIALIZED;
  }
  ADAPTER_INFO copy;
  ADAPTER_INFO* live = FindAdapter(handle, tmapi.phy_list, &copy);
  lock.Leave();
  if (live == nullptr) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiDoNicIOCTL(): invalid adapter handle");
    return VTMAPI_INVALID_HANDLE;
  }
  int err = 0;
  VTMAPI_STATUS s = DoNicIOCTL(live, request, static_cast<struct ifreq*>(buffer), &err);
  if (error != nullptr) *error = static_cast<uint32_t>(err);
  return s;
}
