// Start-up alone and refresh alone of the device-access library, each
// against a plain walk of exactly the platform files the library touched in
// that phase, with the simulated driver's share of each phase; and a
// scaling run over generated hosts that prints the cost per adapter.
//
//   vtmapi_start_bench [root|-] [rounds]
//   vtmapi_start_bench --scaling [rounds]
//
// A root given must hold a simulated host (its sim folder); any other is
// refused with status 2. Without a root (or with "-") the bundled "large" host is built into a
// temporary folder (and removed afterwards). Each figure is the median over
// the rounds (5 by default), the library and the walk in turn in each round,
// wall time and the process's CPU time beside it. The simulated driver's
// share is timed in a start-up and refresh of each round's own, so that
// timing its requests does not weigh on the library's figures. The scaling run builds hosts of 1, 4, 16, 64 and
// 128 adapters, taken in turn from the adapters of "large", each with its
// own interface names and addresses.
#include "AdapterInfo.h"
#include "HostBuilder.h"
#include "PlainWalk.h"
#include "ScaledHost.h"
#include "ProgramRunner.h"
#include "SimTimer.h"
#include "SysRoot.h"
#include "Vtmapi.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

double NowMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// The process's CPU time: the library and the walk run in this process alone
// (no thread, no program), so it is theirs.
double CpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

size_t Count(const ADAPTER_INFO* a) {
  size_t n = 0;
  for (; a != nullptr; a = a->next) n++;
  return n;
}

bool RemoveTree(const std::string& path) {
  vtdm::RunResult r;
  return vtdm::RunProgram({"rm", "-rf", "--", path}, r);
}

bool Build(const std::string& text, const std::string& name, const std::string& root,
           vtdm::simhost::BuildStats* stats) {
  std::string err;
  if (!vtdm::simhost::BuildHostFromText(text, name, root, stats, &err)) {
    fprintf(stderr, "building the %s host failed: %s\n", name.c_str(), err.c_str());
    return false;
  }
  return true;
}

void UseRoot(const std::string& root) {
  setenv("VTDM_SYSROOT", root.c_str(), 1);
  vtdm::ReloadSysRoot();
}

struct PhaseFigures {
  double ms = 0, walkMs = 0, simMs = 0;
  double cpuMs = 0, walkCpuMs = 0;
  WalkStats walked;
  uint64_t simRequests = 0;
  std::map<std::string, SimTimer::Kind> simKinds;  // of the last round
};

struct Figures {
  PhaseFigures start, refresh;
  size_t phy = 0, iscsi = 0, fcoe = 0;
  bool ok = false;
};

