// What passes the path seam, for measuring programs that must know which
// platform files a phase of the library touched (the benchmarks record the
// set once and walk exactly those files).
#ifndef VTDM_PATH_OBSERVER_H
#define VTDM_PATH_OBSERVER_H

#include <string>

namespace vtdm {

class PathObserver {
 public:
  virtual ~PathObserver() = default;
  // An absolute path as RootPath resolved it under the root.
  virtual void OnRootPath(const std::string& resolved) = 0;
};

// Installs the observer that sees every path RootPath resolves (nullptr
// removes it). Not owned.
void SetPathObserver(PathObserver* observer);

}  // namespace vtdm

#endif
