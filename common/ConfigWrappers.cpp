// The wrappers of a function's virtual functions' records: each logs the
// call's outcome and hands the library's status back unchanged.
#include "ConfigWrappers.h"

#include <cstdlib>
#include <cstring>

#include "AgentLog.h"
#include "AgentWrappers.h"

namespace {

// The two-call list of a function's virtual functions.
template <class Record, class Api>
Record** VfList(Api api, const char* name, VtDM_UINT32 function, VtDM_UINT32* count, VtDM_Status* status) {
  VtDM_UINT32 n = 0;
  Log(VTLX_INFO, "%s with handle %u", name, function);
  *status = api(function, &n, nullptr);
  if (*status != VtDM_eOk && *status != VtDM_eBufferTooSmall) {
    Log(VTLX_INFO, "%s failed(1) with status %d", name, *status);
    return nullptr;
  }
  if (n == 0) {
    *status = VtDM_eFailed;
    return nullptr;
  }
  auto** list = static_cast<Record**>(calloc(n, sizeof(Record*)));
  if (list == nullptr) {
    *status = VtDM_eFailed;
    return nullptr;
  }
  for (VtDM_UINT32 i = 0; i < n; ++i) {
    list[i] = static_cast<Record*>(calloc(1, sizeof(Record)));
    if (list[i] == nullptr) {
      FreeRecordList(list, i);
      *status = VtDM_eFailed;
      return nullptr;
    }
    list[i]->version = 1;
  }
  VtDM_UINT32 filled = n;
  *status = api(function, &filled, list);
  *count = n;
  LoggedStatus(name, *status);
  return list;
}

}  // namespace

VtDM_SRIOV_VF_INFO** VTLX_VtDM_GetSRIOVVFInfo(VtDM_UINT32 function, VtDM_UINT32* count, VtDM_Status* status) {
  return VfList<VtDM_SRIOV_VF_INFO>(VtDM_GetSRIOVVFInfo, "VtDM_GetSRIOVVFInfo", function, count, status);
}

VtDM_SRIOV_VF_STATS** VTLX_VtDM_GetSRIOVVFStats(VtDM_UINT32 function, VtDM_UINT32* count, VtDM_Status* status) {
  return VfList<VtDM_SRIOV_VF_STATS>(VtDM_GetSRIOVVFStats, "VtDM_GetSRIOVVFStats", function, count, status);
}
