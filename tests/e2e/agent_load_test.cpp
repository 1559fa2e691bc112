// Load: eight clients in parallel, each with its own connection, send a mix of
// GETHOSTINFO and GETALARMS; every answer is right and the agent's memory stays flat from one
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
#include "vtlxremote.h"

namespace {

using vtlx_test::AgentProcess;
using vtlx_test::DemoRoot;

const int kClients = 8;
const int kRequests = VTLX_LOAD_REQUESTS;

#define XDR_PROC(codec) reinterpret_cast<xdrproc_t>(reinterpret_cast<void (*)()>(codec))

// One client's requests; the number of wrong or missing answers.
int RunClient(int id) {
  CLIENT* client = clnt_create("localhost", 252525, 1, "tcp");
  if (client == nullptr) return kRequests;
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
        AlarmRequest request = {};
        request.iSequenceNumber = 0;
        PAlarmResponse* r = getalarms_1(&request, client);
        const bool bad = r == nullptr || *r == nullptr || (*r)->status.iStatus != 0;
        if (bad && wrong == 0) {
          fprintf(stderr, "client %d: GETALARMS %s\n", id, r == nullptr ? clnt_sperror(client, "failed") : "answered");
        }
        wrong += bad;
        if (r != nullptr) clnt_freeres(client, XDR_PROC(xdr_PAlarmResponse), reinterpret_cast<char*>(r));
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

TEST(AgentLoad, EightClientsInParallelAllAnsweredWithFlatMemory) {
  vtlx_test::AgentOptions options;
  options.properties = "host.vtlxagent.polling.interval=1\n";  // console quiet
#if defined(__SANITIZE_ADDRESS__)
  // Freed blocks held back by the address checker would count as resident
  // memory; without that hold-back what stays resident is what is still live.
  std::string checker = getenv("ASAN_OPTIONS") != nullptr ? getenv("ASAN_OPTIONS") : "";
  setenv("ASAN_OPTIONS", (checker + (checker.empty() ? "" : ":") + "quarantine_size_mb=0").c_str(), 1);
#endif
  AgentProcess agent(DemoRoot(), options);
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();

  ASSERT_EQ(Round(), 0) << "clients with wrong answers in the first round";
  const long afterFirst = agent.ResidentKiB();
  ASSERT_EQ(Round(), 0) << "clients with wrong answers in the second round";
  const long afterSecond = agent.ResidentKiB();
  ASSERT_GT(afterFirst, 0);
  // A response kept per request would cost far more than this over a round.
  EXPECT_LT(afterSecond - afterFirst, 1024) << afterFirst << " KiB -> " << afterSecond << " KiB";
  EXPECT_TRUE(agent.Running());
}

}  // namespace
