// The management library's whole-NVRAM dump of the function on a bus (the
// demo's second-generation adapter is bus 3) into a file: start the library,
// find the function, dump, stop. Exits 0 when the dump ran and wrote.
//   nvram_dump_probe <bus> <file>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "VtDMAPI.h"

namespace {

// The handles a list call gives under a parent: the count first, then as
// many handles.
template <class List>
std::vector<VtDM_UINT32> Handles(List list, VtDM_UINT32 parent) {
  VtDM_UINT32 count = 0;
  if (list(parent, &count, nullptr) != 0 || count == 0) return {};
  std::vector<VtDM_UINT32> handles(count);
  if (list(parent, &count, handles.data()) != 0) return {};
  return handles;
}

// The first function on the bus; 0 when none.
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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || VtDM_Initialize(0, 1) != 0) return 2;
  const VtDM_UINT32 function = FunctionOnBus(static_cast<VtDM_UINT32>(strtoul(argv[1], nullptr, 0)));
  VtDM_UINT32 code = 1;
  const bool dumped = function != 0 && VtDM_GetFirmwareDump(function, VtDM_NVM_DUMP_COMPLETE, argv[2], &code) == 0 &&
                      code == 0;
  VtDM_UnInitialize();
  return dumped ? 0 : 1;
}
