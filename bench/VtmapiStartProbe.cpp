// One fresh process of the start-up bench: the library's first start-up in
// the process, then warm start-ups and refreshes; or the plain walk of the
// files a start-up opened. Prints lines of figures: wall and CPU
// milliseconds.
//   vtmapi_start_probe library <warm rounds>
//   vtmapi_start_probe walk <list> [rounds]
//   vtmapi_start_probe timed
// timed: the first start-up with a timer in front of the simulated driver,
// printing its share ("sim <ms> <requests>") and the dearest kinds of
// request ("kind <ms> <requests> <name>").
// A list holds a line "F <bytes> <path>" for each file (its first bytes are
// read, as many as the library read of it) and "D <path>" for each folder
// (listed once).
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <vector>
#include <ctime>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <sys/resource.h>

#include "SimTimer.h"
#include "Vtmapi.h"

namespace {

double ProbeNowMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

double ProbeCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// User and system CPU milliseconds and minor page faults of the process so
// far: a phase's share of each is printed after its figures, for a reader
// of the probe's lines (the bench reads only the first figures).
struct Usage {
  double userMs = 0, sysMs = 0;
  long faults = 0;
};

Usage ProbeUsage() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  Usage u;
  u.userMs = static_cast<double>(ru.ru_utime.tv_sec) * 1e3 + static_cast<double>(ru.ru_utime.tv_usec) / 1e3;
  u.sysMs = static_cast<double>(ru.ru_stime.tv_sec) * 1e3 + static_cast<double>(ru.ru_stime.tv_usec) / 1e3;
  u.faults = ru.ru_minflt;
  return u;
}

struct Walked {
  size_t files = 0, bytes = 0, dirs = 0;
};

void ReadFirstBytes(const std::string& path, size_t want, Walked* w) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  w->files++;
  char buf[65536];
  size_t got = 0;
  while (got < want) {
    const ssize_t n = read(fd, buf, std::min(sizeof buf, want - got));
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  w->bytes += got;
  close(fd);
}

void ListFolder(const std::string& path, Walked* w) {
  DIR* d = opendir(path.c_str());
  if (d == nullptr) return;
  w->dirs++;
  while (readdir(d) != nullptr) {
  }
  closedir(d);
}

}  // namespace

int main(int argc, char** argv) {
  const bool timed = argc == 2 && strcmp(argv[1], "timed") == 0;
  const bool walk = (argc == 3 || argc == 4) && strcmp(argv[1], "walk") == 0;
  if (!timed && !walk && argc != 3) return 2;
  if (walk) {
    std::vector<std::pair<std::string, size_t>> entries;  // a folder has SIZE_MAX
    std::ifstream in(argv[2]);
    for (std::string line; std::getline(in, line);) {
      if (line.size() > 2 && line[0] == 'D') entries.emplace_back(line.substr(2), SIZE_MAX);
      const size_t blank = line.find(' ', 2);
      if (line.size() > 2 && line[0] == 'F' && blank != std::string::npos)
        entries.emplace_back(line.substr(blank + 1), strtoull(line.c_str() + 2, nullptr, 10));
    }
    // The first walk of the process, then as many again as the library's
    // warm rounds: the warm start-ups are set beside walks made warm alike.
    const int rounds = argc > 3 ? std::max(0, atoi(argv[3])) : 0;
    for (int r = 0; r <= rounds; ++r) {
      Walked w;
      const Usage u0 = ProbeUsage();
      const double c0 = ProbeCpuMs(), t0 = ProbeNowMs();
      for (const auto& e : entries)
        if (e.second == SIZE_MAX)
          ListFolder(e.first, &w);
        else
          ReadFirstBytes(e.first, e.second, &w);
      const double t1 = ProbeNowMs(), c1 = ProbeCpuMs();
      const Usage u1 = ProbeUsage();
      printf("%s %.3f %.3f %zu %zu %zu user %.1f sys %.1f faults %ld\n", r == 0 ? "walk" : "rewalk", t1 - t0, c1 - c0,
             w.files, w.bytes, w.dirs, u1.userMs - u0.userMs, u1.sysMs - u0.sysMs, u1.faults - u0.faults);
    }
    return 0;
  }
  if (timed) {
    SimTimer timer;
    timer.Stand(true);
    timer.Reset();
    const double c0 = ProbeCpuMs(), t0 = ProbeNowMs();
    if (VtmapiInitializeEx(1) != VTMAPI_OK) return 1;
    const double t1 = ProbeNowMs(), c1 = ProbeCpuMs();
    printf("first %.3f %.3f\nsim %.3f %llu\n", t1 - t0, c1 - c0, timer.Ms(),
           static_cast<unsigned long long>(timer.Requests()));
    const std::map<std::string, SimTimer::Kind> kinds = timer.Kinds();
    std::vector<std::pair<std::string, SimTimer::Kind>> dearest(kinds.begin(), kinds.end());
    std::sort(dearest.begin(), dearest.end(), [](const auto& a, const auto& b) { return a.second.ms > b.second.ms; });
    for (size_t i = 0; i < dearest.size() && i < 8; ++i)
      printf("kind %.3f %llu %s\n", dearest[i].second.ms, static_cast<unsigned long long>(dearest[i].second.requests),
             dearest[i].first.c_str());
    VtmapiUninitialize();
    timer.Stand(false);
    return 0;
  }
  const int warm = atoi(argv[2]);
  Usage u0 = ProbeUsage();
  double c0 = ProbeCpuMs(), t0 = ProbeNowMs();
  if (VtmapiInitializeEx(1) != VTMAPI_OK) return 1;
  double t1 = ProbeNowMs(), c1 = ProbeCpuMs();
  Usage u1 = ProbeUsage();
  printf("first %.3f %.3f user %.1f sys %.1f faults %ld\n", t1 - t0, c1 - c0, u1.userMs - u0.userMs,
         u1.sysMs - u0.sysMs, u1.faults - u0.faults);
  VtmapiUninitialize();
  for (int i = 0; i < warm; ++i) {
    u0 = ProbeUsage();
    c0 = ProbeCpuMs(), t0 = ProbeNowMs();
    if (VtmapiInitializeEx(1) != VTMAPI_OK) return 1;
    t1 = ProbeNowMs(), c1 = ProbeCpuMs();
    u1 = ProbeUsage();
    const VTMAPI_STATUS s = VtmapiRefreshData();
    const double t2 = ProbeNowMs(), c2 = ProbeCpuMs();
    VtmapiUninitialize();
    if (s != VTMAPI_OK) return 1;
    const Usage u2 = ProbeUsage();
    printf("warm %.3f %.3f refresh %.3f %.3f user %.1f %.1f sys %.1f %.1f faults %ld %ld\n", t1 - t0, c1 - c0,
           t2 - t1, c2 - c1, u1.userMs - u0.userMs, u2.userMs - u1.userMs, u1.sysMs - u0.sysMs, u2.sysMs - u1.sysMs,
           u1.faults - u0.faults, u2.faults - u1.faults);
  }
  return 0;
}
