// One fresh process of the start-up bench: the library's first start-up in
// the process, then warm start-ups and refreshes; or the plain walk of the
// files a start-up opened. Prints lines of figures: wall and CPU
// milliseconds.
//   vtmapi_start_probe library <warm rounds>
//   vtmapi_start_probe walk <list>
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
#include <set>
#include <string>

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
  if (argc != 3) return 2;
  if (strcmp(argv[1], "walk") == 0) {
    std::vector<std::pair<std::string, size_t>> entries;  // a folder has SIZE_MAX
    std::ifstream in(argv[2]);
    for (std::string line; std::getline(in, line);) {
      if (line.size() > 2 && line[0] == 'D') entries.emplace_back(line.substr(2), SIZE_MAX);
      const size_t blank = line.find(' ', 2);
      if (line.size() > 2 && line[0] == 'F' && blank != std::string::npos)
        entries.emplace_back(line.substr(blank + 1), strtoull(line.c_str() + 2, nullptr, 10));
    }
    Walked w;
    const double c0 = ProbeCpuMs(), t0 = ProbeNowMs();
    for (const auto& e : entries)
      if (e.second == SIZE_MAX)
        ListFolder(e.first, &w);
      else
        ReadFirstBytes(e.first, e.second, &w);
    const double t1 = ProbeNowMs(), c1 = ProbeCpuMs();
    printf("walk %.3f %.3f %zu %zu %zu\n", t1 - t0, c1 - c0, w.files, w.bytes, w.dirs);
    return 0;
  }
  const int warm = atoi(argv[2]);
  double c0 = ProbeCpuMs(), t0 = ProbeNowMs();
  if (VtmapiInitializeEx(1) != VTMAPI_OK) return 1;
  double t1 = ProbeNowMs(), c1 = ProbeCpuMs();
  printf("first %.3f %.3f\n", t1 - t0, c1 - c0);
  VtmapiUninitialize();
  for (int i = 0; i < warm; ++i) {
    c0 = ProbeCpuMs(), t0 = ProbeNowMs();
    if (VtmapiInitializeEx(1) != VTMAPI_OK) return 1;
    t1 = ProbeNowMs(), c1 = ProbeCpuMs();
    const VTMAPI_STATUS s = VtmapiRefreshData();
    const double t2 = ProbeNowMs(), c2 = ProbeCpuMs();
    VtmapiUninitialize();
    if (s != VTMAPI_OK) return 1;
    printf("warm %.3f %.3f refresh %.3f %.3f\n", t1 - t0, c1 - c0, t2 - t1, c2 - c1);
  }
  return 0;
}
