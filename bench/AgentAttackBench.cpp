// The agent under hostile connections: an honest client's GETHOSTINFO round
// trip before, during and after a flood of silent and trickling TCP
// connections, how long the agent takes to close them all, and its resident
// memory and open descriptors along the way. Then the stalls: the null
// procedure's round trip while one connection holds a mark of a megabyte
// (silent, then trickling a byte), and while ten password guessers loop. Then
// the load: honest clients, each looping GETADAPTERS and a storage listing
// (GETISCSITARGETPORTALS) on its own connection for the given time while
// idle connections are held open, with each client's median and 99th
// percentile, against one client alone. The agent runs on the demo host with
// the given idle time-out.
//   agent_attack_bench [silent connections] [trickling] [idle time-out s]
//                      [load s] [load clients] [idle connections held]
//                                              (default 1000 10 3 60 50 200)
// A call that gets no answer within 30 s is counted as unanswered. The agent
// registers with a portmapper of the bench's own (or, where namespaces are not
// permitted, with the machine's, which must then run).
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <netinet/in.h>
#include <rpc/pmap_clnt.h>
#include <rpc/rpc.h>
#include <atomic>
#include <string>
#include <sys/wait.h>
#include <thread>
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

const struct timeval kCallGuard = {30, 0};

CLIENT* NewClient() {
  CLIENT* client = clnt_create("localhost", 252525, 1, "tcp");
  if (client != nullptr) clnt_control(client, CLSET_TIMEOUT, reinterpret_cast<char*>(const_cast<timeval*>(&kCallGuard)));
  return client;
}

