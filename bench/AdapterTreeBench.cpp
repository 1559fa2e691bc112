// GETADAPTERS from the shipped agent against the same tree made in process
// and moved over loopback, on hosts of 8, 32 and 128 adapters.
//
//   adapter_tree_bench [pairs] [adapters ...]     (default 15 pairs; 8 32 128)
//
// Each host (MixedHost: the families of "large" dealt in turn) is built twice,
// one root for the agent and one for the bench. One side is a GETADAPTERS
// round trip to the built vtlxremote on its root: the agent's walk, its
// encoding and transport, the client's decoding and release of the tree. The
// other side is the same work in this process on the other root: the
// agent's own handler walks the tree, the tree is encoded as a reply record
// into a loopback TCP connection, and a thread of the bench reads it, decodes
// it and releases it. Pairs run in turn, the first call of each side beside
// the warm ones; every call is counted, answered or not. The agent's CPU
// (from the scheduler's account) is counted beside the bench's.
//
// The agent registers with a portmapper of the bench's own (or, where
// namespaces are not permitted, with the machine's, which must then run). The
// bench's folder is removed and its agent stopped however it ends.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <rpc/pmap_clnt.h>
#include <rpc/rpc.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "HostBuilder.h"
#include "PortmapperLock.h"
#include "FolderRemoval.h"
#include "ProgramRunner.h"
#include "ScaledHost.h"
#include "SysRoot.h"
#include "VtDMAPI.h"

#include "RequestFrame.h"

namespace {

#define XDR_PROC(codec) reinterpret_cast<xdrproc_t>(reinterpret_cast<void (*)()>(codec))

volatile sig_atomic_t g_stopped = 0;
void Stop(int) { g_stopped = 1; }

double NowMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

double ProcessCpuMs() {
  struct timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The CPU time of another process in ms, from the scheduler's account; -1
// when it cannot be read.
double CpuMsOf(pid_t pid) {
  FILE* f = fopen(("/proc/" + std::to_string(pid) + "/schedstat").c_str(), "r");
  if (f == nullptr) return -1;
  unsigned long long ns = 0;
  const bool read = fscanf(f, "%llu", &ns) == 1;
  fclose(f);
  return read ? ns / 1e6 : -1;
}

double Quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(q * (v.size() - 1) + 0.5)];
}
double Median(const std::vector<double>& v) { return Quantile(v, 0.5); }

std::string LoadAverage() {
  FILE* f = fopen("/proc/loadavg", "r");
  char text[64] = "?";
  if (f != nullptr) {
    if (fgets(text, sizeof text, f) == nullptr) strcpy(text, "?");
    fclose(f);
  }
  std::string s(text);
  return s.substr(0, s.find(' ', s.find(' ', s.find(' ') + 1) + 1));
}

using bench::Leftovers;

// The reader side of the in-process road: a loopback connection whose far
// end a thread reads as a client reads a reply record, decoding the tree and
// releasing it.
class LoopbackReader {
 public:
  bool Start() {
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&addr), len) != 0 || listen(listener, 1) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
      return false;
    }
    writer_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (writer_ < 0 || connect(writer_, reinterpret_cast<sockaddr*>(&addr), len) != 0) return false;
    reader_ = accept(listener, nullptr, nullptr);
    close(listener);
    if (reader_ < 0) return false;
    thread_ = std::thread([this] { Loop(); });
    return true;
  }
  ~LoopbackReader() {
    if (writer_ >= 0) shutdown(writer_, SHUT_WR);
    if (thread_.joinable()) thread_.join();
    if (writer_ >= 0) close(writer_);
    if (reader_ >= 0) close(reader_);
  }
  int writer() const { return writer_; }
  // Waits for the next record to be decoded and released: whether it decoded.
  bool WaitDecoded() {
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return decoded_ > taken_; });
    ++taken_;
    return ok_;
  }

 private:
  static int ReadSome(void* handle, void* data, int length) {
    const ssize_t n = recv(*static_cast<int*>(handle), data, static_cast<size_t>(length), 0);
    return n > 0 ? static_cast<int>(n) : -1;
  }
  void Loop() {
    XDR xdrs;
    xdrrec_create(&xdrs, 0, 16 * 1024, &reader_, ReadSome, nullptr);
    xdrs.x_op = XDR_DECODE;
    for (;;) {
      if (!xdrrec_skiprecord(&xdrs)) break;
      PGetAdaptersResponse tree = nullptr;
      const bool ok = xdr_PGetAdaptersResponse(&xdrs, &tree) && tree != nullptr;
      xdr_free(XDR_PROC(xdr_PGetAdaptersResponse), reinterpret_cast<char*>(&tree));
      std::lock_guard<std::mutex> lock(mutex_);
      ok_ = ok;
      ++decoded_;
      done_.notify_all();
    }
    xdr_destroy(&xdrs);
    std::lock_guard<std::mutex> lock(mutex_);
    ok_ = false;
    decoded_ = taken_ + 1000000;
    done_.notify_all();
  }
  int writer_ = -1, reader_ = -1;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable done_;
  size_t decoded_ = 0, taken_ = 0;
  bool ok_ = false;
};

