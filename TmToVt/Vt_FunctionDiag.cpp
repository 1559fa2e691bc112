// One diagnostic test of a PCI function: a single test runs in the calling
// thread; a series of tests runs on the diagnostics thread of the function's
// physical port, which belongs to one client at a time (identified by the
// id the first request of the series gets back in Reserved[30]).
#include "VtCallFrame.h"

#include "Clock.h"
#include "TmFunction.h"
#include "TmPhysicalPort.h"
#include "TmPortDiagTypes.h"
#include "VtSharedMem.h"

#include <cstring>

namespace {

const char kFunctionDiagOp[] = "Vt_RunFuncDiagnostic";
constexpr U64 kWaitMs = 99999;
constexpr U32 kPollMs = 1000;
constexpr int kSettleAttempts = 10;
constexpr U32 kNicTypeK373 = 4, kNicTypeK8V47 = 5, kNicTypeK8YXX = 6;
// The device-access code of a test the NIC does not offer.
constexpr U32 kNotSupportedNic = 36;

// The function's supported-test bit of a test type, 0 for none.
U16 TestBit(U32 type) {
  switch (type) {
    case VtDM_kTestControlRegisters: return 0x1;
    case VtDM_kTestMIIRegisters: return 0x2;
    case VtDM_kTestEEPROM: return 0x4;
    case VtDM_kTestInternalMemory: return 0x8;
    case VtDM_kTestInterrupt: return 0x20;
    case VtDM_kTestLoopBackMAC: return 0x40;
    case VtDM_kTestLoopBackPhysical: return 0x80;
    case VtDM_kTestLEDs: return 0x100;
    default: return 0;
  }
}

VtDM_Status Report(VtDM_DiagParams& p, VtDM_Status s) {
  p.Reserved[VTDM_DIAG_RESULT] = s;
  return s;
}

// ---- A single test in the calling thread ---------------------------------------

bool SuspendFor(TmFunction& f, const VtDM_DiagParams& p) {
  if (p.DriverControl != 0) return false;
  switch (p.DiagType) {
    case VtDM_kTestLoopBackPhysical: {
      U32 nic = static_cast<U32>(f.NicType());
      return nic == kNicTypeK373 || nic == kNicTypeK8V47 || nic == kNicTypeK8YXX;
    }
    case VtDM_kTestLEDs:
      return f.IsK274() || static_cast<U32>(f.NicType()) == kNicTypeK8YXX;
    default:
      return true;
  }
}

U32 RunOne(TmFunction& f, const VtDM_DiagParams& p) {
  switch (p.DiagType) {
    case VtDM_kTestControlRegisters: return f.TestControlRegisters();
    case VtDM_kTestMIIRegisters: return f.TestMIIRegisters();
    case VtDM_kTestInternalMemory: return f.TestInternalMemory();
    case VtDM_kTestEEPROM: return f.TestEEPROM();
    case VtDM_kTestInterrupt: return f.TestInterrupt();
    // A MAC loopback request runs the loopback test: a pass is never
    // reported for a test that did not run.
    case VtDM_kTestLoopBackMAC: return f.TestLoopBackMAC();
    case VtDM_kTestLoopBackPhysical: return f.TestLoopBackPhysical();
    case VtDM_kTestLEDs: return f.TestLEDs(p.BlinkDuration);
    default: return kNotSupportedNic;
  }
}

VtDM_Status Immediate(TmFunction& f, VtDM_UINT32 handle, VtDM_DiagParams& p) {
  if (f.InitDiag() != eOk) return VtDM_eDiagnosticInit;
  const bool suspend = SuspendFor(f, p);
  if (suspend && f.SuspendDriver(false) != 0) {
    f.UnInitDiag();
    return Report(p, VtDM_eSuspendDriver);
  }
  const U32 result = RunOne(f, p);
  p.Status = result != 0 ? VtDM_eFailed : VtDM_eOk;
  p.Reserved[VTDM_DIAG_TEST_RUN] = p.DiagType;
  p.Reserved[VTDM_DIAG_RESULT] = getVtDMStatusCode(result);
  if (suspend) {
    U32 r = f.ResumeDriver(false);
    if (r != 0) {
      f.UnInitDiag();
      return getVtDMStatusCode(r);
    }
  }
  ErrorStatus es = f.UnInitDiag();
  if (es != eOk) return getStatusCode(es);
  VtDM_Status s = Vt_addEvent(handle, FUNC_DIAGNOSTIC);
  if (s != VtDM_eOk) return s;
  return getVtDMStatusCode(result);
}

// ---- A request of a series, on the port's thread ----------------------------------

VtDM_Status OnThread(TmHost& host, TmPhysicalPort& port, VtDM_UINT32 handle, VtDM_DiagParams& p,
                     VtDM_UINT64* pNoOfDiags, DIAG_PORT_INFO& rec, bool more, VtDM_UINT32 clientId) {
  // The status is cleared before the request is stored, so an outcome the
  // thread reports for this request can never be overwritten by the clear.
  port.SetDiagProcessingStatus(0);
  rec.nThreadRunStatus = VtDM_DIAG_THREAD_RUN_STATUS_RUNNING;
  port.SetDiagPortInfo(rec);
  const U64 start = vtdm::MonotonicMs();
  for (;;) {
    if (vtdm::MonotonicMs() - start > kWaitMs) {
      p.Reserved[VTDM_DIAG_RESULT] = VtDM_eDiagTimeout;
      break;
    }
    // The status first: the thread stores an outcome before it sets it.
    const U32 st = port.GetDiagProcessingStatus();
    if (st == kDiagProcessingStatusDone || st == VtDM_DIAG_PROCESSING_STATUS_STOPPED) {
      if (port.GetDiagPortInfo(rec) == eOk) {
        p.Reserved[VTDM_DIAG_TEST_RUN] = rec.DiagParams.Reserved[VTDM_DIAG_TEST_RUN];
        p.Reserved[VTDM_DIAG_RESULT] = rec.DiagParams.Reserved[VTDM_DIAG_RESULT];
      } else {
        p.Reserved[VTDM_DIAG_RESULT] = VtDM_eFailed;  // the outcome is gone: never a pass
      }
      if (st == VtDM_DIAG_PROCESSING_STATUS_STOPPED) p.Reserved[VTDM_DIAG_CLIENT_ID] = 0;
      break;
    }
    vtdm::SleepMs(kPollMs);
  }
  *pNoOfDiags = rec.nNoOfDiags;
  p.Version = vtdm::MonotonicMs() - start;
  const VtDM_Status result = static_cast<VtDM_Status>(p.Reserved[VTDM_DIAG_RESULT]);
  if (more) {
    if (port.GetDiagPortInfo(rec) == eOk) {
      rec.nThreadRunStatus = 0;
      port.SetDiagPortInfo(rec);
    }
    port.ResetDiagTimerDuration(1);
  } else {
    p.Reserved[VTDM_DIAG_CLIENT_ID] = 0;
  }
  port.SetDiagProcessingStatus(0);
  if (!more && clientId != 0) {
    // Once the drivers run again, other processes are told to refresh.
    for (int i = 0; i < kSettleAttempts; ++i) {
      if (host.GetSuspendedDriverCount() == 0 && host.RefreshIsRequired()) {
        host.SetRefreshRequired(false);
        VtDM_Status s = Vt_addEvent(handle, FUNC_DIAGNOSTIC);
        if (s != VtDM_eOk) return s;
        break;
      }
      vtdm::SleepMs(kPollMs);
    }
  }
  return result;
}

}  // namespace

