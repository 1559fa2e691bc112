// Program 252525 has one entry on the machine's portmapper, whichever build
// folder or test run registers it: an agent started by one run unregisters the
// entry of another run's agent (pmap_unset at start-up and at the end). The
// CTest resource lock keeps the tests of one run apart; this lock, one file
// for the whole machine, keeps runs apart. It is taken once per process and
// held until the process ends (the kernel drops it with the process).
#ifndef VTLX_TESTS_PORTMAPPER_LOCK_H
#define VTLX_TESTS_PORTMAPPER_LOCK_H

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vtlx_test {

// Blocks until this process holds the machine's portmapper lock; true when
// held (also on later calls), false when the lock file cannot be opened.
inline bool HoldPortmapperLock() {
  static const bool held = [] {
    const int fd = open("/tmp/vtlx-portmapper.lock", O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    int r;
    do {
      r = flock(fd, LOCK_EX);
    } while (r != 0 && errno == EINTR);
    return r == 0;
  }();
  return held;
}

}  // namespace vtlx_test

#endif
