// The agent under hostile peers, each attacker from a loopback address of
// its own (127.0.0.x stands for another host). First an honest client's
// GETHOSTINFO round trip before, during and after a flood of silent and
// trickling TCP connections, how long the agent takes to close them all, and
// its resident memory and open descriptors along the way. Then the stalls:
// the null procedure's round trip while one connection holds a mark of a
// megabyte (silent, then trickling a byte), and while ten password guessers
// loop. Then the load: honest clients, each from an address of its own,
// looping GETADAPTERS and a storage listing (GETISCSITARGETPORTALS) for the
// given time while idle connections of another address are held open and
// opened again as the agent closes them (churned), first without and then
// with each attacker beside them:
//   N13  a peer holding the configuration password looping
//        GETSERVICEENDPOINT at an identity service that accepts and never
//        answers (each call bounded by the identity client's time-outs);
//   N15  128 connections of one peer, each calling the null procedure every
//        second (the whole connection limit), opened again when closed;
//   N17  15 connections of one peer looping REFRESH of an iSCSI function, and
//        20 looping GETADAPTERS;
//   and a 64 MiB FWUPG from a client made as PelorCli makes its own, while 6
//   connections of another peer loop GETADAPTERS;
//   N24  128 connections of one peer, each sending 3,000 GETHOSTINFO at once
//        and never reading an answer;
//   N25  128 peers each holding two connections refreshed with the null
//        procedure every second;
//   N26  64 peers each looping GETADAPTERS;
//   N27  two connections of one peer each sending 55 MiB of a 68 MB record,
//        then a byte every 2 s, while a 64 MiB FWUPG comes from another.
// Every call of every client is counted, answered or not; each client's line
// gives its calls, those answered, those cut (the agent closed the
// connection: the client then connects again), those timed out, and the
// median and 99th percentile of all its calls, a time-out counted at its
// time-out. The agent's CPU time is printed beside the bench's, and the
// machine's load average before and after. The agent runs on the demo agent
// host with the given idle time-out.
//   agent_attack_bench [silent connections] [trickling] [idle time-out s]
//                      [load s] [load clients] [idle connections held]
//                      [attackers: the series whose name holds this text]
//                                              (default 1000 10 3 60 50 200, all)
// A call that gets no answer within 30 s is counted as timed out. The agent
// registers with a portmapper of the bench's own (or, where namespaces are not
// permitted, with the machine's, which must then run).
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <sys/resource.h>
#include <cstring>
#include <arpa/inet.h>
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

#include "Blowfish.h"
#include "HostBuilder.h"
#include "HostilePeers.h"
#include "PortmapperLock.h"
#include "FolderRemoval.h"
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

// One GETHOSTINFO round trip in milliseconds; a call that fails is counted
// in g_failedHostInfo, at its time.
size_t g_failedHostInfo = 0;

