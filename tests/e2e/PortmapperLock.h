// Program 252525 has one entry on a portmapper, whichever build folder or
// test run registers it: an agent started by one program unregisters the
// entry of another program's agent (pmap_unset at start-up and at the end).
// A test program that registers agents has a portmapper of its own
// (PrivatePortmapper.h), which no other program sees. Where namespaces are
// not permitted, it shares the machine's portmapper, and this lock, one file
// for the whole machine, keeps the programs apart. It is taken once per
// process and held until the process ends (the kernel drops it with the
// process); the file is opened close-on-exec, so no agent or other child
// program keeps it.
#ifndef VTLX_TESTS_PORTMAPPER_LOCK_H
#define VTLX_TESTS_PORTMAPPER_LOCK_H

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "PrivatePortmapper.h"

namespace vtlx_test {

// True when this process may register with its portmapper: at once with a
// private portmapper, otherwise once it holds the machine's lock (also on
// later calls). False when the lock file cannot be opened, or when *stop is
// set while waiting (a signal handler's flag: the wait ends with the signal,
// when the handler was installed without SA_RESTART).
inline bool HoldPortmapperLock(const volatile sig_atomic_t* stop = nullptr) {
  if (vtdm_test::HasPrivatePortmapper()) return true;
  static bool held = false;
  static int fd = -1;
  if (held) return true;
  if (fd < 0) fd = open("/tmp/vtlx-portmapper.lock", O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  int r;
  do {
    r = flock(fd, LOCK_EX);
  } while (r != 0 && errno == EINTR && (stop == nullptr || !*stop));
  held = r == 0;
  return held;
}

// For programs without the test main (the benches): a private portmapper,
// or the machine's once the lock is held (said once on standard error).
// Call first in main, before any thread starts. False when neither can be
// had or *stop was set while waiting.
inline bool TakePortmapper(const volatile sig_atomic_t* stop = nullptr) {
  std::string why;
  switch (vtdm_test::EnterPrivatePortmapper(&why)) {
    case vtdm_test::PortmapperPlace::kPrivate:
      return true;
    case vtdm_test::PortmapperPlace::kMachine:
      fprintf(stderr, "Namespaces are not permitted here (%s): the machine's portmapper is used, "
              "one program at a time (lock /tmp/vtlx-portmapper.lock).\n", why.c_str());
      return HoldPortmapperLock(stop);
    case vtdm_test::PortmapperPlace::kFailed:
      fprintf(stderr, "no private portmapper: %s\n", why.c_str());
      return false;
  }
  return false;
}

}  // namespace vtlx_test

#endif
