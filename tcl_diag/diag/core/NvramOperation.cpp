#include "NvramOperation.h"

#include "Clock.h"

namespace vtdm {
namespace {

// The device's pause after a transfer that moved bytes.
constexpr uint64_t kTransferPauseMs = 1;

thread_local unsigned t_depth = 0;
thread_local bool t_pauseOwed = false;

}  // namespace

NvramOperation::NvramOperation() { ++t_depth; }

NvramOperation::~NvramOperation() {
  if (--t_depth != 0 || !t_pauseOwed) return;
  t_pauseOwed = false;
  SleepMs(kTransferPauseMs);
}

void NvramTransferDone(uint32_t moved) {
  if (moved == 0) return;
  if (t_depth != 0) {
    t_pauseOwed = true;
    return;
  }
  SleepMs(kTransferPauseMs);
}

}  // namespace vtdm
