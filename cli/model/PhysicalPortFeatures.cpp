// What a port offers: the feature tests that displays and commands ask
// before they show or change something.
#include "PhysicalPortImp.h"

#include "Utility.h"

#include <cstring>

bool PhysicalPortImp::IsThisFeatureSupported(uint32_t code) {
  OSVersionInfo system;
  memset(&system, 0, sizeof system);
  const bool systemRead = GetSystemInfo(system) == 0;
  if (mFuncInfo.Version == 0 || mPortRecord.Version == 0 || mAdapterEntry.Version == 0) return false;
  const uint32_t type = mAdapterEntry.AdapterType;
  if (type != 4 && type != 5 && type != 6) return false;
  if (code == kFeatureEee) {
    // The EEE record is not offered on this platform, so no port qualifies.
    if (!systemRead || system.OSType != 0) return false;
    if (system.Version1 == 5 && system.Version2 == 2 && system.PlatformId == 2) return false;
    return GetEEEInfo(nullptr) == 0;
  }
  // Every other code the port asks of its adapter. The boot configurations
  // (6, 7, 8) are not served by this build, so they count as absent.
  if (code == 6 || code == 7 || code == 8) return false;
  if (GetParentAdapter() == nullptr) return false;
  return gUtil.IsFeatureSupported(code, mAdapterEntry, mFuncInfo, system);
}