VtDM_Status Vt_RunFuncDiagnostic(VtDM_UINT32 FunctionHandle, VtDM_UINT64* pNoOfDiags,
                                 VtDM_DiagParams** pDiagParams) {
  static const VtLookupRule kFuncRule = {kVtDM_Function, VtDM_eInvalidTmFunctionHash,
                                         VtLookupTrace::kHandle};
  static const VtLookupRule kPortRule = {kVtDM_PhysicalPort, VtDM_ePhyPortNotFound,
                                         VtLookupTrace::kHandle};
  if (pDiagParams == nullptr || pDiagParams[0] == nullptr) return VtDM_eINVALID_PARAMETER;
  VtDM_DiagParams& p = *pDiagParams[0];
  if (pNoOfDiags == nullptr) return Report(p, VtDM_eINVALID_PARAMETER);
  const U32 type = static_cast<U32>(p.DiagType);
  if (type == VtDM_kTestCPU || type == VtDM_kTestCable || type == VtDM_kTestNetwork)
    return Report(p, VtDM_eDiagNotSupported);
  VtOp op(kFunctionDiagOp);
  TmFunctionPtr func;
  if (!op.Host()) return Report(p, op.Failed());
  if (!op.Lookup(kFuncRule, FunctionHandle, func)) return Report(p, op.Failed());
  if (func->IsBootDev())
    LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "%s: function %u is a boot device\n", kFunctionDiagOp, FunctionHandle);
  // The supported tests as the function's record gives them now: the kept
  // set is only computed by a record read, which a caller need not have made.
  FUNCTION_R_INFO info;
  const U16 flags = func->GetFunctionInfo(info) == eOk ? info.SupportedTestFlags : func->GetTestFlags();
  const U16 bit = TestBit(type);
  if (type > VtDM_kTestCable || type == VtDM_kTestPing || (type == VtDM_kTestEEPROM && (flags & bit) == 0))
    return VtDM_eINVALID_DiagTest;
  if ((flags & bit) == 0) return Report(p, VtDM_eINVALID_DiagTest);
  TmTslyObj* parent = func->GetParent();
  const VtDM_UINT32 portHandle = parent != nullptr ? parent->GetObjHandle() : 0;
  TmPhysicalPortPtr port;
  if (!op.Lookup(kPortRule, portHandle, port)) return Report(p, op.Failed());

  const bool more = p.Reserved[VTDM_DIAG_MORE_TESTS] != 0;
  const VtDM_UINT32 clientId = p.Reserved[VTDM_DIAG_CLIENT_ID];
  DIAG_PORT_INFO rec;
  memset(&rec, 0, sizeof rec);
  bool series = false;
  if (port->GetDiagPortInfo(rec) == eOk) {
    // The port's thread serves one client's series: any other client,
    // including one that would open a series of its own, is busy.
    if (clientId == 0 || rec.nClientThreadId != clientId) return Report(p, VtDM_eDeviceBusy);
    rec.nPortHash = portHandle;
    rec.nFuncHash = FunctionHandle;
    rec.nDiagResult = 0;
    rec.nThreadRunStatus = 0;
    rec.nNoOfDiags = *pNoOfDiags;
    rec.DiagParams = p;
    port->SetDiagPortInfo(rec);
    if (more) port->ResetDiagTimerDuration(1);
    series = true;
  } else if (more) {
    port->ResetDiagTimerDuration(1);
    const U32 id = port->StartDiagThread();
    p.Reserved[VTDM_DIAG_CLIENT_ID] = id;
    memset(&rec, 0, sizeof rec);
    rec.nPortHash = portHandle;
    rec.nClientThreadId = id;
    rec.nFuncHash = FunctionHandle;
    rec.nNoOfDiags = *pNoOfDiags;
    rec.DiagParams = p;
    port->SetDiagPortInfo(rec);
    series = true;
  }
  VtSMBlockingHelper block;
  block.VtSetBlocking(FunctionHandle, FUNC_DIAGNOSTIC);
  if (!block.VtIsBlocked()) return VtDM_eSMInBusyState;
  if (series || p.Reserved[VTDM_DIAG_MORE_TESTS] != 0 || p.Reserved[VTDM_DIAG_CLIENT_ID] != 0)
    return series ? OnThread(op.host(), *port, FunctionHandle, p, pNoOfDiags, rec, more, clientId)
                  : Report(p, VtDM_eDiagTimeout);  // a stale client id: no series to join
  return Immediate(*func, FunctionHandle, p);
}
