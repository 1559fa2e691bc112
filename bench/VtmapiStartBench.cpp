// Start-up plus one refresh of the device-access library on the "large"
// simulated host, against a plain walk of the files the library reads.
//
//   vtmapi_start_bench [-v] [root] [rounds]
//
// Without a root the bundled "large" host is built into a temporary folder
// (and removed afterwards). Prints the best time of each side over the rounds
// (3 by default) and their ratio; -v also counts the driver requests of one
// start and refresh.
#include "AdapterInfo.h"
#include "DriverSeam.h"
#include "HostBuilder.h"
#include "PlainWalk.h"
#include "ProgramRunner.h"
#include "SysRoot.h"
#include "Vtmapi.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <vector>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

double NowMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

size_t Count(const ADAPTER_INFO* a) {
  size_t n = 0;
  for (; a != nullptr; a = a->next) n++;
  return n;
}

// Counts what passes the driver seam during one start (printed with -v).
class RequestCounter : public vtdm::DriverObserver {
 public:
  void OnDriverEvent(const vtdm::DriverEvent& e) override {
    std::lock_guard<std::mutex> g(lock_);
    if (e.kind == vtdm::DriverEvent::kIoctl)
      ioctls_[e.code]++;
    else
      others_[e.kind]++;
  }
  void Print() const {
    std::vector<std::pair<size_t, uint64_t>> byCount;
    size_t total = 0;
    for (const auto& i : ioctls_) {
      byCount.emplace_back(i.second, i.first);
      total += i.second;
    }
    std::sort(byCount.rbegin(), byCount.rend());
    printf("driver requests of one start and refresh: %zu ioctls", total);
    for (size_t i = 0; i < byCount.size() && i < 6; i++)
      printf("%s0x%llx x%zu", i == 0 ? " (" : ", ", static_cast<unsigned long long>(byCount[i].second),
             byCount[i].first);
    printf("%s; %zu opens, %zu sockets\n", byCount.empty() ? "" : ")", Get(vtdm::DriverEvent::kOpen),
           Get(vtdm::DriverEvent::kSocket));
  }

 private:
  size_t Get(int kind) const {
    auto it = others_.find(kind);
    return it == others_.end() ? 0 : it->second;
  }
  mutable std::mutex lock_;
  std::map<uint64_t, size_t> ioctls_;
  std::map<int, size_t> others_;
};

bool RemoveTree(const std::string& path) {
  vtdm::RunResult r;
  return vtdm::RunProgram({"rm", "-rf", "--", path}, r);
}

}  // namespace

int main(int argc, char** argv) {
  bool verbose = false;
  std::vector<std::string> args;
  for (int i = 1; i < argc; i++) {
    if (std::string(argv[i]) == "-v")
      verbose = true;
    else
      args.push_back(argv[i]);
  }
  std::string root = args.size() > 0 ? args[0] : "";
  const int rounds = args.size() > 1 ? atoi(args[1].c_str()) : 3;
  std::string temp;
  if (root.empty()) {
    char tmpl[] = "/tmp/vtmapi-bench-XXXXXX";
    if (mkdtemp(tmpl) == nullptr) {
      perror("mkdtemp");
      return 1;
    }
    temp = tmpl;
    root = temp + "/root";
    std::string err;
    vtdm::simhost::BuildStats stats;
    double t = NowMs();
    if (!vtdm::simhost::BuildHostFromText(vtdm::simhost::BundledHostText("large"), "large", root, &stats, &err)) {
      fprintf(stderr, "building the large host failed: %s\n", err.c_str());
      RemoveTree(temp);
      return 1;
    }
    printf("built the large host: %zu adapters, %zu network and %zu storage functions (%.0f ms)\n", stats.adapters,
           stats.networkFunctions, stats.storageFunctions, NowMs() - t);
  }
  setenv("VTDM_SYSROOT", root.c_str(), 1);
  vtdm::ReloadSysRoot();

  PlainWalk(root);  // both sides start from a warm cache
  double best_library = 1e300, best_walk = 1e300;
  size_t phy = 0, iscsi = 0, fcoe = 0;
  WalkStats walked;
  for (int i = 0; i < (rounds > 0 ? rounds : 1); i++) {
    double t0 = NowMs();
    VTMAPI_STATUS s = VtmapiInitializeEx(1);
    if (s == VTMAPI_OK) s = VtmapiRefreshData();
    double t1 = NowMs();
    if (s != VTMAPI_OK) {
      fprintf(stderr, "the library failed to start: %u\n", s);
      return 1;
    }
    phy = Count(tmapi.phy_list);
    iscsi = Count(tmapi.iscsi_list);
    fcoe = Count(tmapi.fcoe_list);
    VtmapiUninitialize();
    double t2 = NowMs();
    walked = PlainWalk(root);
    double t3 = NowMs();
    if (t1 - t0 < best_library) best_library = t1 - t0;
    if (t3 - t2 < best_walk) best_walk = t3 - t2;
  }
  printf("library: start-up and one refresh: %.1f ms (%zu network/storage functions, %zu iSCSI, %zu FCoE children)\n",
         best_library, phy, iscsi, fcoe);
  printf("plain walk of the files read:       %.1f ms (%zu files, %zu bytes, %zu folders)\n", best_walk, walked.files,
         walked.bytes, walked.dirs);
  printf("ratio: %.2f (aim: 3 or less)\n", best_walk > 0 ? best_library / best_walk : 0.0);
  if (verbose) {
    RequestCounter counter;
    vtdm::SetDriverObserver(&counter);
    if (VtmapiInitializeEx(1) == VTMAPI_OK) {
      VtmapiRefreshData();
      VtmapiUninitialize();
    }
    vtdm::SetDriverObserver(nullptr);
    counter.Print();
  }
  if (!temp.empty()) RemoveTree(temp);
  return 0;
}
