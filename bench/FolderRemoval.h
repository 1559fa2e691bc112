// Removing a folder a bench made, with the shared segments of the roots in it.
#ifndef VTDM_BENCH_FOLDER_REMOVAL_H
#define VTDM_BENCH_FOLDER_REMOVAL_H

#include <string>

namespace bench {

// Every folder of the tree may have served as a simulated root, and the
// shared segment a process made for a root outlives the folder when the
// process was killed (agents are stopped that way): each folder's segment
// is removed, then the tree. True when the tree is gone.
bool RemoveFolder(const std::string& path);

// A bench's folder and the agent it started there: the agent stopped and
// the folder removed however the bench ends.
struct Leftovers {
  std::string folder;
  int agent = -1;  // the agent's process id, -1 when none runs
  void StopAgent();
  ~Leftovers();
};

}  // namespace bench

#endif
