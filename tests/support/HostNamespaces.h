// Simulated hosts on a network of this process's own: a bridge in the
// process's network namespace (which must be a private one, see
// PrivatePortmapper.h) holding <prefix>.254/24, and per host a network and
// mount namespace of its own, joined to the bridge by a veth pair, with the
// address <prefix>.<n>, its own rpcbind on a private /run and a vtlxremote on
// a root of its own. Nothing leaves the namespaces the process made: every
// address of <prefix>.0/24 is on the bridge.
#ifndef VTDM_TEST_HOST_NAMESPACES_H
#define VTDM_TEST_HOST_NAMESPACES_H

#include <sys/types.h>

#include <string>
#include <vector>

namespace vtdm_test {

class HostNamespaces {
 public:
  // prefix: the first three bytes of the network, as "10.188.0".
  explicit HostNamespaces(const std::string& prefix);
  ~HostNamespaces();  // ends every host's agent and rpcbind, removes the bridge
  HostNamespaces(const HostNamespaces&) = delete;
  HostNamespaces& operator=(const HostNamespaces&) = delete;

  // Makes the bridge; false (and *why) when it cannot be made.
  bool Up(std::string* why);
  // Starts host n (1 to 253) serving the root with the agent program; false
  // (and *why) when its namespace, its link or its portmapper cannot be made.
  bool StartHost(int n, const std::string& root, const std::string& agent, std::string* why);
  // Ends host n's agent and rpcbind; its namespaces go with them, and its
  // address no longer answers.
  void StopHost(int n);
  // Waits (at most `seconds`) until the agent of host n has its TCP port
  // registered with its host's portmapper.
  bool WaitRegistered(int n, int seconds) const;
  // The agent's process of host n (its keeper's child), -1 when unknown.
  pid_t AgentPid(int n) const;
  std::string Address(int n) const;

 private:
  struct Host {
    int n = 0;
    pid_t keeper = -1;
    pid_t agent = -1;
  };
  std::string LinkOf(int n) const;

  std::string prefix_;
  std::string tag_;
  std::string bridge_;
  bool up_ = false;
  std::vector<Host> hosts_;
};

// Runs a program (argument vector, no shell) and waits at most `seconds`;
// its exit status, -1 when it did not exit in time or normally.
int RunQuiet(const std::vector<std::string>& argv, int seconds);

}  // namespace vtdm_test

#endif
