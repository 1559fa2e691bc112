// The host API double: the program links with --wrap for the two calls'
// symbols, so the model's calls come here and go on to the real calls.
#include "HostApiDouble.h"

namespace api_double {
GAM_STATUS writeAnswer = 0;
int refreshes = 0;
}  // namespace api_double

#define SET_PARAMS_SYMBOL "_Z21GAM_SetAdvancedParamsjjPP24VtDM_ADVANCED_PARAM_INFOhh"
#define REFRESH_SYMBOL "_Z11GAM_Refreshjj"

GAM_STATUS RealSetAdvancedParams(uint32_t, uint32_t, GAM_ADVANCED_PARAM_INFO**, uint8_t, uint8_t)
    asm("__real_" SET_PARAMS_SYMBOL);
GAM_STATUS RealRefresh(uint32_t, uint32_t) asm("__real_" REFRESH_SYMBOL);
GAM_STATUS WrapSetAdvancedParams(uint32_t, uint32_t, GAM_ADVANCED_PARAM_INFO**, uint8_t, uint8_t)
    asm("__wrap_" SET_PARAMS_SYMBOL);
GAM_STATUS WrapRefresh(uint32_t, uint32_t) asm("__wrap_" REFRESH_SYMBOL);

GAM_STATUS WrapSetAdvancedParams(uint32_t handle, uint32_t count, GAM_ADVANCED_PARAM_INFO** params,
                                 uint8_t deferReset, uint8_t ignoreNonMatching) {
  const GAM_STATUS real = RealSetAdvancedParams(handle, count, params, deferReset, ignoreNonMatching);
  return real == 0 && api_double::writeAnswer != 0 ? api_double::writeAnswer : real;
}

GAM_STATUS WrapRefresh(uint32_t handle, uint32_t flags) {
  ++api_double::refreshes;
  return RealRefresh(handle, flags);
}
