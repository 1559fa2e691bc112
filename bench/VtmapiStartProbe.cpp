// One fresh process of the start-up bench: the library's first start-up in
// the process, then warm start-ups and refreshes; or the plain walk of a
// list of files. Prints one line of figures: wall and CPU milliseconds.
//   vtmapi_start_probe library <warm rounds>
//   vtmapi_start_probe walk <file of paths>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <set>
#include <string>

#include "PlainWalk.h"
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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  if (strcmp(argv[1], "walk") == 0) {
    std::set<std::string> paths;
    std::ifstream in(argv[2]);
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) paths.insert(line);
    const double c0 = ProbeCpuMs(), t0 = ProbeNowMs();
    const WalkStats w = PlainWalk(paths);
    const double t1 = ProbeNowMs(), c1 = ProbeCpuMs();
    printf("walk %.3f %.3f %zu %zu\n", t1 - t0, c1 - c0, w.files, w.bytes);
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
