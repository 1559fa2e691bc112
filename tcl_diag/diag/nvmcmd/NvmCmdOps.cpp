// The command set's facade operations (see NvmCmdOps.h): one line per
// command, added as each command is built.
#include "NvmCmdOps.h"

#include "FwUpgZv2.h"
#include "MbiUpgrade.h"
#include "MorvikImageFile.h"
#include "NvmVpd.h"
#include "Zr4UpgradeCmd.h"

void RegisterNvmCmdOps() {
  FwUpgEngineOps ops = {};
  ops.getFwFileVerStr = getFwFileVerStr;
  ops.tcl_al_nvm_vpd_show = tcl_al_nvm_vpd_show;
  ops.tcl_al_nvm_upgrade_cmd = tcl_al_nvm_upgrade_cmd;
  ops.tcl_al_nvm_mbi_upgrade_cmd = tcl_al_nvm_mbi_upgrade_cmd;
  RegisterFwUpgEngineOps(ops);
}
