// See InProcessPairs.h.
#include "InProcessPairs.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bench {
namespace {

// A steady clock, so setting the system time during a run does not disturb it; only differences
// between two readings mean anything.
double InProcessNowMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// This process's CPU time and that of the programs it ran and reaped (an
// upgrade runs the driver's tool), user and system.
double InProcessCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  rusage children{};
  // Children enter this total only once they have been waited for, so work must reap its programs
  // before it returns for their time to count.
  getrusage(RUSAGE_CHILDREN, &children);
  auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6 + ms(children.ru_utime) +
         ms(children.ru_stime);
}

// Interpolates linearly between the two nearest ranks of an ascending series. For 10, 20, 30, 40
// and q 0.25, the position is 0.75, between 10 and 20, which gives 17.5. At q 1 the upper index is
// held to the last element.
double Quantile(const std::vector<double>& sorted, double q) {
  if (sorted.empty()) return 0;
  const double at = q * static_cast<double>(sorted.size() - 1);
  const size_t lo = static_cast<size_t>(at);
  const size_t hi = std::min(lo + 1, sorted.size() - 1);
  return sorted[lo] + (sorted[hi] - sorted[lo]) * (at - static_cast<double>(lo));
}

}  // namespace

Timed TimeOnce(const std::function<bool()>& work) {
  Timed t;
  // The CPU clock is read first here and last below, so the wall time leaves out the cost of the
  // CPU readings.
  const double c0 = InProcessCpuMs(), w0 = InProcessNowMs();
  t.ok = work();
  const double w1 = InProcessNowMs(), c1 = InProcessCpuMs();
  t.wallMs = w1 - w0;
  t.cpuMs = c1 - c0;
  return t;
}

// Takes the vector by value: sorting the copy leaves the caller's series in the order of the runs.
// An empty series gives the default Spread.
Spread SpreadOf(std::vector<double> v) {
  Spread s;
  if (v.empty()) return s;
  std::sort(v.begin(), v.end());
  s.low = v.front();
  s.q1 = Quantile(v, 0.25);
  s.median = Quantile(v, 0.5);
  s.q3 = Quantile(v, 0.75);
  s.high = v.back();
  return s;
}

std::string SpreadText(const Spread& s) {
  char buf[160];
  snprintf(buf, sizeof buf, "%.2f (%.2f %.2f | %.2f %.2f)", s.median, s.low, s.q1, s.q3, s.high);
  return buf;
}

InProcessFigures AlternateInProcess(int pairs, const std::function<bool()>& a, const std::function<bool()>& b,
                                    const std::function<bool()>& beforeA, const Timed* firstB) {
  InProcessFigures f;
  // An empty beforeA counts as a preparation that succeeded.
  auto ready = [&] { return !beforeA || beforeA(); };
  f.ok = ready();
  f.firstA = TimeOnce(a);
  // A first run of b handed in by the caller is used as it is, and b is not run here.
  f.firstB = firstB != nullptr ? *firstB : TimeOnce(b);
  f.ok = f.ok && f.firstA.ok && f.firstB.ok;
  // The first failure ends the loop, but the figures of the failing pair are still recorded below.
  for (int i = 0; i < pairs && f.ok; ++i) {
    // The preparation runs outside TimeOnce, so its time is charged to neither side.
    const bool put = ready();
    const Timed ta = TimeOnce(a), tb = TimeOnce(b);
    f.ok = put && ta.ok && tb.ok;
    f.aWall.push_back(ta.wallMs), f.aCpu.push_back(ta.cpuMs);
    f.bWall.push_back(tb.wallMs), f.bCpu.push_back(tb.cpuMs);
    // Ratios are taken within a pair, so a slow change in the machine's load largely cancels out.
    // A zero divisor is skipped, which can leave the ratio series shorter than the times: 6 ms
    // against 4 ms adds 1.5, 6 ms against 0 adds nothing.
    if (tb.wallMs > 0) f.wallRatio.push_back(ta.wallMs / tb.wallMs);
    if (tb.cpuMs > 0) f.cpuRatio.push_back(ta.cpuMs / tb.cpuMs);
  }
  return f;
}

void PrintInProcess(const char* label, const char* aName, const char* bName, const InProcessFigures& f,
                    double aim) {
  printf("%s: first %s %.2f ms (cpu %.2f), first %s %.2f ms (cpu %.2f): ratio %.2f\n", label, aName,
         f.firstA.wallMs, f.firstA.cpuMs, bName, f.firstB.wallMs, f.firstB.cpuMs,
         f.firstB.wallMs > 0 ? f.firstA.wallMs / f.firstB.wallMs : 0.0);
  printf("%s: %zu pairs, ms as median (lowest quartile | quartile highest)\n", label, f.wallRatio.size());
  PrintInProcessRepeats(label, aName, bName, f, aim);
}

void PrintInProcessRepeats(const char* label, const char* aName, const char* bName, const InProcessFigures& f,
                           double aim) {
  printf("%s:   %-22s wall %s cpu %s\n", label, aName, SpreadText(SpreadOf(f.aWall)).c_str(),
         SpreadText(SpreadOf(f.aCpu)).c_str());
  printf("%s:   %-22s wall %s cpu %s\n", label, bName, SpreadText(SpreadOf(f.bWall)).c_str(),
         SpreadText(SpreadOf(f.bCpu)).c_str());
  printf("%s:   ratio                  wall %s cpu %s (aim: within %g)%s\n", label,
         SpreadText(SpreadOf(f.wallRatio)).c_str(), SpreadText(SpreadOf(f.cpuRatio)).c_str(), aim,
         f.ok ? "" : "  [a run failed]");
}

bool ReadWholeFile(const std::string& path, std::string* bytes) {
  const int in = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat st;
  bytes->resize(fstat(in, &st) == 0 ? static_cast<size_t>(st.st_size) : 0);
  size_t got = 0;
  while (got < bytes->size()) {
    // read may return fewer bytes than asked, so the loop goes on from where it stopped. A file
    // that shrank meanwhile ends it early, and the size check then returns false.
    const ssize_t n = read(in, &(*bytes)[got], bytes->size() - got);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  close(in);
  return got == bytes->size();
}

bool WriteWholeFile(const std::string& path, const std::string& bytes) {
  const int out = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (out < 0) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t w = write(out, bytes.data() + done, bytes.size() - done);
    if (w <= 0) break;
    done += static_cast<size_t>(w);
  }
  // close stands first in the condition so that the descriptor is released after a short write
  // too; its result counts because some write errors are only reported there.
  return close(out) == 0 && done == bytes.size();
}

double LoadAverage() {
  double load[1] = {0};
  // -1 cannot be mistaken for a load, which is never negative.
  return getloadavg(load, 1) == 1 ? load[0] : -1;
}

}  // namespace bench
