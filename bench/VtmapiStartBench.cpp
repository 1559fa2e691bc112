// The device-access library's first start-up in a fresh process, and its
// warm start-ups and refreshes after it in the same process, against a
// plain walk of exactly the platform files the first start-up opened (as
// many bytes of each as it read, each folder it listed), itself in a fresh
// process; then, in this process, start-up and refresh with the simulated
// driver's share of each; and a scaling run over generated hosts that prints
// the cost per adapter.
//
//   vtmapi_start_bench [root|-] [pairs]
//   vtmapi_start_bench --scaling [rounds]
//
// A root given must hold a simulated host (its sim folder); any other is
// refused with status 2. Without a root (or with "-") the bundled "large"
// host is built into a temporary folder (and removed afterwards). The files
// a start-up opens are recorded once with strace (every read of a
// descriptor under the root, the simulated adapters' own files aside: they
// stand in for the drivers). Pairs (15 by default) of a fresh library
// process and a fresh walk process run in turn; figures are medians with
// their spread, wall time and CPU time. The scaling run builds hosts of 1,
// 4, 16, 64 and 128 adapters, taken in turn from the adapters of "large",
// each with its own interface names and addresses.
#include "AdapterInfo.h"
#include "HostBuilder.h"
#include "InProcessPairs.h"
#include "PlainWalk.h"
#include "ScaledHost.h"
#include "FolderRemoval.h"
#include "ProgramRunner.h"
#include "SimTimer.h"
#include "SysRoot.h"
#include "Vtmapi.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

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

