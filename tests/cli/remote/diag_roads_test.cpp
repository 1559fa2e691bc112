// Diagnostics and the agent password through the host API, on both roads to
// the demo host: the library in this process and a vtlxremote serving an
// equal demo host on a root of its own. Differences between the roads, as the host API defines them:
// a local failure comes back as the library's own number, a remote one
// translated into the host API's space (0x70000000 + the number), and the
// remote answer fills only the first record (its DiagStatus, Status and the
// series' client id). A disruptive test through the agent carries the
// password the host was connected with.
#include "ApiTestUtil.h"
#include "HostApi.h"
#include "AgentProcess.h"
#include "RemoteTestUtil.h"
#include "SimAdapter.h"
#include "TestRoot.h"
#include "vtlxremote.h"

#include <crypt.h>
#include <cstring>
#include <dirent.h>
#include <gtest/gtest.h>
#include <string>

namespace {

using remote_test::List;
using remote_test::Remote;

constexpr GAM_STATUS kRegisterFailed = 239;  // the register test's failure status

// A demo function that offers the register test (supported-test bit 0x1).
uint32_t RegisterTestFunction(uint32_t hostId) {
  for (uint32_t a : List(GAM_GetAdapterHandles, hostId))
    for (uint32_t p : List(GAM_GetPhyPortHandles, a))
      for (uint32_t f : List(GAM_GetFunctionHandles, p)) {
        GAM_FunctionInfo info;
        memset(&info, 0, sizeof info);
        if (GAM_GetFunctionInfosByHandle(f, &info) == 0 && (info.SupportedTestFlags & 0x1) != 0) return f;
      }
  return 0;
}

GAM_DiagParams DiagTest(eVtDM_DiagType type, bool more, VtDM_UINT32 client) {
  GAM_DiagParams p;
  memset(&p, 0, sizeof p);
  p.DiagType = type;
  p.Reserved[VTDM_DIAG_MORE_TESTS] = more ? 1 : 0;
  p.Reserved[VTDM_DIAG_CLIENT_ID] = client;
  return p;
}

GAM_STATUS RunTest(GAM_STATUS (*run)(uint32_t, uint64_t*, GAM_DiagParams**), uint32_t handle, GAM_DiagParams& p) {
  uint64_t count = 1;
  GAM_DiagParams* list[1] = {&p};
  return run(handle, &count, list);
}

std::string CryptHash(const char* clear) {
  crypt_data data;
  memset(&data, 0, sizeof data);
  const char* hash = crypt_r(clear, "$6$roadsalt$", &data);
  return hash != nullptr ? hash : "";
}

class DiagRoads : public remote_test::RoadsTest {
 protected:
  // Every simulated interface's self tests answer the list (register first),
  // on the local road's root and on the agent's.
  static void Results(const char* list) {
    for (const std::string& root : {vtlx_test::DemoRoot(), vtlx_test::AgentDemoRoot()})
      if (DIR* d = opendir((root + "/sys/class/net").c_str())) {
        while (dirent* e = readdir(d)) {
          std::string err;
          if (e->d_name[0] != '.') vtdm::SetSimState(root, e->d_name, "test_results", list, &err);
        }
        closedir(d);
      }
  }
  void TearDown() override {
    Results("0,0,0,0,0,0");
    for (const std::string& root : {vtlx_test::DemoRoot(), vtlx_test::AgentDemoRoot()})
      for (const char* name : {"/etc/shadow", "/etc/passwd", "/etc/group"}) unlink((root + name).c_str());
    RoadsTest::TearDown();
  }
};

}  // namespace

