// Runs the built PelorCli on a private demo host and home folder: one-shot
// with its standard output captured byte for byte, or on a pseudo-terminal.
#ifndef VTDM_TESTS_CLI_SHELL_PROGRAM_RUN_H
#define VTDM_TESTS_CLI_SHELL_PROGRAM_RUN_H

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "PtySession.h"
#include "SimHost.h"
#include "TestRoot.h"

namespace pelorcli_test {

struct RunResult {
  int status = -1;   // exit status, or 128 + signal
  std::string out;   // standard output
  long maxResidentKiB = 0;  // the program's peak resident memory
};

// The demo host's root, built once per test process.
inline const std::string& DemoRoot() {
  static const std::string root = vtdm_test::BuildHost("demo");
  return root;
}

// A demo host of its own whose user database gives the test's user the
// home folder /home/admin: the utility keeps its settings folder there.
inline std::string DemoRootWithUser() {
  std::string root = vtdm_test::BuildHost("demo");
  vtdm_test::WriteText(root + "/etc/passwd", "admin:x:" + std::to_string(getuid()) + ":" +
                                                 std::to_string(getgid()) +
                                                 ":Admin:/home/admin:/bin/sh\n");
  vtdm_test::WriteText(root + "/home/admin/.profile", "");
  return root;
}

inline std::vector<std::string> ProgramEnv(const std::string& home, const std::string& root = DemoRoot()) {
  return {"VTDM_SYSROOT=" + root, "HOME=" + home, "DEBUG_LEVEL=0"};
}

// Runs a program with the words and the environment of PelorCli's runs;
// standard input is the file named (empty by default). A hang guard other
// than 0 kills a program whose output has not ended after that many seconds.
inline RunResult RunProgram(const std::string& program, const std::vector<std::string>& words,
                            const std::string& home, const std::string& root = DemoRoot(),
                            const std::string& input = "/dev/null", int guardSec = 0) {
  std::vector<std::string> store{program};
  store.insert(store.end(), words.begin(), words.end());
  std::vector<char*> argv;
  for (auto& s : store) argv.push_back(&s[0]);
  argv.push_back(nullptr);
  std::vector<std::string> envStore = ProgramEnv(home, root);
  envStore.push_back("PATH=/usr/bin:/bin");
  std::vector<char*> envp;
  for (auto& s : envStore) envp.push_back(&s[0]);
  envp.push_back(nullptr);
  int pipeFds[2];
  RunResult result;
  // Close-on-exec: a program spawned meanwhile by another thread keeps no
  // end of this one's output open.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return result;
  // Spawned rather than forked: a fork copies the page tables of the whole
  // test process (large in the sanitizer build) only for exec to drop them.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  if (spawned != 0) {
    // As a child that could not open its input or run the program ends.
    close(pipeFds[0]);
    result.status = 127;
    return result;
  }
  char buffer[4096];
  bool ended = false;
  for (long tenths = 0; !ended && (guardSec == 0 || tenths < guardSec * 10L);) {
    pollfd output{pipeFds[0], POLLIN, 0};
    const int ready = poll(&output, 1, guardSec == 0 ? -1 : 100);
    if (ready == 0) ++tenths;
    if (ready <= 0) continue;
    ssize_t n = read(pipeFds[0], buffer, sizeof(buffer));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ended = true;
    else result.out.append(buffer, static_cast<size_t>(n));
  }
  if (!ended) kill(pid, SIGKILL);
  close(pipeFds[0]);
  int status = 0;
  rusage usage = {};
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  result.maxResidentKiB = usage.ru_maxrss;
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

inline RunResult RunPelorCli(const std::vector<std::string>& words, const std::string& home,
                             const std::string& root = DemoRoot(), const std::string& input = "/dev/null",
                             int guardSec = 0) {
  return RunProgram(PELORCLI, words, home, root, input, guardSec);
}

// PelorCli on a terminal, interactive unless words are given.
inline std::unique_ptr<vtdm_test::PtySession> StartShell(const std::string& home,
                                                         const std::vector<std::string>& words = {},
                                                         const std::string& root = DemoRoot()) {
  return std::unique_ptr<vtdm_test::PtySession>(
      new vtdm_test::PtySession(PELORCLI, words, ProgramEnv(home, root)));
}

}  // namespace pelorcli_test

#endif
