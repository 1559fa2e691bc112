// Re-applies the recorded advanced parameters of every NIC when the library
// starts: a recorded value that differs from the device's is set again.
#include "AdvParams.h"

#include "AdapterInfo.h"
#include "ChipFamily.h"
#include "Ethtool.h"
#include "OsUtil.h"
#include "PersistFiles.h"
#include "SysRoot.h"
#include "VtmapiLog.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <unordered_set>

namespace {

constexpr size_t kValueSize = 64;

// The names in the library's persist folder, listed once; Lacks() is true
// only for a name the listing shows absent (a folder that is not there holds
// none; one that could not be listed says nothing, and each name is looked
// for then).
class PersistFolderNames {
 public:
  PersistFolderNames() {
    DIR* d = opendir(vtdm::RootPath(OptTslyVtmapilnxDir).c_str());
    if (d == nullptr) {
      listed_ = errno == ENOENT || errno == ENOTDIR;
      return;
    }
    while (dirent* e = readdir(d)) names_.insert(e->d_name);
    closedir(d);
    listed_ = true;
  }
  // A name that is not a plain folder name ("", ".", "..", one with '/')
  // is looked for as before.
  bool Lacks(const char* name) const {
    const bool plain = name[0] != '\0' && strchr(name, '/') == nullptr && strcmp(name, ".") != 0 &&
                       strcmp(name, "..") != 0;
    return listed_ && plain && names_.count(name) == 0;
  }

 private:
  bool listed_ = false;
  std::unordered_set<std::string> names_;
};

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
  // The library's folder is listed once: most adapters have no folder of
  // their own in it, and a look for each one's cost a failed open apiece.
  const PersistFolderNames names;
  for (ADAPTER_INFO* a = tmapi.phy_list; a != nullptr; a = a->next) {
    char dir[kPersistPathSize];
    const int n = snprintf(dir, sizeof dir, "%s/%.20s", OptTslyVtmapilnxDir, a->adapter.permanent_mac_addr);
    const size_t base = strlen(OptTslyVtmapilnxDir) + 1;
    const bool listed = n > 0 && static_cast<size_t>(n) < sizeof dir && names.Lacks(dir + base);
    if (listed || !FindDir(dir)) {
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
