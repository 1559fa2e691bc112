// The agent's own cost per request: the round trip of GETHOSTINFO against
// the round trip of the null procedure, both over loopback TCP to the built
// vtlxremote running on the demo host, in alternating blocks, with the
// agent's CPU time per call.
//   agent_hostinfo_bench [round trips]        (default 2000)
// The agent registers with a portmapper of the bench's own (or, where
// namespaces are not permitted, with the machine's, which must then run). The
// bench's folder is removed and its agent stopped however it ends (also on
// SIGINT, SIGTERM, SIGHUP, while it waits for the machine's portmapper too).
#include <algorithm>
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
#include <vector>

#include "HostBuilder.h"
#include "PortmapperLock.h"
#include "FolderRemoval.h"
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

// The CPU time in microseconds the process has run so far, from the
// scheduler's account in nanoseconds (the tick-counted times of /proc/<pid>/stat
// are too coarse for a block of calls); negative when it cannot be read.
double CpuMicroseconds(pid_t pid) {
  FILE* f = fopen(("/proc/" + std::to_string(pid) + "/schedstat").c_str(), "r");
  if (f == nullptr) return -1;
  unsigned long long ns = 0;
  const bool read = fscanf(f, "%llu", &ns) == 1;
  fclose(f);
  return read ? ns / 1000.0 : -1;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

using bench::Leftovers;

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
  // Blocks of each procedure in turn, so that a change of the machine's load
  // reaches both alike; the ratio is taken block pair by block pair. The
  // agent's own CPU time per call is read beside the round trip.
  if (MicrosecondsPerCall(calls / 10 + 1, host) < 0) return 1;  // warm both sides
  const int blocks = 20;
  const int perBlock = calls / blocks > 0 ? calls / blocks : 1;
  std::vector<double> nullUs, hostUs, nullCpu, hostCpu, ratios, cpuRatios;
  for (int b = 0; b < blocks; ++b) {
    const double c0 = CpuMicroseconds(agent);
    const double n = MicrosecondsPerCall(perBlock, null);
    const double c1 = CpuMicroseconds(agent);
    const double h = n >= 0 ? MicrosecondsPerCall(perBlock, host) : -1;
    const double c2 = CpuMicroseconds(agent);
    if (h < 0) return 1;
    nullUs.push_back(n), hostUs.push_back(h), ratios.push_back(h / n);
    if (c0 >= 0 && c2 >= 0) {
      nullCpu.push_back((c1 - c0) / perBlock), hostCpu.push_back((c2 - c1) / perBlock);
      if (c1 > c0) cpuRatios.push_back((c2 - c1) / (c1 - c0));
    }
  }
  clnt_destroy(client);
  printf("null procedure round trip: %8.1f us (agent cpu %6.1f us)\n", Median(nullUs), Median(nullCpu));
  printf("GETHOSTINFO round trip:    %8.1f us (agent cpu %6.1f us)\n", Median(hostUs), Median(hostCpu));
  printf("ratio GETHOSTINFO / null:  %8.2f wall, %6.2f agent cpu, median of %d block pairs (aim: within 2.5)\n",
         Median(ratios), Median(cpuRatios), blocks);
  return 0;
}
