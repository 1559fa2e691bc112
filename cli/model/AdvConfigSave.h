// The one way the model's objects write their advanced driver parameters
// back to the host: the count check, the write, the restart answer, the
// refresh of the host and of the object's own list, and the log lines named
// after the object's class.
#ifndef VTDM_CLI_MODEL_ADV_CONFIG_SAVE_H
#define VTDM_CLI_MODEL_ADV_CONFIG_SAVE_H

#include <cstdint>
#include <functional>

#include "DataObject.h"
#include "HostApi.h"

// What one class of object does around the write.
struct AdvSavePolicy {
  const char* owner;          // the class in the log lines ("NdisImp")
  bool logSuccess;            // a write that took effect is logged
  bool refreshHost;           // the host is refreshed after the write
  bool failedWriteRefreshes;  // a failed write still refreshes, then answers 30
};

// Under the model lock: 30 when the count does not match the list (nothing
// written); else writes through write(): 268 when the write waits for a
// restart, 30 when it failed; then, where the policy says so and the caller
// does not skip it, refreshes the object's host (34 when that fails), and
// re-reads the object's list through refreshList(). 0 otherwise.
uint32_t SaveAdvConfig(DataObjectImp& object, const AdvSavePolicy& policy, bool countMatches, bool skipHostRefresh,
                       const std::function<GAM_STATUS()>& write, const std::function<void()>& refreshList);

#endif
