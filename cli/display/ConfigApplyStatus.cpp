/*
 * Maps a commit's status to a command's ending status.
 */
#include "ConfigApplyStatus.h"

#include "CliIds.h"
#include "CliStatus.h"

int ApplyStatusOfCommit(uint32_t status) {
  if (status == 0 || status == kModelRestartNeeded) return 0;
  // Both bounds are exclusive: either constant itself becomes kCliOperationFailed.
  if (status > kCliStatusImproperUsage && status < kCliNotHandled) return static_cast<int>(status);
  return kCliOperationFailed;
}
