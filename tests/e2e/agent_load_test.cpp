// Load: eight clients in parallel, each with its own connection, send a mix of
// GETHOSTINFO, GETALARMS and GETADAPTERS; every answer is right and the agent's memory stays flat from one
// round to the next.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AgentProcess.h"
#include "TestRoot.h"
#include "VtDMAPI.h"
#include "vtlxremote.h"

namespace {

using vtlx_test::AgentProcess;
using vtlx_test::DemoRoot;

const int kClients = 8;
const int kRequests = VTLX_LOAD_REQUESTS;
// The demo host's adapter handles as the C API gives them in this process.
std::vector<unsigned> g_adapters;

std::vector<unsigned> AdaptersInProcess() {
  vtdm_test::ScopedRoot root(DemoRoot());
  std::vector<unsigned> handles;
  if (VtDM_Initialize(1, 1) != VtDM_eOk) return handles;
  VtDM_HostInfo host;
  memset(&host, 0, sizeof host);
  VtDM_UINT32 count = 0;
  if (VtDM_GetHostInfo(&host) == VtDM_eOk && VtDM_GetAdapterHandles(host.Handle, &count, nullptr) == VtDM_eOk) {
    std::vector<VtDM_UINT32> list(count);
    if (count > 0 && VtDM_GetAdapterHandles(host.Handle, &count, list.data()) == VtDM_eOk) {
      handles.assign(list.begin(), list.begin() + count);
    }
  }
  VtDM_UnInitialize();
  return handles;
}

#define XDR_PROC(codec) reinterpret_cast<xdrproc_t>(reinterpret_cast<void (*)()>(codec))

// One client's requests; the number of wrong or missing answers.
int RunClient(int id) {
  CLIENT* client = clnt_create("localhost", 252525, 1, "tcp");
  if (client == nullptr) {
    fprintf(stderr, "client %d: %s\n", id, clnt_spcreateerror("no connection"));
    return kRequests;
  }
  struct timeval timeout = {120, 0};
  clnt_control(client, CLSET_TIMEOUT, reinterpret_cast<char*>(&timeout));
  int wrong = 0;
  for (int i = 0; i < kRequests; ++i) {
    switch ((i + id) % 3) {
      case 0: {
        PGetHostInfoResponse* r = gethostinfo_1(nullptr, client);
        const bool bad = r == nullptr || *r == nullptr || strcmp((*r)->hostInfo.acName, "demo-host") != 0 ||
                         strcmp((*r)->hostInfo.acAgentVer, "2.0.1000.188") != 0;
        if (bad && wrong == 0) {
          fprintf(stderr, "client %d: GETHOSTINFO %s\n", id,
                  r == nullptr ? clnt_sperror(client, "failed") : *r == nullptr ? "empty" : (*r)->hostInfo.acName);
        }
        wrong += bad;
        if (r != nullptr) clnt_freeres(client, XDR_PROC(xdr_PGetHostInfoResponse), reinterpret_cast<char*>(r));
        break;
      }
      case 1: {
        AlarmRequest request = {};
        request.iSequenceNumber = 1 << 30;  // none that far: an empty chain
        PAlarmResponse* r = getalarms_1(&request, client);
        const bool bad = r == nullptr || *r == nullptr || (*r)->status.iStatus != 0 || (*r)->alarms != nullptr;
        if (bad && wrong == 0) {
          fprintf(stderr, "client %d: GETALARMS %s\n", id, r == nullptr ? clnt_sperror(client, "failed") : "answered");
        }
        wrong += bad;
        if (r != nullptr) clnt_freeres(client, XDR_PROC(xdr_PAlarmResponse), reinterpret_cast<char*>(r));
        break;
      }
      default: {
        GetAdaptersRequest request = {};
        request.bNIC = request.bFCoE = request.bISCSI = 1;
        PGetAdaptersResponse* r = getadapters_1(&request, client);
        std::vector<unsigned> adapters;
        if (r != nullptr && *r != nullptr) {
          for (const AdapterEntry* a = (*r)->adapters; a != nullptr; a = a->next) adapters.push_back(a->iUniqueId);
        }
        const bool bad = r == nullptr || *r == nullptr || (*r)->status.iStatus != 0 || adapters != g_adapters;
        if (bad && wrong == 0) {
          fprintf(stderr, "client %d: GETADAPTERS %s, %zu adapters\n", id,
                  r == nullptr ? clnt_sperror(client, "failed") : "answered", adapters.size());
        }
        wrong += bad;
        if (r != nullptr) clnt_freeres(client, XDR_PROC(xdr_PGetAdaptersResponse), reinterpret_cast<char*>(r));
        break;
      }
    }
  }
  clnt_destroy(client);
  return wrong;
}

// One round of all clients in parallel processes; the total of wrong answers.
int Round() {
  fflush(stdout);
  std::vector<pid_t> children;
  for (int id = 0; id < kClients; ++id) {
    pid_t pid = fork();
    if (pid == 0) _exit(RunClient(id) == 0 ? 0 : 1);
    children.push_back(pid);
  }
  int failed = 0;
  for (pid_t pid : children) {
    int status = -1;
    waitpid(pid, &status, 0);
    failed += !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  return failed;
}

// The agent releases a client's connection only once it has seen the close,
// which may be well after the client has gone when the machine is busy; until
// then what the connection holds counts as resident. Waits until the agent
// has closed every connection but the probe's, then has the probe answered:
// its call is read only after the turn that released the others.
bool ProbeAnswered(CLIENT* probe) {
  PGetHostInfoResponse* r = gethostinfo_1(nullptr, probe);
  if (r == nullptr) return false;
  const bool answered = *r != nullptr;
  clnt_freeres(probe, XDR_PROC(xdr_PGetHostInfoResponse), reinterpret_cast<char*>(r));
  return answered;
}

bool Settled(const AgentProcess& agent, int descriptors, CLIENT* probe) {
  for (int i = 0; i < 2400 && agent.OpenDescriptors() != descriptors; ++i) usleep(50 * 1000);  // hang guard
  return ProbeAnswered(probe) && agent.OpenDescriptors() == descriptors;
}

TEST(AgentLoad, EightClientsInParallelAllAnsweredWithFlatMemory) {
  vtlx_test::AgentOptions options;
  options.properties = "host.vtlxagent.polling.interval=1\n";  // console quiet
#if defined(__SANITIZE_ADDRESS__)
  // Freed blocks held back by the address checker would count as resident
  // memory; without that hold-back what stays resident is what is still live.
  std::string checker = getenv("ASAN_OPTIONS") != nullptr ? getenv("ASAN_OPTIONS") : "";
  setenv("ASAN_OPTIONS", (checker + (checker.empty() ? "" : ":") + "quarantine_size_mb=0").c_str(), 1);
#endif
  g_adapters = AdaptersInProcess();
  ASSERT_FALSE(g_adapters.empty());
  AgentProcess agent(DemoRoot(), options);
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();

  CLIENT* probe = clnt_create("localhost", 252525, 1, "tcp");
  ASSERT_NE(probe, nullptr);
  struct timeval timeout = {120, 0};
  clnt_control(probe, CLSET_TIMEOUT, reinterpret_cast<char*>(&timeout));
  ASSERT_TRUE(ProbeAnswered(probe));
  const int descriptors = agent.OpenDescriptors();
  ASSERT_GT(descriptors, 0);

  ASSERT_EQ(Round(), 0) << "clients with wrong answers in the first round";
  ASSERT_TRUE(Settled(agent, descriptors, probe)) << "connections the agent kept after the first round";
  const long afterFirst = agent.ResidentKiB();
  ASSERT_EQ(Round(), 0) << "clients with wrong answers in the second round";
  ASSERT_TRUE(Settled(agent, descriptors, probe)) << "connections the agent kept after the second round";
  const long afterSecond = agent.ResidentKiB();
  clnt_destroy(probe);
  ASSERT_GT(afterFirst, 0);
  // A response kept per request would cost far more than this over a round.
  EXPECT_LT(afterSecond - afterFirst, 1024) << afterFirst << " KiB -> " << afterSecond << " KiB";
  EXPECT_TRUE(agent.Running());
}

}  // namespace
