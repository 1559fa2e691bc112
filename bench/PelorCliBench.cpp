// The command line utility's start-up and one-shot lists, each pair run in
// turn as whole processes (wall and CPU time, ratio pair by pair):
//   PelorCli version (no host touched) against a do-nothing program that
//   loads the same shared libraries, and against one that loads every
//   dependency of the tree;
//   PelorCli list (one-shot, the host connected locally) against the
//   management library's own start-up on the same root: on the demo host and
//   on hosts of 1, 8, 32 and 128 adapters;
//   PelorCli "list luns" (one word, as a one-shot command is given) against
//   PelorCli list on the demo host.
//   pelorcli_bench [rounds]        (default 10)
// The bench's folder is removed on success and on failure.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "HostBuilder.h"
#include "ProcessPairs.h"
#include "ScaledHost.h"

namespace {

bench::Command On(std::vector<std::string> argv, const std::string& root, const std::string& home) {
  return bench::Command{std::move(argv), {{"VTDM_SYSROOT", root}, {"HOME", home}}, ""};
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
  const bench::Folder kept("pelorcli-bench");
  if (kept.path().empty()) return 1;
  const std::string home = kept.path() + "/home";
  const std::string demo = kept.path() + "/demo";
  if (!bench::BuildHost(vtdm::simhost::BundledHostText("demo"), "demo", demo)) return 1;
  bench::Print("PelorCli version / do-nothing, its libraries",
               bench::Alternate(rounds, On({PELORCLI, "version"}, demo, home), On({NULL_SAME_LIBS}, demo, home)),
               "(aim: within 1.5)");
  bench::Print("PelorCli version / do-nothing, every library",
               bench::Alternate(rounds, On({PELORCLI, "version"}, demo, home), On({NULL_ALL_LIBS}, demo, home)), "");
  bench::Print("list / library start-up, demo host",
               bench::Alternate(rounds, On({PELORCLI, "list"}, demo, home), On({LIBRARY_START}, demo, home)),
               "(aim: within 1.3)");
  bench::Print("list luns / list, demo host",
               bench::Alternate(rounds, On({PELORCLI, "list luns"}, demo, home), On({PELORCLI, "list"}, demo, home)),
               "(aim: within 1.1)");
  for (size_t n : {1, 8, 32, 128}) {
    const std::string root = kept.path() + "/scaled" + std::to_string(n);
    if (!bench::BuildHost(GeneratedHost(n), "generated", root)) return 1;
    const std::string label = "list / library start-up, " + std::to_string(n) + " adapters";
    bench::Print(label.c_str(),
                 bench::Alternate(rounds, On({PELORCLI, "list"}, root, home), On({LIBRARY_START}, root, home)),
                 n >= 32 ? "(aim: within 1.5)" : "");
  }
  return 0;
}