TEST_F(DiagRoads, ARegisterTestRunsOnBothRoads) {
  Results("1,0,0,0,0,0");
  GAM_STATUS remote = 0, local = 0;
  GAM_DiagParams remoteRecord = DiagTest(VtDM_kTestControlRegisters, false, 0);
  {
    vtlx_test::AgentProcess agent(vtlx_test::AgentDemoRoot(), remote_test::WithPassword());
    ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
    uint32_t hostId = Connect(Remote());
    const uint32_t func = RegisterTestFunction(hostId);
    ASSERT_NE(0u, func);
    remote = RunTest(GAM_RunFuncDiagnostic, func, remoteRecord);
    GAM_DisconnectHost(&hostId);
  }
  uint32_t hostId = Connect(remote_test::Local());
  const uint32_t func = RegisterTestFunction(hostId);
  ASSERT_NE(0u, func);
  GAM_DiagParams localRecord = DiagTest(VtDM_kTestControlRegisters, false, 0);
  local = RunTest(GAM_RunFuncDiagnostic, func, localRecord);
  Results("0,0,0,0,0,0");
  GAM_DiagParams passing = DiagTest(VtDM_kTestControlRegisters, false, 0);
  EXPECT_EQ(0, RunTest(GAM_RunFuncDiagnostic, func, passing));
  GAM_DisconnectHost(&hostId);

  EXPECT_EQ(kRegisterFailed, local) << "the library's own number";
  EXPECT_EQ(kRegisterFailed, static_cast<GAM_STATUS>(localRecord.Reserved[VTDM_DIAG_RESULT]));
  EXPECT_EQ(GAM_STATUS_BASE + kRegisterFailed, remote) << "translated";
  // Through the agent both status members hold the translated number.
  EXPECT_EQ(GAM_STATUS_BASE + kRegisterFailed, static_cast<GAM_STATUS>(remoteRecord.DiagStatus));
  EXPECT_EQ(GAM_STATUS_BASE + kRegisterFailed, static_cast<GAM_STATUS>(remoteRecord.Status));
}

TEST_F(DiagRoads, ADisruptiveTestThroughTheAgentNeedsItsPassword) {
  vtlx_test::AgentOptions options;  // no configuration password stored
  vtlx_test::AgentProcess agent(vtlx_test::AgentDemoRoot(), options);
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  uint32_t hostId = Connect(Remote());
  const uint32_t func = RegisterTestFunction(hostId);
  ASSERT_NE(0u, func);
  GAM_DiagParams p = DiagTest(VtDM_kTestControlRegisters, true, 0);
  EXPECT_EQ(-3, RunTest(GAM_RunFuncDiagnostic, func, p));
  EXPECT_EQ(-3, static_cast<GAM_STATUS>(p.DiagStatus));
  EXPECT_EQ(0u, p.Reserved[VTDM_DIAG_CLIENT_ID]) << "no series was opened";
  GAM_DisconnectHost(&hostId);
}

// The series the host API opens through the agent holds the port: another
// client of the agent is refused until the series ends.
TEST_F(DiagRoads, ASecondClientIsRefusedWhileTheSeriesRuns) {
  vtlx_test::AgentProcess agent(vtlx_test::AgentDemoRoot(), remote_test::WithPassword());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  uint32_t hostId = Connect(Remote());
  const uint32_t func = RegisterTestFunction(hostId);
  ASSERT_NE(0u, func);
  GAM_DiagParams first = DiagTest(VtDM_kTestControlRegisters, true, 0);
  ASSERT_EQ(0, RunTest(GAM_RunFuncDiagnostic, func, first));
  const VtDM_UINT32 id = first.Reserved[VTDM_DIAG_CLIENT_ID];
  ASSERT_NE(0u, id) << "the series' client id comes back through the agent";

  CLIENT* other = vtlx_test::Connect("tcp");
  ASSERT_NE(nullptr, other);
  DiagnosticsRequest request;
  memset(&request, 0, sizeof request);
  request.iUniqueId = static_cast<int>(func);
  request.parameters.iDiagType = VtDM_kTestInternalMemory;
  {
    char hex[128] = {};
    uint16_t n = 6;
    ASSERT_EQ(0, EncryptPasswordHex(hex, sizeof hex, "secret", &n));
    for (char* c = hex; *c != '\0'; ++c) *c = static_cast<char>(toupper(static_cast<unsigned char>(*c)));
    memcpy(request.parameters.acReserved, hex, 64);
    memcpy(request.parameters.acReserved2, hex + 64, 64);
  }
  PStatus* busy = rundiagnostics_1(&request, other);
  ASSERT_TRUE(busy != nullptr && *busy != nullptr);
  EXPECT_EQ(VtDM_eDeviceBusy, (*busy)->iStatus);
  clnt_freeres(other, reinterpret_cast<xdrproc_t>(xdr_PStatus), reinterpret_cast<char*>(busy));
  clnt_destroy(other);

  GAM_DiagParams last = DiagTest(VtDM_kTestInternalMemory, false, id);
  EXPECT_EQ(0, RunTest(GAM_RunFuncDiagnostic, func, last));
  EXPECT_EQ(0u, last.Reserved[VTDM_DIAG_CLIENT_ID]) << "the series is over";
  GAM_DisconnectHost(&hostId);
}