int WriteAll(void* handle, void* data, int length) {
  const char* p = static_cast<const char*>(data);
  int left = length;
  while (left > 0) {
    const ssize_t n = send(*static_cast<int*>(handle), p, static_cast<size_t>(left), MSG_NOSIGNAL);
    if (n <= 0) return -1;
    p += n;
    left -= static_cast<int>(n);
  }
  return length;
}

struct Call {
  double wallMs = 0, cpuMs = 0, agentCpuMs = 0;
  size_t bytes = 0;
  bool answered = false;
};

// The in-process road: the agent's handler, the tree encoded as the body of
// a reply record into the loopback connection, read, decoded and released
// by the reader.
Call InProcess(LoopbackReader& reader, GetAdaptersRequest* request) {
  Call c;
  const double t0 = NowMs(), cpu0 = ProcessCpuMs();
  PGetAdaptersResponse* slot = getadapters_1_svc(request, nullptr);
  if (slot != nullptr) {
    c.bytes = xdr_sizeof(XDR_PROC(xdr_PGetAdaptersResponse), slot);
    int fd = reader.writer();
    XDR xdrs;
    xdrrec_create(&xdrs, 16 * 1024, 0, &fd, nullptr, WriteAll);
    xdrs.x_op = XDR_ENCODE;
    const bool sent = xdr_PGetAdaptersResponse(&xdrs, slot) && xdrrec_endofrecord(&xdrs, TRUE);
    xdr_destroy(&xdrs);
    xdr_free(XDR_PROC(xdr_PGetAdaptersResponse), reinterpret_cast<char*>(slot));
    c.answered = sent && reader.WaitDecoded();
  }
  c.wallMs = NowMs() - t0;
  c.cpuMs = ProcessCpuMs() - cpu0;
  return c;
}

Call ThroughAgent(CLIENT* client, pid_t agent, GetAdaptersRequest* request) {
  Call c;
  const double t0 = NowMs(), cpu0 = ProcessCpuMs(), a0 = CpuMsOf(agent);
  PGetAdaptersResponse* result = getadapters_1(request, client);
  if (result != nullptr) {
    c.answered = *result != nullptr;
    c.bytes = xdr_sizeof(XDR_PROC(xdr_PGetAdaptersResponse), result);
    clnt_freeres(client, XDR_PROC(xdr_PGetAdaptersResponse), reinterpret_cast<char*>(result));
  }
  c.wallMs = NowMs() - t0;
  c.cpuMs = ProcessCpuMs() - cpu0;
  c.agentCpuMs = CpuMsOf(agent) - a0;
  return c;
}

// What one host's run hands back to the parent.
struct Figures {
  size_t adapters = 0;
  double remoteMs = 0, localMs = 0, remoteCpuMs = 0, localCpuMs = 0;
  size_t bytes = 0;
  bool ok = false;
};

