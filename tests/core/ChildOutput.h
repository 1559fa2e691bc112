// Runs a piece of the agent in a child process, whose standard output is
// captured: the agent's log settings are process-wide and read once, so every
// case starts from a fresh process state.
#ifndef VTLX_TESTS_CHILD_OUTPUT_H
#define VTLX_TESTS_CHILD_OUTPUT_H

#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "TestRoot.h"

namespace vtlx_test {

// The child's standard output; the test fails when the child does not end
// with status 0.
inline std::string ChildOutput(const std::function<void()>& body) {
  const std::string file = vtdm_test::MakeTempDir("out") + "/stdout";
  fflush(stdout);
  pid_t pid = fork();
  if (pid == 0) {
    int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 1);
    close(fd);
    body();
    fflush(stdout);
    _exit(0);
  }
  int status = -1;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  return vtdm_test::ReadText(file);
}

// How often needle occurs in text.
inline int Count(const std::string& text, const std::string& needle) {
  int n = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size())) ++n;
  return n;
}

}  // namespace vtlx_test

#endif
