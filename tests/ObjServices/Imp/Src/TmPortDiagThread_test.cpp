// A port's diagnostics thread driven by a client as the management C API
// drives it, on a small simulated host: the series suspends the driver once,
// runs each test on the simulated adapter's self tests, reports each outcome
// and ends by itself, leaving the record invalid; a MAC loopback request runs
// the loopback test; a failed diagnostics mode ends the thread at once.
#include "ModelOnHost.h"
#include "SimAdapter.h"
#include "TmFunction.h"
#include "TmHost.h"
#include "TmPhysicalAdapter.h"
#include "TmPhysicalPort.h"
#include "TmPortDiagTypes.h"
#include "TraceCapture.h"

#include "Clock.h"
#include "TurnClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

using namespace vtdm_test;

namespace {

// Maps whose statuses the tests can tell apart from the codes they map (and
// that stay within the range of the management status type).
U32 TestFromObjectModel(U32 code) { return code == 0 ? 0 : 300 + code; }
U32 TestFromDeviceAccess(U32 code) { return code == 0 ? 0 : 400 + code; }
U32 PlainMap(U32 code) { return code == 0 ? 0 : 1; }

// Second-generation adapter (its self tests: register, memory, loopback,
// link, NVRAM, interrupt) and a Wexa adapter.
const char kHost[] =
    "host diagtest\n"
    "adapter secondgen device=0x1639 bus=0x03 slot=2\n"
    "port eth0\n"
    "adapter wexa device=0x1687 bus=0x02 slot=1\n"
    "port eth1\n";

class PortDiagThread : public ::testing::Test {
 protected:
  void SetUp() override {
    vtdm::SetClock(&clock_);
    SetDiagStatusMaps({TestFromObjectModel, TestFromDeviceAccess});
    model_.Start();
    ASSERT_TRUE(model_.host());
  }
  void TearDown() override {
    SetDiagStatusMaps({PlainMap, PlainMap});
    vtdm::SetClock(nullptr);
  }

  // The port whose function runs on the interface, and that function.
  TmPhysicalPortPtr Port(const char* ifname, TmFunctionPtr& func) {
    TmHost* host = model_.host();
    for (U32 a = 0; a < host->GetPhyAdaptersCount(); ++a) {
      TmPhysicalAdapterPtr adapter;
      if (host->GetPhyAdapter(static_cast<U16>(a), adapter) != eOk) continue;
      for (U32 p = 0; p < adapter->GetPhyPortsCount(); ++p) {
        TmPhysicalPortPtr port;
        if (adapter->GetPhyPort(static_cast<U16>(p), port) != eOk) continue;
        TmFunctionPtr f;
        if (port->GetFunction(U16{0}, f) != eOk) continue;
        std::string id = f->GetId();
        if (id.size() > strlen(ifname) && id.compare(id.size() - strlen(ifname), std::string::npos, ifname) == 0) {
          func = f;
          return port;
        }
      }
    }
    return TmPhysicalPortPtr();
  }

  void SetResults(const char* ifname, const char* list) {
    std::string err;
    ASSERT_TRUE(vtdm::SetSimState(model_.root(), ifname, "test_results", list, &err)) << err;
  }

  TurnClock clock_;
  ModelOnHost model_{kHost};
};

// One poll of the client: a short pause outside the suite's clock.
void Pause() { std::this_thread::sleep_for(std::chrono::microseconds(50)); }
constexpr int kPolls = 1000000;

// The client's side: starts a series, then posts requests and waits for their
// outcomes, clearing the processing status before it stores each request.
class Client {
 public:
  Client(TmPhysicalPort* port, TmFunction* func) : port_(port), func_(func) {}

  void Start() {
    port_->ResetDiagTimerDuration(1);
    memset(&rec_, 0, sizeof rec_);
    rec_.nPortHash = port_->GetObjHandle();
    rec_.nFuncHash = func_->GetObjHandle();
    id_ = port_->StartDiagThread();
    rec_.nClientThreadId = id_;
    rec_.DiagParams.Reserved[VTDM_DIAG_CLIENT_ID] = id_;
    port_->SetDiagPortInfo(rec_);
  }

