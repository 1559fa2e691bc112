// NVRAM configuration options of Zr4 adapters in diagnostics mode. JW devices,
// and KL devices whose driver predates the driver interface, take the legacy
// form; every other Zr4 device goes through its driver.
#include "ServiceInternal.h"

#include "ChipFamily.h"
#include "FecPrivFlags.h"
#include "VtmapiLog.h"
#include "Zr4NvmCfg.h"

namespace {

// The legacy form for this device (logged with the entry point's name).
bool UseLegacy(const char* name, const ADAPTER_INFO* copy) {
  if (copy->flags & VTMAPI_VTMK8YXX_JWDEVICE) {
    LogMsg(VTMAPI_LOG_INFO, "%s() VTMK8YXX_JWDEVICE", name);
    LogMsg(VTMAPI_LOG_INFO, "%s() LEGACY MODE", name);
    return true;
  }
  if (copy->flags & VTMAPI_VTMK8YXX_KLDEVICE) {
    LogMsg(VTMAPI_LOG_INFO, "%s() VTMK8YXX_KLDEVICE", name);
    uint32_t older = 0;
    if (vt_chk_drvr_for_nvm_cfg(copy, &older) == 0 && older == 1) {
      LogMsg(VTMAPI_LOG_INFO, "%s() LEGACY MODE", name);
      return true;
    }
  }
  return false;
}

// The frame shared by the three entry points after their own first checks.
VTMAPI_STATUS NvmCfgFrame(const char* name, uint32_t handle, ADAPTER_INFO* copy) {
  return RawAccessFrame(name, handle, copy, false);
}

VTMAPI_STATUS NotZr4(const char* name) {
  LogMsg(VTMAPI_LOG_DEBUG, "%s() returns VTMAPI_NOT_SUPPORTED_NIC", name);
  return VTMAPI_NOT_SUPPORTED_NIC;
}

VTMAPI_STATUS Done(const char* name, const char* routine, VTMAPI_STATUS s) {
  if (s != VTMAPI_OK)
    LogMsg(VTMAPI_LOG_DEBUG, "%s():%s failed %u", name, routine, s);
  else
    LogMsg(VTMAPI_LOG_INFO, "%s() return VTMAPI_OK", name);
  return s;
}

}  // namespace

VTMAPI_STATUS VtmapiSetNvmCFGOptions(uint32_t handle, uint32_t count, Vt_NVM_CFG_OPTION* options) {
  const char* name = "VtmapiSetNvmCFGOptions";
  ADAPTER_INFO copy;
  VTMAPI_STATUS s = NvmCfgFrame(name, handle, &copy);
  if (s != VTMAPI_OK) return s;
  if (options == nullptr) return VTMAPI_INVALID_PARAMETER;
  LogMsg(VTMAPI_LOG_INFO, "option_count %u NvmCFg[0].default_cfg %u \n", count,
         count > 0 ? options[0].default_cfg : 0u);
  if (count == 1 && options[0].default_cfg == 1) {
    // Restoring the default configuration is a driver feature, whatever the chip.
    uint32_t support = 0;
    int r = vt_chk_drvr_for_nvm_default_restore(&copy, &support);
    LogMsg(VTMAPI_LOG_INFO, "vt_chk_drvr_for_nvm_default_restore uRet %d support %d\n", r,
           static_cast<int>(support));
    if (r == 0 && support == 1) {
      s = vt_klp_restore_nvm_cfg_default(&copy);
      LogMsg(VTMAPI_LOG_INFO, "Default NVM CFG RESTORE returns %u\n", s);
      return s;
    }
    LogMsg(VTMAPI_LOG_INFO, "Default NVM CFG RESTORE returns VTMAPI_FEATURE_NOT_AVAILABLE");
    return VTMAPI_FEATURE_NOT_AVAILABLE;
  }
  if (!FamilyOf(&copy)->Serves(kFamilyNvmCfgOptions)) return NotZr4(name);
  if (UseLegacy(name, &copy))
    return Done(name, "vt_legacy_set_nvm_cfg_list", vt_legacy_set_nvm_cfg_list(&copy, count, options));
  return Done(name, "vt_klp_set_nvm_cfg_list", vt_klp_set_nvm_cfg_list(&copy, count, options));
}

VTMAPI_STATUS VtmapiGetNvmCFGOptions(uint32_t handle, uint32_t count, Vt_NVM_CFG_OPTION* options) {
  const char* name = "VtmapiGetNvmCFGOptions";
  ADAPTER_INFO copy;
  VTMAPI_STATUS s = NvmCfgFrame(name, handle, &copy);
  if (s != VTMAPI_OK) return s;
  if (!FamilyOf(&copy)->Serves(kFamilyNvmCfgOptions)) return NotZr4(name);
  if (options == nullptr && count != 0) return VTMAPI_INVALID_PARAMETER;
  if (UseLegacy(name, &copy))
    return Done(name, "vt_legacy_get_nvm_cfg_list", vt_legacy_get_nvm_cfg_list(&copy, count, options));
  return Done(name, "vt_klp_get_nvm_cfg_list", vt_klp_get_nvm_cfg_list(&copy, count, options));
}

VTMAPI_STATUS VtmapiGetNvmCFGOptionsLength(uint32_t handle, uint32_t count, Vt_NVM_CFG_OPTION_LEN* lengths) {
  const char* name = "VtmapiGetNvmCFGOptionsLength";
  ADAPTER_INFO copy;
  VTMAPI_STATUS s = NvmCfgFrame(name, handle, &copy);
  if (s != VTMAPI_OK) return s;
  if (!FamilyOf(&copy)->Serves(kFamilyNvmCfgOptions)) return NotZr4(name);
  if (lengths == nullptr && count != 0) return VTMAPI_INVALID_PARAMETER;
  if (UseLegacy(name, &copy))
    return Done(name, "vt_legacy_get_nvm_cfg_length_list", vt_legacy_get_nvm_cfg_length_list(&copy, count, lengths));
  return Done(name, "vt_klp_get_nvm_cfg_option_length_list",
              vt_klp_get_nvm_cfg_option_length_list(&copy, count, lengths));
}
