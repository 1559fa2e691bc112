// The whole-NVRAM dump of the demo's second-generation adapter (1 MiB)
// against reading the adapter's NVRAM image and writing the same bytes to a
// file, both in this one process with the library started: the first dump
// and the first copy, then pairs of a dump and a copy in turn, with the
// spread of the pairs' ratios, wall and CPU time.
//   nvram_bench [pairs]        (default 15)
// The first copy is timed in a fresh process of its own (this program
// again, with the library started the same way): made after the first dump
// in this process, it would take the megabyte of memory the dump has
// touched and given back, and pay none of the first touch the dump pays.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "BenchFolder.h"
#include "FunctionOnBus.h"
#include "HostBuilder.h"
#include "InProcessPairs.h"
#include "SysRoot.h"
#include "VtDMAPI.h"

extern char** environ;

namespace {

// Reads the file whole and writes its bytes to another, as plainly as a
// program can; false when either fails.
bool CopyBytes(const std::string& from, const std::string& to) {
  std::string bytes;
  return bench::ReadWholeFile(from, &bytes) && !bytes.empty() && bench::WriteWholeFile(to, bytes);
}

constexpr char kFirstCopyWord[] = "--first-copy";

// This program again as `--first-copy <image> <copied>`, under the root
// the environment names: the library started, the first copy timed; its
// wall and CPU time, ok false when it failed.
bench::Timed FirstCopyElsewhere(const std::string& image, const std::string& copied) {
  bench::Timed t;
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return t;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  std::string self = "/proc/self/exe", word = kFirstCopyWord, from = image, to = copied;
  char* args[] = {self.data(), word.data(), from.data(), to.data(), nullptr};
  pid_t pid = -1;
  const bool spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, args, environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string text;
  char buf[256];
  for (ssize_t n; spawned && (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  close(out[0]);
  int status = 1;
  if (spawned) waitpid(pid, &status, 0);
  int ok = 0;
  if (spawned && WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
      sscanf(text.c_str(), "%lf %lf %d", &t.wallMs, &t.cpuMs, &ok) == 3)
    t.ok = ok == 1;
  return t;
}

// The fresh process of FirstCopyElsewhere: the library started as main
// starts it, then the first copy.
int FirstCopyHere(const std::string& image, const std::string& copied) {
  vtdm::ReloadSysRoot();
  if (VtDM_Initialize(0, 1) != 0) return 1;
  const VtDM_UINT32 function = bench::FunctionOnBus(3);
  const bench::Timed t = bench::TimeOnce([&] { return CopyBytes(image, copied); });
  VtDM_UnInitialize();
  printf("%.6f %.6f %d\n", t.wallMs, t.cpuMs, t.ok && function != 0 ? 1 : 0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && strcmp(argv[1], kFirstCopyWord) == 0) return FirstCopyHere(argv[2], argv[3]);
  const int pairs = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
  const bench::Folder kept("nvram-bench");
  if (kept.path().empty()) return 1;
  const std::string root = kept.path() + "/root";
  if (!bench::BuildHost(vtdm::simhost::BundledHostText("demo"), "demo", root)) return 1;
  setenv("VTDM_SYSROOT", root.c_str(), 1);
  setenv("HOME", kept.path().c_str(), 1);
  vtdm::ReloadSysRoot();
  const double loadBefore = bench::LoadAverage();
  // The dump's file lies under the root, where the library writes it.
  const std::string image = root + "/sim/eth1/nvram.bin", copied = kept.path() + "/copied.bin";
  const bench::Timed firstCopy = FirstCopyElsewhere(image, copied);
  if (VtDM_Initialize(0, 1) != 0) return 1;
  const VtDM_UINT32 function = bench::FunctionOnBus(3);
  auto dump = [&] {
    VtDM_UINT32 code = 1;
    return VtDM_GetFirmwareDump(function, VtDM_NVM_DUMP_COMPLETE, "/tmp/nvram-dump.bin", &code) == 0 && code == 0;
  };
  auto copy = [&] { return CopyBytes(image, copied); };
  const bench::InProcessFigures f = bench::AlternateInProcess(pairs, dump, copy, nullptr, &firstCopy);
  VtDM_UnInitialize();
  bench::PrintInProcess("nvram", "dump of 1 MiB", "read+write of 1 MiB", f, 5);
  printf("nvram: load average %.1f before, %.1f after\n", loadBefore, bench::LoadAverage());
  return f.ok && function != 0 ? 0 : 1;
}
