// Test support: a child process of another, unprivileged user (uid and gid
// 65534), for tests of what such a user can do to the objects a root process
// shares (files in shared folders, shared memory, System V sets).
#ifndef VTDM_TEST_OTHER_USER_H
#define VTDM_TEST_OTHER_USER_H

#include "TestRoot.h"

#include <functional>
#include <grp.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vtdm_test {

constexpr uid_t kOtherUser = 65534;

// Skips the test when the process cannot make a child of another user.
#define VTDM_NEEDS_ROOT()                                                                   \
  do {                                                                                     \
    if (geteuid() != 0) GTEST_SKIP() << "needs root: the test makes a child of uid 65534"; \
  } while (0)

// Runs body in a forked child that has dropped to uid and gid 65534; answers
// the body's result (0 to 255), 254 when the child could not drop its
// privileges, 255 when it ended by a signal.
inline int RunAsOtherUser(const std::function<int()>& body) {
  pid_t pid = fork();
  if (pid < 0) return 253;
  if (pid == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(kOtherUser) != 0 || setuid(kOtherUser) != 0) _exit(254);
    _exit(body() & 0xFF);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 255;
}

// Lets every user reach a folder of the private root and write into it like
// into /tmp: the folders above it become 0711, the folder itself 01777.
inline void ShareLikeTmp(const std::string& dir) {
  const std::string& root = TestRoot();
  for (size_t pos = root.size(); pos != std::string::npos && pos < dir.size();
       pos = dir.find('/', pos + 1))
    chmod(dir.substr(0, pos).c_str(), 0711);
  chmod(dir.c_str(), 01777);
}

}  // namespace vtdm_test

#endif
