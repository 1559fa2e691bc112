#include "WinAgentStandIn.h"

#include "PortmapperLock.h"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <netinet/in.h>
#include <rpc/pmap_clnt.h>
#include <rpc/rpc.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr unsigned long kProgram = 252525;
constexpr unsigned long kVersion = 1;

unsigned short TcpPort() {
  struct sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_port = htons(111);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return pmap_getport(&address, kProgram, kVersion, IPPROTO_TCP);
}

void Pause(long ms) {
  struct timespec t = {ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&t, &t) != 0 && errno == EINTR) {
  }
}

}  // namespace

WinAgentStandIn::WinAgentStandIn(const std::string& passwordField, const std::string& host) {
  if (!vtlx_test::HoldPortmapperLock()) return;
  // Whatever an earlier agent left registered goes first, so the port seen
  // below is the stand-in's.
  pmap_unset(kProgram, kVersion);
  std::vector<std::string> args = {WIN_AGENT_STANDIN};
  if (!passwordField.empty()) {
    args.push_back("--password");
    args.push_back(passwordField);
  }
  if (!host.empty()) {
    args.push_back("--host");
    args.push_back(host);
  }
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  pid_ = fork();
  if (pid_ == 0) {
    execv(argv[0], argv.data());
    _exit(127);
  }
  if (pid_ < 0) return;
  for (int i = 0; i < 1200 && !registered_; ++i) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return;
    }
    registered_ = TcpPort() != 0;
    if (!registered_) Pause(50);
  }
}

WinAgentStandIn::~WinAgentStandIn() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
}
