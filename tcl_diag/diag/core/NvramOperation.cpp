#include "NvramOperation.h"

#include "AdapterInfo.h"
#include "Clock.h"
#include "IfiInfo.h"
#include "SysRoot.h"

#include <atomic>
#include <string>
#include <utility>
#include <vector>

namespace vtdm {
namespace {

// The device's pause after a transfer that moved bytes.
constexpr uint64_t kTransferPauseMs = 1;
// Pages one operation keeps at most: an operation that maps more lets go of
// the ones it kept and starts again.
constexpr size_t kMaxKeptWindows = 64;

thread_local unsigned t_depth = 0;
thread_local bool t_pauseOwed = false;

struct KeptWindow {
  int openFlags;
  uint64_t phys;
  size_t len;
  int prot;
  std::unique_ptr<MemWindow> window;
};

// The pages the operation under way keeps and the interfaces it found up,
// with the driver and root they were found on.
struct KeptWindows {
  Driver* driver = nullptr;
  std::string root;
  std::vector<KeptWindow> windows;
  std::vector<std::string> up;
  // Lets go of what it keeps when it belongs to another driver or root.
  void Follow(Driver* d, const std::string& r) {
    if (d == driver && r == root) return;
    windows.clear();
    up.clear();
    driver = d;
    root = r;
  }
  void Release() {
    windows.clear();
    up.clear();
    driver = nullptr;
    root.clear();
  }
};
thread_local KeptWindows t_kept;

// Changes of diagnostics mode and frees of the adapter lists, in any thread.
std::atomic<uint64_t> g_recordsEpoch{0};

// The adapter records the operation under way keeps, with the epoch they
// were kept in.
struct KeptAdapter {
  uint32_t handle;
  uint64_t epoch;
  std::unique_ptr<ADAPTER_INFO> record;
};
thread_local std::vector<KeptAdapter> t_keptAdapters;

}  // namespace

NvramOperation::NvramOperation() { ++t_depth; }

NvramOperation::~NvramOperation() {
  if (--t_depth != 0) return;
  // The pages go before the batch ends (the member after this body).
  t_kept.Release();
  t_keptAdapters.clear();
  if (!t_pauseOwed) return;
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

MemWindow* KeptNvramWindow(int openFlags, uint64_t phys, size_t len, int prot) {
  if (t_depth == 0 || t_kept.windows.empty()) return nullptr;
  t_kept.Follow(&GetDriver(), SysRoot());
  for (KeptWindow& k : t_kept.windows)
    if (k.openFlags == openFlags && k.phys == phys && k.len == len && k.prot == prot) return k.window.get();
  return nullptr;
}

MemWindow* KeepNvramWindow(int openFlags, uint64_t phys, size_t len, int prot, std::unique_ptr<MemWindow>* window) {
  if (t_depth == 0 || window == nullptr || *window == nullptr) return window == nullptr ? nullptr : window->get();
  t_kept.Follow(&GetDriver(), SysRoot());
  if (t_kept.windows.size() >= kMaxKeptWindows) t_kept.windows.clear();
  t_kept.windows.push_back(KeptWindow{openFlags, phys, len, prot, std::move(*window)});
  return t_kept.windows.back().window.get();
}

size_t KeptNvramWindowCount() { return t_depth == 0 ? 0 : t_kept.windows.size(); }

int NvramInterfaceUp(const char* ifname, uint32_t* up) {
  if (t_depth == 0 || ifname == nullptr || up == nullptr) return GetIfconfigInfo(ifname, up);
  t_kept.Follow(&GetDriver(), SysRoot());
  for (const std::string& name : t_kept.up)
    if (name == ifname) {
      *up = 1;
      return 0;
    }
  const int rc = GetIfconfigInfo(ifname, up);
  if (*up != 0) t_kept.up.emplace_back(ifname);
  return rc;
}

bool KeptNvramAdapter(uint32_t handle, _ADAPTER_INFO* dest) {
  if (t_depth == 0 || dest == nullptr) return false;
  const uint64_t epoch = g_recordsEpoch.load(std::memory_order_acquire);
  for (const KeptAdapter& k : t_keptAdapters)
    if (k.handle == handle && k.epoch == epoch) {
      *dest = *k.record;
      return true;
    }
  return false;
}

void KeepNvramAdapter(uint32_t handle, const _ADAPTER_INFO& record, uint64_t epoch) {
  if (t_depth == 0) return;
  for (KeptAdapter& k : t_keptAdapters)
    if (k.handle == handle) {
      k.epoch = epoch;
      *k.record = record;
      return;
    }
  t_keptAdapters.push_back(KeptAdapter{handle, epoch, std::unique_ptr<ADAPTER_INFO>(new ADAPTER_INFO(record))});
}

uint64_t AdapterRecordsEpoch() { return g_recordsEpoch.load(std::memory_order_acquire); }

void AdapterRecordsChanged() { g_recordsEpoch.fetch_add(1, std::memory_order_acq_rel); }

}  // namespace vtdm