TEST_F(DiagRoads, TheFixedAnswersOnBothRoads) {
  auto answers = Roads([](uint32_t hostId) {
    std::vector<GAM_STATUS> out;
    uint32_t nic = 0;
    for (uint32_t a : List(GAM_GetAdapterHandles, hostId))
      for (uint32_t p : List(GAM_GetPhyPortHandles, a))
        for (uint32_t f : List(GAM_GetFunctionHandles, p))
          for (uint32_t n : List(GAM_GetNdisHandles, f))
            if (nic == 0) nic = n;
    GAM_DiagParams network = DiagTest(VtDM_kTestNetwork, false, 0);
    out.push_back(RunTest(GAM_RunNdisDiagnostic, nic, network));
    out.push_back(network.DiagStatus);
    out.push_back(GAM_InitDiag(nic));
    out.push_back(GAM_UnInitDiag(nic));
    return out;
  });
  const auto& remote = answers.first;
  const auto& local = answers.second;
  EXPECT_EQ(GAM_STATUS_NOT_IMPLEMENTED, remote[0]);
  EXPECT_EQ(GAM_STATUS_NOT_IMPLEMENTED, remote[1]);
  EXPECT_EQ(VtDM_eNotImplemented, local[0]) << "the library's own number";
  EXPECT_EQ(0, local[1]) << "the library leaves the record alone";
  // With the agent road switched on, these answer "not implemented" whatever
  // the host.
  for (const auto* road : {&remote, &local}) {
    EXPECT_EQ(GAM_STATUS_NOT_IMPLEMENTED, (*road)[2]);
    EXPECT_EQ(GAM_STATUS_NOT_IMPLEMENTED, (*road)[3]);
  }
}

TEST_F(DiagRoads, TheAgentPasswordChangesThroughTheHostApi) {
  // Both hosts know the same system user; the agent's is the one it checks.
  for (const std::string& root : {vtlx_test::DemoRoot(), vtlx_test::AgentDemoRoot()}) {
    vtdm_test::WriteText(root + "/etc/shadow", "root:" + CryptHash("root-pw") + ":19000:0:99999:7:::\n");
    vtdm_test::WriteText(root + "/etc/passwd", "root:x:0:0:root:/root:/bin/sh\n");
    vtdm_test::WriteText(root + "/etc/group", "root:x:0:\nadm:x:4:\n");
  }
  const std::string etc = vtlx_test::AgentDemoRoot() + "/etc";
  const auto block = [](const char* user, const char* system, const char* current, const char* fresh) {
    std::string b(5 * GAM_AGENT_PASSWORD_SLOT, '\0');
    const char* texts[] = {user, system, current, fresh, fresh};
    for (int i = 0; i < 5; ++i) b.replace(i * GAM_AGENT_PASSWORD_SLOT, strlen(texts[i]), texts[i]);
    return b;
  };
  {
    uint32_t local = Connect(remote_test::Local());
    EXPECT_EQ(GAM_STATUS_BASE + 0x18, GAM_SetRemoteAgentPassword(local, block("root", "root-pw", "secret", "x").data()));
    GAM_DisconnectHost(&local);
  }
  vtlx_test::AgentProcess agent(vtlx_test::AgentDemoRoot(), remote_test::WithPassword());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  uint32_t hostId = Connect(Remote());
  const uint32_t func = RegisterTestFunction(hostId);
  ASSERT_NE(0u, func);
  const std::string before = vtdm_test::ReadText(etc + "/vtlxagent.properties");
  EXPECT_EQ(-3, GAM_SetRemoteAgentPassword(hostId, block("root", "wrong-pw", "secret", "fresh-pw").data()));
  EXPECT_EQ(before, vtdm_test::ReadText(etc + "/vtlxagent.properties"));
  EXPECT_EQ(0, GAM_SetRemoteAgentPassword(hostId, block("root", "root-pw", "secret", "fresh-pw").data()));
  EXPECT_NE(before, vtdm_test::ReadText(etc + "/vtlxagent.properties"));
  // The host's later requests carry the new password; the old one no longer
  // changes anything.
  GAM_DiagParams p = DiagTest(VtDM_kTestControlRegisters, false, 0);
  EXPECT_EQ(0, RunTest(GAM_RunFuncDiagnostic, func, p));
  EXPECT_EQ(-3, GAM_SetRemoteAgentPassword(hostId, block("root", "root-pw", "secret", "other-pw").data()));
  GAM_DisconnectHost(&hostId);
}
