// Two pieces of work timed in turn inside one process, A B A B ...: the
// first call of each beside the repeats, each pair's ratio A/B, and the
// spread of the ratios (lowest, quartiles, highest), wall and CPU time (the
// process's own and its reaped children's).
#ifndef VTDM_BENCH_IN_PROCESS_PAIRS_H
#define VTDM_BENCH_IN_PROCESS_PAIRS_H

#include <functional>
#include <string>
#include <vector>

namespace bench {

struct Timed {
  double wallMs = 0, cpuMs = 0;
  bool ok = false;
};

// Runs work once, timed on the steady clock and on the CPU time of the
// process with the programs it ran meanwhile.
Timed TimeOnce(const std::function<bool()>& work);

// Lowest, lower quartile, median, upper quartile, highest.
struct Spread {
  double low = 0, q1 = 0, median = 0, q3 = 0, high = 0;
};
Spread SpreadOf(std::vector<double> v);
std::string SpreadText(const Spread& s);

struct InProcessFigures {
  Timed firstA, firstB;
  std::vector<double> aWall, aCpu, bWall, bCpu, wallRatio, cpuRatio;  // of the repeats
  bool ok = false;
};

// The first call of each, then `pairs` pairs; `beforeA` (when given) runs
// untimed before each call of a, to put back what a changed. A `firstB`
// given is b's first call, timed elsewhere (in a fresh process of its own,
// so that it is not warmed by a's first call), instead of b's first call
// here.
InProcessFigures AlternateInProcess(int pairs, const std::function<bool()>& a, const std::function<bool()>& b,
                                    const std::function<bool()>& beforeA = nullptr, const Timed* firstB = nullptr);

// The figures' lines: the first calls, the repeats' medians with their
// spread, the ratios' spread and the aim.
void PrintInProcess(const char* label, const char* aName, const char* bName, const InProcessFigures& f,
                    double aim);
// The repeats' lines alone, for pairs whose first calls were made before
// (a second reference beside the same work).
void PrintInProcessRepeats(const char* label, const char* aName, const char* bName, const InProcessFigures& f,
                           double aim);

// A file's bytes read whole, and bytes written to a file (made or emptied,
// mode 0600), as plainly as a program can: the references' own work.
bool ReadWholeFile(const std::string& path, std::string* bytes);
bool WriteWholeFile(const std::string& path, const std::string& bytes);

// The machine's load average over the last minute, for the lines beside
// the timings.
double LoadAverage();

}  // namespace bench

#endif
