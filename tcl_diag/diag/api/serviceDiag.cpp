// Diagnostics mode of a NIC named by its handle. A Morvik port in
// multi-function mode shares its hardware with its sibling functions, so they
// enter and leave diagnostics mode together.
#include "ChipSupport.h"

#include "AdapterInfo.h"
#include "OsUtil.h"
#include "Vtmapi.h"
#include "VtmapiLock.h"
#include "VtmapiLog.h"
#include "VtmapiStatus.h"

#include <vector>

namespace {

// The other functions of the same Morvik port in multi-function mode.
std::vector<ADAPTER_INFO*> Siblings(const ADAPTER_INFO* a) {
  std::vector<ADAPTER_INFO*> out;
  if (a->adapter.nic_type != VT_NIC_K8V47 || a->mf_mode == 0) return out;
  for (ADAPTER_INFO* s = tmapi.phy_list; s != nullptr; s = s->next) {
    if (s != a && s->adapter.nic_type == VT_NIC_K8V47 && s->domain_no == a->domain_no &&
        s->bus_no == a->bus_no && s->device_no == a->device_no &&
        (s->function_no & 1) == (a->function_no & 1))
      out.push_back(s);
  }
  return out;
}

// The live record of the handle with the library lock held; sets *status
// when there is none.
ADAPTER_INFO* Find(uint32_t handle, VTMAPI_STATUS* status) {
  if (VtmapiIsInitialized() != VTMAPI_OK) {
    *status = VTMAPI_VTMAPI_NOT_INITIALIZED;
    return nullptr;
  }
  ADAPTER_INFO copy;
  ADAPTER_INFO* a = FindAdapter(handle, tmapi.phy_list, &copy);
  if (a == nullptr) *status = VTMAPI_INVALID_HANDLE;
  return a;
}

VTMAPI_STATUS InitDiagLocked(uint32_t handle) {
  VTMAPI_STATUS status = VTMAPI_OK;
  ADAPTER_INFO* a = Find(handle, &status);
  if (a == nullptr) return status;
  if (!IsNicSupported(a) || !CanDoEthtool(a)) return VTMAPI_NOT_SUPPORTED_DRV;
  if (a->flags & VTMAPI_NO_MINIPORT) return VTMAPI_DRIVER_NOT_INSTALLED;
  status = InitDiag(a);
  if (status != VTMAPI_OK) return status;
  std::vector<ADAPTER_INFO*> taken;
  for (ADAPTER_INFO* s : Siblings(a)) {
    if (s->diag_sem != -1) continue;
    status = InitDiag(s);
    if (status != VTMAPI_OK) {
      for (ADAPTER_INFO* t : taken) UnInitDiag(t);
      UnInitDiag(a);
      return status;
    }
    taken.push_back(s);
  }
  return VTMAPI_OK;
}

VTMAPI_STATUS UnInitDiagLocked(uint32_t handle) {
  VTMAPI_STATUS status = VTMAPI_OK;
  ADAPTER_INFO* a = Find(handle, &status);
  if (a == nullptr) return status;
  if (a->flags & VTMAPI_NO_MINIPORT) return VTMAPI_DRIVER_NOT_INSTALLED;
  status = UnInitDiag(a);
  for (ADAPTER_INFO* s : Siblings(a)) {
    VTMAPI_STATUS r = UnInitDiag(s);
    if (status == VTMAPI_OK) status = r;
  }
  return status;
}

}  // namespace

uint32_t VtmapiInitDiag(uint32_t handle) {
  LogMsg(VTMAPI_LOG_INFO, "Enter VtmapiInitDiag()\r\n");
  LockEnter(tmapi.lock_id);
  VTMAPI_STATUS status = InitDiagLocked(handle);
  LockLeave(tmapi.lock_id);
  return status;
}

uint32_t VtmapiUnInitDiag(uint32_t handle) {
  LogMsg(VTMAPI_LOG_INFO, "Enter VtmapiUnInitDiag()\r\n");
  LockEnter(tmapi.lock_id);
  VTMAPI_STATUS status = UnInitDiagLocked(handle);
  LockLeave(tmapi.lock_id);
  return status;
}
