// The administrator's topology that scripts/demo builds, as a test fixture:
// host 0, the demo host, managed locally on a root of its own; host 1,
// "demo-agent-host" (sim/builder/hosts/demo-agent.host), served by a
// vtlxremote on another root, with a configuration password stored as
// "vtsim agent-password" stores it, registered with the test program's
// portmapper and reached at 127.0.0.1 through the client PelorCli uses.
#ifndef VTLX_TESTS_DEMO_TOPOLOGY_H
#define VTLX_TESTS_DEMO_TOPOLOGY_H

#include <memory>
#include <string>

#include "AgentProcess.h"

namespace vtlx_test {

class DemoTopology {
 public:
  // Where host 1's agent is reached, and the administrator's name and
  // configuration password on it.
  static constexpr const char* kAgentAddress = "127.0.0.1";
  static constexpr const char* kUser = "root";
  static constexpr const char* kPassword = "secret";
  static constexpr const char* kLocalHostName = "demo-host";
  static constexpr const char* kAgentHostName = "demo-agent-host";

  // Builds both roots and starts the agent; the test fails when host 1 is
  // not served (ready() is then false). The roots are the process's, built
  // afresh for each fixture.
  DemoTopology();
  // Host 1 built from another host description (its text) instead.
  explicit DemoTopology(const std::string& agentHostDescription);
  DemoTopology(const DemoTopology&) = delete;
  DemoTopology& operator=(const DemoTopology&) = delete;

  bool ready() const { return ready_; }
  // Host 0's root: PelorCli's VTDM_SYSROOT (the test makes it the process's
  // root where the host API runs in the test process).
  const std::string& localRoot() const { return localRoot_; }
  // Host 1's root, the agent's alone.
  const std::string& agentRoot() const { return agentRoot_; }
  AgentProcess& agent() { return *agent_; }

 private:
  std::string localRoot_;
  std::string agentRoot_;
  std::unique_ptr<AgentProcess> agent_;
  bool ready_ = false;
};

}  // namespace vtlx_test

#endif
