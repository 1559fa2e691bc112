#include "PrivatePortmapper.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vtdm_test {
namespace {

bool g_wanted = false;
bool g_private = false;
pid_t g_keeper = -1;
int g_keeperPipe = -1;  // this process's end: its close tells the keeper to stop rpcbind

const char kSocketPath[] = "/run/rpcbind.sock";
// The address by which the host reaches itself other than by loopback
// (discovery, an agent named by the host's address): a documentation address
// that no network routes, on the private loopback interface.
const char kHostAddress[] = "192.0.2.1";

std::string Failed(const char* what) { return std::string(what) + ": " + strerror(errno); }

void SetAddress(struct ifreq* request, const char* dotted) {
  struct sockaddr_in* in = reinterpret_cast<struct sockaddr_in*>(&request->ifr_addr);
  in->sin_family = AF_INET;
  inet_pton(AF_INET, dotted, &in->sin_addr);
}

// The loopback interface up, with the host's address beside 127.0.0.1.
bool NetworkUp(std::string* why) {
  const int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (s < 0) {
    *why = Failed("socket");
    return false;
  }
  struct ifreq request = {};
  strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
  bool up = ioctl(s, SIOCGIFFLAGS, &request) == 0;
  if (up) {
    request.ifr_flags |= IFF_UP | IFF_RUNNING;
    up = ioctl(s, SIOCSIFFLAGS, &request) == 0;
  }
  if (!up) {
    *why = Failed("bringing the loopback interface up");
    close(s);
    return false;
  }
  struct ifreq alias = {};
  strncpy(alias.ifr_name, "lo:host", IFNAMSIZ - 1);
  SetAddress(&alias, kHostAddress);
  bool added = ioctl(s, SIOCSIFADDR, &alias) == 0;
  if (added) {
    SetAddress(&alias, "255.255.255.255");
    added = ioctl(s, SIOCSIFNETMASK, &alias) == 0;
  }
  if (!added) *why = Failed("adding the host's address");
  close(s);
  return added;
}

const char* RpcbindBinary() {
  for (const char* path : {"/usr/sbin/rpcbind", "/sbin/rpcbind"}) {
    if (access(path, X_OK) == 0) return path;
  }
  return nullptr;
}

// The keeper, a child of the test process: runs rpcbind in the foreground
// and stops it when the test process's end of the pipe closes, which the
// kernel also does when the test process is killed. rpcbind itself cannot
// be tied to its parent's death: it gives up root, which clears the
// parent-death signal.
[[noreturn]] void Keep(const char* binary, int pipeEnd) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) signal(sig, SIG_IGN);
  const pid_t daemon = fork();
  if (daemon == 0) {
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) signal(sig, SIG_DFL);
    close(pipeEnd);
    const int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
      dup2(null, 0);
      dup2(null, 1);
    }
    execl(binary, binary, "-f", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  for (;;) {
    struct pollfd end = {pipeEnd, POLLIN, 0};
    if (poll(&end, 1, 200) > 0) break;
    if (daemon < 0 || waitpid(daemon, &status, WNOHANG) == daemon) _exit(3);
  }
  kill(daemon, SIGTERM);
  while (waitpid(daemon, &status, 0) < 0 && errno == EINTR) {
  }
  _exit(0);
}

bool Connects(int family, const struct sockaddr* address, socklen_t length) {
  const int s = socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return false;
  const bool ok = connect(s, address, length) == 0;
  close(s);
  return ok;
}

// rpcbind binds its sockets in the order of /etc/netconfig, the local one
// after the network ones, and listens before it serves: once both the local
// socket and TCP port 111 take a connection, a registration is answered.
bool Answers() {
  struct sockaddr_un local = {};
  local.sun_family = AF_UNIX;
  strncpy(local.sun_path, kSocketPath, sizeof local.sun_path - 1);
  struct sockaddr_in tcp = {};
  tcp.sin_family = AF_INET;
  tcp.sin_port = htons(111);
  tcp.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return Connects(AF_UNIX, reinterpret_cast<struct sockaddr*>(&local), sizeof local) &&
         Connects(AF_INET, reinterpret_cast<struct sockaddr*>(&tcp), sizeof tcp);
}

void StopRpcbind() {
  if (g_keeper <= 0) return;
  close(g_keeperPipe);
  g_keeperPipe = -1;
  while (waitpid(g_keeper, nullptr, 0) < 0 && errno == EINTR) {
  }
  g_keeper = -1;
}

bool StartRpcbind(std::string* why) {
  const char* binary = RpcbindBinary();
  if (binary == nullptr) {
    *why = "no rpcbind in /usr/sbin or /sbin (scripts/setup installs it)";
    return false;
  }
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) {
    *why = Failed("pipe");
    return false;
  }
  const pid_t keeper = fork();
  if (keeper < 0) {
    *why = Failed("fork");
    return false;
  }
  if (keeper == 0) {
    close(ends[1]);
    Keep(binary, ends[0]);
  }
  close(ends[0]);
  g_keeper = keeper;
  g_keeperPipe = ends[1];
  atexit(StopRpcbind);
  // A hang guard only: rpcbind answers within milliseconds.
  for (int i = 0; i < 2000; ++i) {
    if (Answers()) return true;
    int status = 0;
    if (waitpid(keeper, &status, WNOHANG) == keeper) {
      g_keeper = -1;
      *why = std::string(binary) + " ended at start";
      return false;
    }
    usleep(10 * 1000);
  }
  *why = std::string(binary) + " does not answer on " + kSocketPath + " and 127.0.0.1:111";
  return false;
}

}  // namespace

PortmapperPlace EnterPrivatePortmapper(std::string* why) {
  if (unshare(CLONE_NEWNET | CLONE_NEWNS) != 0) {
    // EPERM: no privilege, or a sandbox that forbids namespaces.
    *why = Failed("unshare(CLONE_NEWNET | CLONE_NEWNS)");
    return PortmapperPlace::kMachine;
  }
  // From here on this process has no way to the machine's portmapper: each
  // failure leaves it without one.
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    *why = Failed("making the mounts private");
    return PortmapperPlace::kFailed;
  }
  if (!NetworkUp(why)) return PortmapperPlace::kFailed;
  if (mount("vtdm-run", "/run", "tmpfs", MS_NOSUID | MS_NODEV, "mode=0755") != 0) {
    *why = Failed("mounting a private /run");
    return PortmapperPlace::kFailed;
  }
  if (!StartRpcbind(why)) return PortmapperPlace::kFailed;
  g_private = true;
  return PortmapperPlace::kPrivate;
}

bool HasPrivatePortmapper() { return g_private; }

void UsePrivatePortmapper() { g_wanted = true; }

bool PrivatePortmapperWanted() { return g_wanted; }

}  // namespace vtdm_test
