// The firmware front end's selected device and its NVRAM configuration
// options (see FwUpgNvmCfg.h).
#include "FwUpgNvmCfg.h"

#include "FwUpgInterp.h"
#include "FwUpgStatus.h"
#include "FwUpgZv2.h"
#include "Kzx2Helper.h"
#include "VtmapiLog.h"
#include "SysRoot.h"
#include "VtmapiService.h"  // VtmapiInitDiag, VtmapiUnInitDiag

#include <cstring>
#include <new>
#include <string>
#include <vector>

Vt_ADAPTER_INFO_EX g_AdapterInfoEx;
Vt_TSLY_ADAPTER_INFO_EX g_TslyAdapterInfoEx;
bool g_TclInitialized = false;

namespace {

// Which option call of the Zr4 engine a record list goes to.
enum class CfgCall { kSet, kShow };

// The list forms: the records through the facade on the selected NIC,
// inside its diagnostics mode; the facade's status, or 1 when no call was
// made.
unsigned RunCfgList(FWUPG_CFG_DATA_T* options, int count, CfgCall call) {
  const uint32_t handle = g_AdapterInfoEx.adap_info.handle;
  uint32_t s = VtmapiInitDiag(handle);
  if (s != 0) {
    LogMsg(VTMAPI_LOG_WARNING, "NvmCfgOptionsByNumberEx(): VtmapiInitDiag() failed %u\n", s);
    return 1;
  }
  g_bIsInDiag = true;
  Tcl_Interp* interp = CreateInterp();
  if (interp == nullptr) {
    VtmapiUnInitDiag(handle);
    g_bIsInDiag = false;
    return 1;
  }
  _NVM_INTERFACE_ nvm = nvm_interface_internal(interp, nullptr);
  unsigned status = g_Kzx2Helper.SetSelectedNIC(nvm);
  if (status == 0) {
    IFwUpgZv2* facade = get_FwUpgZv2();
    const u32_t n = static_cast<u32_t>(count);
    status = call == CfgCall::kSet ? facade->set_nvm_cfg_zr4(nvm, options, n) : facade->show_nvm_cfg_zr4(nvm, options, n);
  }
  Tcl_DeleteInterp(interp);
  VtmapiUnInitDiag(handle);
  g_bIsInDiag = false;
  LogMsg(VTMAPI_LOG_INFO, "NvmCfgOptionsByNumberEx(): %d options, status %u, return code %u\n", count, status,
         g_uUpgRetCode);
  return status;
}

bool Succeeded() { return g_uUpgRetCode == kFwOk || g_uUpgRetCode == kFwRebootRequired; }

// One "cfg" line on the selected NIC in the given interpreter: true when
// its return code is 0 or 95.
bool RunCfgLine(Tcl_Interp* interp, const std::vector<std::string>& words) {
  if (!SetUpgCommand(words)) {
    g_uUpgRetCode = kFwUsage;
    return false;
  }
  g_uUpgRetCode = 0;
  ProcessCommand(interp);
  return Succeeded();
}

// Reads one option through "cfg -show <what>" into *value.
int ShowOption(const std::string& what, int* value) {
  if (value == nullptr) {
    g_uUpgRetCode = kFwUsage;
    return 1;
  }
  g_uUpgRetCode = 0;
  Tcl_Interp* interp = CreateInterp();
  if (interp == nullptr) return 1;
  const bool read = RunCfgLine(interp, {"cfg", "-show", what});
  Tcl_DeleteInterp(interp);
  if (!read) return 1;
  *value = static_cast<int>(gcfg_data.param_value);
  return 0;
}

}  // namespace

int SetNvmCfgOptionsByNumberEx(FWUPG_CFG_DATA_T* options, int count) {
  if (options == nullptr || count <= 0) {
    g_uUpgRetCode = kFwUsage;
    return 1;
  }
  const unsigned status = RunCfgList(options, count, CfgCall::kSet);
  return status == kFwOk || status == kFwRebootRequired ? 0 : 1;
}

int GetNvmCfgOptionsByNumberEx(FWUPG_CFG_DATA_T* options, int count) {
  if (options == nullptr || count <= 0) {
    g_uUpgRetCode = kFwUsage;
    return 1;
  }
  return RunCfgList(options, count, CfgCall::kShow) == kFwOk ? 0 : 1;
}

int GetNvmCfgOptionByNumber(int option, int* value) { return ShowOption("#" + std::to_string(option), value); }

int GetNvmCfgOptionByName(const char* name, int* value) {
  if (name == nullptr) {
    g_uUpgRetCode = kFwUsage;
    return 1;
  }
  return ShowOption(name, value);
}

int GetNvmCfgOptionsByNumber(const int* options, int* values, int count) {
  if (options == nullptr || values == nullptr) {
    g_uUpgRetCode = kFwUsage;
    return 1;
  }
  Tcl_Interp* interp = CreateInterp();
  if (interp == nullptr) return 1;
  int result = 0;
  for (int i = 0; i < count; ++i) {
    if (RunCfgLine(interp, {"cfg", "-show", "#" + std::to_string(options[i])}))
      values[i] = static_cast<int>(gcfg_data.param_value);
    else
      result = 1;
  }
  Tcl_DeleteInterp(interp);
  return result;
}

bool SetNvmCfgOptionByNumber(bool bNoReset, int option, int value) {
  std::vector<std::string> words = {"cfg", std::to_string(option) + "=" + std::to_string(value)};
  if (bNoReset) words.push_back("-noreset");
  g_uUpgRetCode = 0;
  Tcl_Interp* interp = CreateInterp();
  if (interp == nullptr) return false;
  const bool written = RunCfgLine(interp, words);
  Tcl_DeleteInterp(interp);
  return written;
}

char* ReadBinFileIntoBuffer(const char* file) {
  if (file == nullptr) return nullptr;
  std::string data;
  if (!vtdm::ReadRegularFile(vtdm::RootPath(file), data)) return nullptr;
  char* buffer = new (std::nothrow) char[data.size() + 1];
  if (buffer == nullptr) return nullptr;
  memcpy(buffer, data.data(), data.size());
  buffer[data.size()] = '\0';
  return buffer;
}
