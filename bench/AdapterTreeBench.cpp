// The adapter tree through the agent against the same management C API calls
// made in process, on the same simulated root.
//
//   adapter_tree_bench [root] [rounds]
//
// Without a root the bundled "demo" host is built into a temporary folder
// (and removed afterwards). One side is a GETADAPTERS round trip: the client
// stub over loopback TCP to the agent's dispatch skeleton and handler in this
// process, the walk, the encoding and decoding of the tree. The other side
// calls the same handler in process: the agent's own calls, records and walk,
// without the wire. Prints the median of each side over the rounds (20 by
// default) and their ratio.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "HostBuilder.h"
#include "ProgramRunner.h"
#include "SysRoot.h"
#include "VtDMAPI.h"

#include "RequestFrame.h"
#include "WireDispatch.h"

namespace {

double NowMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The agent's own GETADAPTERS handler called in this process: the same
// wrapper calls, walk and records as a request makes, without the wire. The
// number of adapters sent.
size_t InProcess(GetAdaptersRequest* request) {
  PGetAdaptersResponse* slot = getadapters_1_svc(request, nullptr);
  if (slot == nullptr || *slot == nullptr) return 0;
  size_t n = 0;
  for (const AdapterEntry* a = (*slot)->adapters; a != nullptr; a = a->next) ++n;
  xdr_free(reinterpret_cast<xdrproc_t>(xdr_PGetAdaptersResponse), reinterpret_cast<char*>(slot));
  return n;
}

void Program(struct svc_req* request, SVCXPRT* transport) {
  static const vtdm::wire::HandlerTable table = [] {
    vtdm::wire::HandlerTable t;
    t.slot[GETADAPTERS] = vtdm::wire::HandlerOf<&getadapters_1_svc>;
    return t;
  }();
  vtdm::wire::DispatchRequest(request, transport, table);
}

// Program 252525 on loopback TCP, served by a thread of its own.
class Agent {
 public:
  bool Start() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    addr_.sin_family = AF_INET;
    addr_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr_;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&addr_), len) != 0 || listen(fd, 4) != 0) return false;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr_), &len);
    xprt_ = svctcp_create(fd, 0, 0);
    if (xprt_ == nullptr || !svc_register(xprt_, vtlxremote, VTLXREMOTEVERS, Program, 0)) return false;
    thread_ = std::thread([this] {
      while (!stop_) {
        const int ready = poll(svc_pollfd, svc_max_pollfd, 20);
        if (ready > 0) svc_getreq_poll(svc_pollfd, ready);
      }
    });
    return true;
  }
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  CLIENT* Connect() {
    int sock = RPC_ANYSOCK;
    return clnttcp_create(&addr_, vtlxremote, VTLXREMOTEVERS, &sock, 0, 0);
  }

 private:
  sockaddr_in addr_{};
  SVCXPRT* xprt_ = nullptr;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

size_t CountAdapters(const GetAdaptersResponse* r) {
  size_t n = 0;
  for (const AdapterEntry* a = r->adapters; a != nullptr; a = a->next) ++n;
  return n;
}

bool RemoveTree(const std::string& path) {
  vtdm::RunResult r;
  return vtdm::RunProgram({"rm", "-rf", "--", path}, r);
}

}  // namespace

int main(int argc, char** argv) {
  std::string root = argc > 1 ? argv[1] : "";
  const int rounds = std::max(1, argc > 2 ? atoi(argv[2]) : 20);
  std::string temp;
  if (root.empty()) {
    char tmpl[] = "/tmp/adapter-tree-bench-XXXXXX";
    if (mkdtemp(tmpl) == nullptr) {
      perror("mkdtemp");
      return 1;
    }
    temp = tmpl;
    root = temp + "/root";
    std::string err;
    if (!vtdm::simhost::BuildHostFromText(vtdm::simhost::BundledHostText("demo"), "demo", root, nullptr, &err)) {
      fprintf(stderr, "building the demo host failed: %s\n", err.c_str());
      RemoveTree(temp);
      return 1;
    }
  }
  setenv("VTDM_SYSROOT", root.c_str(), 1);
  vtdm::ReloadSysRoot();
  OSSInitCriticalSection();
  if (VtDM_Initialize(1, 1) != VtDM_eOk) {
    fprintf(stderr, "the management library failed to start\n");
    if (!temp.empty()) RemoveTree(temp);
    return 1;
  }
  Agent agent;
  CLIENT* client = agent.Start() ? agent.Connect() : nullptr;
  if (client == nullptr) {
    fprintf(stderr, "the loopback agent failed to start\n");
    if (!temp.empty()) RemoveTree(temp);
    return 1;
  }
  timeval wait = {60, 0};
  clnt_control(client, CLSET_TIMEOUT, reinterpret_cast<char*>(&wait));

  GetAdaptersRequest request{1, 1, 1};
  size_t adapters = 0, direct = 0;
  std::vector<double> rpc, local;
  InProcess(&request);  // both sides start from a warm library
  for (int i = 0; i < rounds; ++i) {
    double t0 = NowMs();
    PGetAdaptersResponse* result = getadapters_1(&request, client);
    double t1 = NowMs();
    if (result == nullptr || *result == nullptr) {
      fprintf(stderr, "%s\n", clnt_sperror(client, "GETADAPTERS"));
      if (!temp.empty()) RemoveTree(temp);
      return 1;
    }
    adapters = CountAdapters(*result);
    xdr_free(reinterpret_cast<xdrproc_t>(xdr_PGetAdaptersResponse), reinterpret_cast<char*>(result));
    double t2 = NowMs();
    direct = InProcess(&request);
    double t3 = NowMs();
    rpc.push_back(t1 - t0);
    local.push_back(t3 - t2);
  }
  const double medianRpc = Median(rpc), medianLocal = Median(local);
  clnt_destroy(client);
  agent.Stop();
  VtDM_UnInitialize();
  printf("GETADAPTERS round trip:          %.2f ms (%zu adapters; median of %d)\n", medianRpc, adapters, rounds);
  printf("the same calls in process:       %.2f ms (%zu adapters)\n", medianLocal, direct);
  printf("GETADAPTERS ratio: %.2f (aim: 1.5 or less)\n", medianLocal > 0 ? medianRpc / medianLocal : 0.0);
  if (!temp.empty()) RemoveTree(temp);
  return 0;
}