  // Posts one request; the processing status that ended the wait (1 or 2),
  // 0 when none came, and the record of the outcome in out.
  U32 Run(eVtDM_DiagType type, bool more, DIAG_PORT_INFO* out, U32 blink = 0) {
    if (port_->GetDiagPortInfo(rec_) != eOk) return 0;
    rec_.DiagParams.DiagType = type;
    rec_.DiagParams.BlinkDuration = blink;
    rec_.DiagParams.Reserved[VTDM_DIAG_MORE_TESTS] = more ? 1 : 0;
    rec_.nThreadRunStatus = VtDM_DIAG_THREAD_RUN_STATUS_RUNNING;
    port_->SetDiagProcessingStatus(0);
    port_->SetDiagPortInfo(rec_);
    for (int poll = 0; poll < kPolls; ++poll) {
      // The status first: the thread stores an outcome before it sets the
      // status, so the record read after it holds that outcome.
      U32 st = port_->GetDiagProcessingStatus();
      if (st == 1 || st == 2) {
        EXPECT_EQ(eOk, port_->GetDiagPortInfo(*out)) << "the outcome was cleared before it was read";
        if (more) port_->ResetDiagTimerDuration(1);
        return st;
      }
      Pause();
    }
    return 0;
  }
  U32 id() const { return id_; }

 private:
  TmPhysicalPort* port_;
  TmFunction* func_;
  DIAG_PORT_INFO rec_;
  U32 id_ = 0;
};

// The thread has ended and cleared the record.
void ExpectEnded(TmPhysicalPort* port) {
  for (int poll = 0; poll < kPolls; ++poll) {
    DIAG_PORT_INFO info;
    if (port->GetDiagPortInfo(info) != eOk) break;
    Pause();
  }
  DIAG_PORT_INFO info;
  EXPECT_NE(eOk, port->GetDiagPortInfo(info)) << "the record stays valid";
}

}  // namespace

TEST_F(PortDiagThread, SeriesReachesTheAdapterTestsAndEndsByItself) {
  TmFunctionPtr func;
  TmPhysicalPortPtr port = Port("eth0", func);
  ASSERT_TRUE(port && func);
  SetResults("eth0", "1,0,0,0,0,0");  // the register test fails
  Client client(port, func);
  client.Start();
  ASSERT_NE(0u, client.id());

  DIAG_PORT_INFO out;
  ASSERT_EQ(1u, client.Run(VtDM_kTestControlRegisters, true, &out));
  EXPECT_EQ(0u, out.nThreadRunStatus);
  EXPECT_EQ(U32{VtDM_kTestControlRegisters}, out.DiagParams.Reserved[VTDM_DIAG_TEST_RUN]);
  // VTMAPI_REGISTER_TEST_FAILED is 65, handed through the device-access map.
  EXPECT_EQ(465u, out.DiagParams.Reserved[VTDM_DIAG_RESULT]);
  EXPECT_EQ(465u, static_cast<U32>(out.DiagParams.Status));
  EXPECT_EQ(1u, out.nSuspendStatus);
  EXPECT_EQ(func->GetObjHandle(), out.nFuncDoSuspendHash);
  EXPECT_EQ(1u, model_.host()->GetSuspendedDriverCount()) << "suspended once for the series";
  EXPECT_TRUE(model_.host()->RefreshIsRequired());

  ASSERT_EQ(1u, client.Run(VtDM_kTestInternalMemory, true, &out));
  EXPECT_EQ(U32{VtDM_kTestInternalMemory}, out.DiagParams.Reserved[VTDM_DIAG_TEST_RUN]);
  EXPECT_EQ(0u, out.DiagParams.Reserved[VTDM_DIAG_RESULT]);
  EXPECT_EQ(0u, static_cast<U32>(out.DiagParams.Status));
  EXPECT_EQ(1u, model_.host()->GetSuspendedDriverCount()) << "not suspended a second time";

  ASSERT_EQ(1u, client.Run(VtDM_kTestLEDs, false, &out, 7));
  EXPECT_EQ(0u, out.DiagParams.Reserved[VTDM_DIAG_RESULT]);
  EXPECT_EQ("7", vtdm::GetSimState(model_.root(), "eth0", "phys_id_seconds"))
      << "the LED blinked for the request's duration";

  ExpectEnded(port);
  EXPECT_EQ(0u, model_.host()->GetSuspendedDriverCount()) << "resumed once at the end";
  EXPECT_EQ(0u, port->GetDiagTimerDuration());
  port->StopDiagThread();  // joins the ended thread
}

