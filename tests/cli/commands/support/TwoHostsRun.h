// One-shot PelorCli runs on the demo's two hosts (DemoTopology): host 0 on
// its local root, host 1 through its agent; PelorCli runs in a working
// folder of the test, where the files an administrator names lie, outside
// both roots.
#ifndef VTDM_TESTS_CLI_COMMANDS_TWO_HOSTS_RUN_H
#define VTDM_TESTS_CLI_COMMANDS_TWO_HOSTS_RUN_H

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "DemoTopology.h"
#include "ProgramRun.h"

namespace two_hosts_run {

struct Outcome {
  int status = -1;   // exit status, or 128 + signal
  std::string out;   // standard output
};

// PelorCli one-shot in the folder, on the root, with the words; with
// withoutReadRight the run lacks root's right to read what a file's mode
// forbids (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH), as an administrator
// whose file another account keeps to itself.
inline Outcome PelorCliIn(const std::string& folder, const std::string& root, const std::string& home,
                          const std::vector<std::string>& words, bool withoutReadRight = false) {
  std::vector<std::string> store{PELORCLI};
  store.insert(store.end(), words.begin(), words.end());
  std::vector<char*> argv;
  for (std::string& s : store) argv.push_back(&s[0]);
  argv.push_back(nullptr);
  std::vector<std::string> envStore = pelorcli_test::ProgramEnv(home, root);
  envStore.push_back("PATH=/usr/bin:/bin");
  std::vector<char*> envp;
  for (std::string& s : envStore) envp.push_back(&s[0]);
  envp.push_back(nullptr);
  Outcome run;
  int out[2];
  if (pipe(out) != 0) return run;
  const pid_t pid = fork();
  if (pid == 0) {
    const int in = open("/dev/null", O_RDONLY);
    if (in < 0 || chdir(folder.c_str()) != 0) _exit(125);
    if (withoutReadRight && (prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) != 0 ||
                             prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0) != 0))
      _exit(124);
    dup2(in, 0);
    dup2(out[1], 1);
    close(out[0]);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  close(out[1]);
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    run.out.append(buffer, static_cast<size_t>(n));
  }
  close(out[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

// The words that make a one-shot run reach host 1 through its agent, as the
// administrator of the two hosts names it.
inline std::vector<std::string> Host1Words() {
  using vtlx_test::DemoTopology;
  return {"-r", DemoTopology::kAgentAddress, "-u", DemoTopology::kUser, "-p", DemoTopology::kPassword,
          "-protocol", "rpc"};
}

}  // namespace two_hosts_run

#endif
