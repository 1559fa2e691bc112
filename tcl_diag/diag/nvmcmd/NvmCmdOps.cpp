// The command set's facade operations (see NvmCmdOps.h): one line per
// command, added as each command is built.
#include "NvmCmdOps.h"

#include "FwUpgZv2.h"
#include "MbiUpgrade.h"
#include "MorvikImageFile.h"
#include "NvmCrcCmd.h"
#include "NvmDirCmd.h"
#include "NvmDumpCmd.h"
#include "NvmVpd.h"
#include "Zr4UpgradeCmd.h"

void RegisterNvmCmdOps() {
  FwUpgEngineOps ops = {};
  ops.getFwFileVerStr = getFwFileVerStr;
  ops.tcl_al_nvm_vpd_show = tcl_al_nvm_vpd_show;
  ops.tcl_al_nvm_upgrade_cmd = tcl_al_nvm_upgrade_cmd;
  ops.tcl_al_nvm_mbi_upgrade_cmd = tcl_al_nvm_mbi_upgrade_cmd;
  ops.tcl_al_nvm_crc_cmd = tcl_al_nvm_crc_cmd;
  ops.tcl_al_nvm_dir_cmd = tcl_al_nvm_dir_cmd;
  ops.tcl_al_nvm_dump_cmd = tcl_al_nvm_dump_cmd;
  RegisterFwUpgEngineOps(ops);
}
