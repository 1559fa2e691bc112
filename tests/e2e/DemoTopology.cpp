#include "DemoTopology.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "SimHost.h"
#include "TestRoot.h"

namespace vtlx_test {
namespace {

// "vtsim agent-password" on a root, the password on its standard input as
// scripts/demo gives it; its exit status (-1 when it did not exit).
int StorePassword(const std::string& root, const std::string& password) {
  int in[2];
  if (pipe2(in, O_CLOEXEC) != 0) return -1;
  fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    setenv("VTDM_SYSROOT", root.c_str(), 1);
    execl(VTSIM, VTSIM, "agent-password", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(in[0]);
  const std::string line = password + "\n";
  const bool written = pid > 0 && write(in[1], line.data(), line.size()) == static_cast<ssize_t>(line.size());
  close(in[1]);
  int status = -1;
  if (pid > 0) waitpid(pid, &status, 0);
  return written && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

DemoTopology::DemoTopology() : DemoTopology(vtdm_test::ReadText(DEMO_AGENT_HOST)) {}

DemoTopology::DemoTopology(const std::string& agentHostDescription)
    : localRoot_(vtdm_test::BuildHost("demo")), agentRoot_(vtdm_test::BuildHost(agentHostDescription)) {
  // The agent's properties as a test agent has them, then its password.
  vtdm_test::WriteText(agentRoot_ + "/etc/vtlxagent.properties", kDefaultProperties);
  EXPECT_EQ(0, StorePassword(agentRoot_, kPassword)) << "vtsim agent-password on " << agentRoot_;
  AgentOptions options;
  options.properties = vtdm_test::ReadText(agentRoot_ + "/etc/vtlxagent.properties");
  agent_.reset(new AgentProcess(agentRoot_, options));
  ready_ = agent_->WaitRegistered();
  EXPECT_TRUE(ready_) << agent_->Err();
}

}  // namespace vtlx_test
