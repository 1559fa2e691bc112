// The diagnostics request and the protocol-binding query in process on the
// demo host: a register test reaches the simulated adapter (its self test at
// the driver seam) only with the configuration password; a series belongs to
// the client that opened it, another client is refused while it runs;
// requests the agent refuses itself never reach the library.
#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <cstring>
#include <fstream>
#include <linux/sockios.h>
#include <string>

#include "ApiTestUtil.h"
#include "SeamRecorder.h"
#include "SimAdapter.h"
#include "TurnClock.h"
#include "Clock.h"
#include "TreeExpect.h"
#include "VtCallFrame.h"

#include "AgentPasswords.h"
#include "AgentProperties.h"
#include "RequestFrame.h"

namespace {

using vtlx_test::Kids;

const char kPassword[] = "Right-Pw1";

struct Answer {
  int status = -99;
  int word = -99;
  bool replied = false;
};

class DiagHandlers : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { vtlx_test::StartRequestFrame(); }
  void SetUp() override {
    ASSERT_EQ(VtDM_eOk, api.status);
    vtdm::SetClock(&clock_);
    // The port thread's idle seconds pass only while a request is served.
    clock_.Hold();
    getAgentConfigFilePath();
    std::ofstream(CoreGetConfigFileName()) << "host.vtlxagent.log.level=100\n";
    ASSERT_EQ(0, CoreUpdateConfigurationPassword(kPassword));
    // The first function of the demo host that offers the register test
    // (supported-test bit 0x1).
    for (VtDM_UINT32 a : Kids(VtDM_GetAdapterHandles, 0))
      for (VtDM_UINT32 p : Kids(VtDM_GetPhyPortHandles, a))
        for (VtDM_UINT32 f : Kids(VtDM_GetFunctionHandles, p)) {
          VtDM_FUNCTION_R_INFO info;
          memset(&info, 0, sizeof info);
          info.Version = 1;
          if (func == 0 && VtDM_GetFunctionInfosByHandle(f, &info) == VtDM_eOk && (info.SupportedTestFlags & 0x1) != 0)
            func = f;
        }
    ASSERT_NE(0u, func) << "a demo function that offers the register test";
  }
  void TearDown() override {
    clock_.Release();
    Vt_CleanupDiagPort();
    vtdm::SetClock(nullptr);
  }

  // Every simulated interface's self tests answer the list (0 pass, 1 fail;
  // the register test first).
  void Results(const char* list) {
    int set = 0;
    if (DIR* d = opendir((api.root() + "/sys/class/net").c_str())) {
      while (dirent* e = readdir(d)) {
        std::string err;
        if (e->d_name[0] != '.' && vtdm::SetSimState(api.root(), e->d_name, "test_results", list, &err)) ++set;
      }
      closedir(d);
    }
    ASSERT_GT(set, 0);
  }

  static DiagnosticsRequest Request(int type, const char* password, int more, int client) {
    DiagnosticsRequest r;
    memset(&r, 0, sizeof r);
    r.parameters.iDiagType = type;
    r.parameters.iReserved = more;
    r.parameters.iReserved1 = client;
    if (password != nullptr) {
      char field[128] = {};
      strncpy(field, password, sizeof field);
      memcpy(r.parameters.acReserved, field, 64);
      memcpy(r.parameters.acReserved2, field + 64, 64);
    }
    return r;
  }
  Answer Send(DiagnosticsRequest r, VtDM_UINT32 handle = 0) {
    r.iUniqueId = static_cast<int>(handle != 0 ? handle : func);
    clock_.Release();
    PStatus* slot = rundiagnostics_1_svc(&r, nullptr);
    clock_.Hold();
    Answer a;
    if (slot != nullptr && *slot != nullptr) {
      a = {(*slot)->iStatus, (*slot)->iReserved, true};
      xdr_free(reinterpret_cast<xdrproc_t>(xdr_PStatus), slot);
    }
    return a;
  }
  // The ethtool requests (the self test among them) that reached a driver.
  static int EthtoolRequests(const vtdm_test::SeamRecorder& seam) { return seam.IoctlCount(SIOCETHTOOL); }

  vtdm_test::ApiOnHost api;
  vtdm_test::TurnClock clock_;
  VtDM_UINT32 func = 0;
};

}  // namespace

