// The forwarder expansion of the facade rows (see VtDMAPI.h). A family's
// VtDMAPI_<Family>.cpp includes this header and then its .def file.
#ifndef VTDM_API_FRAME_H
#define VTDM_API_FRAME_H

#include "TslyDebug.h"
#include "VtDMAPI.h"
#include "VtOps.h"

#include <new>

namespace vtdm_facade {
// No exception reaches a C caller: the library's own failures are statuses,
// and what the C++ runtime throws (memory) becomes one.
template <typename F>
VtDM_Status Forward(F&& call) {
  try {
    return call();
  } catch (const std::bad_alloc&) {
    return VtDM_eMemoryAllocFailed;
  } catch (...) {
    return VtDM_eFailed;
  }
}
}  // namespace vtdm_facade

#define VTDM_ENTRY(api, impl, params, args)                          \
  VTDM_EXTERN_C VtDM_Status api params {                             \
    if (!IsInitialized()) return VtDM_eNotYetInit;                   \
    return vtdm_facade::Forward([&]() { return impl args; });        \
  }
#define VTDM_ENTRY_OPEN(api, impl, params, args)                     \
  VTDM_EXTERN_C VtDM_Status api params {                             \
    return vtdm_facade::Forward([&]() { return impl args; });        \
  }
#define VTDM_ENTRY_ANNOUNCED(api, impl, params, args)                \
  VTDM_EXTERN_C VtDM_Status api params {                             \
    Vt_Print(TSLY_DBG_INFORMATION, "%s() : Entered\n", #api);        \
    if (!IsInitialized()) return VtDM_eNotYetInit;                   \
    return vtdm_facade::Forward([&]() { return impl args; });        \
  }
#define VTDM_ENTRY_STARTED(api, impl, params, args, handle)                      \
  VTDM_EXTERN_C VtDM_Status api params {                                         \
    if (!IsInitialized()) return VtDM_eNotYetInit;                               \
    Vt_Print(TSLY_DBG_INFORMATION, "%s: START %s = %u", #api, #handle, handle);  \
    return vtdm_facade::Forward([&]() { return impl args; });                    \
  }

#endif
