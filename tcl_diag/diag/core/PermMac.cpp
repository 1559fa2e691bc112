// The permanent MAC address of a NIC, by chip family.
//
// Every family's driver reports the address the chip holds in NVRAM through
// ETHTOOL_GPERMADDR; the family's reader (ChipFamily.h) takes it from there,
// some families refreshing the port's iSCSI and FCoE addresses with it.
#include "DriverInfo.h"

#include "AdapterInfo.h"
#include "ChipFamily.h"
#include "OsUtil.h"
#include "VtmapiStatus.h"

uint32_t GetPermMacAddr(_ADAPTER_INFO* adapter) {
  if (!IsNicSupported(adapter)) return VTMAPI_NOT_SUPPORTED_NIC;
  auto reader = FamilyOf(adapter)->hooks.perm_mac;
  return reader != nullptr ? reader(adapter) : VTMAPI_NOT_SUPPORTED_NIC;
}
