// The floor the library's discovery is measured against: the platform files
// a phase of the library touched, recorded once through the path seam and
// the driver seam, then walked plainly (each file read once, each folder
// listed once, each missing name looked up once) with nothing made of them.
#ifndef VTDM_BENCH_PLAIN_WALK_H
#define VTDM_BENCH_PLAIN_WALK_H

#include "DriverSeam.h"
#include "PathObserver.h"

#include <cstddef>
#include <mutex>
#include <set>
#include <string>

struct WalkStats {
  size_t files = 0;
  size_t bytes = 0;
  size_t dirs = 0;
  size_t missing = 0;
};

// Records the paths under the root that pass the path seam and the node
// opens that pass the driver seam while it is installed. The simulated
// adapters' own files (<root>/sim) are the simulation's, not the library's,
// and the physical memory image is reached through windows, not read: both
// stay out of the set.
class PathRecorder : public vtdm::PathObserver, public vtdm::DriverObserver {
 public:
  explicit PathRecorder(const std::string& root);
  ~PathRecorder() override;
  void OnRootPath(const std::string& resolved) override;
  void OnDriverEvent(const vtdm::DriverEvent& e) override;
  std::set<std::string> Paths() const;

 private:
  void Add(const std::string& path);
  std::string root_;
  mutable std::mutex lock_;
  std::set<std::string> paths_;
};

// Reads every regular file of the set whole, lists every folder, looks up
// every other name (a glob pattern is expanded and its matches read).
WalkStats PlainWalk(const std::set<std::string>& paths);

#endif
