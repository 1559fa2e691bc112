#include "ProcessPairs.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bench {

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

namespace {

double Ms(const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; }

}  // namespace

Run RunOnce(const Command& c, int cpu) {
  std::vector<std::string> store = c.argv;
  std::vector<char*> argv;
  for (std::string& w : store) argv.push_back(&w[0]);
  argv.push_back(nullptr);
  Run run;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) return run;
  if (pid == 0) {
    if (cpu >= 0) {
      cpu_set_t one;
      CPU_ZERO(&one);
      CPU_SET(cpu, &one);
      if (sched_setaffinity(0, sizeof one, &one) != 0) _exit(127);
    }
    for (const auto& v : c.env) setenv(v.first.c_str(), v.second.c_str(), 1);
    const int in = open(c.input.empty() ? "/dev/null" : c.input.c_str(), O_RDONLY);
    const int out = open("/dev/null", O_WRONLY);
    if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0) _exit(127);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return run;
  run.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  run.cpuMs = Ms(usage.ru_utime) + Ms(usage.ru_stime);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

PairFigures Alternate(int rounds, const Command& a, const Command& b) {
  return Alternate(rounds, std::vector<Command>{a}, std::vector<Command>{b});
}

namespace {

// The processors this process may run on, in order; empty when unknown.
std::vector<int> OwnCpus() {
  std::vector<int> cpus;
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return cpus;
  for (int c = 0; c < CPU_SETSIZE; ++c) {
    if (CPU_ISSET(c, &set)) cpus.push_back(c);
  }
  return cpus;
}

PairFigures Pairs(int rounds, const std::vector<Command>& a, const std::vector<Command>& b,
                  const std::vector<int>& cpus) {
  PairFigures f;
  if (a.empty() || b.empty()) return f;
  size_t turn = 0;
  const auto cpuOf = [&cpus](size_t n) { return cpus.empty() ? -1 : cpus[n % cpus.size()]; };
  f.ok = RunOnce(a[turn % a.size()], cpuOf(turn)).status == 0 && RunOnce(b[turn % b.size()], cpuOf(turn)).status == 0;
  std::vector<double> aw, ac, bw, bc, wr, cr;
  for (int i = 0; i < rounds; ++i) {
    ++turn;
    const Run x = RunOnce(a[turn % a.size()], cpuOf(turn));
    const Run y = RunOnce(b[turn % b.size()], cpuOf(turn));
    f.ok = f.ok && x.status == 0 && y.status == 0;
    aw.push_back(x.wallMs), ac.push_back(x.cpuMs), bw.push_back(y.wallMs), bc.push_back(y.cpuMs);
    if (y.wallMs > 0) wr.push_back(x.wallMs / y.wallMs);
    if (y.cpuMs > 0) cr.push_back(x.cpuMs / y.cpuMs);
  }
  f.aWallMs = Median(aw), f.aCpuMs = Median(ac), f.bWallMs = Median(bw), f.bCpuMs = Median(bc);
  f.wallRatio = Median(wr), f.cpuRatio = Median(cr);
  return f;
}

}  // namespace

PairFigures Alternate(int rounds, const std::vector<Command>& a, const std::vector<Command>& b) {
  return Pairs(rounds, a, b, {});
}

PairFigures AlternateOnOneCpu(int rounds, const Command& a, const Command& b) {
  return Pairs(rounds, {a}, {b}, OwnCpus());
}

void Print(const char* label, const PairFigures& f, const char* aim) {
  printf("%-44s A %8.2f ms (cpu %8.2f)  B %8.2f ms (cpu %8.2f)  A/B wall %6.2f cpu %6.2f  %s%s\n", label, f.aWallMs,
         f.aCpuMs, f.bWallMs, f.bCpuMs, f.wallRatio, f.cpuRatio, aim, f.ok ? "" : "  [a run failed]");
}

}  // namespace bench
