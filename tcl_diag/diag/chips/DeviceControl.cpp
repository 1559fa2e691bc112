// Boot-device predicates and the legacy boot code test.
#include "DeviceControl.h"

#include "AdapterInfo.h"
#include "ChipNvram.h"
#include "DriverInfo.h"
#include "ProgramRunner.h"
#include "VtmapiLock.h"
#include "VtmapiLog.h"

#include <string>
#include <vector>

namespace {

// The supported_flags of the record's network function (the record itself, or
// a child's network function), looked up under the library lock; 0 when none.
uint32_t BootBits(uint32_t handle, ADAPTER_INFO* list, bool child) {
  LibraryLock lock(tmapi.lock_id);
  ADAPTER_INFO copy;
  ADAPTER_INFO* a = FindAdapter(handle, list, &copy);
  uint32_t bits = 0;
  if (a != nullptr) {
    const ADAPTER_INFO* nic = child ? a->l2_adapter : a;
    if (nic != nullptr) bits = nic->supported_flags;
  }
  return bits;
}

}  // namespace

int IsBootDev(uint32_t handle) { return (BootBits(handle, tmapi.phy_list, false) & kBootFlagBootPort) ? 1 : 0; }

int IsISCSIBootDevNDIS(uint32_t handle) {
  return (BootBits(handle, tmapi.phy_list, false) & kBootFlagIscsi) ? 1 : 0;
}

int IsISCSIBootDevHBA(uint32_t handle) {
  return (BootBits(handle, tmapi.iscsi_list, true) & kBootFlagIscsi) ? 1 : 0;
}

int IsFcoeBootDevHBA(uint32_t handle) {
  return (BootBits(handle, tmapi.fcoe_list, true) & kBootFlagFcoe) ? 1 : 0;
}

int IsLegacyBootCode(_ADAPTER_INFO* adapter) {
  return HW_SB_NvramIsSelfboot(adapter) || SB_NvramIsSelfboot(adapter) ? 0 : 1;
}
