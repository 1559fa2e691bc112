// Test support: a second process on the same simulated host, talking to the
// test by one byte at a time over two pipes, for tests of what one process
// sees of another's changes.
#ifndef VTDM_TEST_OTHER_PROCESS_H
#define VTDM_TEST_OTHER_PROCESS_H

#include <csignal>
#include <gtest/gtest.h>
#include <sys/types.h>
#include <unistd.h>

namespace vtdm_test {

// One byte each way.
struct Channel {
  int in = -1, out = -1;
  void Send(char c) const { ASSERT_EQ(1, write(out, &c, 1)); }
  char Receive() const {
    char c = 0;
    return read(in, &c, 1) == 1 ? c : '?';
  }
};

// Each process keeps its own two ends and closes the other two, so that when
// one process ends early the other reads the end of its channel (and a write
// fails with EPIPE) instead of waiting for ever.
inline Channel OwnEnds(int in, int out, int otherIn, int otherOut) {
  close(otherIn);
  close(otherOut);
  signal(SIGPIPE, SIG_IGN);
  return Channel{in, out};
}

// Forks the other process, which runs body on its ends and exits with its
// result; *mine gets this process's ends. Call it under
// ASSERT_NO_FATAL_FAILURE.
template <typename Body>
void StartOtherProcess(Body body, pid_t* pid, Channel* mine) {
  int toOther[2], toMe[2];
  ASSERT_EQ(0, pipe(toOther));
  ASSERT_EQ(0, pipe(toMe));
  *pid = fork();
  ASSERT_GE(*pid, 0);
  if (*pid == 0) _exit(body(OwnEnds(toOther[0], toMe[1], toMe[0], toOther[1])));
  *mine = OwnEnds(toMe[0], toOther[1], toOther[0], toMe[1]);
}

}  // namespace vtdm_test

#endif