void PrintSide(const char* label, const std::vector<Call>& calls, const Call& first, size_t made, bool agent) {
  std::vector<double> wall, cpu, agentCpu;
  size_t answered = 0;
  for (const Call& c : calls) {
    wall.push_back(c.wallMs), cpu.push_back(c.cpuMs), agentCpu.push_back(c.agentCpuMs);
    answered += c.answered;
  }
  printf("  %-22s first %8.1f ms; warm %8.1f ms [%.1f-%.1f, p10-p90 %.1f-%.1f]; cpu %7.1f ms", label, first.wallMs,
         Median(wall), Quantile(wall, 0), Quantile(wall, 1), Quantile(wall, 0.1), Quantile(wall, 0.9), Median(cpu));
  if (agent) printf(" + agent %7.1f ms", Median(agentCpu));
  printf("; calls %zu, answered %zu\n", made, answered + first.answered);
}

// One host: its two roots, its agent, the pairs. Runs in a child process of
// its own, so that the library starts on this host's root.
Figures RunHost(const std::string& folder, size_t n, int pairs, Leftovers& leftovers) {
  Figures f;
  f.adapters = n;
  const std::string text = MixedHost(n);
  const std::string agentRoot = folder + "/agent" + std::to_string(n), localRoot = folder + "/local" + std::to_string(n);
  std::string err;
  if (!vtdm::simhost::BuildHostFromText(text, "scaled", agentRoot, nullptr, &err) ||
      !vtdm::simhost::BuildHostFromText(text, "scaled", localRoot, nullptr, &err)) {
    fprintf(stderr, "cannot build the host of %zu adapters: %s\n", n, err.c_str());
    return f;
  }
  pmap_unset(252525, 1);
  const pid_t agent = fork();
  if (agent == 0) {
    setenv("VTDM_SYSROOT", agentRoot.c_str(), 1);
    if (chdir(folder.c_str()) != 0) _exit(127);
    // The agent's own lines go to a file of the bench's folder.
    const int out = open((folder + "/agent.out").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (out >= 0) {
      dup2(out, 1);
      dup2(out, 2);
    }
    execl(VTLXREMOTE, VTLXREMOTE, static_cast<char*>(nullptr));
    _exit(127);
  }
  leftovers.agent = agent;
  CLIENT* client = nullptr;
  for (int i = 0; i < 1200 && client == nullptr && !g_stopped; ++i) {
    usleep(100 * 1000);
    client = clnt_create("localhost", 252525, 1, "tcp");
  }
  if (client == nullptr) {
    fprintf(stderr, "the agent did not register\n");
    return f;
  }
  timeval wait = {120, 0};
  clnt_control(client, CLSET_TIMEOUT, reinterpret_cast<char*>(&wait));

  setenv("VTDM_SYSROOT", localRoot.c_str(), 1);
  vtdm::ReloadSysRoot();
  OSSInitCriticalSection();
  const double start0 = NowMs();
  if (VtDM_Initialize(1, 1) != VtDM_eOk) {
    fprintf(stderr, "the management library failed to start\n");
    return f;
  }
  const double startMs = NowMs() - start0;
  LoopbackReader reader;
  if (!reader.Start()) {
    fprintf(stderr, "no loopback connection\n");
    return f;
  }
  GetAdaptersRequest request{1, 1, 1};
  const std::string loadBefore = LoadAverage();
  // The agent warmed its library at its start; the first call here is the
  // first of its connection. The bench's own first call follows its start.
  const Call firstRemote = ThroughAgent(client, agent, &request);
  const Call firstLocal = InProcess(reader, &request);
  std::vector<Call> remote, local;
  std::vector<double> wallRatios, cpuRatios;
  size_t remoteMade = 1, localMade = 1;
  bool ok = firstRemote.answered && firstLocal.answered;
  for (int i = 0; i < pairs && !g_stopped; ++i) {
    // The order within the pair changes from one pair to the next.
    Call r, l;
    if (i % 2 == 0) {
      r = ThroughAgent(client, agent, &request);
      l = InProcess(reader, &request);
    } else {
      l = InProcess(reader, &request);
      r = ThroughAgent(client, agent, &request);
    }
    ++remoteMade, ++localMade;
    ok = ok && r.answered && l.answered;
    remote.push_back(r), local.push_back(l);
    if (l.wallMs > 0) wallRatios.push_back(r.wallMs / l.wallMs);
    if (l.cpuMs > 0) cpuRatios.push_back((r.cpuMs + r.agentCpuMs) / l.cpuMs);
  }
  clnt_destroy(client);
  leftovers.StopAgent();
  printf("%zu adapters (%s reply %zu bytes; agent reply %zu bytes; library start %.0f ms; load %s -> %s)\n", n,
         "in-process", firstLocal.bytes, firstRemote.bytes, startMs, loadBefore.c_str(), LoadAverage().c_str());
  PrintSide("through the agent", remote, firstRemote, remoteMade, true);
  PrintSide("in process + loopback", local, firstLocal, localMade, false);
  printf("  ratio agent / in process: wall %.2f [p10-p90 %.2f-%.2f], cpu (agent + client) %.2f [%.2f-%.2f] over %zu "
         "pairs (aim: within 1.5)\n",
         Median(wallRatios), Quantile(wallRatios, 0.1), Quantile(wallRatios, 0.9), Median(cpuRatios),
         Quantile(cpuRatios, 0.1), Quantile(cpuRatios, 0.9), wallRatios.size());
  fflush(stdout);
  std::vector<double> rw, lw, rc, lc;
  for (const Call& c : remote) rw.push_back(c.wallMs), rc.push_back(c.cpuMs + c.agentCpuMs);
  for (const Call& c : local) lw.push_back(c.wallMs), lc.push_back(c.cpuMs);
  f.remoteMs = Median(rw), f.localMs = Median(lw), f.remoteCpuMs = Median(rc), f.localCpuMs = Median(lc);
  f.bytes = firstRemote.bytes;
  f.ok = ok && firstRemote.bytes == firstLocal.bytes;
  if (firstRemote.bytes != firstLocal.bytes) printf("  the two roads' replies differ in size\n");
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  const int pairs = argc > 1 && atoi(argv[1]) > 0 ? atoi(argv[1]) : 15;
  std::vector<size_t> sizes;
  for (int i = 2; i < argc; ++i)
    if (atoi(argv[i]) > 0) sizes.push_back(static_cast<size_t>(atoi(argv[i])));
  if (sizes.empty()) sizes = {8, 32, 128};
  struct sigaction stop = {};
  stop.sa_handler = Stop;
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &stop, nullptr);
  if (!vtlx_test::TakePortmapper(&g_stopped)) {
    fprintf(stderr, "no portmapper to register with\n");
    return 1;
  }
  char folder[] = "/tmp/adapter-tree-bench-XXXXXX";
  if (mkdtemp(folder) == nullptr) return 1;
  Leftovers leftovers;
  leftovers.folder = folder;
  std::vector<Figures> all;
  for (size_t n : sizes) {
    if (g_stopped) break;
    int channel[2];
    if (pipe(channel) != 0) return 1;
    fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
      close(channel[0]);
      Leftovers own;  // the child's agent; the folder stays the parent's
      const Figures f = RunHost(folder, n, pairs, own);
      own.StopAgent();
      const ssize_t w = write(channel[1], &f, sizeof f);
      _exit(w == sizeof f && f.ok ? 0 : 1);
    }
    close(channel[1]);
    Figures f;
    const bool got = read(channel[0], &f, sizeof f) == sizeof f;
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!got || !f.ok) {
      fprintf(stderr, "the host of %zu adapters was not measured whole\n", n);
      return 1;
    }
    all.push_back(f);
  }
  // Growth with the host: each host against the one a quarter its size.
  for (const Figures& big : all) {
    for (const Figures& small : all) {
      if (big.adapters != 4 * small.adapters) continue;
      printf("%zu adapters against 4 x %zu: reply %.2f, agent wall %.2f, agent cpu %.2f, in process %.2f "
             "(aim: within 1.5)\n",
             big.adapters, small.adapters, big.bytes / (4.0 * small.bytes), big.remoteMs / (4 * small.remoteMs),
             big.remoteCpuMs / (4 * small.remoteCpuMs), big.localMs / (4 * small.localMs));
    }
  }
  return 0;
}
