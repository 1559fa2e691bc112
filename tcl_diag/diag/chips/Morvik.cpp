// Morvik chip support: the partner-branded part predicate and the port's
// multi-function mode with its permanent MAC address.
#include "ChipSupport.h"

#include "AdapterInfo.h"
#include "ChipAccess.h"
#include "ChipFamily.h"
#include "ChipLayout.h"
#include "DriverInfo.h"
#include "VtmapiLog.h"
#include "VtmapiStatus.h"

namespace {

// A Morvik register: through the mapped register window, else the driver's
// debugfs register interface.
uint32_t ReadMorvikReg(const _ADAPTER_INFO* adapter, uint32_t offset, uint32_t* value) {
  if (vtdm::chips::ReadRegisterMapped(adapter, offset, value)) return 0;
  return vtdm::chips::ReadRegisterDebugfs(vtdm::chips::Kzx2xDebugfsNode(adapter, "tests"), offset,
                                          value) == 0
             ? 0
             : VTMAPI_READ_REGISTER_FAILED;
}

}  // namespace

uint32_t GetK8V47PermMacAddr(_ADAPTER_INFO* adapter) {
  if (!FamilyOf(adapter)->Serves(kFamilyMultiFunction)) return VTMAPI_NOT_SUPPORTED_NIC;
  uint32_t mf = 0;
  uint32_t s = ReadMorvikReg(adapter, vtdm::chiplayout::kMorvikRegMfMode, &mf);
  if (s != 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "GetK8V47PermMacAddr: failed to read the multi-function mode of %s\n",
           adapter->service_name);
    return s;
  }
  adapter->mf_mode = mf;
  vtdm::chips::ReadStorageMacs(adapter);
  return EthtoolGetPermAddr(adapter);
}
