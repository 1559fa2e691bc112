// Runs the C clients of the management C API on the demo host: one walks the
// simulated adapters (the simulator linked beside the library), one links
// the library alone and starts and stops it.
#include "ApiTestUtil.h"

#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs a client (path fixed at build time) with an argument vector and
// collects its standard output; the exit status goes to *status.
std::string RunClient(const char* path, int* status) {
  int fds[2];
  if (pipe(fds) != 0) return "";
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    close(fds[1]);
    char* const argv[] = {const_cast<char*>(path), nullptr};
    execv(path, argv);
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
  vtdm_test::ScopedHost demo("demo");
  int status = -1;
  std::string text = RunClient(TMTOVT_C_CLIENT, &status);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status)) << "number of the failed check; output: " << text;
  EXPECT_NE(std::string::npos, text.find("host=demo-host")) << text;
  EXPECT_NE(std::string::npos, text.find("adapters=")) << text;
}

// A C program that links only the management library starts it on a
// simulated root, takes its events and stops it.
TEST(CClient, LinksTheLibraryAloneAndStartsAndStopsIt) {
  vtdm_test::ScopedHost demo("demo");
  int status = -1;
  std::string text = RunClient(TMTOVT_C_START, &status);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status)) << "number of the failed step; output: " << text;
  EXPECT_NE(std::string::npos, text.find("start=0 events=0 stop=0")) << text;
}

}  // namespace