// Start-up and refresh of the library on the current root: the files of
// each phase recorded once, then rounds of library and walk, medians kept.
Figures Measure(const std::string& root, int rounds, SimTimer* timer) {
  Figures f;
  std::set<std::string> startFiles, refreshFiles;
  {
    PathRecorder rec(root);
    if (VtmapiInitializeEx(1) != VTMAPI_OK) return f;
    startFiles = rec.Paths();
  }
  {
    PathRecorder rec(root);
    VTMAPI_STATUS s = VtmapiRefreshData();
    refreshFiles = rec.Paths();
    f.phy = Count(tmapi.phy_list);
    f.iscsi = Count(tmapi.iscsi_list);
    f.fcoe = Count(tmapi.fcoe_list);
    VtmapiUninitialize();
    if (s != VTMAPI_OK) return f;
  }
  std::vector<double> start, refresh, startSim, refreshSim, startWalk, refreshWalk;
  std::vector<double> startCpu, refreshCpu, startWalkCpu, refreshWalkCpu;
  for (int i = 0; i < rounds; i++) {
    // The library's own time, the timer aside.
    timer->Stand(false);
    double c0 = CpuMs(), t0 = NowMs();
    if (VtmapiInitializeEx(1) != VTMAPI_OK) return f;
    double t1 = NowMs(), c1 = CpuMs();
    double c2 = CpuMs(), t2 = NowMs();
    VTMAPI_STATUS s = VtmapiRefreshData();
    double t3 = NowMs(), c3 = CpuMs();
    VtmapiUninitialize();
    if (s != VTMAPI_OK) return f;
    // The simulated driver's share, in a start-up and refresh of their own.
    timer->Stand(true);
    timer->Reset();
    if (VtmapiInitializeEx(1) != VTMAPI_OK) return f;
    startSim.push_back(timer->Ms());
    f.start.simRequests = timer->Requests();
    f.start.simKinds = timer->Kinds();
    timer->Reset();
    s = VtmapiRefreshData();
    refreshSim.push_back(timer->Ms());
    f.refresh.simRequests = timer->Requests();
    f.refresh.simKinds = timer->Kinds();
    VtmapiUninitialize();
    if (s != VTMAPI_OK) return f;
    start.push_back(t1 - t0);
    refresh.push_back(t3 - t2);
    startCpu.push_back(c1 - c0);
    refreshCpu.push_back(c3 - c2);
    double d0 = CpuMs(), w0 = NowMs();
    f.start.walked = PlainWalk(startFiles);
    double w1 = NowMs(), d1 = CpuMs();
    f.refresh.walked = PlainWalk(refreshFiles);
    double w2 = NowMs(), d2 = CpuMs();
    startWalk.push_back(w1 - w0);
    refreshWalk.push_back(w2 - w1);
    startWalkCpu.push_back(d1 - d0);
    refreshWalkCpu.push_back(d2 - d1);
  }
  f.start.ms = Median(start);
  f.start.simMs = Median(startSim);
  f.start.walkMs = Median(startWalk);
  f.refresh.ms = Median(refresh);
  f.refresh.simMs = Median(refreshSim);
  f.refresh.walkMs = Median(refreshWalk);
  f.start.cpuMs = Median(startCpu);
  f.start.walkCpuMs = Median(startWalkCpu);
  f.refresh.cpuMs = Median(refreshCpu);
  f.refresh.walkCpuMs = Median(refreshWalkCpu);
  f.ok = true;
  return f;
}

void PrintPhase(const char* name, const PhaseFigures& p) {
  double lib = p.ms - p.simMs;
  printf("%-9s library %7.1f ms (simulated driver %6.1f ms, %2.0f%%, %llu requests; library alone %6.1f ms)\n", name,
         p.ms, p.simMs, p.ms > 0 ? 100 * p.simMs / p.ms : 0.0, static_cast<unsigned long long>(p.simRequests), lib);
  printf("%-9s walk    %7.1f ms (%zu files, %zu bytes, %zu folders, %zu missing names)\n", name, p.walkMs,
         p.walked.files, p.walked.bytes, p.walked.dirs, p.walked.missing);
  printf("%-9s ratio   %7.2f (library alone: %.2f; aim: 1.8 or less)\n", name, p.walkMs > 0 ? p.ms / p.walkMs : 0.0,
         p.walkMs > 0 ? lib / p.walkMs : 0.0);
  printf("%-9s cpu     %7.1f ms against the walk's %.1f ms: ratio %.2f\n", name, p.cpuMs, p.walkCpuMs,
         p.walkCpuMs > 0 ? p.cpuMs / p.walkCpuMs : 0.0);
  // The simulated driver's dearest kinds of request in the last round.
  std::vector<std::pair<std::string, SimTimer::Kind>> kinds(p.simKinds.begin(), p.simKinds.end());
  std::sort(kinds.begin(), kinds.end(), [](const auto& a, const auto& b) { return a.second.ms > b.second.ms; });
  for (size_t i = 0; i < kinds.size() && i < 8; ++i)
    printf("%-9s   sim  %-32s %6llu requests %6.2f ms\n", name, kinds[i].first.c_str(),
           static_cast<unsigned long long>(kinds[i].second.requests), kinds[i].second.ms);
}

