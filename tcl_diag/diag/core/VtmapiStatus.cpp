// Names of the device-access status codes.
#include "VtmapiStatus.h"

const char* VtmapiStatusName(VTMAPI_STATUS code) {
  switch (code) {
#define VTMAPI_STATUS_NAME(value, name) \
  case value:                           \
    return #name;
    VTMAPI_STATUS_LIST(VTMAPI_STATUS_NAME)
#undef VTMAPI_STATUS_NAME
    default:
      return nullptr;
  }
}