bool RemoveTree(const std::string& path) { return bench::RemoveFolder(path); }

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
  printf("%-9s ratio   %7.2f (library alone: %.2f; against whole files, earlier aim: 1.8 or less)\n", name,
         p.walkMs > 0 ? p.ms / p.walkMs : 0.0,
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


// Runs a program (an absolute path, no shell) and gives its standard output;
// false when it could not start or did not exit 0.
bool RunCapture(const std::vector<std::string>& args, std::string* out) {
  int pipefd[2];
  if (pipe2(pipefd, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, pipefd[1], 1);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  close(pipefd[1]);
  out->clear();
  char buf[4096];
  ssize_t n;
  while (rc == 0 && (n = read(pipefd[0], buf, sizeof buf)) > 0) out->append(buf, static_cast<size_t>(n));
  close(pipefd[0]);
  int status = 0;
  if (rc != 0 || waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The descriptor's path strace -y prints after a call's first argument,
// "read(5</path>, ...": empty when there is none.
std::string TracedPath(const std::string& line) {
  const size_t open = line.find('<'), close = line.find(">, ");
  if (open == std::string::npos || close == std::string::npos || close < open) return std::string();
  return line.substr(open + 1, close - open - 1);
}

// Records, with strace, what the library's first start-up in a fresh
// process read under the root: each file with the bytes read of it, each
// folder listed. Writes the walk's list; false when strace failed.
bool RecordOpened(const std::string& root, const std::string& list, WalkStats* recorded) {
  const std::string trace = list + ".trace";
  std::string out;
  if (!RunCapture({"/usr/bin/strace", "-f", "-qq", "-y", "-e", "trace=openat,openat2,read,pread64,getdents64", "-o", trace,
                   VTMAPI_START_PROBE, "library", "0"},
                  &out)) {
    fprintf(stderr, "recording the files of a start-up with /usr/bin/strace failed\n");
    return false;
  }
  std::map<std::string, size_t> files;
  std::set<std::string> dirs;
  std::ifstream in(trace);
  for (std::string line; std::getline(in, line);) {
    const size_t call = line.find_first_not_of("0123456789 ");
    if (call == std::string::npos) continue;
    // An open names its file in what it answers, "= 5</path>"; a file
    // opened and not read is opened by the walk as well.
    const size_t opened = line.find(" = ");
    const bool isOpen = line.compare(call, 7, "openat(") == 0 || line.compare(call, 8, "openat2(") == 0;
    const std::string path =
        isOpen ? (opened != std::string::npos && line.compare(line.size() - 1, 1, ">") == 0 &&
                          line.find('<', opened) != std::string::npos
                      ? line.substr(line.find('<', opened) + 1, line.size() - line.find('<', opened) - 2)
                      : std::string())
               : TracedPath(line);
    if (path.compare(0, root.size() + 1, root + "/") != 0 || path.compare(0, root.size() + 5, root + "/sim/") == 0)
      continue;
    const size_t eq = line.rfind(" = ");
    const long got = eq == std::string::npos ? -1 : strtol(line.c_str() + eq + 3, nullptr, 10);
    if (got < 0) continue;
    if (isOpen) {
      struct stat st;
      if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) files[path] += 0;
    } else if (line.compare(call, 11, "getdents64(") == 0) {
      dirs.insert(path);
    } else {
      files[path] += static_cast<size_t>(got);
    }
  }
  unlink(trace.c_str());
  std::ofstream o(list);
  for (const auto& f : files) o << "F " << f.second << " " << f.first << "\n";
  for (const std::string& d : dirs) o << "D " << d << "\n";
  recorded->files = files.size();
  recorded->dirs = dirs.size();
  for (const auto& f : files) recorded->bytes += f.second;
  return static_cast<bool>(o);
}

// The simulated driver's share of the first start-up: fresh processes whose
// first start-up runs with a timer in front of the simulated driver (so their
// start-up is not among the pairs' figures), with the dearest kinds of
// request of the last of them.
bool FirstStartShares(const std::string& root, int runs) {
  std::vector<double> total, sim, share;
  std::vector<std::string> kinds;
  for (int i = 0; i < runs; ++i) {
    std::string out;
    if (!RunCapture({VTMAPI_START_PROBE, "timed"}, &out)) {
      fprintf(stderr, "a timed probe on %s failed\n", root.c_str());
      return false;
    }
    double t = 0, c = 0, m = 0;
    unsigned long long requests = 0;
    kinds.clear();
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
      if (sscanf(line.c_str(), "first %lf %lf", &t, &c) == 2) continue;
      if (sscanf(line.c_str(), "sim %lf %llu", &m, &requests) == 2) continue;
      if (line.compare(0, 5, "kind ") == 0) kinds.push_back(line.substr(5));
    }
    if (t <= 0) return false;
    total.push_back(t), sim.push_back(m), share.push_back(100 * m / t);
  }
  using bench::SpreadOf;
  using bench::SpreadText;
  printf("  first start-up with the simulated driver timed (%d fresh processes): wall %s\n", runs,
         SpreadText(SpreadOf(total)).c_str());
  printf("    the simulated driver's share: ms %s, %% %s\n", SpreadText(SpreadOf(sim)).c_str(),
         SpreadText(SpreadOf(share)).c_str());
  for (const std::string& k : kinds) {
    double ms = 0;
    unsigned long long n = 0;
    int used = 0;
    if (sscanf(k.c_str(), "%lf %llu %n", &ms, &n, &used) >= 2)
      printf("    sim  %-32s %6llu requests %6.2f ms\n", k.c_str() + used, n, ms);
  }
  return true;
}

// Pairs of a fresh library process (its first start-up, then warm ones) and
// a fresh walk process (its first walk, then as many again), in turn.
bool FreshProcesses(const std::string& root, int pairs, const std::string& list) {
  std::vector<double> first, firstCpu, warm, warmCpu, refresh, refreshCpu, walk, walkCpu, rewalk, rewalkCpu;
  std::vector<double> firstRatio, firstCpuRatio, warmRatio, warmCpuRatio, refreshRatio, refreshCpuRatio;
  size_t walkedFiles = 0, walkedBytes = 0, walkedDirs = 0;
  const double loadBefore = bench::LoadAverage();
  for (int i = 0; i < pairs; ++i) {
    std::string lib, walked;
    if (!RunCapture({VTMAPI_START_PROBE, "library", "3"}, &lib) ||
        !RunCapture({VTMAPI_START_PROBE, "walk", list, "3"}, &walked)) {
      fprintf(stderr, "a probe on %s failed\n", root.c_str());
      return false;
    }
    double f = 0, fc = 0, w = 0, wc = 0;
    std::vector<double> ws, wcs, rs, rcs;
    std::istringstream l(lib);
    for (std::string line; std::getline(l, line);) {
      double a = 0, b = 0, c = 0, d = 0;
      if (sscanf(line.c_str(), "first %lf %lf", &a, &b) == 2) f = a, fc = b;
      if (sscanf(line.c_str(), "warm %lf %lf refresh %lf %lf", &a, &b, &c, &d) == 4)
        ws.push_back(a), wcs.push_back(b), rs.push_back(c), rcs.push_back(d);
    }
    // The walk's first round beside the first start-up, its later rounds
    // (warm alike) beside the warm start-ups and refreshes.
    std::vector<double> rw, rwc;
    std::istringstream wl(walked);
    for (std::string line; std::getline(wl, line);) {
      double a = 0, b = 0;
      if (sscanf(line.c_str(), "walk %lf %lf %zu %zu %zu", &a, &b, &walkedFiles, &walkedBytes, &walkedDirs) == 5)
        w = a, wc = b;
      if (sscanf(line.c_str(), "rewalk %lf %lf", &a, &b) == 2) rw.push_back(a), rwc.push_back(b);
    }
    if (w <= 0 || wc <= 0 || ws.empty() || rw.empty()) return false;
    const double wm = Median(ws), wcm = Median(wcs), rm = Median(rs), rcm = Median(rcs);
    const double rwm = Median(rw), rwcm = Median(rwc);
    if (rwm <= 0 || rwcm <= 0) return false;
    first.push_back(f), firstCpu.push_back(fc), warm.push_back(wm), warmCpu.push_back(wcm);
    refresh.push_back(rm), refreshCpu.push_back(rcm), walk.push_back(w), walkCpu.push_back(wc);
    rewalk.push_back(rwm), rewalkCpu.push_back(rwcm);
    firstRatio.push_back(f / w), firstCpuRatio.push_back(fc / wc);
    warmRatio.push_back(wm / rwm), warmCpuRatio.push_back(wcm / rwcm);
    refreshRatio.push_back(rm / rwm), refreshCpuRatio.push_back(rcm / rwcm);
  }
  using bench::SpreadOf;
  using bench::SpreadText;
  printf("fresh processes: %d pairs; ms and ratios as median (lowest quartile | quartile highest)\n", pairs);
  printf("  walk of %zu files (%zu bytes) and %zu folders: wall %s cpu %s\n", walkedFiles, walkedBytes, walkedDirs,
         SpreadText(SpreadOf(walk)).c_str(), SpreadText(SpreadOf(walkCpu)).c_str());
  printf("  the same walk again in its process (beside the warm phases): wall %s cpu %s\n",
         SpreadText(SpreadOf(rewalk)).c_str(), SpreadText(SpreadOf(rewalkCpu)).c_str());
  const struct {
    const char* name;
    const std::vector<double>&ms, &cpu, &ratio, &cpuRatio;
    const char* aim;
  } rows[] = {{"first start-up", first, firstCpu, firstRatio, firstCpuRatio, "2"},
              {"warm start-up", warm, warmCpu, warmRatio, warmCpuRatio, "1.5"},
              {"refresh", refresh, refreshCpu, refreshRatio, refreshCpuRatio, "1.5"}};
  for (const auto& r : rows) {
    printf("  %-15s wall %s cpu %s\n", r.name, SpreadText(SpreadOf(r.ms)).c_str(), SpreadText(SpreadOf(r.cpu)).c_str());
    printf("  %-15s against the walk: wall %s cpu %s (aim: within %s)\n", r.name,
           SpreadText(SpreadOf(r.ratio)).c_str(), SpreadText(SpreadOf(r.cpuRatio)).c_str(), r.aim);
  }
  printf("  load average %.1f before, %.1f after\n", loadBefore, bench::LoadAverage());
  return FirstStartShares(root, 5);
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
  const int pairs = std::max(1, args.size() > 1 ? atoi(args[1].c_str()) : 15);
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
  char listTmpl[] = "/tmp/vtmapi-bench-list-XXXXXX";
  const int listFd = mkstemp(listTmpl);
  if (listFd < 0) return 1;
  close(listFd);
  WalkStats recorded;
  const bool fresh = RecordOpened(root, listTmpl, &recorded) && FreshProcesses(root, pairs, listTmpl);
  unlink(listTmpl);
  if (!fresh) {
    if (!temp.empty()) RemoveTree(temp);
    return 1;
  }
  // In this process: start-up and refresh with the simulated driver's share.
  Figures f = Measure(root, 5, &timer);
  if (!temp.empty()) RemoveTree(temp);
  if (!f.ok) {
    fprintf(stderr, "the library failed to start\n");
    return 1;
  }
  if (f.phy == 0) {
    fprintf(stderr, "the library found no adapter on %s\n", root.c_str());
    return 1;
  }
  printf("in one process: %zu network/storage functions, %zu iSCSI, %zu FCoE children; medians of 5 rounds\n",
         f.phy, f.iscsi, f.fcoe);
  PrintPhase("start-up", f.start);
  PrintPhase("refresh", f.refresh);
  return 0;
}
