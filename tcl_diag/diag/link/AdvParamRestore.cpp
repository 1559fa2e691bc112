// Re-applies the recorded advanced parameters of every NIC when the library
// starts: a recorded value that differs from the device's is set again.
#include "AdvParams.h"

#include "AdapterInfo.h"
#include "ChipFamily.h"
#include "Ethtool.h"
#include "OsUtil.h"
#include "PersistFiles.h"
#include "VtmapiLog.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr size_t kValueSize = 64;

// The number a value text stands for; an empty text counts as 0.
long ValueNumber(const char* text) { return strtol(text, nullptr, 10); }

// The whole step (read the record, read the device, set it) runs under the
// adapter's lock, so a write of another process lands wholly before or after it.
// True when the value was set on the device.
bool RestoreKey(ADAPTER_INFO* adapter, const char* key) {
  AdvParamLock lock(adapter);
  char recorded[kValueSize] = {};
  int r = ReadAdvKeyInPersistentFile(adapter, key, recorded, sizeof recorded);
  if (r == 1) {
    LogMsg(VTMAPI_LOG_INFO, "%s can't be found in persistent file\n", key);
    return false;
  }
  if (r != 0) {
    LogMsg(VTMAPI_LOG_INFO, "Failed to read %s in persistent file\n", key);
    return false;
  }
  long toSet = ValueNumber(recorded);
  char current[kValueSize] = {};
  uint32_t len = kValueSize;
  long cur = GetCurrentValLocked(adapter, key, current, &len) == 0 ? ValueNumber(current) : 0;
  LogMsg(VTMAPI_LOG_INFO, "[%s][%s] len %d CurrentValue %d ValuetoBeSet %d\n",
         adapter->service_name, key, static_cast<int>(len), static_cast<int>(cur),
         static_cast<int>(toSet));
  if (cur == toSet) return false;
  LogMsg(VTMAPI_LOG_INFO, "Setting[%s]ValuetoBeSet %d\n", key, static_cast<int>(toSet));
  uint32_t linkUp = 0;
  int err = EthtoolGetLinkStatus(adapter, &linkUp);
  LogMsg(VTMAPI_LOG_INFO, "Link status[%d] err %d\n", linkUp, err);
  SetCurrentValLocked(adapter, key, recorded);
  if (linkUp) {
    LogMsg(VTMAPI_LOG_INFO, "Wait for link to come UP Setting [%s]\n", key);
    PollLinkUp(adapter);
  }
  return true;
}

}  // namespace

int RestoreAdvNicParameters() {
  int set = 0;
  LogMsg(VTMAPI_LOG_INFO, "Entering RestoreAdvNicParameters() function\n");
  for (ADAPTER_INFO* a = tmapi.phy_list; a != nullptr; a = a->next) {
    char dir[kPersistPathSize];
    snprintf(dir, sizeof dir, "%s/%.20s", OptTslyVtmapilnxDir, a->adapter.permanent_mac_addr);
    if (!FindDir(dir)) {
      LogMsg(VTMAPI_LOG_INFO, "Device %s does not have persist files\n", a->service_name);
      continue;
    }
    if (!IsNicSupported(a)) continue;
    const char* const* keys = FamilyOf(a)->Serves(kFamilyMultiSpeedPorts) ? Zr4AdvParamKeyList : Zr3AdvParamKeyList;
    LogMsg(VTMAPI_LOG_INFO, "Device [%s] Restoring [%s] Parameter\n", a->service_name, keys[0]);
    for (; *keys != nullptr; ++keys) set += RestoreKey(a, *keys) ? 1 : 0;
  }
  LogMsg(VTMAPI_LOG_INFO, "Exiting RestoreAdvNicParameters() function\n");
  return set;
}
