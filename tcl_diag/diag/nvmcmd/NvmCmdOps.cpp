// The command set's facade operations (see NvmCmdOps.h): one line per
// command, added as each command is built.
#include "NvmCmdOps.h"

#include "FwUpgZv2.h"
#include "MorvikImageFile.h"

void RegisterNvmCmdOps() {
  FwUpgEngineOps ops = {};
  ops.getFwFileVerStr = getFwFileVerStr;
  RegisterFwUpgEngineOps(ops);
}
