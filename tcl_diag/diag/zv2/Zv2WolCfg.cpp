// The front end's Wake-on-LAN switch (see Zv2CfgCmds.h).
#include "FwUpgInterp.h"
#include "Kzx2Helper.h"
#include "Zv2CfgCmds.h"

#include <cstdlib>
#include <cstring>

namespace zv2 {

int set_wol_cfg(const _NVM_INTERFACE_& nvm, int enable) {
  Tcl_Interp* interp = nvm.m_tcl_interp;
  const char* vaux = interp != nullptr ? Tcl_GetVar2(interp, "::toe", "VAUX_PRESET", TCL_GLOBAL_ONLY) : nullptr;
  const long vauxPreset = vaux != nullptr ? strtol(vaux, nullptr, 10) : 0;
  u32_t board = 0;
  char name[] = "BOARD";
  if (nvm.m_env_get_int == nullptr || nvm.m_env_get_int(interp, name, &board) != 0) return 1;
  _nvm_cfg_t cfg;
  if (load_cfg(nvm, &cfg) != 0) return 1;
  const char* phy = interp != nullptr ? Tcl_GetVar2(interp, "::toe", "PHY_TYPE", TCL_GLOBAL_ONLY) : nullptr;
  const bool serdesNic = phy != nullptr && strcmp(phy, "SERDES") == 0 && cfg.value[14] == 0;
  const bool ruled = board == K373 || board == K372 || board == K375 || board == K343 || board == K8V92;
  if (enable != 0 && ruled && (serdesNic || vauxPreset == 0)) {
    printfWrapper("The WOL can't be enabled for this device\n");
    return 0;
  }
  cfg.value[17] = enable != 0 ? 1 : 0;
  store_cfg(nvm, &cfg, kRegionFeatInfo);
  char reset[] = "_reset";
  if (nvm.m_tm_exec_cmd != nullptr) nvm.m_tm_exec_cmd(interp, reinterpret_cast<u8_t*>(reset), 0);
  return 0;
}

}  // namespace zv2
