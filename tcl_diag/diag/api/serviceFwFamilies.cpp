// Firmware version records of the second-generation, Morvik and Zr4
// families, read with diagnostics mode held for the call.
#include "ServiceInternal.h"

#include "ChipNvram.h"
#include "IfiInfo.h"
#include "VtmapiLock.h"
#include "VtmapiLog.h"

namespace {

template <typename Record>
VTMAPI_STATUS ReadFamily(const char* name, uint32_t handle, Record* info, uint32_t nicType, bool needsUp,
                         uint32_t (*routine)(ADAPTER_INFO*, Record*)) {
  LogMsg(VTMAPI_LOG_INFO, "Enter %s()\r\n", name);
  ADAPTER_INFO copy;
  uint32_t inDiag = 0;
  VTMAPI_STATUS s = CanDoDiag(handle, &inDiag, &copy);
  if (s != VTMAPI_OK) {
    LogMsg(VTMAPI_LOG_INFO, "%s() return %u\r\n", name, s);
    return s;
  }
  if (copy.adapter.nic_type != nicType) {
    LogMsg(VTMAPI_LOG_DEBUG, "%s() return VTMAPI_NOT_SUPPORTED_NIC\r\n", name);
    return VTMAPI_NOT_SUPPORTED_NIC;
  }
  if (info == nullptr) {
    LogMsg(VTMAPI_LOG_DEBUG, "%s() return VTMAPI_INVALID_PARAMETER\r\n", name);
    return VTMAPI_INVALID_PARAMETER;
  }
  if (needsUp) {
    uint32_t up = 0;
    GetIfconfigInfo(copy.service_name, &up);
    if (up == 0) {
      LogMsg(VTMAPI_LOG_DEBUG,
             "%s() The device is not up and running, can't access NVRAM through Ethtool.\r\n", name);
      return VTMAPI_DEVICE_IS_NOT_UP;
    }
  }
  TempDiag diag(name, handle);
  s = diag.Enter(inDiag != 0);
  if (s != VTMAPI_OK) return s;
  s = routine(&copy, info);
  if (s == VTMAPI_OK)
    LogMsg(VTMAPI_LOG_INFO, "%s() return VTMAPI_OK\r\n", name);
  else
    LogMsg(VTMAPI_LOG_INFO, "%s() return %u\r\n", name, s);
  return s;
}

}  // namespace

VTMAPI_STATUS VtmapiGetK373FwInfo(uint32_t handle, Vt_FW_INFO_K373* info) {
  return ReadFamily("VtmapiGetK373FwInfo", handle, info, VT_NIC_K373, true, GetK373FwInfo);
}

VTMAPI_STATUS VtmapiGetK8V47FwInfo(uint32_t handle, Vt_FW_INFO_K8V47* info) {
  return ReadFamily("VtmapiGetK8V47FwInfo", handle, info, VT_NIC_K8V47, false, GetK8V47FwInfo);
}

VTMAPI_STATUS VtmapiGetK8YXXFwInfo(uint32_t handle, Vt_FW_INFO_K8YXX* info) {
  return ReadFamily("VtmapiGetK8YXXFwInfo", handle, info, VT_NIC_K8YXX, false, GetK8YXXFwInfo);
}

VTMAPI_STATUS VtmapiGetK8YXXFwInfoEx(uint32_t handle, Vt_FW_INFO_K8YXX_EX* info) {
  return ReadFamily("VtmapiGetK8YXXFwInfoEx", handle, info, VT_NIC_K8YXX, false, GetK8YXXFwInfoEx);
}
