#include "DriverBatch.h"

#include <atomic>

namespace vtdm {
namespace {

// Constant-initialised, so a registration made while the program starts
// always finds them ready.
std::atomic<void (*)()> g_begin{nullptr};
std::atomic<void (*)()> g_end{nullptr};
std::atomic<void (*)()> g_release{nullptr};

void Call(const std::atomic<void (*)()>& hook) {
  void (*f)() = hook.load();
  if (f != nullptr) f();
}

}  // namespace

void RegisterDriverBatchHooks(const DriverBatchHooks& hooks) {
  g_begin.store(hooks.begin);
  g_end.store(hooks.end);
  g_release.store(hooks.release);
}

DriverBatch::DriverBatch() { Call(g_begin); }

DriverBatch::~DriverBatch() { Call(g_end); }

void ReleaseDriverBatch() { Call(g_release); }

}  // namespace vtdm
