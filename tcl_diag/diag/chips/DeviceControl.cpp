// Boot-device predicates, interface connections and the legacy boot code test.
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

bool Run(const std::vector<std::string>& argv) {
  vtdm::RunResult r;
  vtdm::RunOptions o;
  o.timeoutMs = 30000;
  return vtdm::RunProgram(argv, r, o);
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

int BringDownConnection(_ADAPTER_INFO* adapter, int /*sock*/) {
  const std::string ifname = adapter->service_name;
  if (Run({"nmcli", "device", "disconnect", ifname})) {
    adapter->conn_down_state = 2;
    return 0;
  }
  if (Run({"ifdown", ifname})) {
    adapter->conn_down_state = 1;
    return 0;
  }
  LogMsg(VTMAPI_LOG_DEBUG, "BringDownConnection(): %s could not be taken down", ifname.c_str());
  return 1;
}

int BringUpConnection(_ADAPTER_INFO* adapter, int /*sock*/) {
  const std::string ifname = adapter->service_name;
  bool ok = adapter->conn_down_state == 2 ? Run({"nmcli", "device", "connect", ifname}) : Run({"ifup", ifname});
  if (!ok) LogMsg(VTMAPI_LOG_DEBUG, "BringUpConnection(): %s could not be brought up", ifname.c_str());
  return ok ? 0 : 1;
}

int IsLegacyBootCode(_ADAPTER_INFO* adapter) {
  return HW_SB_NvramIsSelfboot(adapter) || SB_NvramIsSelfboot(adapter) ? 0 : 1;
}
