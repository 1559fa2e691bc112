/*
 * Builds simulated hosts out of Linux namespaces, with system tools such as ip and nsenter doing
 * the wiring. Up makes the bridge and has to succeed before StartHost, which attaches each host's
 * link to it. StartHost forks a keeper and talks with it over two pipes: the keeper reports its
 * pid, the parent wires the link and answers 'g', and the keeper reports the agent's pid. Each
 * forked child asks to be killed when its parent dies, so killing a keeper is enough to end its
 * rpcbind and agent.
 */
#include "HostNamespaces.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <rpc/pmap_clnt.h>
#include <rpc/rpc.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace vtdm_test {

namespace {

const unsigned long kAgentProgram = 252525;
const unsigned long kAgentVersion = 1;

// A system program by its full name: the PATH of a test need not hold sbin.
std::string Tool(const std::string& name) {
  for (const char* folder : {"/usr/sbin/", "/sbin/", "/usr/bin/", "/bin/"}) {
    const std::string path = folder + name;
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  // execv does not search PATH, so a bare name handed to ExecOrEnd normally fails there and ends
  // the child with 127.
  return name;
}

[[noreturn]] void ExecOrEnd(const std::vector<std::string>& argv) {
  std::vector<std::string> named = argv;
  if (!named.empty() && named[0].find('/') == std::string::npos) named[0] = Tool(named[0]);
  std::vector<char*> args;
  for (const std::string& a : named) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execv(args[0], args.data());
  _exit(127);
}

pid_t SpawnQuiet(const std::vector<std::string>& argv) {
  const pid_t pid = fork();
  if (pid == 0) {
    // Survives the exec, so the program cannot outlive the thread that forked it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
    }
    ExecOrEnd(argv);
  }
  return pid;
}

bool RpcbindAnswers() {
  sockaddr_un local{};
  local.sun_family = AF_UNIX;
  strncpy(local.sun_path, "/run/rpcbind.sock", sizeof local.sun_path - 1);
  const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return false;
  const bool ok = connect(s, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0;
  close(s);
  return ok;
}

// The keeper of one host, inside its namespaces: rpcbind, then the agent on
// its root; both end with the keeper (it ends with the bench or test).
// Reports the agent's pid on the pipe once rpcbind answers.
[[noreturn]] void KeepHost(int ready, int go, const std::string& root, const std::string& agent) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  pid_t agentPid = -1;
  // The mounts are made private before /run is covered; otherwise the tmpfs could propagate to the
  // outer namespace. The new /run also hides any outer rpcbind socket from RpcbindAnswers. On
  // failure the pid sent is -1, which ReadPid refuses, so StartHost need not wait out its timeout.
  if (unshare(CLONE_NEWNET | CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      mount("vtdm-host-run", "/run", "tmpfs", MS_NOSUID | MS_NODEV, "mode=0755") != 0) {
    (void)!write(ready, &agentPid, sizeof agentPid);
    _exit(2);
  }
  // The namespace is made: the parent moves the link in and gives it its
  // address, then lets this keeper go on.
  pid_t self = getpid();
  (void)!write(ready, &self, sizeof self);
  char byte = 0;
  // When a wiring step fails, the parent closes its end without writing; read then returns 0 and
  // the keeper exits.
  if (read(go, &byte, 1) != 1 || byte != 'g') _exit(3);
  SpawnQuiet({"rpcbind", "-f"});
  // 500 tries 10 ms apart give rpcbind about 5 seconds, well within the 20 that StartHost waits
  // for the agent's pid.
  for (int i = 0; i < 500 && !RpcbindAnswers(); ++i) usleep(10 * 1000);
  agentPid = fork();
  if (agentPid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    setenv("VTDM_SYSROOT", root.c_str(), 1);
    // Comes before the exec, so a relative agent path containing a slash is resolved beneath root.
    if (chdir(root.c_str()) != 0) _exit(120);
    const int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
    }
    ExecOrEnd({agent});
  }
  (void)!write(ready, &agentPid, sizeof agentPid);
  // The keeper has to stay alive: its death would kill rpcbind and the agent.
  for (;;) pause();
}

bool ReadPid(int fd, pid_t* pid, int seconds) {
  pollfd wait{fd, POLLIN, 0};
  // poll also returns 1 on hangup, so a keeper that died is noticed at once: the read comes up
  // short.
  if (poll(&wait, 1, seconds * 1000) != 1) return false;
  return read(fd, pid, sizeof *pid) == static_cast<ssize_t>(sizeof *pid) && *pid > 0;
}

}  // namespace

