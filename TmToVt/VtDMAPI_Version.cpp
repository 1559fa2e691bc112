// The management library's version, or the device-access library's.
#include "VtDMAPI.h"

#include "VtOps.h"

#include <cstring>

VtDM_Status VtDM_GetLibraryVersion(VtDM_VersionInfo* pVersion) {
  if (!IsInitialized()) return VtDM_eNotYetInit;
  if (pVersion == nullptr) return VtDM_eNullPointer;
  if (pVersion->Reserved == 2) {
    Vt_getVtmapiVersion(pVersion);
    return VtDM_eOk;
  }
  memset(pVersion, 0, sizeof *pVersion);
  pVersion->Major = 2;
  pVersion->Minor = 0;
  pVersion->Build = 150;
  return VtDM_eOk;
}
