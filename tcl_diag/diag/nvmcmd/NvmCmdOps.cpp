// The command set's facade operations (see NvmCmdOps.h): one line per
// command, added as each command is built.
#include "NvmCmdOps.h"

#include "FwUpgZv2.h"
#include "MbiUpgrade.h"
#include "MorvikCfg.h"
#include "MorvikImageFile.h"
#include "NvmCrcCmd.h"
#include "NvmDirCmd.h"
#include "NvmDumpCmd.h"
#include "NvmRepair.h"
#include "NvmSwimGroup.h"
#include "NvmVlanTableCmd.h"
#include "NvmVpd.h"
#include "PrgCmd.h"
#include "UpdateCfg.h"
#include "Zr4CfgEntry.h"
#include "Zr4UpgradeCmd.h"

namespace {

// The facade's set methods always pass "all" clear.
unsigned SetCfg(_NVM_INTERFACE_ nvm, _FWUPG_CFG_DATA* items, u32_t count) {
  return static_cast<unsigned>(set_nvm_cfg_zr4(nvm, items, count, false));
}
unsigned SetCfgKlp(_NVM_INTERFACE_ nvm, _FWUPG_CFG_DATA* items, u32_t count) {
  return static_cast<unsigned>(set_nvm_cfg_zr4_klp(nvm, items, count, false));
}
unsigned ShowCfg(_NVM_INTERFACE_ nvm, _FWUPG_CFG_DATA* items, u32_t count) {
  return static_cast<unsigned>(show_nvm_cfg_zr4(nvm, items, count));
}
unsigned RestoreFactoryDefaults(_NVM_INTERFACE_ nvm) {
  return static_cast<unsigned>(restore_factory_default_cfg_zr4(nvm));
}
unsigned CfgEx(_NVM_INTERFACE_ nvm, _FWUPG_CFG_DATA_EX_T* items, u32_t count) {
  return static_cast<unsigned>(nvm_cfg_ex_zr4(nvm, items, count));
}

int CrcCheck(_NVM_INTERFACE_ nvm) { return tcl_al_nvm_crc_check(nvm.m_tcl_interp); }
int ShowSwimGroup(_NVM_INTERFACE_) { return show_active_swim_group(); }
int DeleteSwimGroupB(_NVM_INTERFACE_) { return delete_same_ver_swimb_group(); }

}  // namespace

void RegisterNvmCmdOps() {
  FwUpgEngineOps ops = {};
  ops.getFwFileVerStr = getFwFileVerStr;
  ops.tcl_al_nvm_vpd_show = tcl_al_nvm_vpd_show;
  ops.tcl_al_nvm_upgrade_cmd = tcl_al_nvm_upgrade_cmd;
  ops.tcl_al_nvm_mbi_upgrade_cmd = tcl_al_nvm_mbi_upgrade_cmd;
  ops.tcl_al_nvm_crc_cmd = tcl_al_nvm_crc_cmd;
  ops.tcl_al_nvm_dir_cmd = tcl_al_nvm_dir_cmd;
  ops.tcl_al_nvm_dump_cmd = tcl_al_nvm_dump_cmd;
  ops.tcl_al_nvm_crc_check = CrcCheck;
  ops.tcl_al_nvm_vlant_cmd = tcl_al_nvm_vlant_cmd;
  ops.show_active_swim_group = ShowSwimGroup;
  ops.delete_same_ver_swimb_group = DeleteSwimGroupB;
  ops.tcl_al_nvm_cfg_upgrade_cmd = tcl_al_nvm_cfg_upgrade_cmd;
  ops.tcl_al_nvm_prg_cmd = tcl_al_nvm_prg_cmd;
  ops.show_nvm_cfg_zr4 = ShowCfg;
  ops.set_nvm_cfg_zr4 = SetCfg;
  ops.set_nvm_cfg_zr4_klp = SetCfgKlp;
  ops.nvm_cfg_ex_zr4 = CfgEx;
  ops.set_wol_cfg_K8YXX = set_wol_cfg_K8YXX;
  ops.restore_factory_default_cfg_zr4 = RestoreFactoryDefaults;
  ops.set_nvm_cfg_K8V47 = set_nvm_cfg_K8V47;
  ops.show_nvm_cfg_K8V47 = show_nvm_cfg_K8V47;
  ops.set_wol_cfg_K8V47 = set_wol_cfg_K8V47;
  RegisterFwUpgEngineOps(ops);
}
