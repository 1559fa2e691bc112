/*
 * Forks and executes the agent on a simulated root, then lets a test follow it through the
 * portmapper, its output files, /proc and its wait status. The constructor clears any old
 * registration before the fork, so that a port found by WaitRegistered is not a leftover. Running
 * collects the child's end without blocking and keeps it in reaped_ and status_; the waiting
 * methods poll through it, and the destructor kills and collects a child that is not yet reaped.
 * RunProgram is the simpler form, which blocks until its program ends.
 */
#include "AgentProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <rpc/pmap_clnt.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "PortmapperLock.h"
#include "SimHost.h"
#include "TestRoot.h"

namespace vtlx_test {

const char kDefaultProperties[] = "host.vtlxagent.log.level=100\nhost.vtlxagent.polling.interval=1\n";

namespace {

const unsigned long kProgram = 252525;
const unsigned long kVersion = 1;

void Pause() { usleep(50 * 1000); }

}  // namespace

const std::string& DemoRoot() {
  static const std::string root = vtdm_test::BuildHost("demo");
  return root;
}

const std::string& AgentDemoRoot() {
  static const std::string root = vtdm_test::BuildHost("demo");
  return root;
}

const std::string& AgentHostRoot() {
  static const std::string root = vtdm_test::BuildHost(
      "host agent-host\n"
      "os redhat 7.6\n"
      "kernel 3.10.0-957.el7.x86_64\n"
      "system manufacturer=\"Ostrel Systems\" product=\"OS-2400 Server\" version=1.0 serial=AGENT-0001\n"
      "adapter morvik device=0x168E bus=0x08 slot=1\n"
      "port eth0 ipv4=192.168.80.21/24\n"
      "port eth1 ipv4=192.168.81.21/24\n");
  return root;
}

// A result of 0 can also mean that the portmapper could not be reached.
unsigned short RegisteredPort(int protocol) {
  struct sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_port = htons(111);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return pmap_getport(&address, kProgram, kVersion, protocol);
}

// A timeout set through clnt_control replaces the one passed to each later clnt_call. A failed
// connection is reported but still returned as null, so callers have to check; a client they get
// is theirs to destroy.
CLIENT* Connect(const char* transport) {
  CLIENT* client = clnt_create("localhost", kProgram, kVersion, transport);
  EXPECT_NE(client, nullptr) << clnt_spcreateerror("localhost");
  if (client != nullptr) {
    struct timeval timeout = {60, 0};
    clnt_control(client, CLSET_TIMEOUT, reinterpret_cast<char*>(&timeout));
  }
  return client;
}

AgentProcess::AgentProcess(const std::string& root, const AgentOptions& options) {
  work_ = options.work.empty() ? vtdm_test::MakeTempDir("agent") : options.work;
  vtdm_test::WriteText(root + "/etc/vtlxagent.properties", options.properties);
  EXPECT_TRUE(HoldPortmapperLock()) << "the machine's portmapper lock cannot be taken";
  // Whatever an earlier agent left registered is not this one's.
  pmap_unset(kProgram, kVersion);

  std::vector<std::string> argv;
  if (options.withoutPortmapper) {
    // The shell takes the first word after the script as $0 and the rest as "$@", so the agent's
    // path and arguments pass through unchanged. Because of exec the agent keeps the forked pid,
    // and signals and waits reach it directly. The private mount namespace keeps the empty /run
    // from covering the machine's own.
    argv = {"unshare", "-n", "-m", "sh", "-c", "mount -t tmpfs none /run && exec \"$0\" \"$@\"", VTLXREMOTE};
  } else {
    argv = {VTLXREMOTE};
  }
  argv.insert(argv.end(), options.args.begin(), options.args.end());

  fflush(stdout);
  pid_ = fork();
  if (pid_ == 0) {
    // An agent ends with its test process, also when that is killed (at a
    // time-out): none is left serving a root that is about to go.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (chdir(work_.c_str()) != 0) _exit(120);
    setenv("VTDM_SYSROOT", root.c_str(), 1);
    // Truncation means that an agent started in a reused folder begins with empty files, and what
    // the previous one wrote there is gone.
    int out = open((work_ + "/stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = open((work_ + "/stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(out, 1);
    dup2(err, 2);
    // An ignored signal stays ignored across exec, whereas a handler would be reset.
    if (options.ignoreHangup) signal(SIGHUP, SIG_IGN);
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(&a[0]);
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
}

// SIGKILL gives the agent no chance to unregister, so its registration is removed here.
AgentProcess::~AgentProcess() {
  if (pid_ > 0 && !reaped_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pmap_unset(kProgram, kVersion);
  }
}

// Once waitpid has returned the pid, the system may give that number to another process; reaped_
// stops a second wait on it.
bool AgentProcess::Running() {
  if (reaped_) return false;
  pid_t r = waitpid(pid_, &status_, WNOHANG);
  if (r == pid_) reaped_ = true;
  return !reaped_;
}

bool AgentProcess::WaitRegistered(bool udp) {
  // 1,200 rounds with a pause of 50 ms make up the minute. Checking Running first ends the wait at
  // once when the agent dies during start-up.
  for (int i = 0; i < 1200; ++i) {
    if (!Running()) return false;
    if (RegisteredPort(IPPROTO_TCP) != 0 && (!udp || RegisteredPort(IPPROTO_UDP) != 0)) return true;
    Pause();
  }
  return false;
}

// The status is the raw one from waitpid, to be read with WIFEXITED and its companions: on Linux
// an exit code of 3 comes back as 768.
int AgentProcess::WaitExit() {
  for (int i = 0; i < 1200 && Running(); ++i) Pause();
  return reaped_ ? status_ : -1;
}

int AgentProcess::Stop(int signo) {
  kill(pid_, signo);
  return WaitExit();
}

std::string AgentProcess::Out() const { return vtdm_test::ReadText(work_ + "/stdout"); }
std::string AgentProcess::Err() const { return vtdm_test::ReadText(work_ + "/stderr"); }

long AgentProcess::ResidentKiB() const {
  std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
  std::string word;
  while (status >> word) {
    if (word == "VmRSS:") {
      long kib = 0;
      status >> kib;
      return kib;
    }
  }
  return 0;
}

int AgentProcess::OpenDescriptors() const {
  DIR* dir = opendir(("/proc/" + std::to_string(pid_) + "/fd").c_str());
  if (dir == nullptr) return -1;
  // The names in the fd folder are numbers, so skipping those that start with a dot leaves out
  // just "." and "..".
  int count = 0;
  while (const struct dirent* entry = readdir(dir)) count += entry->d_name[0] != '.';
  closedir(dir);
  return count;
}

// Waits without a time limit. Standard error is not redirected, and an empty root leaves
// VTDM_SYSROOT as inherited. A result of 127 can mean that the program could not be executed.
int RunProgram(const std::vector<std::string>& argv, std::string* out, const std::string& root) {
  const std::string file = vtdm_test::MakeTempDir("run") + "/stdout";
  fflush(stdout);
  pid_t pid = fork();
  if (pid == 0) {
    if (!root.empty()) setenv("VTDM_SYSROOT", root.c_str(), 1);
    int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 1);
    std::vector<std::string> copy = argv;
    std::vector<char*> args;
    for (std::string& a : copy) args.push_back(&a[0]);
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  // If waitpid fails, the initial -1 does not count as a normal exit, so the function returns -1,
  // as it does for a program ended by a signal.
  int status = -1;
  waitpid(pid, &status, 0);
  if (out != nullptr) *out = vtdm_test::ReadText(file);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace vtlx_test