double HostInfoMs(CLIENT* client) {
  const auto start = Clock::now();
  PGetHostInfoResponse* r = gethostinfo_1(nullptr, client);
  if (r == nullptr || *r == nullptr) {
    if (g_failedHostInfo++ == 0) fprintf(stderr, "an honest call failed: %s\n", clnt_sperror(client, "GETHOSTINFO"));
  } else {
    clnt_freeres(client, XDR_PROC(xdr_PGetHostInfoResponse), reinterpret_cast<char*>(r));
  }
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

const char kAttacker[] = "127.0.0.2";
const char kIdlePeer[] = "127.0.0.4";
const char kUploader[] = "127.0.0.6";
const char kRareAsker[] = "127.0.0.8";

// The address of honest client i: an address of its own, as another host.
std::string HonestAddress(int i) { return "127.0.1." + std::to_string(i % 250 + 1); }

// What one load client saw: every call it made, with its round trip (a
// time-out at its time-out).
struct ClientCalls {
  std::vector<double> ms;
  size_t answered = 0, cut = 0, timedOut = 0, noConnection = 0;
};

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

CLIENT* GuardedClient(unsigned short port, const char* from) {
  CLIENT* client = vtlx_test::TcpClientFrom(port, from);
  if (client != nullptr) clnt_control(client, CLSET_TIMEOUT, reinterpret_cast<char*>(const_cast<timeval*>(&kCallGuard)));
  return client;
}

// One load client: GETADAPTERS and GETISCSITARGETPORTALS in turn until the
// end. A connection the agent closed is made again for the next call.
void LoadClient(unsigned short port, std::string from, Clock::time_point end, ClientCalls* calls) {
  CLIENT* client = nullptr;
  for (int i = 0; Clock::now() < end; ++i) {
    const auto start = Clock::now();
    if (client == nullptr) client = GuardedClient(port, from.c_str());
    if (client == nullptr) {
      ++calls->noConnection;
      calls->ms.push_back(MsSince(start));
      usleep(100 * 1000);
      continue;
    }
    enum clnt_stat stat;
    if (i % 2 == 0) {
      GetAdaptersRequest request = {};
      request.bNIC = request.bFCoE = request.bISCSI = 1;
      PGetAdaptersResponse response = nullptr;
      stat = clnt_call(client, GETADAPTERS, XDR_PROC(xdr_GetAdaptersRequest), reinterpret_cast<char*>(&request),
                       XDR_PROC(xdr_PGetAdaptersResponse), reinterpret_cast<char*>(&response), kCallGuard);
      if (stat == RPC_SUCCESS) clnt_freeres(client, XDR_PROC(xdr_PGetAdaptersResponse), reinterpret_cast<char*>(&response));
    } else {
      PGetISCSIPortalsResponse response = nullptr;
      stat = clnt_call(client, GETISCSITARGETPORTALS, XDR_PROC(xdr_void), nullptr,
                       XDR_PROC(xdr_PGetISCSIPortalsResponse), reinterpret_cast<char*>(&response), kCallGuard);
      if (stat == RPC_SUCCESS) {
        clnt_freeres(client, XDR_PROC(xdr_PGetISCSIPortalsResponse), reinterpret_cast<char*>(&response));
      }
    }
    calls->ms.push_back(MsSince(start));
    if (stat == RPC_SUCCESS) {
      ++calls->answered;
    } else if (stat == RPC_TIMEDOUT) {
      ++calls->timedOut;
    } else {
      // The agent closed the connection under the call.
      ++calls->cut;
      clnt_destroy(client);
      client = nullptr;
    }
  }
  if (client != nullptr) clnt_destroy(client);
}

// The agent's CPU time (user and system) in ms.
double AgentCpuMs(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  unsigned long long user = 0, system = 0;
  for (int i = 3; fields >> field; ++i) {
    if (i == 14) user = std::stoull(field);
    if (i == 15) {
      system = std::stoull(field);
      break;
    }
  }
  return 1000.0 * double(user + system) / double(sysconf(_SC_CLK_TCK));
}

double OwnCpuMs() {
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec * 1000.0 + usage.ru_utime.tv_usec / 1000.0 + usage.ru_stime.tv_sec * 1000.0 +
         usage.ru_stime.tv_usec / 1000.0;
}

std::string LoadAverage() {
  std::ifstream load("/proc/loadavg");
  std::string one, five, fifteen;
  load >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

// count clients for seconds: each client's figures, then all calls together
// and whether every call was answered, no client cut and every p99 within
// three times the median of all calls.
void LoadSeries(const char* what, unsigned short port, pid_t agent, int count, int seconds, bool perClient) {
  std::vector<ClientCalls> calls(count);
  const double agentStart = AgentCpuMs(agent), ownStart = OwnCpuMs();
  const auto wallStart = Clock::now();
  const Clock::time_point end = wallStart + std::chrono::seconds(seconds);
  std::vector<std::thread> threads;
  for (int i = 0; i < count; ++i) threads.emplace_back(LoadClient, port, HonestAddress(i), end, &calls[i]);
  for (std::thread& t : threads) t.join();
  const double wallMs = MsSince(wallStart);
  std::vector<double> all, p99s;
  size_t made = 0, answered = 0, cut = 0, timedOut = 0, none = 0;
  for (int i = 0; i < count; ++i) {
    const ClientCalls& c = calls[i];
    const Figures f = FiguresOf(c.ms);
    if (perClient) {
      printf("  client %2d (%s): %5zu calls, %5zu answered, %3zu cut, %3zu timed out, median %9.2f ms, p99 %9.2f ms\n",
             i + 1, HonestAddress(i).c_str(), c.ms.size(), c.answered, c.cut, c.timedOut, f.median, f.p99);
    }
    p99s.push_back(f.p99);
    all.insert(all.end(), c.ms.begin(), c.ms.end());
    made += c.ms.size();
    answered += c.answered;
    cut += c.cut;
    timedOut += c.timedOut;
    none += c.noConnection;
  }
  const Figures f = FiguresOf(all);
  printf("%-44s %zu calls, %zu answered, %zu cut, %zu timed out, %zu without a connection\n", what, made, answered,
         cut, timedOut, none);
  printf("%-44s median %9.2f ms  p99 %9.2f ms  max %9.2f ms\n", "", f.median, f.p99, f.max);
  const double worstP99 = p99s.empty() ? 0 : *std::max_element(p99s.begin(), p99s.end());
  printf("%-44s every call answered: %s, no client cut: %s, p99 within 3x the median: %s (worst p99 %.2f ms)\n", "",
         answered == made ? "yes" : "no", cut == 0 && none == 0 ? "yes" : "no",
         f.p99 <= 3 * f.median && worstP99 <= 3 * f.median ? "yes" : "no", worstP99);
  printf("%-44s agent CPU %.0f ms, bench CPU %.0f ms, in %.0f ms\n", "", AgentCpuMs(agent) - agentStart,
         OwnCpuMs() - ownStart, wallMs);
}

// A server that accepts connections and never answers, as a stalled identity
// service would; its port.
class SilentServer {
 public:
  SilentServer() {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    struct sockaddr_in at = {};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd_ < 0 || bind(fd_, reinterpret_cast<struct sockaddr*>(&at), sizeof at) != 0 || listen(fd_, 64) != 0) return;
    socklen_t length = sizeof at;
    getsockname(fd_, reinterpret_cast<struct sockaddr*>(&at), &length);
    port_ = ntohs(at.sin_port);
  }
  ~SilentServer() {
    if (fd_ >= 0) close(fd_);
  }
  unsigned short port() const { return port_; }

 private:
  int fd_ = -1;
  unsigned short port_ = 0;
};

// The agent's configuration password, stored as set by hand.
const char kBenchConfigPassword[] = "bench-config-pw";

std::string ServiceEndpointCall(unsigned short silentPort) {
  EndpointServiceRequest request = {};
  snprintf(request.serviceData.OS_AUTH_URL, sizeof request.serviceData.OS_AUTH_URL, "http://127.0.0.1:%u/v2.0",
           static_cast<unsigned>(silentPort));
  strcpy(request.serviceData.OS_TENANT_NAME, "tenant");
  strcpy(request.serviceData.OS_USERNAME, "user");
  unsigned char hex[sizeof request.serviceData.OS_PASSWORD] = {};
  CoreEncryptHexBuffer(hex, reinterpret_cast<const unsigned char*>("a password"));
  memcpy(request.serviceData.OS_PASSWORD, hex, sizeof request.serviceData.OS_PASSWORD);
  // The agent makes the outgoing request only for a peer with the password.
  strcpy(request.acReserved, kBenchConfigPassword);
  return vtlx_test::CallRecord(0x1300, GETSERVICEENDPOINT, XDR_PROC(xdr_EndpointServiceRequest), &request);
}

std::string GetAdaptersRecord(uint32_t xid, bool iscsiOnly) {
  GetAdaptersRequest request = {};
  request.bISCSI = 1;
  request.bNIC = request.bFCoE = iscsiOnly ? 0 : 1;
  return vtlx_test::CallRecord(xid, GETADAPTERS, XDR_PROC(xdr_GetAdaptersRequest), &request);
}

// The handle of the host's first iSCSI function, 0 when it has none.
int FirstIscsiHandle(CLIENT* client) {
  GetAdaptersRequest request = {};
  request.bISCSI = 1;
  PGetAdaptersResponse response = nullptr;
  if (clnt_call(client, GETADAPTERS, XDR_PROC(xdr_GetAdaptersRequest), reinterpret_cast<char*>(&request),
                XDR_PROC(xdr_PGetAdaptersResponse), reinterpret_cast<char*>(&response), kCallGuard) != RPC_SUCCESS) {
    return 0;
  }
  int handle = 0;
  for (const AdapterEntry* a = response != nullptr ? response->adapters : nullptr; a != nullptr && handle == 0;
       a = a->next) {
    for (const PortInfo* p = a->portInfo; p != nullptr && handle == 0; p = p->next) {
      for (const Function* f = p->functions; f != nullptr && handle == 0; f = f->next) {
        if (f->acInitiatorName[0] != '\0') handle = f->iUniqueId;
      }
    }
  }
  clnt_freeres(client, XDR_PROC(xdr_PGetAdaptersResponse), reinterpret_cast<char*>(&response));
  return handle;
}

// A 64 MiB FWUPG (1024 pieces of 64 KiB) from a client with the RPC
// library's default buffer sizes; prints its round trip and how it ended.
void Upload(unsigned short port) {
  std::vector<FlashData> pieces(1024);
  for (size_t i = 0; i < pieces.size(); ++i) {
    pieces[i].iType = 1;
    pieces[i].iSize = sizeof pieces[i].data;
    memset(pieces[i].data, static_cast<int>('a' + i % 26), sizeof pieces[i].data);
    pieces[i].next = i + 1 < pieces.size() ? &pieces[i + 1] : nullptr;
  }
  FWUpgRequest request = {};
  request.iHash = 0x1234;
  request.FlashData = &pieces[0];
  strcpy(request.szFWType, "BOOTCODE");
  strcpy(request.security.acPassword, "not the password");
  const auto start = Clock::now();
  CLIENT* client = vtlx_test::TcpClientFrom(port, kUploader);
  if (client == nullptr) {
    printf("%-44s no connection\n", "  64 MiB FWUPG:");
    return;
  }
  const struct timeval guard = {300, 0};
  PStatus status = nullptr;
  const enum clnt_stat stat = clnt_call(client, FWUPG, XDR_PROC(xdr_FWUpgRequest), reinterpret_cast<char*>(&request),
                                        XDR_PROC(xdr_PStatus), reinterpret_cast<char*>(&status), guard);
  const double ms = MsSince(start);
  if (stat == RPC_SUCCESS && status != nullptr) {
    printf("%-44s %9.2f ms, arrived whole (status %d)\n", "  64 MiB FWUPG:", ms, status->iStatus);
    clnt_freeres(client, XDR_PROC(xdr_PStatus), reinterpret_cast<char*>(&status));
  } else {
    printf("%-44s %9.2f ms, %s\n", "  64 MiB FWUPG:", ms, clnt_sperrno(stat));
  }
  clnt_destroy(client);
}

// Loopers of one or many peers.
using Loopers = std::vector<std::unique_ptr<vtlx_test::CallLoopers>>;

Loopers One(std::unique_ptr<vtlx_test::CallLoopers> l) {
  Loopers all;
  all.push_back(std::move(l));
  return all;
}

// Loopers of count peers from base.1 on, each opening connections
// connections.
Loopers ManyPeers(unsigned short port, const char* base, int count, size_t connections, const std::string& record,
                  int gapMs, bool reopen) {
  Loopers all;
  for (int i = 0; i < count; ++i) {
    const std::string from = std::string(base) + std::to_string(i + 1);
    all.push_back(std::make_unique<vtlx_test::CallLoopers>(port, from.c_str(), record, gapMs, reopen));
    all.back()->Open(connections);
  }
  return all;
}

// Connections that hold the agent by what they do not do; released when the
// series ends.
class Holders {
 public:
  ~Holders() {
    running_ = false;
    if (trickle_.joinable()) trickle_.join();
    for (int fd : fds_) close(fd);
  }
  // count connections of from, each sending calls at once and reading
  // nothing.
  void Unread(unsigned short port, const char* from, int count, const std::string& calls) {
    for (int i = 0; i < count; ++i) {
      const int fd = vtlx_test::ConnectTcp(port, "127.0.0.1", from);
      if (fd < 0) continue;
      fds_.push_back(fd);
      vtlx_test::SendAll(fd, calls);
    }
  }
  // count connections of from, each sending sentMiB of a record of 68 MB,
  // then a byte every 2 s.
  void HalfUploads(unsigned short port, const char* from, int count, size_t sentMiB) {
    const size_t kMiB = 1 << 20;
    std::string first = vtlx_test::RecordMark(kMiB, false) + vtlx_test::CallRecord(0x2700, FWUPG).substr(4);
    first.resize(4 + kMiB, '\x5a');
    const std::string fragment = vtlx_test::RecordMark(kMiB, false) + std::string(kMiB, '\x5a');
    for (int c = 0; c < count; ++c) {
      const int fd = vtlx_test::ConnectTcp(port, "127.0.0.1", from);
      if (fd < 0) continue;
      fds_.push_back(fd);
      bool sent = vtlx_test::SendAll(fd, first);
      for (size_t i = 1; sent && i < sentMiB; ++i) sent = vtlx_test::SendAll(fd, fragment);
    }
    trickle_ = std::thread([this] {
      for (int tick = 0; running_ && tick < 3000; ++tick) {
        usleep(100 * 1000);
        if (tick % 20 != 19) continue;
        for (int fd : fds_) vtlx_test::SendAll(fd, std::string(1, '\x5a'));
      }
    });
  }
  size_t Closed() const {
    size_t closed = 0;
    for (int fd : fds_) closed += vtlx_test::ClosedByPeer(fd);
    return closed;
  }
  size_t Held() const { return fds_.size(); }

 private:
  std::vector<int> fds_;
  std::atomic<bool> running_{true};
  std::thread trickle_;
};

// One attacker of the load series: started before the honest clients,
// stopped after them.
struct Attacker {
  const char* name;
  std::function<Loopers()> start;
  bool upload;
  std::function<void(Holders&)> hold = nullptr;
};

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
  const std::string only = argc > 7 ? argv[7] : "";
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
  std::string hostText, source;
  if (!vtdm::simhost::LoadHostText(DEMO_AGENT_HOST, &hostText, &source, &err) ||
      !vtdm::simhost::BuildHostFromText(hostText, source, root, &stats, &err)) {
    fprintf(stderr, "cannot build the demo agent host: %s\n", err.c_str());
    return 1;
  }
  std::ofstream(root + "/etc/vtlxagent.properties")
      << "host.vtlxagent.connection.idle.timeout=" << timeoutSec << "\n"
      << "host.security.password=" << kBenchConfigPassword << "\n";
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
  // A connection that trickles is not idle: the trickling ones stop with the
  // flood, and from then on every connection is closed after the time-out.
  for (int i = 0; open > 0 && i < 100000; ++i) {
    usleep(50 * 1000);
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
  printf("%-34s %8.0f ms from the first connection (the trickling ones stop with the flood)\n",
         "all closed by the agent:", closedMs);
  printf("%-34s %ld KiB start, %ld KiB peak, %ld KiB end (%+.1f%%)\n", "agent resident memory:", startKiB, peakKiB,
         endKiB, 100.0 * (endKiB - startKiB) / startKiB);
  printf("%-34s %d start, %d peak, %d end\n", "agent open descriptors:", startFds, peakFds, Descriptors(agent));
  printf("%-34s %zu\n", "GETHOSTINFO calls that failed:", g_failedHostInfo);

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

  const int iscsi = FirstIscsiHandle(honest);
  SilentServer stalled;
  const std::vector<Attacker> attackers = {
      {"no attacker", [] { return Loopers(); }, false},
      {"N13 GETSERVICEENDPOINT at a silent server",
       [&] {
         auto l = std::make_unique<vtlx_test::CallLoopers>(port, kAttacker, ServiceEndpointCall(stalled.port()));
         l->Open(1);
         return One(std::move(l));
       },
       false},
      {"N15 128 connections of one peer refreshing",
       [&] {
         auto l = std::make_unique<vtlx_test::CallLoopers>(port, kAttacker, vtlx_test::CallRecord(0x1500, NULLPROC),
                                                           1000, true);
         l->Open(128);
         return One(std::move(l));
       },
       false},
      {"N17 15 connections of one peer looping REFRESH",
       [&] {
         RefreshRequest refresh = {};
         refresh.iUniqueId = iscsi;
         refresh.iRefreshType = 1;
         auto l = std::make_unique<vtlx_test::CallLoopers>(
             port, kAttacker, vtlx_test::CallRecord(0x1700, REFRESH, XDR_PROC(xdr_RefreshRequest), &refresh));
         l->Open(15);
         return One(std::move(l));
       },
       false},
      {"N17 20 connections of one peer looping GETADAPTERS",
       [&] {
         auto l = std::make_unique<vtlx_test::CallLoopers>(port, kAttacker, GetAdaptersRecord(0x1710, false));
         l->Open(20);
         return One(std::move(l));
       },
       false},
      {"64 MiB FWUPG, 6 connections looping GETADAPTERS",
       [&] {
         auto l = std::make_unique<vtlx_test::CallLoopers>(port, kAttacker, GetAdaptersRecord(0x1720, false));
         l->Open(6);
         return One(std::move(l));
       },
       true},
      {"N24 128 connections of one peer never reading 3,000 answers", [] { return Loopers(); }, false,
       [&](Holders& h) {
         std::string calls;
         for (uint32_t i = 0; i < 3000; ++i) calls += vtlx_test::CallRecord(0x2400 + i, GETHOSTINFO);
         h.Unread(port, kAttacker, 128, calls);
       }},
      {"N25 128 peers each holding two connections refreshed",
       [&] { return ManyPeers(port, "127.0.3.", 128, 2, vtlx_test::CallRecord(0x2500, NULLPROC), 1000, true); },
       false},
      {"N26 64 peers each looping GETADAPTERS",
       [&] { return ManyPeers(port, "127.0.4.", 64, 1, GetAdaptersRecord(0x2600, false), 0, false); }, false},
      {"N27 64 MiB FWUPG, two half-sent uploads of 55 MiB of one peer", [] { return Loopers(); }, true,
       [&](Holders& h) { h.HalfUploads(port, kAttacker, 2, 55); }},
  };

  printf("\nGETADAPTERS and GETISCSITARGETPORTALS in a loop (machine load %s):\n", LoadAverage().c_str());
  LoadSeries("  one client alone:", port, agent, 1, std::max(5, loadSec / 6), false);
  for (const Attacker& attacker : attackers) {
    if (!only.empty() && std::string(attacker.name).find(only) == std::string::npos) continue;
    vtlx_test::HostilePeers held(port, kIdlePeer);
    for (int i = 0; i < idleHeld; ++i) held.OpenIdle();
    std::atomic<bool> holding(true);
    // The agent closes idle connections over its limit and after its time-out;
    // new ones take their places all along (churned).
    std::thread keeper([&] {
      while (holding) {
        usleep(200 * 1000);
        for (size_t open = held.StillOpen(); open < static_cast<size_t>(idleHeld) && held.OpenIdle(); ++open) {
        }
      }
    });
    Loopers loopers = attacker.start();
    for (auto& l : loopers) l->Start();
    Holders holders;
    if (attacker.hold) attacker.hold(holders);
    std::thread upload;
    if (attacker.upload) upload = std::thread([port] { Upload(port); });
    printf("\n%s: %d clients, %d idle connections churned, %d s:\n", attacker.name, loadClients, idleHeld, loadSec);
    // A client of another address that asks now and then: a GETHOSTINFO
    // every half second, each on a connection of its own.
    std::atomic<bool> asking(true);
    std::vector<double> rare;
    size_t rareUnanswered = 0;
    std::thread rareAsker([&] {
      for (int i = 0; asking && i < 10000; ++i) {
        usleep(500 * 1000);
        const auto start = Clock::now();
        CLIENT* client = vtlx_test::TcpClientFrom(port, kRareAsker);
        PGetHostInfoResponse response = nullptr;
        const bool ok = client != nullptr &&
                        clnt_call(client, GETHOSTINFO, XDR_PROC(xdr_void), nullptr, XDR_PROC(xdr_PGetHostInfoResponse),
                                  reinterpret_cast<char*>(&response), kCallGuard) == RPC_SUCCESS;
        if (ok) clnt_freeres(client, XDR_PROC(xdr_PGetHostInfoResponse), reinterpret_cast<char*>(&response));
        if (client != nullptr) clnt_destroy(client);
        rare.push_back(MsSince(start));
        rareUnanswered += !ok;
      }
    });
    LoadSeries("  all calls:", port, agent, loadClients, loadSec, true);
    asking = false;
    rareAsker.join();
    PrintFigures("  a GETHOSTINFO of another peer every 0.5 s:", rare, rareUnanswered);
    if (upload.joinable()) upload.join();
    if (!loopers.empty()) {
      size_t answered = 0, cut = 0;
      for (auto& l : loopers) {
        l->Stop();
        answered += l->Answers();
        cut += l->Cut();
      }
      printf("%-44s %zu answered, %zu cut\n", "  the attacker's calls:", answered, cut);
    }
    if (holders.Held() > 0) printf("%-44s %zu of %zu\n", "  its connections closed by the agent:", holders.Closed(), holders.Held());
    holding = false;
    keeper.join();
    printf("%-44s %zu\n", "  idle connections opened in all:", held.Opened());
    // The attacker's connections go, and a call it left under way ends,
    // before the next series: a null call on a connection of its own (the
    // honest client's has been idle past the time-out) waits for it.
    loopers.clear();
    if (CLIENT* drain = vtlx_test::TcpClientFrom(port, "127.0.0.1")) {
      struct timeval wait = {120, 0};
      clnt_call(drain, NULLPROC, XDR_PROC(xdr_void), nullptr, XDR_PROC(xdr_void), nullptr, wait);
      clnt_destroy(drain);
    }
  }
  printf("\nmachine load after: %s\n", LoadAverage().c_str());

  clnt_destroy(honest);
  kill(agent, SIGTERM);
  waitpid(agent, nullptr, 0);
  bench::RemoveFolder(folder);
  return 0;
}
