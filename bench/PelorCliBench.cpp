// The command line utility's start-up cost, each figure the median wall
// time of whole process runs:
//   PelorCli version (no host touched) against a do-nothing program that
//   loads the same shared libraries, and against one that loads every
//   dependency of the tree;
//   PelorCli list (one-shot, the demo host connected locally) against the
//   management library's own start-up on the same root.
//   pelorcli_bench [rounds]        (default 20)
// The bench's folder is removed on success and on failure.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "HostBuilder.h"
#include "ProgramRunner.h"

namespace {

// The bench's folder, removed on success and on failure.
std::string g_folder;

void RemoveFolder() {
  if (g_folder.empty()) return;
  vtdm::RunResult removed;
  vtdm::RunProgram({"rm", "-rf", "--", g_folder}, removed);
  g_folder.clear();
}

double RunMs(const std::vector<std::string>& words, const std::string& root, const std::string& home) {
  std::vector<std::string> store = words;
  std::vector<char*> argv;
  for (auto& w : store) argv.push_back(&w[0]);
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    setenv("VTDM_SYSROOT", root.c_str(), 1);
    setenv("HOME", home.c_str(), 1);
    if (!freopen("/dev/null", "w", stdout)) _exit(127);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  const auto end = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) == 127) {
    fprintf(stderr, "%s did not run\n", words[0].c_str());
    RemoveFolder();
    exit(1);
  }
  return std::chrono::duration<double, std::milli>(end - start).count();
}

double MedianMs(int rounds, const std::vector<std::string>& words, const std::string& root,
                const std::string& home) {
  std::vector<double> times;
  RunMs(words, root, home);  // warm the caches
  for (int i = 0; i < rounds; ++i) times.push_back(RunMs(words, root, home));
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
  char folder[] = "/tmp/pelorcli-bench-XXXXXX";
  if (mkdtemp(folder) == nullptr) return 1;
  g_folder = folder;
  const std::string root = std::string(folder) + "/root";
  const std::string home = std::string(folder) + "/home";
  std::string err;
  vtdm::simhost::BuildStats stats;
  if (!vtdm::simhost::BuildHostFromText(vtdm::simhost::BundledHostText("demo"), "demo", root, &stats, &err)) {
    fprintf(stderr, "cannot build the demo host: %s\n", err.c_str());
    RemoveFolder();
    return 1;
  }
  const double version = MedianMs(rounds, {PELORCLI, "version"}, root, home);
  const double nullSame = MedianMs(rounds, {NULL_SAME_LIBS}, root, home);
  const double nullAll = MedianMs(rounds, {NULL_ALL_LIBS}, root, home);
  const double list = MedianMs(rounds, {PELORCLI, "list"}, root, home);
  const double library = MedianMs(rounds, {LIBRARY_START}, root, home);
  printf("PelorCli version:                          %8.2f ms\n", version);
  printf("do-nothing, PelorCli's libraries:          %8.2f ms\n", nullSame);
  printf("do-nothing, every library of the tree:     %8.2f ms\n", nullAll);
  printf("ratio version / same libraries:            %8.2f (aim: within 1.5)\n", version / nullSame);
  printf("ratio version / every library:             %8.2f\n", version / nullAll);
  printf("PelorCli list (demo host):                 %8.2f ms\n", list);
  printf("management library start-up (demo host):   %8.2f ms\n", library);
  printf("ratio list / library start-up:             %8.2f (aim: within 1.5)\n", list / library);
  RemoveFolder();
  return 0;
}
