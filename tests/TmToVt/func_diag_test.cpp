// A function's diagnostic tests through the C API on a simulated second-
// generation adapter (self tests: register, memory, loopback, link, NVRAM,
// interrupt; its function offers every test but the MAC loopback): a series runs on the port's diagnostics thread and reaches the
// adapter's tests, reports each result, and belongs to its client (another
// gets the busy answer); a single test runs at once; refused requests.
#include "ApiTestUtil.h"
#include "SimAdapter.h"
#include "VtCallFrame.h"

#include "Clock.h"
#include "TurnClock.h"

#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <thread>

namespace {

using vtdm_test::Children;
using vtdm_test::TurnClock;

const char kHost[] =
    "host cdiag\n"
    "adapter secondgen device=0x1639 bus=0x03 slot=2\n"
    "port eth0\n"
    "port eth1\n";

// Statuses by name: the test failures' device-access codes translate to
// these (register 239, loopback 252).
constexpr VtDM_UINT32 kRegisterTestFailed = 239;
constexpr VtDM_UINT32 kLoopbackTestFailed = 252;

class FuncDiag : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(VtDM_eOk, api.status);
    vtdm::SetClock(&clock_);
    // The port thread's idle seconds pass only while a request is served.
    clock_.Hold();
    auto adapters = Children(VtDM_GetAdapterHandles, 0);
    ASSERT_EQ(1u, adapters.size());
    auto ports = Children(VtDM_GetPhyPortHandles, adapters[0]);
    ASSERT_FALSE(ports.empty());
    auto functions = Children(VtDM_GetFunctionHandles, ports[0]);
    ASSERT_FALSE(functions.empty());
    func = functions[0];
  }
  void TearDown() override {
    clock_.Release();
    Vt_CleanupDiagPort();
    vtdm::SetClock(nullptr);
  }
  // Both ports' self tests answer the list (0 pass, 1 fail).
  void Results(const char* list) {
    std::string err;
    for (const char* ifname : {"eth0", "eth1"})
      ASSERT_TRUE(vtdm::SetSimState(api.root(), ifname, "test_results", list, &err)) << err;
  }
  VtDM_Status Run(VtDM_DiagParams& p) {
    VtDM_UINT64 n = 0;
    VtDM_DiagParams* ptr = &p;
    clock_.Release();
    const VtDM_Status s = VtDM_RunFuncDiagnostic(func, &n, &ptr);
    clock_.Hold();
    return s;
  }
  static VtDM_DiagParams Request(eVtDM_DiagType type, bool more, VtDM_UINT32 client) {
    VtDM_DiagParams p;
    memset(&p, 0, sizeof p);
    p.Version = 1;
    p.DiagType = type;
    p.Reserved[VTDM_DIAG_MORE_TESTS] = more ? 1 : 0;
    p.Reserved[VTDM_DIAG_CLIENT_ID] = client;
    return p;
  }

  vtdm_test::ApiOnHost api{kHost};
  TurnClock clock_;
  VtDM_UINT32 func = 0;
};

}  // namespace

TEST_F(FuncDiag, SeriesOnThePortThreadWithABusyAnswerForAnotherClient) {
  Results("1,0,0,0,0,0");  // the register test fails
  VtDM_DiagParams p = Request(VtDM_kTestControlRegisters, true, 0);
  EXPECT_EQ(kRegisterTestFailed, static_cast<VtDM_UINT32>(Run(p)));
  const VtDM_UINT32 id = p.Reserved[VTDM_DIAG_CLIENT_ID];
  ASSERT_NE(0u, id) << "the first request gets the series' client id";
  EXPECT_EQ(U32{VtDM_kTestControlRegisters}, p.Reserved[VTDM_DIAG_TEST_RUN]);
  EXPECT_EQ(kRegisterTestFailed, p.Reserved[VTDM_DIAG_RESULT]);
  EXPECT_TRUE(Vt_DiagIsRunning());
  EXPECT_EQ(VtDM_eDeviceBusy, VtDM_Refresh(func, 0)) << "nothing is refreshed while it runs";

  // Another client, named or opening a series of its own, is busy.
  for (VtDM_UINT32 other : {id + 1, 0u}) {
    VtDM_DiagParams q = Request(VtDM_kTestInternalMemory, true, other);
    EXPECT_EQ(VtDM_eDeviceBusy, Run(q)) << other;
    EXPECT_EQ(U32{VtDM_eDeviceBusy}, q.Reserved[VTDM_DIAG_RESULT]);
  }
  VtDM_DiagParams single = Request(VtDM_kTestInternalMemory, false, 0);
  EXPECT_EQ(VtDM_eDeviceBusy, Run(single)) << "a single test while the series runs";

  Results("0,0,2,0,0,0");  // now the physical loopback fails (loopback result 2: the PHY's)
  VtDM_DiagParams m = Request(VtDM_kTestInternalMemory, true, id);
  EXPECT_EQ(VtDM_eOk, Run(m));
  EXPECT_EQ(U32{VtDM_kTestInternalMemory}, m.Reserved[VTDM_DIAG_TEST_RUN]);
  VtDM_DiagParams loop = Request(VtDM_kTestLoopBackPhysical, true, id);
  EXPECT_EQ(kLoopbackTestFailed, static_cast<VtDM_UINT32>(Run(loop)));

  VtDM_DiagParams led = Request(VtDM_kTestLEDs, false, id);
  led.BlinkDuration = 3;
  EXPECT_EQ(VtDM_eOk, Run(led));
  EXPECT_EQ(0u, led.Reserved[VTDM_DIAG_CLIENT_ID]) << "the series ends";
  EXPECT_EQ("3", vtdm::GetSimState(api.root(), "eth0", "phys_id_seconds"));
  clock_.Release();  // the thread's idle seconds may now run out
  for (int i = 0; i < 1000 && Vt_DiagIsRunning(); ++i) vtdm::SleepMs(1000);
  EXPECT_FALSE(Vt_DiagIsRunning()) << "the thread ended by itself";
}

