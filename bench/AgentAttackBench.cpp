// The agent under hostile connections: an honest client's GETHOSTINFO round
// trip before, during and after a flood of silent and trickling TCP
// connections, how long the agent takes to close them all, and its resident
// memory and open descriptors along the way. The agent runs on the demo host
// with the given idle time-out.
//   agent_attack_bench [silent connections] [trickling] [idle time-out s]
//                                              (default 1000 10 3)
// The agent registers with a portmapper of the bench's own (or, where
// namespaces are not permitted, with the machine's, which must then run).
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <netinet/in.h>
#include <rpc/pmap_clnt.h>
#include <rpc/rpc.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "HostBuilder.h"
#include "HostilePeers.h"
#include "PortmapperLock.h"
#include "ProgramRunner.h"
#include "vtlxremote.h"

namespace {

using Clock = std::chrono::steady_clock;

#define XDR_PROC(codec) reinterpret_cast<xdrproc_t>(reinterpret_cast<void (*)()>(codec))

long ResidentKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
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

int Descriptors(pid_t pid) {
  DIR* dir = opendir(("/proc/" + std::to_string(pid) + "/fd").c_str());
  if (dir == nullptr) return -1;
  int count = 0;
  while (const struct dirent* entry = readdir(dir)) count += entry->d_name[0] != '.';
  closedir(dir);
  return count;
}

// One GETHOSTINFO round trip in milliseconds; exits when it fails.
double HostInfoMs(CLIENT* client) {
  const auto start = Clock::now();
  PGetHostInfoResponse* r = gethostinfo_1(nullptr, client);
  if (r == nullptr || *r == nullptr) {
    fprintf(stderr, "an honest call failed: %s\n", clnt_sperror(client, "GETHOSTINFO"));
    exit(1);
  }
  clnt_freeres(client, XDR_PROC(xdr_PGetHostInfoResponse), reinterpret_cast<char*>(r));
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void Print(const char* what, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  printf("%-34s median %8.2f ms   max %8.2f ms   (%zu calls)\n", what, ms[ms.size() / 2], ms.back(), ms.size());
}

}  // namespace

int main(int argc, char** argv) {
  const int silent = argc > 1 ? atoi(argv[1]) : 1000;
  const int trickling = argc > 2 ? atoi(argv[2]) : 10;
  const int timeoutSec = argc > 3 ? atoi(argv[3]) : 3;
  if (!vtlx_test::TakePortmapper()) {
    fprintf(stderr, "no portmapper to register with\n");
    return 1;
  }
  if (!vtlx_test::RaiseOpenFileLimit(static_cast<rlim_t>(silent + trickling + 256))) {
    fprintf(stderr, "the hard limit of open files is below %d\n", silent + trickling + 256);
    return 1;
  }
  char folder[] = "/tmp/agent-attack-bench-XXXXXX";
  if (mkdtemp(folder) == nullptr) return 1;
  const std::string root = std::string(folder) + "/root";
  std::string err;
  vtdm::simhost::BuildStats stats;
  if (!vtdm::simhost::BuildHostFromText(vtdm::simhost::BundledHostText("demo"), "demo", root, &stats, &err)) {
    fprintf(stderr, "cannot build the demo host: %s\n", err.c_str());
    return 1;
  }
  std::ofstream(root + "/etc/vtlxagent.properties")
      << "host.vtlxagent.connection.idle.timeout=" << timeoutSec << "\n";
  pmap_unset(252525, 1);
  const pid_t agent = fork();
  if (agent == 0) {
    setenv("VTDM_SYSROOT", root.c_str(), 1);
    if (chdir(folder) != 0) _exit(127);
    execl(VTLXREMOTE, VTLXREMOTE, static_cast<char*>(nullptr));
    _exit(127);
  }
  CLIENT* honest = nullptr;
  for (int i = 0; i < 600 && honest == nullptr; ++i) {
    usleep(100 * 1000);
    honest = clnt_create("localhost", 252525, 1, "tcp");
  }
  if (honest == nullptr) {
    fprintf(stderr, "the agent did not register\n");
    kill(agent, SIGKILL);
    return 1;
  }
  struct timeval callTimeout = {120, 0};
  clnt_control(honest, CLSET_TIMEOUT, reinterpret_cast<char*>(&callTimeout));

  std::vector<double> before, during, after;
  for (int i = 0; i < 200; ++i) before.push_back(HostInfoMs(honest));
  const long startKiB = ResidentKiB(agent);
  const int startFds = Descriptors(agent);
  long peakKiB = startKiB;
  int peakFds = startFds;

  struct sockaddr_in portmapper = {};
  portmapper.sin_family = AF_INET;
  portmapper.sin_port = htons(111);
  portmapper.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  vtlx_test::HostilePeers peers(pmap_getport(&portmapper, 252525, 1, IPPROTO_TCP));
  const auto floodStart = Clock::now();
  for (int i = 0; i < trickling; ++i) peers.OpenTrickling();
  for (int i = 0; i < silent; ++i) {
    if (!peers.OpenIdle()) {
      fprintf(stderr, "connection %d could not be made\n", i);
      break;
    }
    if (i % 10 == 9) {
      during.push_back(HostInfoMs(honest));
      peers.Trickle();
      peakKiB = std::max(peakKiB, ResidentKiB(agent));
      peakFds = std::max(peakFds, Descriptors(agent));
    }
  }
  const double floodMs = std::chrono::duration<double, std::milli>(Clock::now() - floodStart).count();
  size_t open = peers.StillOpen();
  const size_t openAfterFlood = open;
  while (open > 0) {
    usleep(50 * 1000);
    peers.Trickle();
    during.push_back(HostInfoMs(honest));
    open = peers.StillOpen();
  }
  const double closedMs = std::chrono::duration<double, std::milli>(Clock::now() - floodStart).count();
  for (int i = 0; i < 200; ++i) after.push_back(HostInfoMs(honest));
  const long endKiB = ResidentKiB(agent);

  printf("silent connections %d, trickling %d, idle time-out %d s\n", silent, trickling, timeoutSec);
  Print("GETHOSTINFO before the flood:", before);
  Print("GETHOSTINFO during the flood:", during);
  Print("GETHOSTINFO after the flood:", after);
  printf("%-34s %8.0f ms\n", "all connections made in:", floodMs);
  printf("%-34s %8zu\n", "left open by the agent then:", openAfterFlood);
  printf("%-34s %8.0f ms from the first connection\n", "all closed by the agent:", closedMs);
  printf("%-34s %ld KiB start, %ld KiB peak, %ld KiB end (%+.1f%%)\n", "agent resident memory:", startKiB, peakKiB,
         endKiB, 100.0 * (endKiB - startKiB) / startKiB);
  printf("%-34s %d start, %d peak, %d end\n", "agent open descriptors:", startFds, peakFds, Descriptors(agent));

  clnt_destroy(honest);
  kill(agent, SIGTERM);
  waitpid(agent, nullptr, 0);
  vtdm::RunResult removed;
  vtdm::RunProgram({"rm", "-rf", folder}, removed);
  return 0;
}