std::string TempRoot(std::string* temp) {
  char tmpl[] = "/tmp/vtmapi-bench-XXXXXX";
  if (mkdtemp(tmpl) == nullptr) {
    perror("mkdtemp");
    return std::string();
  }
  *temp = tmpl;
  return *temp + "/root";
}

int Scaling(int rounds, SimTimer* timer) {
  const size_t sizes[] = {1, 4, 16, 64, 128};
  double perAdapterAt16 = 0, perAdapterAt128 = 0;
  printf("%9s %9s %11s %11s %11s %11s %13s\n", "adapters", "functions", "start ms", "refresh ms", "walk ms",
         "sim ms", "per adapter");
  for (size_t n : sizes) {
    std::string temp;
    std::string root = TempRoot(&temp);
    if (root.empty()) return 1;
    vtdm::simhost::BuildStats stats;
    if (!Build(GeneratedHost(n), "generated", root, &stats)) {
      RemoveTree(temp);
      return 1;
    }
    UseRoot(root);
    Figures f = Measure(root, rounds, timer);
    RemoveTree(temp);
    if (!f.ok) {
      fprintf(stderr, "the library failed to start on %zu adapters\n", n);
      return 1;
    }
    double perAdapter = (f.start.ms + f.refresh.ms) / static_cast<double>(n);
    if (n == 16) perAdapterAt16 = perAdapter;
    if (n == 128) perAdapterAt128 = perAdapter;
    printf("%9zu %9zu %11.1f %11.1f %11.1f %11.1f %10.2f ms\n", stats.adapters, f.phy, f.start.ms, f.refresh.ms,
           f.start.walkMs + f.refresh.walkMs, f.start.simMs + f.refresh.simMs, perAdapter);
  }
  printf("cost per adapter at 128 against 16: %.2f (aim: 1.5 or less)\n",
         perAdapterAt16 > 0 ? perAdapterAt128 / perAdapterAt16 : 0.0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  bool scaling = false;
  std::vector<std::string> args;
  for (int i = 1; i < argc; i++) {
    std::string a = argv[i];
    if (a == "--scaling")
      scaling = true;
    else
      args.push_back(a);
  }
  SimTimer timer;
  if (scaling) return Scaling(args.size() > 0 ? atoi(args[0].c_str()) : 3, &timer);
  std::string root = args.size() > 0 && args[0] != "-" ? args[0] : "";
  const int rounds = std::max(1, args.size() > 1 ? atoi(args[1].c_str()) : 5);
  std::string temp;
  if (root.empty()) {
    root = TempRoot(&temp);
    if (root.empty()) return 1;
    vtdm::simhost::BuildStats stats;
    double t = NowMs();
    if (!Build(vtdm::simhost::BundledHostText("large"), "large", root, &stats)) {
      RemoveTree(temp);
      return 1;
    }
    printf("built the large host: %zu adapters, %zu network and %zu storage functions (%.0f ms)\n", stats.adapters,
           stats.networkFunctions, stats.storageFunctions, NowMs() - t);
  }
  // A root given must hold a simulated host: on anything else the library
  // finds nothing, and a ratio of nothing against nothing says nothing.
  struct stat sim;
  if (temp.empty() && (stat((root + "/sim").c_str(), &sim) != 0 || !S_ISDIR(sim.st_mode))) {
    fprintf(stderr, "%s holds no simulated host (no %s/sim folder)\n", root.c_str(), root.c_str());
    return 2;
  }
  UseRoot(root);
  Figures f = Measure(root, rounds, &timer);
  if (!temp.empty()) RemoveTree(temp);
  if (!f.ok) {
    fprintf(stderr, "the library failed to start\n");
    return 1;
  }
  if (f.phy == 0) {
    fprintf(stderr, "the library found no adapter on %s\n", root.c_str());
    return 1;
  }
  printf("%zu network/storage functions, %zu iSCSI, %zu FCoE children; medians of %d rounds\n", f.phy, f.iscsi,
         f.fcoe, rounds);
  PrintPhase("start-up", f.start);
  PrintPhase("refresh", f.refresh);
  return 0;
}