TEST_F(PortDiagThread, MacLoopbackRunsTheLoopbackTest) {
  TmFunctionPtr func;
  TmPhysicalPortPtr port = Port("eth0", func);
  ASSERT_TRUE(port && func);
  SetResults("eth0", "0,0,1,0,0,0");  // the loopback test fails
  Client client(port, func);
  client.Start();
  DIAG_PORT_INFO out;
  ASSERT_EQ(1u, client.Run(VtDM_kTestLoopBackMAC, true, &out));
  // VTMAPI_LOOPBACK_TEST_FAILED is 78: a failing loopback is never a pass.
  EXPECT_EQ(478u, out.DiagParams.Reserved[VTDM_DIAG_RESULT]);

  SetResults("eth0", "0,0,0,0,0,0");
  ASSERT_EQ(1u, client.Run(VtDM_kTestLoopBackMAC, true, &out));
  EXPECT_EQ(0u, out.DiagParams.Reserved[VTDM_DIAG_RESULT]);

  // A type the thread does not serve is answered as not supported.
  ASSERT_EQ(1u, client.Run(VtDM_kTestNetwork, false, &out));
  EXPECT_EQ(U32{VtDM_eDiagNotSupported}, out.DiagParams.Reserved[VTDM_DIAG_RESULT]);
  EXPECT_EQ(U32{VtDM_eDiagNotSupported}, static_cast<U32>(out.DiagParams.Status));
  ExpectEnded(port);
  port->StopDiagThread();
}

TEST_F(PortDiagThread, FailedDiagnosticsModeStopsTheThread) {
  // The Wexa adapter's functions never enter diagnostics mode in the object
  // model (InitDiag answers eFailed, 1).
  TmFunctionPtr func;
  TmPhysicalPortPtr port = Port("eth1", func);
  ASSERT_TRUE(port && func);
  Client client(port, func);
  client.Start();
  DIAG_PORT_INFO out;
  // The thread's end names what it suspended (nothing) and the function of
  // the last request it read.
  const std::string trace = CaptureTrace(TSLY_DBG_ENTRY_EXIT, [&] {
    ASSERT_EQ(2u, client.Run(VtDM_kTestControlRegisters, true, &out));
    ExpectEnded(port);
  });
  EXPECT_EQ(3u, out.nThreadRunStatus);
  EXPECT_EQ(U32{VtDM_eInitDiagFailed}, static_cast<U32>(out.DiagParams.Status));
  EXPECT_EQ(301u, out.DiagParams.Reserved[VTDM_DIAG_RESULT]);
  EXPECT_EQ(1, CountOf(trace, "DiagThreadProc: END bDriverSuspend  = 0.\n"));
  EXPECT_EQ(1, CountOf(trace, "DiagThreadProc: END nFuncDoSuspendHash  = 0.\n"));
  EXPECT_EQ(1, CountOf(trace, "DiagThreadProc: END nFuncHash  = " + std::to_string(func->GetObjHandle()) + ".\n"));
  EXPECT_EQ(0u, model_.host()->GetSuspendedDriverCount());
  port->StopDiagThread();
}

TEST_F(PortDiagThread, StopEndsAWaitingThreadAndResumesItsDriver) {
  TmFunctionPtr func;
  TmPhysicalPortPtr port = Port("eth0", func);
  ASSERT_TRUE(port && func);
  Client client(port, func);
  client.Start();
  DIAG_PORT_INFO out;
  ASSERT_EQ(1u, client.Run(VtDM_kTestInterrupt, true, &out));
  EXPECT_EQ(1u, model_.host()->GetSuspendedDriverCount());
  EXPECT_EQ(0u, port->StopDiagThread());
  EXPECT_EQ(0u, model_.host()->GetSuspendedDriverCount());
  EXPECT_EQ(U32{VtDM_DIAG_PROCESSING_STATUS_STOPPED}, port->GetDiagProcessingStatus());
  DIAG_PORT_INFO info;
  EXPECT_NE(eOk, port->GetDiagPortInfo(info));
}

TEST_F(PortDiagThread, IdleThreadEndsWhenItsBudgetIsSpent) {
  TmFunctionPtr func;
  TmPhysicalPortPtr port = Port("eth0", func);
  ASSERT_TRUE(port && func);
  const uint64_t before = clock_.MonotonicMs();
  Client client(port, func);
  client.Start();  // a record without a waiting request
  ExpectEnded(port);
  port->StopDiagThread();
  // About 100 idle seconds.
  EXPECT_GE(clock_.MonotonicMs() - before, 100000u);
}
