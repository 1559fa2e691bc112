// The built vtlxremote run as a process on a simulated root, for whole-program
// tests: its working folder, its standard output and error, its registration
// with the portmapper and its end.
#ifndef VTLX_TESTS_AGENT_PROCESS_H
#define VTLX_TESTS_AGENT_PROCESS_H

#include <rpc/rpc.h>
#include <string>
#include <sys/types.h>
#include <vector>

namespace vtlx_test {

// The demo host, built once for the test process.
// A second host, "agent-host" (one Morvik adapter of two ports), built once
// per process: for an agent beside a PelorCli that manages the demo host
// locally, since the same host is not listed twice.
const std::string& AgentHostRoot();
const std::string& DemoRoot();
// The demo host built a second time, once per process: the same host on a
// root of its own, for an agent beside a local road on DemoRoot() (the two
// roads then share no file, segment or lock, as on two machines).
const std::string& AgentDemoRoot();

// Properties every started agent gets unless the test says otherwise: INFO
// lines on the console and a poll of the library's events every two seconds.
extern const char kDefaultProperties[];

struct AgentOptions {
  std::string properties = kDefaultProperties;  // written to <root>/etc/vtlxagent.properties
  std::vector<std::string> args;                // after the program's name
  bool withoutPortmapper = false;               // private network and /run: no portmapper reachable
  bool ignoreHangup = false;                    // started with SIGHUP ignored
  std::string work;                             // working folder; empty: a fresh one
};

class AgentProcess {
 public:
  explicit AgentProcess(const std::string& root, const AgentOptions& options = AgentOptions());
  ~AgentProcess();  // kills the agent if it still runs
  AgentProcess(const AgentProcess&) = delete;
  AgentProcess& operator=(const AgentProcess&) = delete;

  pid_t pid() const { return pid_; }
  const std::string& work() const { return work_; }

  // Waits until the agent's TCP and UDP ports are registered (only TCP with
  // udp false); false when the agent ended first or nothing was registered
  // within a minute.
  bool WaitRegistered(bool udp = true);
  // Waits for the agent to end (at most a minute); its wait status, -1 when it
  // did not end.
  int WaitExit();
  // Sends a signal and waits for the end.
  int Stop(int signo);
  bool Running();

  std::string Out() const;
  std::string Err() const;
  // The agent's resident memory in KiB (VmRSS), 0 when unknown.
  long ResidentKiB() const;
  // The agent's open file descriptors, -1 when unknown.
  int OpenDescriptors() const;

 private:
  pid_t pid_ = -1;
  std::string work_;
  bool reaped_ = false;
  int status_ = -1;
};

// The registered port of program 252525 version 1 for a protocol, 0 when none.
unsigned short RegisteredPort(int protocol);

// A client of the agent over "tcp" or "udp"; the test fails when none can be made.
CLIENT* Connect(const char* transport);

// Runs a program and waits for it; its exit status (-1 when it did not exit
// normally) and its standard output.
int RunProgram(const std::vector<std::string>& argv, std::string* out, const std::string& root = "");

}  // namespace vtlx_test

#endif