// One null procedure round trip in milliseconds; -1 without an answer.
double NullMs(CLIENT* client) {
  const auto start = Clock::now();
  if (clnt_call(client, NULLPROC, XDR_PROC(xdr_void), nullptr, XDR_PROC(xdr_void), nullptr, kCallGuard) !=
      RPC_SUCCESS) {
    return -1;
  }
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Figures {
  double median = 0, p99 = 0, max = 0;
  size_t calls = 0;
};

Figures FiguresOf(std::vector<double> ms) {
  Figures f;
  if (ms.empty()) return f;
  std::sort(ms.begin(), ms.end());
  f.calls = ms.size();
  f.median = ms[ms.size() / 2];
  f.p99 = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  f.max = ms.back();
  return f;
}

void PrintFigures(const char* what, const std::vector<double>& ms, size_t unanswered) {
  const Figures f = FiguresOf(ms);
  printf("%-44s median %9.2f ms  p99 %9.2f ms  max %9.2f ms  (%zu calls, %zu unanswered)\n", what, f.median, f.p99,
         f.max, f.calls, unanswered);
}

// Null procedure round trips on a connection of the series' own while peer
// does its part before each call; the first call without an answer ends the
// series, and so does its first minute.
void StallSeries(const char* what, int calls, const std::function<void()>& peer) {
  CLIENT* client = NewClient();
  if (client == nullptr) {
    printf("%-44s no connection\n", what);
    return;
  }
  std::vector<double> ms;
  size_t unanswered = 0;
  const Clock::time_point end = Clock::now() + std::chrono::seconds(60);
  for (int i = 0; i < calls && unanswered == 0 && Clock::now() < end; ++i) {
    peer();
    const double t = NullMs(client);
    if (t < 0) {
      ++unanswered;
    } else {
      ms.push_back(t);
    }
    usleep(20 * 1000);
  }
  PrintFigures(what, ms, unanswered);
  clnt_destroy(client);
}

// One load client: GETADAPTERS and GETISCSITARGETPORTALS in turn until the
// end; the round trip of each answered call.
void LoadClient(Clock::time_point end, std::vector<double>* ms, size_t* unanswered) {
  CLIENT* client = NewClient();
  if (client == nullptr) {
    ++*unanswered;
    return;
  }
  for (int i = 0; Clock::now() < end; ++i) {
    const auto start = Clock::now();
    bool answered;
    if (i % 2 == 0) {
      GetAdaptersRequest request = {};
      request.bNIC = request.bFCoE = request.bISCSI = 1;
      PGetAdaptersResponse response = nullptr;
      answered = clnt_call(client, GETADAPTERS, XDR_PROC(xdr_GetAdaptersRequest), reinterpret_cast<char*>(&request),
                           XDR_PROC(xdr_PGetAdaptersResponse), reinterpret_cast<char*>(&response),
                           kCallGuard) == RPC_SUCCESS;
      if (answered) clnt_freeres(client, XDR_PROC(xdr_PGetAdaptersResponse), reinterpret_cast<char*>(&response));
    } else {
      PGetISCSIPortalsResponse response = nullptr;
      answered = clnt_call(client, GETISCSITARGETPORTALS, XDR_PROC(xdr_void), nullptr,
                           XDR_PROC(xdr_PGetISCSIPortalsResponse), reinterpret_cast<char*>(&response),
                           kCallGuard) == RPC_SUCCESS;
      if (answered) {
        clnt_freeres(client, XDR_PROC(xdr_PGetISCSIPortalsResponse), reinterpret_cast<char*>(&response));
      }
    }
    if (!answered) {
      ++*unanswered;
      continue;
    }
    ms->push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  clnt_destroy(client);
}

// count clients for seconds; each client's figures when perClient, then all
// calls together.
void LoadSeries(const char* what, int count, int seconds, bool perClient) {
  std::vector<std::vector<double>> ms(count);
  std::vector<size_t> unanswered(count, 0);
  const Clock::time_point end = Clock::now() + std::chrono::seconds(seconds);
  std::vector<std::thread> threads;
  for (int i = 0; i < count; ++i) threads.emplace_back(LoadClient, end, &ms[i], &unanswered[i]);
  for (std::thread& t : threads) t.join();
  std::vector<double> all;
  size_t allUnanswered = 0;
  std::vector<double> medians, p99s;
  for (int i = 0; i < count; ++i) {
    if (perClient) {
      const std::string name = "  client " + std::to_string(i + 1) + ":";
      PrintFigures(name.c_str(), ms[i], unanswered[i]);
    }
    const Figures f = FiguresOf(ms[i]);
    medians.push_back(f.median);
    p99s.push_back(f.p99);
    all.insert(all.end(), ms[i].begin(), ms[i].end());
    allUnanswered += unanswered[i];
  }
  PrintFigures(what, all, allUnanswered);
  if (perClient) {
    std::sort(medians.begin(), medians.end());
    std::sort(p99s.begin(), p99s.end());
    printf("%-44s medians %.2f .. %.2f ms, p99s %.2f .. %.2f ms\n", "  over the clients:", medians.front(),
           medians.back(), p99s.front(), p99s.back());
  }
}

}  // namespace

int main(int argc, char** argv) {
  // An agent that closes a connection mid-call fails that call, not the bench;
  // what was measured before is printed as it comes.
  signal(SIGPIPE, SIG_IGN);
  setvbuf(stdout, nullptr, _IOLBF, 0);
  const int silent = argc > 1 ? atoi(argv[1]) : 1000;
  const int trickling = argc > 2 ? atoi(argv[2]) : 10;
  const int timeoutSec = argc > 3 ? atoi(argv[3]) : 3;
  const int loadSec = argc > 4 ? atoi(argv[4]) : 60;
  const int loadClients = argc > 5 ? atoi(argv[5]) : 50;
  const int idleHeld = argc > 6 ? atoi(argv[6]) : 200;
  if (!vtlx_test::TakePortmapper()) {
    fprintf(stderr, "no portmapper to register with\n");
    return 1;
  }
  const int files = std::max(silent + trickling, idleHeld + loadClients) + 256;
  if (!vtlx_test::RaiseOpenFileLimit(static_cast<rlim_t>(files))) {
    fprintf(stderr, "the hard limit of open files is below %d\n", files);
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

  const unsigned short port = pmap_getport(&portmapper, 252525, 1, IPPROTO_TCP);
  printf("\nthe null procedure while one peer stalls:\n");
  StallSeries("  no stall:", 100, [] {});
  {
    const int silentMark = vtlx_test::ConnectTcp(port);
    vtlx_test::SendAll(silentMark, vtlx_test::RecordMark(1000000));
    StallSeries("  a silent mark of 1 MB:", 100, [] {});
    close(silentMark);
  }
  {
    const int tricklingMark = vtlx_test::ConnectTcp(port);
    vtlx_test::SendAll(tricklingMark, vtlx_test::RecordMark(1000000));
    StallSeries("  a mark of 1 MB trickling a byte:", 100,
                [tricklingMark] { vtlx_test::SendAll(tricklingMark, std::string(1, 'x')); });
    close(tricklingMark);
  }
  {
    vtlx_test::PasswordGuessers guessers(port);
    for (int i = 0; i < 10; ++i) guessers.Open();
    StallSeries("  10 password guessers:", 100, [&guessers] { guessers.Pump(); });
    printf("%-44s %zu\n", "  guesses answered meanwhile:", guessers.Answers());
  }
  // The guessers' pauses end before the load starts.
  sleep(9);

  printf("\nGETADAPTERS and GETISCSITARGETPORTALS in a loop:\n");
  LoadSeries("  one client alone:", 1, std::max(5, loadSec / 6), false);
  {
    vtlx_test::HostilePeers held(port);
    for (int i = 0; i < idleHeld; ++i) held.OpenIdle();
    std::atomic<bool> holding(true);
    // The agent closes idle connections over its limit and after its time-out;
    // new ones take their places all along.
    std::thread keeper([&] {
      while (holding) {
        usleep(200 * 1000);
        for (size_t open = held.StillOpen(); open < static_cast<size_t>(idleHeld) && held.OpenIdle(); ++open) {
        }
      }
    });
    printf("%d clients while %d idle connections are held, %d s:\n", loadClients, idleHeld, loadSec);
    LoadSeries("  all calls:", loadClients, loadSec, true);
    holding = false;
    keeper.join();
    printf("%-44s %zu\n", "  idle connections opened in all:", held.Opened());
  }

  clnt_destroy(honest);
  kill(agent, SIGTERM);
  waitpid(agent, nullptr, 0);
  vtdm::RunResult removed;
  vtdm::RunProgram({"rm", "-rf", folder}, removed);
  return 0;
}
