#include "TslyDebug.h"
#include "VtDMStatus.h"

#include <cstdio>
#include <cstring>

VtDM_UINT32 Vt_getErrorString(VtDM_UINT32 nErrCode, char* strErr) {
  if (strErr == nullptr) return VtDM_eBadSecondParams;
  int code = static_cast<int>(nErrCode);  // printed as a signed number
  Vt_Print(TSLY_DBG_INFORMATION, "Vt_getErrorString: START nErrCode = %d", code);
  char work[VTDM_ERROR_STRING_SIZE];
  VtDM_UINT32 result = VtDM_eOk;
  const char* body = VtStatusBody(nErrCode);
  if (body != nullptr) {
    snprintf(work, sizeof work, "Error Code %d: %s", code, body);
  } else {
    snprintf(work, sizeof work, "Error Code %d: FAILED to find Error String for error code %d.\n",
             code, code);
    result = VtDM_eNotFound;
  }
  // The text, then zero bytes up to the end of the caller's 128 bytes.
  strncpy(strErr, work, VTDM_ERROR_STRING_SIZE);
  strErr[VTDM_ERROR_STRING_SIZE - 1] = '\0';
  Vt_Print(TSLY_DBG_INFORMATION, "Vt_getErrorString: return strErr = %s", strErr);
  return result;
}
