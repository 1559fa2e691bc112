// Show and set of a Zr4 adapter's configuration records (see Zr4Cfg.h).
#include "Zr4Cfg.h"

#include "OndlDebug.h"
#include "Zr4OptionInternal.h"

namespace {
constexpr uint32_t kZr4CfgLogInfo = 1, kZr4CfgLogError = 4;
}  // namespace

int Zr4ShowRecords(const Zr4CfgCall& call, FWUPG_CFG_DATA_T* records, uint32_t count) {
  LogLineno(__FILE__, __LINE__).Print(kZr4CfgLogInfo, "Inside show_nvm_cfg_zr4, Num of options to access (%d)", static_cast<int>(count));
  if (records == nullptr) {
    LogLineno(__FILE__, __LINE__).Print(kZr4CfgLogError, "show_nvm_cfg_zr4(), Invalid Parameter");
    return -1;
  }
  if (!Zr4DeviceInImage()) return -1;
  if (count == 0) Zr4ShowSummary(call);
  for (uint32_t i = 0; i < count; ++i) {
    LogLineno(__FILE__, __LINE__)
        .Print(kZr4CfgLogInfo, "Option(%d): index (%Xh), value (%llu)", static_cast<int>(i), records[i].param_index,
               static_cast<unsigned long long>(records[i].param_value));
    if (!Zr4ShowItem(call, records[i])) break;
  }
  LogLineno(__FILE__, __LINE__).Print(kZr4CfgLogInfo, "Clean everything");
  return 0;
}

int Zr4SetRecords(const Zr4CfgCall& call, FWUPG_CFG_DATA_T* records, uint32_t count, bool all, bool* store) {
  *store = false;
  if (records == nullptr) {
    LogLineno(__FILE__, __LINE__).Print(kZr4CfgLogError, "set_nvm_cfg_zr4(), Invalid Param");
    return -1;
  }
  if (!Zr4DeviceInImage()) return -1;
  int status = -1;
  for (uint32_t i = 0; i < count; ++i) {
    bool stop = false;
    status = Zr4SetItem(call, records[i], all, status, &stop);
    if (stop) return status;
  }
  *store = status == 0;
  return status;
}