int RunQuiet(const std::vector<std::string>& argv, int seconds) {
  const pid_t pid = SpawnQuiet(argv);
  if (pid < 0) return -1;
  int status = 0;
  for (int i = 0; i < seconds * 100; ++i) {
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    usleep(10 * 1000);
  }
  // Out of time: the child is killed and then reaped, so no zombie is left.
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

HostNamespaces::HostNamespaces(const std::string& prefix) : prefix_(prefix) {
  // Names of this instance's own: the links of an earlier one may still be
  // on their way out.
  static int instances = 0;
  // The modulos keep interface names within Linux's 15 characters: the longest link, such as
  // vh9999x99n253, has 13.
  tag_ = std::to_string(getpid() % 10000) + "x" + std::to_string(++instances % 100);
  bridge_ = "vb" + tag_;
}

std::string HostNamespaces::LinkOf(int n) const { return "vh" + tag_ + "n" + std::to_string(n); }

HostNamespaces::~HostNamespaces() {
  for (Host& h : hosts_) StopHost(h.n);
  if (up_) RunQuiet({"ip", "link", "del", bridge_}, 10);
}

bool HostNamespaces::Up(std::string* why) {
  if (RunQuiet({"ip", "link", "add", bridge_, "type", "bridge"}, 10) != 0) {
    *why = "ip link add " + bridge_ + " type bridge failed";
    return false;
  }
  // Set before the address is given, so the destructor removes the bridge even if a later step
  // fails.
  up_ = true;
  if (RunQuiet({"ip", "addr", "add", Address(254) + "/24", "dev", bridge_}, 10) != 0 ||
      RunQuiet({"ip", "link", "set", bridge_, "up"}, 10) != 0) {
    *why = "the bridge takes no address";
    return false;
  }
  return true;
}

std::string HostNamespaces::Address(int n) const { return prefix_ + "." + std::to_string(n); }

bool HostNamespaces::StartHost(int n, const std::string& root, const std::string& agent, std::string* why) {
  int ready[2], go[2];
  if (pipe2(ready, O_CLOEXEC) != 0) return false;
  if (pipe2(go, O_CLOEXEC) != 0) {
    close(ready[0]);
    close(ready[1]);
    return false;
  }
  Host h;
  h.n = n;
  h.keeper = fork();
  if (h.keeper == 0) {
    close(ready[0]);
    close(go[1]);
    KeepHost(ready[1], go[0], root, agent);
  }
  // With the parent's copy closed, the keeper's death shows up as end of file in ReadPid.
  close(ready[1]);
  close(go[0]);
  // Recorded before the wiring, so StopHost and the destructor also clean up a host that failed
  // halfway.
  hosts_.push_back(h);
  Host& held = hosts_.back();
  pid_t inside = -1;
  // Until this pid arrives, the keeper's /proc entry may still name the parent's network
  // namespace.
  bool ok = ReadPid(ready[0], &inside, 10);
  const std::string outer = LinkOf(n);
  const std::string ns = "/proc/" + std::to_string(held.keeper) + "/ns/net";
  const std::string address = Address(n) + "/24";
  if (ok) {
    // nsenter starts ip itself, so Tool has to resolve that path here.
    const std::string ip = Tool("ip");
    const std::vector<std::vector<std::string>> steps = {
        {"ip", "link", "add", outer, "type", "veth", "peer", "name", "eth0", "netns", std::to_string(held.keeper)},
        {"ip", "link", "set", outer, "master", bridge_},
        {"ip", "link", "set", outer, "up"},
        {"nsenter", "--net=" + ns, ip, "link", "set", "lo", "up"},
        {"nsenter", "--net=" + ns, ip, "addr", "add", address, "dev", "eth0"},
        {"nsenter", "--net=" + ns, ip, "link", "set", "eth0", "up"},
    };
    for (const auto& step : steps) {
      if (RunQuiet(step, 10) != 0) {
        *why = "host " + std::to_string(n) + ": " + step[0] + " " + step[1] + " " + step[2] + " ... failed";
        ok = false;
        break;
      }
    }
  } else {
    *why = "host " + std::to_string(n) + ": its namespaces cannot be made";
  }
  if (ok) {
    (void)!write(go[1], "g", 1);
    ok = ReadPid(ready[0], &held.agent, 20);
    if (!ok) *why = "host " + std::to_string(n) + ": its agent did not start";
  }
  close(ready[0]);
  close(go[1]);
  return ok;
}

bool HostNamespaces::WaitRegistered(int n, int seconds) const {
  sockaddr_in mapper{};
  mapper.sin_family = AF_INET;
  mapper.sin_port = htons(111);
  if (inet_pton(AF_INET, Address(n).c_str(), &mapper.sin_addr) != 1) return false;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < end) {
    // Port 0 means either no registration or no reply; both are retried. The deadline is checked
    // only between calls.
    if (pmap_getport(&mapper, kAgentProgram, kAgentVersion, IPPROTO_TCP) != 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

void HostNamespaces::StopHost(int n) {
  for (Host& h : hosts_) {
    // Skips hosts already stopped; it also matters because kill with pid -1 would signal every
    // process it may.
    if (h.n != n || h.keeper <= 0) continue;
    RunQuiet({"ip", "link", "del", LinkOf(n)}, 10);
    kill(h.keeper, SIGKILL);
    waitpid(h.keeper, nullptr, 0);
    h.keeper = -1;
    h.agent = -1;
  }
}

pid_t HostNamespaces::AgentPid(int n) const {
  for (const Host& h : hosts_)
    if (h.n == n) return h.agent;
  return -1;
}

}  // namespace vtdm_test
