// The adapter tree through the agent against the same management C API calls
// made in process, on the same simulated root.
//
//   adapter_tree_bench [root] [rounds]
//
// Without a root the bundled "demo" host is built into a temporary folder
// (and removed afterwards). One side is a GETADAPTERS round trip: the client
// stub over loopback TCP to the agent's dispatch skeleton and handler in this
// process, the walk, the encoding and decoding of the tree. The other side
// makes the C API calls that the walk makes, with nothing built of them.
// Prints the best time of each side over the rounds (20 by default) and
// their ratio.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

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

std::vector<VtDM_UINT32> Kids(VtDM_Status (*list)(VtDM_UINT32, VtDM_UINT32*, VtDM_UINT32*),
                              VtDM_UINT32 parent) {
  VtDM_UINT32 n = 0;
  if (list(parent, &n, nullptr) != VtDM_eOk || n == 0) return {};
  std::vector<VtDM_UINT32> out(n);
  if (list(parent, &n, out.data()) != VtDM_eOk) return {};
  out.resize(n);
  return out;
}

// The records of a counted list, made and filled by the two-call protocol.
template <class Rec, class Call>
size_t Counted(Call call) {
  VtDM_UINT32 n = 0;
  if (call(&n, static_cast<Rec**>(nullptr)) != VtDM_eOk || n == 0) return 0;
  std::vector<Rec> recs(n);
  std::vector<Rec*> ptrs;
  for (Rec& r : recs) {
    memset(&r, 0, sizeof r);
    ptrs.push_back(&r);
  }
  call(&n, ptrs.data());
  return n;
}

size_t Params(VtDM_UINT32 h) {
  Counted<VtDM_ENUM_VALUE_DESC_PAIR_V2>([h](VtDM_UINT32* n, VtDM_ENUM_VALUE_DESC_PAIR_V2** l) {
    return VtDM_GetEnumParamValuesDesc_V2(h, n, l);
  });
  VtDM_UINT32 n = 0;
  if (VtDM_GetAdvancedParams(h, &n, nullptr) != VtDM_eOk || n == 0) return 0;
  std::vector<VtDM_ADVANCED_PARAM_INFO> params(n);
  std::vector<VtDM_ADVANCED_PARAM_INFO*> ptrs;
  for (auto& p : params) {
    memset(&p, 0, sizeof p);
    p.Version = 1;
    ptrs.push_back(&p);
  }
  if (VtDM_GetAdvancedParams(h, &n, ptrs.data()) != VtDM_eOk) return 0;
  for (VtDM_UINT32 i = 0; i < n; ++i) {
    if (params[i].Type != VtDM_kEnumParam) continue;
    auto* name = reinterpret_cast<VtDM_UINT8*>(params[i].Name);
    Counted<VtDM_ENUM_VALUE_DESC_PAIR>([h, name](VtDM_UINT32* c, VtDM_ENUM_VALUE_DESC_PAIR** l) {
      return VtDM_GetEnumParamValuesDesc(h, name, c, l);
    });
  }
  return n;
}

