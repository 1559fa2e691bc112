// The adapter's firmware upgrade through one of its functions: a multi-image
// package, always forced, the replaced NVRAM saved as "current.bin". The
// caller reads the upgrade's return code; the host API's status is only
// logged, except when the call ended before any return code was written (a
// package that cannot be read for the agent): that status is the answer, so
// an upgrade that never ran is never reported as a success.
#include "CliDebugLog.h"
#include "CliSync.h"
#include "FunctionImp.h"

int32_t FunctionImp::UpgradeFirmware(Text path) {
  ScopedLock lock(&mCS);
  constexpr uint32_t kNoCode = 0xFFFFFFFFu;
  uint32_t code = kNoCode;
  const GAM_STATUS st = GAM_FwUpg(GetHandle(), 1, 1, "-mbi", path.GetString(), "current.bin", &code);
  TslyDebugPelorCli::Print(1, "GAM_FwUpg returned = %u ret_val = %d", static_cast<uint32_t>(st),
                           static_cast<int32_t>(code));
  return static_cast<int32_t>(code != kNoCode ? code : static_cast<uint32_t>(st));
}
