// The whole-NVRAM dump of the demo's second-generation adapter (1 MiB)
// against reading the same bytes from a file, beyond the library's start-up:
// each round runs the library's start-up alone, the dump (start-up, dump,
// stop) and dd reading the adapter's NVRAM image, in turn, as whole
// processes; the figure is the median over the rounds of
// (dump - start-up) / read, for wall and CPU time.
//   nvram_bench [rounds]        (default 10)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "HostBuilder.h"
#include "ProcessPairs.h"

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
  const bench::Folder kept("nvram-bench");
  if (kept.path().empty()) return 1;
  const std::string root = kept.path() + "/root";
  if (!bench::BuildHost(vtdm::simhost::BundledHostText("demo"), "demo", root)) return 1;
  const std::vector<std::pair<std::string, std::string>> env = {{"VTDM_SYSROOT", root}, {"HOME", kept.path()}};
  const bench::Command start{{LIBRARY_START}, env, ""};
  const bench::Command dump{{NVRAM_DUMP_PROBE, "3", "/tmp/nvram-dump.bin"}, env, ""};
  const bench::Command read{{"/usr/bin/dd", "if=" + root + "/sim/eth1/nvram.bin", "of=/dev/null", "bs=64k"}, {}, ""};
  bool ok = bench::RunOnce(dump).status == 0 && bench::RunOnce(start).status == 0;
  std::vector<double> wall, cpu, dumpMs, startMs, readMs;
  for (int i = 0; i < rounds; ++i) {
    const bench::Run s = bench::RunOnce(start), d = bench::RunOnce(dump), r = bench::RunOnce(read);
    ok = ok && s.status == 0 && d.status == 0 && r.status == 0;
    startMs.push_back(s.wallMs), dumpMs.push_back(d.wallMs), readMs.push_back(r.wallMs);
    if (r.wallMs > 0) wall.push_back((d.wallMs - s.wallMs) / r.wallMs);
    if (r.cpuMs > 0) cpu.push_back((d.cpuMs - s.cpuMs) / r.cpuMs);
  }
  printf("library start-up %8.2f ms, dump %8.2f ms, dd read of the same 1 MiB %8.2f ms\n", bench::Median(startMs),
         bench::Median(dumpMs), bench::Median(readMs));
  printf("(dump - start-up) / read: wall %6.2f cpu %6.2f (aim: within 5)%s\n", bench::Median(wall), bench::Median(cpu),
         ok ? "" : "  [a run failed]");
  return ok ? 0 : 1;
}
