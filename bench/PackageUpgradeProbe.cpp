// The management library's package upgrade ("upgrade -mbi") of the function
// on a bus, as PelorCli asks for it (no reset, forced), the replaced NVRAM
// saved to a file: start the library, find the function, upgrade, stop.
// Exits 0 when the upgrade ran and its return code is 95 (the images are in;
// the adapter takes them at its next reboot); the library's status is not
// the outcome, as it is 172 or 173 after every upgrade. The package and the
// save file lie under the simulated root, where the library reads them.
//   package_upgrade_probe <bus> <package> <save file>
#include <cstdlib>

#include "FunctionOnBus.h"
#include "VtDMAPI.h"

int main(int argc, char** argv) {
  if (argc != 4 || VtDM_Initialize(0, 1) != 0) return 2;
  const VtDM_UINT32 function = bench::FunctionOnBus(static_cast<VtDM_UINT32>(strtoul(argv[1], nullptr, 0)));
  VtDM_UINT32 code = 1;
  if (function != 0) VtDM_FwUpg(function, 1, 1, "-mbi", argv[2], argv[3], &code);
  const bool upgraded = function != 0 && code == 95;
  VtDM_UnInitialize();
  return upgraded ? 0 : 1;
}
