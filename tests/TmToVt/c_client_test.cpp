// Runs the C client of the management C API on the demo host.
#include "ApiTestUtil.h"

#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs the client (path fixed at build time) with an argument vector and
// collects its standard output; the exit status goes to *status.
std::string RunClient(int* status) {
  int fds[2];
  if (pipe(fds) != 0) return "";
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    close(fds[1]);
    char* const argv[] = {const_cast<char*>(TMTOVT_C_CLIENT), nullptr};
    execv(TMTOVT_C_CLIENT, argv);
    _exit(127);
  }
  close(fds[1]);
  std::string text;
  char buf[512];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  waitpid(pid, status, 0);
  return text;
}

TEST(CClient, WalksTheDemoHostThroughTheCApi) {
  std::string root = vtdm_test::BuildApiHost("demo");
  vtdm_test::ApiScopedRoot scoped(root);
  int status = -1;
  std::string text = RunClient(&status);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status)) << "number of the failed check; output: " << text;
  EXPECT_NE(std::string::npos, text.find("host=demo-host")) << text;
  EXPECT_NE(std::string::npos, text.find("adapters=")) << text;
}

}  // namespace
