// The library's build number: a weak default that a program overrides with
// its own definition (see Vtmapi.h). Kept alone in its file so that no caller
// can see, and fold, the default value.
#include "Vtmapi.h"

extern "C" __attribute__((weak)) const uint32_t vtmapi_build_version = VTMAPI_DEFAULT_BUILD_VERSION;