// The C API calls of one GETADAPTERS walk; the number of records read.
size_t DirectWalk() {
  size_t records = 0;
  VtDM_HostInfo host;
  memset(&host, 0, sizeof host);
  if (VtDM_GetHostInfo(&host) != VtDM_eOk) return 0;
  for (VtDM_UINT32 a : Kids(VtDM_GetAdapterHandles, host.Handle)) {
    VtDM_AdapterEntry entry;
    memset(&entry, 0, sizeof entry);
    if (VtDM_GetPhyAdapterInfoByHandle(a, &entry) != VtDM_eOk) continue;
    records += 1 + Counted<VtDM_VPD_INFO>([a](VtDM_UINT32* n, VtDM_VPD_INFO** l) { return VtDM_GetVPDInfo(a, n, l); });
    records += Counted<VtDM_FIRMWARE_INFO>(
        [a](VtDM_UINT32* n, VtDM_FIRMWARE_INFO** l) { return VtDM_GetFirmwareInfo(a, n, l); });
    for (VtDM_UINT32 p : Kids(VtDM_GetPhyPortHandles, a)) {
      VtDM_PORTINFO port;
      memset(&port, 0, sizeof port);
      port.Version = 2;
      if (VtDM_GetPhyPortInfosByHandle(p, &port) != VtDM_eOk) continue;
      VtDM_PHYSICAL_PORT_DCBX_INFO d;
      memset(&d, 0, sizeof d);
      d.Version = 1;
      VtDM_GetPhyPortDCBXInfo(p, &d);
      VtDM_PHYSICAL_PORT_TRANSCEIVER_INFO t;
      memset(&t, 0, sizeof t);
      t.Version = 1;
      VtDM_GetPhyPortTransceiverInfo(p, &t);
      VtDM_PHYSICAL_PORT_LLDP_INFO l;
      memset(&l, 0, sizeof l);
      l.Version = 1;
      VtDM_GetPhyPortLLDPInfo(p, &l);
      records += 4;
      for (VtDM_UINT32 f : Kids(VtDM_GetFunctionHandles, p)) {
        VtDM_FUNCTION_R_INFO fn;
        memset(&fn, 0, sizeof fn);
        fn.Version = 1;
        if (VtDM_GetFunctionInfosByHandle(f, &fn) != VtDM_eOk) continue;
        records += 1 + Params(f);
        Kids(VtDM_GetFCoEHandles, f);
        Kids(VtDM_GetISCSIHandles, f);
        std::vector<VtDM_UINT32> nics = Kids(VtDM_GetNdisHandles, f);
        if (nics.empty()) continue;
        std::vector<VtDM_NDIS_R_INFO> info(nics.size());
        std::vector<VtDM_NDIS_STATS_INFO> stats(nics.size());
        std::vector<VtDM_NDIS_R_INFO*> ip;
        std::vector<VtDM_NDIS_STATS_INFO*> sp;
        for (size_t i = 0; i < nics.size(); ++i) {
          memset(&info[i], 0, sizeof info[i]);
          info[i].Version = 1;
          ip.push_back(&info[i]);
          memset(&stats[i], 0, sizeof stats[i]);
          stats[i].Version = 1;
          sp.push_back(&stats[i]);
        }
        const auto n = static_cast<VtDM_UINT32>(nics.size());
        if (VtDM_GetNdisInfo(n, nics.data(), ip.data()) != VtDM_eOk) continue;
        VtDM_GetNdisStatsInfo(n, nics.data(), sp.data());
        records += 2 * nics.size() + Params(nics[0]);
      }
    }
  }
  return records;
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
  const int rounds = argc > 2 ? atoi(argv[2]) : 20;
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
    return 1;
  }
  Agent agent;
  CLIENT* client = agent.Start() ? agent.Connect() : nullptr;
  if (client == nullptr) {
    fprintf(stderr, "the loopback agent failed to start\n");
    return 1;
  }
  timeval wait = {60, 0};
  clnt_control(client, CLSET_TIMEOUT, reinterpret_cast<char*>(&wait));

  GetAdaptersRequest request{1, 1, 1};
  size_t adapters = 0, records = 0;
  double bestRpc = 1e300, bestDirect = 1e300;
  DirectWalk();  // both sides start from a warm library
  for (int i = 0; i < (rounds > 0 ? rounds : 1); ++i) {
    double t0 = NowMs();
    PGetAdaptersResponse* result = getadapters_1(&request, client);
    double t1 = NowMs();
    if (result == nullptr || *result == nullptr) {
      fprintf(stderr, "%s\n", clnt_sperror(client, "GETADAPTERS"));
      return 1;
    }
    adapters = CountAdapters(*result);
    xdr_free(reinterpret_cast<xdrproc_t>(xdr_PGetAdaptersResponse), reinterpret_cast<char*>(result));
    double t2 = NowMs();
    records = DirectWalk();
    double t3 = NowMs();
    if (t1 - t0 < bestRpc) bestRpc = t1 - t0;
    if (t3 - t2 < bestDirect) bestDirect = t3 - t2;
  }
  clnt_destroy(client);
  agent.Stop();
  VtDM_UnInitialize();
  printf("GETADAPTERS round trip:          %.2f ms (%zu adapters)\n", bestRpc, adapters);
  printf("the same C API calls in process: %.2f ms (%zu records)\n", bestDirect, records);
  printf("GETADAPTERS ratio: %.2f (aim: 1.5 or less)\n", bestDirect > 0 ? bestRpc / bestDirect : 0.0);
  if (!temp.empty()) RemoveTree(temp);
  return 0;
}
