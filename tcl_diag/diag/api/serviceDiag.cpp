// Diagnostics mode of a NIC and of its port group. The functions of one
// physical port of a partitioned adapter share its hardware, so they enter
// and leave diagnostics mode together: a second process that asks for any of
// them finds one locked and gets 63, and this process gives back every
// function it locked on the way.
#include "VtmapiService.h"

#include "AdapterInfo.h"
#include "OsUtil.h"
#include "Vtmapi.h"
#include "VtmapiLock.h"
#include "VtmapiLog.h"

namespace {

// A member of the NIC's port group: another function of the same port.
bool InPortGroup(const ADAPTER_INFO* nic, const ADAPTER_INFO* other) {
  if (other == nic) return false;
  if (other->bus_no != nic->bus_no || other->device_no != nic->device_no || other->port_id != nic->port_id)
    return false;
  return other->function_no != nic->function_no;
}

// Locks the port group after the NIC itself (library lock held). The record
// at which the walk stopped after a failure, or null when every member is in
// the mode (or takes no part).
ADAPTER_INFO* LockPortGroup(ADAPTER_INFO* nic, bool* failed) {
  *failed = false;
  for (ADAPTER_INFO* m = tmapi.phy_list; m != nullptr; m = m->next) {
    if (!InPortGroup(nic, m)) continue;
    if (m->diag_sem != -1) {
      LogMsg(VTMAPI_LOG_DEBUG, "VtmapiInitDiag() other function on the port is already in diag (%s)\r\n",
             m->adapter.title);
      *failed = true;
      return m;
    }
    LogMsg(VTMAPI_LOG_INFO, "VtmapiInitDiag(): call InitDiag() to lock adapter(%s)\r\n", m->adapter.title);
    VTMAPI_STATUS s = InitDiag(m);
    if (s == VTMAPI_OK) continue;
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiInitDiag() InitDiag() failed (%u)(%s)\r\n", s, m->adapter.title);
    if (s == VTMAPI_NOT_SUPPORTED_NIC) continue;  // this kind of function takes no part
    *failed = true;
    return m;
  }
  return nullptr;
}

// Gives back the NIC and the members locked before the one the walk stopped at.
void RollBack(ADAPTER_INFO* nic, ADAPTER_INFO* stop) {
  VTMAPI_STATUS s = UnInitDiag(nic);
  if (s != VTMAPI_OK)
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiInitDiag() UnInitDiag() failed (%u)(%s)\r\n", s, nic->adapter.title);
  for (ADAPTER_INFO* m = tmapi.phy_list; m != nullptr && m != stop; m = m->next) {
    if (!InPortGroup(nic, m)) continue;
    s = UnInitDiag(m);
    if (s != VTMAPI_OK)
      LogMsg(VTMAPI_LOG_DEBUG, "VtmapiInitDiag() UnInitDiag() failed (%u)(%s)\r\n", s, m->adapter.title);
  }
}

}  // namespace

VTMAPI_STATUS VtmapiInitDiag(uint32_t handle) {
  LogMsg(VTMAPI_LOG_INFO, "Enter VtmapiInitDiag()");
  LibraryLock lock(tmapi.lock_id);
  if (VtmapiIsInitialized() != VTMAPI_OK) {
    lock.Leave();
    LogMsg(VTMAPI_LOG_INFO, "VtmapiInitDiag() return VTMAPI_VTMAPI_NOT_INITIALIZED");
    return VTMAPI_VTMAPI_NOT_INITIALIZED;
  }
  ADAPTER_INFO copy;
  ADAPTER_INFO* nic = FindAdapter(handle, tmapi.phy_list, &copy);
  if (nic == nullptr) {
    lock.Leave();
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiInitDiag(): invalid adapter handle");
    return VTMAPI_INVALID_HANDLE;
  }
  if (!IsNicSupported(nic)) {
    lock.Leave();
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiInitDiag() return VTMAPI_NOT_SUPPORTED_DRV");
    return VTMAPI_NOT_SUPPORTED_DRV;
  }
  if (nic->flags & VTMAPI_NO_MINIPORT) {
    lock.Leave();
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiInitDiag(): miniport driver is not installed\r\n");
    return VTMAPI_DRIVER_NOT_INSTALLED;
  }
  VTMAPI_STATUS status = InitDiag(nic);
  lock.Leave();
  if (status != VTMAPI_OK) {
    LogMsg(VTMAPI_LOG_INFO, "VtmapiInitDiag() InitDiag() return %u\r\n", status);
    return status;
  }
  if (copy.mf_mode == 0) {
    LogMsg(VTMAPI_LOG_INFO, "VtmapiInitDiag() return VTMAPI_OK");
    return VTMAPI_OK;
  }

  // The list may have been rebuilt while the lock was free: look again.
  lock.Enter();
  bool failed = false;
  nic = FindAdapter(handle, tmapi.phy_list, &copy);
  if (nic != nullptr) {
    ADAPTER_INFO* stop = LockPortGroup(nic, &failed);
    if (failed) RollBack(nic, stop);
  }
  lock.Leave();
  if (failed) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiInitDiag() return VTMAPI_LOCK_NIC_FAILED\r\n");
    return VTMAPI_LOCK_NIC_FAILED;
  }
  LogMsg(VTMAPI_LOG_INFO, "VtmapiInitDiag() return VTMAPI_OK");
  return VTMAPI_OK;
}

VTMAPI_STATUS VtmapiUnInitDiag(uint32_t handle) {
  LogMsg(VTMAPI_LOG_INFO, "Enter VtmapiUnInitDiag()");
  LibraryLock lock(tmapi.lock_id);
  if (VtmapiIsInitialized() != VTMAPI_OK) {
    lock.Leave();
    LogMsg(VTMAPI_LOG_INFO, "VtmapiUnInitDiag() return VTMAPI_VTMAPI_NOT_INITIALIZED");
    return VTMAPI_VTMAPI_NOT_INITIALIZED;
  }
  ADAPTER_INFO copy;
  ADAPTER_INFO* nic = FindAdapter(handle, tmapi.phy_list, &copy);
  if (nic == nullptr) {
    lock.Leave();
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiUnInitDiag(): invalid adapter handle");
    return VTMAPI_INVALID_HANDLE;
  }
  if (nic->flags & VTMAPI_NO_MINIPORT) {
    lock.Leave();
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiUnInitDiag(): miniport driver is not installed\r\n");
    return VTMAPI_DRIVER_NOT_INSTALLED;
  }
  VTMAPI_STATUS status = UnInitDiag(nic);
  if (copy.mf_mode != 0) {
    for (ADAPTER_INFO* m = tmapi.phy_list; m != nullptr; m = m->next)
      if (InPortGroup(nic, m)) {
        VTMAPI_STATUS s = UnInitDiag(m);
        if (s != VTMAPI_OK) status = s;
      }
  }
  lock.Leave();
  if (status != VTMAPI_OK) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiUnInitDiag() return %u\r\n", status);
    return status;
  }
  LogMsg(VTMAPI_LOG_INFO, "VtmapiUnInitDiag() return VTMAPI_OK");
  return VTMAPI_OK;
}
