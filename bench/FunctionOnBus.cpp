/*
 * Finds a function by walking the library's handles depth first, from the host through adapters
 * and ports to functions, and stops at the first whose bus number matches. A level that cannot be
 * listed counts as empty, so the search goes on with the next branch.
 */
#include "FunctionOnBus.h"

#include <cstring>
#include <vector>

namespace bench {
namespace {

// The handles a list call gives under a parent: the count first, then as
// many handles.
template <class List>
std::vector<VtDM_UINT32> Handles(List list, VtDM_UINT32 parent) {
  VtDM_UINT32 count = 0;
  // The null buffer asks for the count alone, which sizes the vector for the second call.
  if (list(parent, &count, nullptr) != 0 || count == 0) return {};
  std::vector<VtDM_UINT32> handles(count);
  if (list(parent, &count, handles.data()) != 0) return {};
  return handles;
}

}  // namespace

VtDM_UINT32 FunctionOnBus(VtDM_UINT32 bus) {
  VtDM_HostInfo host;
  memset(&host, 0, sizeof host);
  host.Version = 1;
  if (VtDM_GetHostInfo(&host) != 0) return 0;
  for (VtDM_UINT32 adapter : Handles(VtDM_GetAdapterHandles, host.Handle))
    for (VtDM_UINT32 port : Handles(VtDM_GetPhyPortHandles, adapter))
      for (VtDM_UINT32 function : Handles(VtDM_GetFunctionHandles, port)) {
        VtDM_FUNCTION_R_INFO info;
        memset(&info, 0, sizeof info);
        info.Version = 1;
        if (VtDM_GetFunctionInfosByHandle(function, &info) == 0 && info.BusNo == bus) return function;
      }
  return 0;
}

}  // namespace bench
