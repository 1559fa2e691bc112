// The firmware front end's selected device and its NVRAM configuration
// options by number (see FwUpgNvmCfg.h).
#include "FwUpgNvmCfg.h"

#include "FwUpgInterp.h"
#include "FwUpgStatus.h"
#include "FwUpgZv2.h"
#include "Kzx2Helper.h"
#include "VtmapiLog.h"
#include "VtmapiService.h"  // VtmapiInitDiag, VtmapiUnInitDiag

Vt_ADAPTER_INFO_EX g_AdapterInfoEx;
Vt_TSLY_ADAPTER_INFO_EX g_TslyAdapterInfoEx;
bool g_TclInitialized = false;

namespace {

constexpr uint32_t kKindKLP = 0x40;  // g_AdapterInfoEx.flags of a KLP adapter

// Runs one option record through the NVRAM engine facade on the selected NIC,
// inside its diagnostics mode: 0, or 1 when diagnostics mode cannot be
// entered or the engine's status or return code says the item failed.
int RunCfg(FWUPG_CFG_DATA_T* item, bool show) {
  g_uUpgRetCode = 0;
  const uint32_t handle = g_AdapterInfoEx.adap_info.handle;
  uint32_t s = VtmapiInitDiag(handle);
  if (s != 0) {
    LogMsg(VTMAPI_LOG_WARNING, "RunCfg(): VtmapiInitDiag() failed %u\n", s);
    g_uUpgRetCode = kFwInitFailure;
    return 1;
  }
  // The engine reads the selected NIC's images through an interpreter on it.
  Tcl_Interp* interp = CreateInterp();
  if (interp == nullptr) {
    VtmapiUnInitDiag(handle);
    g_uUpgRetCode = kFwInitFailure;
    return 1;
  }
  _NVM_INTERFACE_ nvm = nvm_interface_internal(interp, nullptr);
  g_Kzx2Helper.SetSelectedNIC(nvm);
  IFwUpgZv2* facade = get_FwUpgZv2();
  unsigned rc = show ? facade->show_nvm_cfg_zr4(nvm, item, 1)
                     : (g_AdapterInfoEx.flags & kKindKLP) != 0 ? facade->set_nvm_cfg_zr4_klp(nvm, item, 1)
                                                               : facade->set_nvm_cfg_zr4(nvm, item, 1);
  Tcl_DeleteInterp(interp);
  VtmapiUnInitDiag(handle);
  if (rc != 0 || (g_uUpgRetCode != kFwOk && g_uUpgRetCode != kFwRebootRequired)) {
    LogMsg(VTMAPI_LOG_WARNING, "RunCfg(): option %u: status %u, return code %u\n", item->param_index, rc,
           g_uUpgRetCode);
    return 1;
  }
  return 0;
}

}  // namespace


int GetNvmCfgOptionByNumber(int option, int* value) {
  if (value == nullptr) {
    g_uUpgRetCode = kFwUsage;
    return 1;
  }
  FWUPG_CFG_DATA_T item{};
  item.param_index = static_cast<uint32_t>(option);
  item.option_flag = 0x80;
  item.param_value = 0x10;  // show by number
  if (RunCfg(&item, true) != 0) return 1;
  *value = static_cast<int>(item.param_value);
  return 0;
}

bool SetNvmCfgOptionByNumber(bool bNoReset, int option, int value) {
  (void)bNoReset;  // the write never resets the NIC
  FWUPG_CFG_DATA_T item{};
  item.param_index = static_cast<uint32_t>(option);
  item.param_value = static_cast<uint64_t>(static_cast<uint32_t>(value));
  item.option_flag = 0x4000;  // set by number
  return RunCfg(&item, false) == 0;
}
