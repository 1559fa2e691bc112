// Morvik chip support: the partner-branded part predicate and the port's
// multi-function mode with its permanent, iSCSI and FCoE MAC addresses.
#include "ChipSupport.h"

#include "AdapterInfo.h"
#include "ChipAccess.h"
#include "ChipFamily.h"
#include "ChipLayout.h"
#include "DriverInfo.h"
#include "VtmapiLog.h"
#include "VtmapiStatus.h"

#include <cstring>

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

// One MAC address of the port's shared memory (upper word: bytes 0-1; lower
// word: bytes 2-5). An address that is not provisioned (all zero) leaves the
// record's bytes as they are.
uint32_t ReadSharedMemMac(const _ADAPTER_INFO* adapter, uint32_t upperReg, uint32_t lowerReg, uint8_t* mac) {
  uint32_t upper = 0, lower = 0;
  uint32_t s = ReadMorvikReg(adapter, upperReg, &upper);
  if (s == 0) s = ReadMorvikReg(adapter, lowerReg, &lower);
  if (s != 0 || ((upper & 0xFFFF) == 0 && lower == 0)) return s;
  const uint8_t bytes[6] = {static_cast<uint8_t>(upper >> 8),  static_cast<uint8_t>(upper),
                            static_cast<uint8_t>(lower >> 24), static_cast<uint8_t>(lower >> 16),
                            static_cast<uint8_t>(lower >> 8),  static_cast<uint8_t>(lower)};
  memcpy(mac, bytes, sizeof bytes);
  return 0;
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
  // The port's iSCSI and FCoE addresses are the ones its shared memory holds
  // (a Morvik FCoE offload host publishes no address of its own in sysfs).
  using namespace vtdm::chipregs;
  s = ReadSharedMemMac(adapter, kMorvikRegIscsiMacUpper, kMorvikRegIscsiMacLower, adapter->iscsi_mac_addr);
  if (s == 0) s = ReadSharedMemMac(adapter, kMorvikRegFcoeMacUpper, kMorvikRegFcoeMacLower, adapter->fcoe_mac_addr);
  if (s != 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "GetK8V47PermMacAddr: failed to read the storage addresses of %s\n",
           adapter->service_name);
    return s;
  }
  return EthtoolGetPermAddr(adapter);
}
