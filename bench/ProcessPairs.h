// Two commands timed in turn, A B A B ..., as whole processes: each run's
// wall time and CPU time (user and system, the process and its children, as
// the kernel accounts them when it is reaped), and the ratio A/B of each
// pair, so a comparison holds while the machine's speed drifts. Figures are
// medians over the pairs.
#ifndef VTDM_BENCH_PROCESS_PAIRS_H
#define VTDM_BENCH_PROCESS_PAIRS_H

#include <string>
#include <utility>
#include <vector>

namespace bench {

// One command: its argument vector (no shell), the variables it gets on
// top of the bench's own, and a file for its standard input ("" for
// /dev/null). Its standard output and error go to /dev/null.
struct Command {
  std::vector<std::string> argv;
  std::vector<std::pair<std::string, std::string>> env;
  std::string input;
};

struct Run {
  double wallMs = 0;
  double cpuMs = 0;
  int status = -1;  // the exit status; -1 when it did not exit
};

// Runs the command once and reaps it; with `cpu` >= 0, on that processor
// alone.
Run RunOnce(const Command& c, int cpu = -1);

struct PairFigures {
  double aWallMs = 0, aCpuMs = 0, bWallMs = 0, bCpuMs = 0;
  double wallRatio = 0, cpuRatio = 0;  // medians of the pairs' ratios
  bool ok = false;                     // every run exited 0
};

// One warm-up of each, then `rounds` pairs.
PairFigures Alternate(int rounds, const Command& a, const Command& b);
// The same with commands taken in turn on each side (warm-up included), for
// changes that must differ from the run before to write anything.
PairFigures Alternate(int rounds, const std::vector<Command>& a, const std::vector<Command>& b);
// The same for two single-threaded commands, both runs of a pair on one
// processor, the next of the bench's own processors in the next pair. Where
// the processors of a guest run at different speeds, and a processor's speed
// changes with what its host runs beside it, a pair split over two of them
// compares the processors more than the commands.
PairFigures AlternateOnOneCpu(int rounds, const Command& a, const Command& b);

// One line: the label, both medians with their CPU, the ratios, the aim.
void Print(const char* label, const PairFigures& f, const char* aim);

double Median(std::vector<double> v);

}  // namespace bench

#endif
