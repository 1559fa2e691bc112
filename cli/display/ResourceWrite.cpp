// Writing a function's changed resource configuration.
#include "ResourceWrite.h"

#include "CliConsole.h"
#include "DataContainer.h"
#include "Function.h"

namespace {

// Writes the record first, then the TOE states the caller asked for, and commits last; the first
// step that fails ends the call, so nothing after it is sent. The commit's answers are mapped to
// fixed codes: 268 becomes 18 and another non-zero answer becomes 17.
constexpr uint32_t kResourceWriteModelRestart = 268;
constexpr int kRestartNeeded = 18;
constexpr int kCommitFailed = 17;

}  // namespace

int WriteResourceChange(Function* function, const RESOURCE_CFG& record, const ResourceToeWrites& toe) {
  uint32_t status = function->SetResourceCfg(record);
  if (status != 0) {
    LogPrintf(kColourError, "Set Resource Config failed.\n");
    return static_cast<int>(status);
  }
  if (toe.chimney) {
    status = function->SetToeChimney(toe.chimneyValue ? 1 : 0);
    if (status != 0) {
      LogPrintf(kColourError, "Set TOE parameter failed.\n");
      return static_cast<int>(status);
    }
  }
  if (toe.rss) {
    status = function->SetToeRss(toe.rssValue ? 1 : 0);
    if (status != 0) {
      LogPrintf(kColourError, "Set TOERSS parameter failed.\n");
      return static_cast<int>(status);
    }
  }
  status = function->CommitVbdResCfgChanges();
  if (status == kResourceWriteModelRestart) {
    DataContainer::GetInstance()->SetRebootRequired(true);
    LogPrintf(kColourError, "Failed to restart adapter.\r\nPlease manually restart the driver or the system.\r\n");
    return kRestartNeeded;
  }
  // Tested after the restart answer, which is non-zero too and would otherwise be reported as a
  // plain failure with the reboot flag cleared.
  if (status != 0) {
    DataContainer::GetInstance()->SetRebootRequired(false);
    LogPrintf(kColourError, "Set resource config failed.\n");
    return kCommitFailed;
  }
  return 0;
}
