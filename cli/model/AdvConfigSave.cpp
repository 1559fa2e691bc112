#include "AdvConfigSave.h"

#include "CliDebugLog.h"
#include "CliSync.h"

namespace {

// The host API's answers for a write that takes effect after a restart.
constexpr GAM_STATUS kAdvConfigSaveRebootNeeded = 0x70000016;
constexpr GAM_STATUS kAdvConfigSaveRebootRequired = 0x70000133;

}  // namespace

uint32_t SaveAdvConfig(DataObjectImp& object, const AdvSavePolicy& policy, bool countMatches, bool skipHostRefresh,
                       const std::function<GAM_STATUS()>& write, const std::function<void()>& refreshList) {
  ScopedLock lock(&DataObjectImp::mCS);
  if (!countMatches) {
    TslyDebugPelorCli::Print(kCliLogDebug, "%s::SaveAdvConfig(): uParamCount != newParamInfo.size", policy.owner);
    return kModelNoAnswer;
  }
  const GAM_STATUS status = write();
  uint32_t result = kModelOk;
  if (status == kAdvConfigSaveRebootNeeded || status == kAdvConfigSaveRebootRequired) {
    TslyDebugPelorCli::Print(kCliLogInfo, "%s::SaveAdvConfig(): GAM_SetAdvancedParams() requires reboot", policy.owner);
    result = kModelRestartNeeded;
  } else if (status == 0) {
    if (policy.logSuccess)
      TslyDebugPelorCli::Print(kCliLogInfo, "%s::SaveAdvConfig(): GAM_SetAdvancedParams() success", policy.owner);
  } else {
    TslyDebugPelorCli::Print(kCliLogDebug, "%s::SaveAdvConfig(): GAM_SetAdvancedParams() failed %u", policy.owner,
                             static_cast<unsigned>(status));
    if (!policy.failedWriteRefreshes) return kModelNoAnswer;
    result = kModelNoAnswer;
  }
  if (policy.refreshHost && !skipHostRefresh) {
    DataObject* host = object.GetParentHost();
    if (host != nullptr) {
      // Only NIC devices and functions refresh after their write, which
      // reaches no storage device.
      const GamNicChangeScope nicsOnly;
      const GAM_STATUS refreshed = GAM_RefreshChanged(host->GetHandle(), 0xFFFFFFFF);
      if (refreshed != 0) {
        TslyDebugPelorCli::Print(kCliLogDebug, "%s::SaveAdvConfig(): GAM_Refresh() failed %u", policy.owner,
                                 static_cast<unsigned>(refreshed));
        return kModelHostCallFailed;
      }
    }
  }
  refreshList();
  return result;
}