TEST_F(FuncDiag, SingleTestRunsAtOnce) {
  Results("0,0,2,0,0,0");  // the physical loopback fails
  VtDM_DiagParams loop = Request(VtDM_kTestLoopBackPhysical, false, 0);
  EXPECT_EQ(kLoopbackTestFailed, static_cast<VtDM_UINT32>(Run(loop)));
  EXPECT_EQ(1u, static_cast<VtDM_UINT32>(loop.Status));
  EXPECT_EQ(kLoopbackTestFailed, loop.Reserved[VTDM_DIAG_RESULT]);
  EXPECT_EQ(0u, loop.Reserved[VTDM_DIAG_CLIENT_ID]);
  // This function's supported tests (0x1AF) leave out the MAC loopback.
  VtDM_DiagParams mac = Request(VtDM_kTestLoopBackMAC, false, 0);
  EXPECT_EQ(VtDM_eINVALID_DiagTest, Run(mac));
  EXPECT_EQ(U32{VtDM_eINVALID_DiagTest}, mac.Reserved[VTDM_DIAG_RESULT]);
  EXPECT_FALSE(Vt_DiagIsRunning()) << "no thread for a single test";
  Results("0,0,0,0,0,0");
  VtDM_DiagParams reg = Request(VtDM_kTestControlRegisters, false, 0);
  EXPECT_EQ(VtDM_eOk, Run(reg));
}

TEST_F(FuncDiag, RefusedRequests) {
  VtDM_DiagParams cable = Request(VtDM_kTestCable, false, 0);
  EXPECT_EQ(VtDM_eDiagNotSupported, Run(cable));
  EXPECT_EQ(U32{VtDM_eDiagNotSupported}, cable.Reserved[VTDM_DIAG_RESULT]);
  VtDM_DiagParams ping = Request(VtDM_kTestPing, false, 0);
  EXPECT_EQ(VtDM_eINVALID_DiagTest, Run(ping));
  EXPECT_EQ(0u, ping.Reserved[VTDM_DIAG_RESULT]) << "not reported for the ping type";
  // A client id of a series that no longer runs: answered without leaving
  // a request behind that would keep the host busy.
  VtDM_DiagParams stale = Request(VtDM_kTestInternalMemory, false, 12345);
  EXPECT_EQ(VtDM_eDiagTimeout, Run(stale));
  EXPECT_FALSE(Vt_DiagIsRunning());
  VtDM_UINT64 n = 0;
  EXPECT_EQ(VtDM_eINVALID_PARAMETER, VtDM_RunFuncDiagnostic(func, &n, nullptr));
  VtDM_DiagParams* none = nullptr;
  EXPECT_EQ(VtDM_eINVALID_PARAMETER, VtDM_RunFuncDiagnostic(func, &n, &none));
  VtDM_DiagParams p = Request(VtDM_kTestInternalMemory, false, 0);
  VtDM_DiagParams* ptr = &p;
  EXPECT_EQ(VtDM_eInvalidTmFunctionHash, VtDM_RunFuncDiagnostic(0x0BADF00D, &n, &ptr));
}
