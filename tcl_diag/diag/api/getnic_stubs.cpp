// Entry points that this platform does not offer: they answer 200 whatever
// they are given, and log nothing.
#include "VtmapiApi.h"

VTMAPI_STATUS VtmapiGetISCSIConfig2(uint32_t, void*, uint32_t*) { return VTMAPI_FEATURE_NOT_AVAILABLE; }
VTMAPI_STATUS VtmapiSetISCSIConfig2(uint32_t, const void*, uint32_t) {
  return VTMAPI_FEATURE_NOT_AVAILABLE;
}
VTMAPI_STATUS VtmapiGetISCSIRuntimeIPCount(uint32_t, uint32_t*) { return VTMAPI_FEATURE_NOT_AVAILABLE; }
VTMAPI_STATUS VtmapiGetISCSIRuntimeIP(uint32_t, void*, uint32_t) { return VTMAPI_FEATURE_NOT_AVAILABLE; }
VTMAPI_STATUS VtmapiWriteFirmware2(uint32_t, const uint8_t*, uint32_t, uint32_t, uint32_t) {
  return VTMAPI_FEATURE_NOT_AVAILABLE;
}
VTMAPI_STATUS VtmapiReadFirmware2(uint32_t, uint8_t*, uint32_t, uint32_t, uint32_t) {
  return VTMAPI_FEATURE_NOT_AVAILABLE;
}
