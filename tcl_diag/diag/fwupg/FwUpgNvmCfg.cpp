// The firmware front end's selected device and its NVRAM configuration
// options by number (see FwUpgNvmCfg.h).
#include "FwUpgNvmCfg.h"

#include "FwUpgInterp.h"
#include "FwUpgStatus.h"
#include "VtmapiLog.h"

#include <cstdio>
#include <string>
#include <vector>

Vt_ADAPTER_INFO_EX g_AdapterInfoEx;
Vt_TSLY_ADAPTER_INFO_EX g_TslyAdapterInfoEx;
bool g_TclInitialized = false;

namespace {

// Runs one "cfg" command line in a fresh interpreter on the selected NIC
// and, for a show, takes the value it read: 0, or 1 when no interpreter can
// be made, the line does not fit, or the command fails (a return code other
// than 0 and 95, or a command that failed without one).
int RunCfg(const std::vector<std::string>& words, int* value) {
  g_uUpgRetCode = 0;
  if (!SetUpgCommand(words)) return 1;
  Tcl_Interp* interp = CreateInterp();
  if (interp == nullptr) return 1;
  gcfg_data = FWUPG_CFG_DATA_T{};
  ProcessCommand(interp);
  Tcl_DeleteInterp(interp);
  const bool ok = (g_uUpgRetCode == kFwOk || g_uUpgRetCode == kFwRebootRequired) && !g_bIsEEPROMUpdateFailed;
  if (!ok) {
    LogMsg(VTMAPI_LOG_WARNING, "%s %s: return code %u\n", words[0].c_str(), words.back().c_str(), g_uUpgRetCode);
    return 1;
  }
  if (value != nullptr) *value = static_cast<int>(gcfg_data.param_value);
  return 0;
}

}  // namespace


int GetNvmCfgOptionByNumber(int option, int* value) {
  if (value == nullptr) {
    g_uUpgRetCode = kFwUsage;
    return 1;
  }
  char which[16];
  snprintf(which, sizeof which, "#%d", option);
  return RunCfg({"cfg", "-show", which}, value);
}

bool SetNvmCfgOptionByNumber(bool bNoReset, int option, int value) {
  char item[32];
  snprintf(item, sizeof item, "%d=%d", option, value);
  std::vector<std::string> words = {"cfg"};
  if (bNoReset) words.push_back("-noreset");
  words.push_back(item);
  return RunCfg(words, nullptr) == 0;
}