TEST_F(DiagHandlers, ARegisterTestReachesTheAdapterWithThePassword) {
  Results("1,0,0,0,0,0");  // the register test fails: its own status comes back
  vtdm_test::SeamRecorder seam;
  const Answer failed = Send(Request(VtDM_kTestControlRegisters, kPassword, 0, 0));
  ASSERT_TRUE(failed.replied);
  EXPECT_EQ(239, failed.status) << "the register test's failure, as the adapter reported it";
  EXPECT_GT(EthtoolRequests(seam), 0);
  Results("0,0,0,0,0,0");
  const Answer passed = Send(Request(VtDM_kTestControlRegisters, kPassword, 0, 0));
  EXPECT_EQ(0, passed.status);
  EXPECT_EQ(0, passed.word) << "a single test holds no series";
}

TEST_F(DiagHandlers, ADisruptiveTestWithoutThePasswordIsRefusedBeforeTheLibrary) {
  Results("1,0,0,0,0,0");
  vtdm_test::SeamRecorder seam;
  for (const char* wrong : {static_cast<const char*>(nullptr), "", "right-pw1", "Right-Pw1 "})
    for (int type : {VtDM_kTestControlRegisters, VtDM_kTestInternalMemory, VtDM_kTestLoopBackPhysical,
                     VtDM_kTestLEDs, VtDM_kTestCable}) {
      const Answer a = Send(Request(type, wrong, 1, 0));
      EXPECT_EQ(-3, a.status) << type << " " << (wrong != nullptr ? wrong : "(none)");
      EXPECT_EQ(0, a.word);
    }
  EXPECT_EQ(0, EthtoolRequests(seam));
  EXPECT_FALSE(Vt_DiagIsRunning()) << "no series was opened";
}

TEST_F(DiagHandlers, ASecondClientIsRefusedWhileASeriesHoldsThePort) {
  Results("0,0,0,0,0,0");
  const Answer first = Send(Request(VtDM_kTestControlRegisters, kPassword, 1, 0));
  ASSERT_EQ(0, first.status);
  ASSERT_NE(0, first.word) << "the series' client id comes back";
  EXPECT_TRUE(Vt_DiagIsRunning());
  for (int other : {0, first.word + 1}) {
    const Answer busy = Send(Request(VtDM_kTestInternalMemory, kPassword, 1, other));
    EXPECT_EQ(VtDM_eDeviceBusy, busy.status) << other;
  }
  // The owner goes on and ends its series.
  const Answer next = Send(Request(VtDM_kTestInternalMemory, kPassword, 1, first.word));
  EXPECT_EQ(0, next.status);
  EXPECT_EQ(first.word, next.word);
  const Answer last = Send(Request(VtDM_kTestControlRegisters, kPassword, 0, first.word));
  EXPECT_EQ(0, last.status);
  EXPECT_EQ(0, last.word) << "the series is over";
}

TEST_F(DiagHandlers, RequestsTheAgentOrTheLibraryRefuses) {
  vtdm_test::SeamRecorder seam;
  struct Case {
    int type;
    const char* iface;
    int status;
  } cases[] = {
      {12, nullptr, 1},                                 // no such test
      {-1, nullptr, 1},                                 // negative: above 11 without sign
      {VtDM_kTestPing, nullptr, VtDM_eInvalidParameter}, // a ping needs an iface file name
      {VtDM_kTestNetwork, nullptr, VtDM_eNotImplemented},
      {VtDM_kTestCPU, nullptr, VtDM_eDiagNotSupported},
  };
  for (const Case& c : cases) {
    DiagnosticsRequest r = Request(c.type, kPassword, 0, 0);
    if (c.type == VtDM_kTestPing || c.type == VtDM_kTestNetwork) memset(r.parameters.acReserved, 0, 64);
    EXPECT_EQ(c.status, Send(r).status) << c.type;
  }
  EXPECT_EQ(0, EthtoolRequests(seam));
}

TEST_F(DiagHandlers, TheProtocolBindingIsNotImplemented) {
  VtDM_UINT32 nic = 0;
  for (VtDM_UINT32 n : Kids(VtDM_GetNdisHandles, func)) nic = n;
  GenericRequest r;
  memset(&r, 0, sizeof r);
  r.hash = static_cast<int>(nic);
  strcpy(r.acReserved, "ms_tcpip");
  PGetNDISBoundToResponse* slot = isndisboundto_1_svc(&r, nullptr);
  ASSERT_TRUE(slot != nullptr && *slot != nullptr);
  EXPECT_EQ(VtDM_eNotImplemented, (*slot)->status.iStatus);
  EXPECT_FALSE((*slot)->isBound);
  xdr_free(reinterpret_cast<xdrproc_t>(xdr_PGetNDISBoundToResponse), slot);
}
