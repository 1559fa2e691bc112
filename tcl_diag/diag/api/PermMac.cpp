// The permanent MAC address of a NIC, by chip family.
//
// Every family's driver reports the address the chip holds in NVRAM through
// ETHTOOL_GPERMADDR; the family readers take it from there. The second
// generation, like Morvik, also refreshes the port's iSCSI and FCoE addresses.
#include "ChipSupport.h"

#include "AdapterInfo.h"
#include "ChipAccess.h"
#include "DriverInfo.h"
#include "OsUtil.h"
#include "VtmapiLog.h"
#include "VtmapiStatus.h"

namespace {

uint32_t GetWx3PermMacAddr(_ADAPTER_INFO* adapter) { return EthtoolGetPermAddr(adapter); }
uint32_t GetKzx2PermMacAddr(_ADAPTER_INFO* adapter) {
  vtdm::chips::ReadStorageMacs(adapter);
  return EthtoolGetPermAddr(adapter);
}

}  // namespace

uint32_t GetPermMacAddr(_ADAPTER_INFO* adapter) {
  if (!IsNicSupported(adapter)) return VTMAPI_NOT_SUPPORTED_NIC;
  switch (adapter->adapter.nic_type) {
    case VT_NIC_K377: return GetWx3PermMacAddr(adapter);
    case VT_NIC_K373: return GetKzx2PermMacAddr(adapter);
    case VT_NIC_K8V47: return GetK8V47PermMacAddr(adapter);
    case VT_NIC_K8YXX:
    case VT_NIC_RIVULET: return EthtoolGetPermAddr(adapter);
    default: return VTMAPI_NOT_SUPPORTED_NIC;
  }
}
