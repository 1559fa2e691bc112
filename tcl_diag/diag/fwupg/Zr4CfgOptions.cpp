#include "Zr4CfgOptions.h"

#include "FwUpgInterp.h"  // printfWrapper
#include "FwUpgStatus.h"
#include "FwUpgZv2.h"
#include "VtmapiLog.h"

namespace {

constexpr uint64_t kShowByNumber = 0x10;   // param_value of a show request
constexpr uint64_t kSetByNumber = 0x4000;  // option_flag of a set request
constexpr unsigned kFailed = 1;

// A failure of an item: reported through the record, so that the caller's
// return code says so, never a value left unread.
unsigned Fail(const _NVM_INTERFACE_& nvm, uint32_t code) {
  if (nvm.m_error_handler != nullptr) nvm.m_error_handler(code);
  return kFailed;
}

unsigned ShowOptions(_NVM_INTERFACE_ nvm, _FWUPG_CFG_DATA* items, u32_t count) {
  LogMsg(VTMAPI_LOG_INFO, "Inside show_nvm_cfg_zr4, Num of options to access (%u)\n", count);
  if (items == nullptr) {
    LogMsg(VTMAPI_LOG_WARNING, "show_nvm_cfg_zr4(), Invalid Parameter\n");
    return Fail(nvm, kFwUsage);
  }
  if (nvm.m_td_read_nvm_cfg == nullptr) return Fail(nvm, kFwNotSupportedHere);
  for (u32_t i = 0; i < count; ++i) {
    if ((items[i].param_value & kShowByNumber) == 0) {
      printfWrapper("Unsupported option\n");
      return Fail(nvm, kFwNotSupportedHere);
    }
    FWUPG_CFG_DATA_T one = items[i];
    toe_status_t s = nvm.m_td_read_nvm_cfg(nvm.m_current_dev_index, &one, 1);
    if (s != 0) return Fail(nvm, s);
    items[i].param_value = one.param_value;
  }
  return 0;
}

unsigned SetOptions(_NVM_INTERFACE_ nvm, _FWUPG_CFG_DATA* items, u32_t count) {
  if (items == nullptr) {
    LogMsg(VTMAPI_LOG_WARNING, "set_nvm_cfg_zr4(), Invalid Param\n");
    return Fail(nvm, kFwUsage);
  }
  if (nvm.m_td_write_nvm_cfg == nullptr) return Fail(nvm, kFwNotSupportedHere);
  for (u32_t i = 0; i < count; ++i) {
    if (items[i].option_flag != kSetByNumber) {
      printfWrapper("Unsupported option\n");
      return Fail(nvm, kFwNotSupportedHere);
    }
    FWUPG_CFG_DATA_T one = items[i];
    toe_status_t s = nvm.m_td_write_nvm_cfg(nvm.m_current_dev_index, &one, 1);
    if (s != 0) return Fail(nvm, s);
  }
  LogMsg(VTMAPI_LOG_INFO, "set_nvm_cfg_zr4 : return status = 0\n");
  return 0;
}

}  // namespace

void RegisterZr4CfgOptionOps() {
  FwUpgEngineOps ops = {};
  ops.show_nvm_cfg_zr4 = ShowOptions;
  ops.set_nvm_cfg_zr4 = SetOptions;
  ops.set_nvm_cfg_zr4_klp = SetOptions;
  RegisterFwUpgEngineOps(ops);
}
