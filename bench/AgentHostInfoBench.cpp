// The agent's own cost per request: the round trip of GETHOSTINFO against
// the round trip of the null procedure, both over loopback TCP to the built
// vtlxremote running on the demo host.
//   agent_hostinfo_bench [round trips]        (default 2000)
// The agent registers with a portmapper of the bench's own (or, where
// namespaces are not permitted, with the machine's, which must then run). The
// bench's folder is removed and its agent stopped however it ends (also on
// SIGINT, SIGTERM, SIGHUP, while it waits for the machine's portmapper too).
#include <chrono>
#include <functional>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <netinet/in.h>
#include <rpc/pmap_clnt.h>
#include <rpc/rpc.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "HostBuilder.h"
#include "PortmapperLock.h"
#include "ProgramRunner.h"
#include "vtlxremote.h"

namespace {

using Clock = std::chrono::steady_clock;

#define XDR_PROC(codec) reinterpret_cast<xdrproc_t>(reinterpret_cast<void (*)()>(codec))

// Set by SIGINT, SIGTERM and SIGHUP: the bench stops and cleans up.
volatile sig_atomic_t g_stopped = 0;
void Stop(int) { g_stopped = 1; }

// The mean time of a call in microseconds; negative when a call failed.
double MicrosecondsPerCall(int calls, const std::function<bool()>& call) {
  const auto start = Clock::now();
  for (int i = 0; i < calls; ++i) {
    if (g_stopped || !call()) {
      fprintf(stderr, "a call failed\n");
      return -1;
    }
  }
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / calls;
}

// The bench's folder and its agent: the agent stopped and the folder
// removed however the bench ends.
struct Leftovers {
  std::string folder;
  pid_t agent = -1;
  ~Leftovers() {
    if (agent > 0) {
      kill(agent, SIGTERM);
      waitpid(agent, nullptr, 0);
    }
    vtdm::RunResult removed;
    if (!folder.empty()) vtdm::RunProgram({"rm", "-rf", "--", folder}, removed);
  }
};

}  // namespace

int main(int argc, char** argv) {
  const int calls = argc > 1 && atoi(argv[1]) > 0 ? atoi(argv[1]) : 2000;
  // Without SA_RESTART: a signal also ends the wait for the portmapper's lock.
  struct sigaction stop = {};
  stop.sa_handler = Stop;
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &stop, nullptr);
  if (!vtlx_test::TakePortmapper(&g_stopped)) {
    fprintf(stderr, "no portmapper to register with\n");
    return 1;
  }
  char folder[] = "/tmp/agent-bench-XXXXXX";
  if (mkdtemp(folder) == nullptr) return 1;
  Leftovers leftovers;
  leftovers.folder = folder;
  const std::string root = std::string(folder) + "/root";
  std::string err;
  vtdm::simhost::BuildStats stats;
  if (!vtdm::simhost::BuildHostFromText(vtdm::simhost::BundledHostText("demo"), "demo", root, &stats, &err)) {
    fprintf(stderr, "cannot build the demo host: %s\n", err.c_str());
    return 1;
  }
  if (g_stopped) return 1;
  pmap_unset(252525, 1);
  const pid_t agent = fork();
  leftovers.agent = agent;
  if (agent == 0) {
    setenv("VTDM_SYSROOT", root.c_str(), 1);
    if (chdir(folder) != 0) _exit(127);
    execl(VTLXREMOTE, VTLXREMOTE, static_cast<char*>(nullptr));
    _exit(127);
  }
  CLIENT* client = nullptr;
  for (int i = 0; i < 600 && client == nullptr && !g_stopped; ++i) {
    usleep(100 * 1000);
    client = clnt_create("localhost", 252525, 1, "tcp");
  }
  if (client == nullptr) {
    fprintf(stderr, "the agent did not register\n");
    return 1;
  }

  const struct timeval timeout = {60, 0};
  auto null = [&] {
    return clnt_call(client, NULLPROC, XDR_PROC(xdr_void), nullptr, XDR_PROC(xdr_void), nullptr, timeout) ==
           RPC_SUCCESS;
  };
  auto host = [&] {
    PGetHostInfoResponse* r = gethostinfo_1(nullptr, client);
    if (r == nullptr) return false;
    clnt_freeres(client, XDR_PROC(xdr_PGetHostInfoResponse), reinterpret_cast<char*>(r));
    return true;
  };
  const bool warm = MicrosecondsPerCall(calls / 10 + 1, host) >= 0;  // warm both sides
  const double nullUs = warm ? MicrosecondsPerCall(calls, null) : -1;
  const double hostUs = nullUs >= 0 ? MicrosecondsPerCall(calls, host) : -1;
  clnt_destroy(client);
  if (hostUs < 0) return 1;
  printf("null procedure round trip: %8.1f us\n", nullUs);
  printf("GETHOSTINFO round trip:    %8.1f us\n", hostUs);
  printf("ratio GETHOSTINFO / null:  %8.2f (aim: within 3)\n", hostUs / nullUs);
  return 0;
}
