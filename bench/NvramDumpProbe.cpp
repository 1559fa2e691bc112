// The management library's whole-NVRAM dump of the function on a bus (the
// demo's second-generation adapter is bus 3) into a file: start the library,
// find the function, dump, stop. Exits 0 when the dump ran and wrote.
//   nvram_dump_probe <bus> <file>
#include <cstdlib>

#include "FunctionOnBus.h"
#include "VtDMAPI.h"

int main(int argc, char** argv) {
  if (argc != 3 || VtDM_Initialize(0, 1) != 0) return 2;
  const VtDM_UINT32 function = bench::FunctionOnBus(static_cast<VtDM_UINT32>(strtoul(argv[1], nullptr, 0)));
  VtDM_UINT32 code = 1;
  const bool dumped = function != 0 && VtDM_GetFirmwareDump(function, VtDM_NVM_DUMP_COMPLETE, argv[2], &code) == 0 &&
                      code == 0;
  VtDM_UnInitialize();
  return dumped ? 0 : 1;
}
