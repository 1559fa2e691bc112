// The firmware front end's selected device and its NVRAM configuration
// options by number (see FwUpgNvmCfg.h).
#include "FwUpgNvmCfg.h"

#include "VtmapiLog.h"
#include "VtmapiService.h"  // VtmapiInitDiag, VtmapiUnInitDiag
#include "Zr4NvmCfg.h"

Vt_ADAPTER_INFO_EX g_AdapterInfoEx;
Vt_TSLY_ADAPTER_INFO_EX g_TslyAdapterInfoEx;
bool g_TclInitialized = false;

namespace {

uint32_t SelectedHandle() { return g_AdapterInfoEx.adap_info.handle; }

}  // namespace

int GetNvmCfgOptionByNumber(int option, int* value) {
  if (value == nullptr) return 1;
  uint32_t handle = SelectedHandle();
  uint32_t s = VtmapiInitDiag(handle);
  if (s != 0) {
    LogMsg(VTMAPI_LOG_WARNING, "GetNvmCfgOptionByNumber(): VtmapiInitDiag() failed %u\n", s);
    return 1;
  }
  uint32_t v = 0;
  s = vt_get_nvm_cfg_option_by_handle(handle, static_cast<uint32_t>(option), &v);
  VtmapiUnInitDiag(handle);
  if (s != 0) {
    LogMsg(VTMAPI_LOG_WARNING, "GetNvmCfgOptionByNumber(): option %d failed %u\n", option, s);
    return 1;
  }
  *value = static_cast<int>(v);
  return 0;
}

bool SetNvmCfgOptionByNumber(bool bNoReset, int option, int value) {
  (void)bNoReset;
  uint32_t handle = SelectedHandle();
  uint32_t s = VtmapiInitDiag(handle);
  if (s != 0) {
    LogMsg(VTMAPI_LOG_WARNING, "SetNvmCfgOptionByNumber(): VtmapiInitDiag() failed %u\n", s);
    return false;
  }
  s = vt_set_nvm_cfg_option_by_handle(handle, static_cast<uint32_t>(option),
                                      static_cast<uint32_t>(value));
  VtmapiUnInitDiag(handle);
  if (s != 0)
    LogMsg(VTMAPI_LOG_WARNING, "SetNvmCfgOptionByNumber(): option %d=%d failed %u\n", option, value,
           s);
  return s == 0;
}
