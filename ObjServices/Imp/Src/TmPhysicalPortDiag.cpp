// A port's diagnostics thread: it serves one client's series of function
// tests, posted one after the other into the port's diagnostics record. The
// driver of the tested function is suspended once for the whole series when
// a test needs it and resumed once when the series ends, the thread has been
// idle too long, or it is told to stop.
//
// The client and the thread share the record (copied whole under the port's
// m_DiagLock) and two status words (atomics). The client stores a request
// before it clears the processing status; the thread stores the outcome
// before it sets the status to 1, so neither side reads a half-written record.
#include "TmPhysicalPortImp.h"

#include "TmFunction.h"
#include "TmHost.h"

#include "Clock.h"
#include "TslyDebug.h"

#include <cstring>
#include <system_error>

#define DIAG_LOG LinenoLog("TmPhysicalPortDiag.cpp", __LINE__)

namespace {

constexpr U32 kPortDiagLogProgress = 1;
constexpr U32 kPortDiagLogDetail = 8;
constexpr U32 kTickMs = 1000;

// Management statuses the thread writes itself.
constexpr U32 kStatusFailed = VtDM_eFailed;
constexpr U32 kStatusInitDiagFailed = VtDM_eInitDiagFailed;
constexpr U32 kStatusSuspendFailed = VtDM_eSUSPEND_DRIVER_FAILED;
constexpr U32 kStatusNotSupported = VtDM_eDiagNotSupported;

// Whether a test of the type needs the function's driver suspended.
bool NeedsSuspend(U32 type, TmFunction& func) {
  switch (type) {
    case VtDM_kTestControlRegisters:
    case VtDM_kTestMIIRegisters:
    case VtDM_kTestInternalMemory:
    case VtDM_kTestInterrupt:
    case VtDM_kTestLoopBackMAC:
    case VtDM_kTestLoopBackPhysical:
    case VtDM_kTestCPU:
    case VtDM_kTestPing:
    case VtDM_kTestCable:
      return true;
    case VtDM_kTestEEPROM:
      return func.NicType() == kNIC_TSLYK8YXX;
    case VtDM_kTestLEDs:
      return func.IsK274() || func.NicType() == kNIC_TSLYK8YXX;
    default:
      return false;
  }
}

// The outcome of one request: a device-access code of the test that ran, or a
// management status when no test ran.
struct Outcome {
  U32 code = 0;
  bool managed = false;  // code is already a management status
};

Outcome RunTest(U32 type, U32 blinkSeconds, TmFunction& func) {
  Outcome o;
  switch (type) {
    case VtDM_kTestControlRegisters: o.code = func.TestControlRegisters(); break;
    case VtDM_kTestMIIRegisters: o.code = func.TestMIIRegisters(); break;
    case VtDM_kTestInternalMemory: o.code = func.TestInternalMemory(); break;
    case VtDM_kTestEEPROM: o.code = func.TestEEPROM(); break;
    case VtDM_kTestInterrupt: o.code = func.TestInterrupt(); break;
    case VtDM_kTestLoopBackMAC: o.code = func.TestLoopBackMAC(); break;
    case VtDM_kTestLoopBackPhysical: o.code = func.TestLoopBackPhysical(); break;
    case VtDM_kTestCPU: o.code = func.TestCPU(); break;
    case VtDM_kTestLEDs: o.code = func.TestLEDs(blinkSeconds); break;
    case VtDM_kTestCable:
      o.code = kStatusFailed;
      o.managed = true;
      break;
    default:
      // Ping, network and unknown types are not served here: they are
      // answered as such, never as a pass without a test.
      o.code = kStatusNotSupported;
      o.managed = true;
      break;
  }
  return o;
}

U32 FromObjectModel(U32 es) { return GetDiagStatusMaps().fromObjectModel(es); }
U32 FromDeviceAccess(U32 code) { return GetDiagStatusMaps().fromDeviceAccess(code); }

}  // namespace

// ---- The shared record -------------------------------------------------------

ErrorStatus TmPhysicalPortImp::ClearDiagPortInfo() {
  std::lock_guard<std::mutex> hold(m_DiagLock);
  DIAG_LOG.Print(kPortDiagLogProgress, "TmPhysicalPortImp::ClearDiagPortInfo: PortHash = %u nClientThreadId %u\n",
                 m_DiagInfo.nPortHash, m_DiagInfo.nClientThreadId);
  m_DiagInfo.nInfoValid = 0;
  return eOk;
}

ErrorStatus TmPhysicalPortImp::SetDiagPortInfo(DIAG_PORT_INFO& diagPortInfo) {
  std::lock_guard<std::mutex> hold(m_DiagLock);
  m_DiagInfo = diagPortInfo;
  m_DiagInfo.nInfoValid = 1;
  return eOk;
}

ErrorStatus TmPhysicalPortImp::GetDiagPortInfo(DIAG_PORT_INFO& DiagPortInfo) {
  std::lock_guard<std::mutex> hold(m_DiagLock);
  if (m_DiagInfo.nInfoValid == 0) return eFailed;
  DiagPortInfo = m_DiagInfo;
  DiagPortInfo.nInfoValid = 1;
  return eOk;
}

// ---- Start and stop ----------------------------------------------------------

U32 TmPhysicalPortImp::StartDiagThread() {
  if (m_hThread.joinable()) {
    // A thread that ended by itself is joined now; one still serving its
    // series is kept to be joined when the port stops its diagnostics.
    if (!m_bDiagThreadRunning.load())
      m_hThread.join();
    else
      m_hEndedThreads.push_back(std::move(m_hThread));
  }
  m_bDiagThreadRunning.store(true);
  try {
    m_hThread = std::thread([this] { DiagThreadProc(this); });
  } catch (const std::system_error&) {
    m_bDiagThreadRunning.store(false);
    DIAG_LOG.Print(kPortDiagLogDetail, "TmPhysicalPortImp::StartDiagThread: cannot create the thread\n");
    return 0;
  }
  return static_cast<U32>(static_cast<uint64_t>(m_hThread.native_handle()) & 0xFFFFFFFFu);
}

void TmPhysicalPortImp::JoinDiagThreads() {
  if (m_hThread.joinable()) m_hThread.join();
  for (std::thread& t : m_hEndedThreads)
    if (t.joinable()) t.join();
  m_hEndedThreads.clear();
}

U32 TmPhysicalPortImp::StopDiagThread() {
  m_nDiagTimerDuration = 0;
  m_nDiagProcessingStatus = VtDM_DIAG_PROCESSING_STATUS_STOPPED;
  JoinDiagThreads();
  ClearDiagPortInfo();
  return 0;
}

bool TmPhysicalPortImp::FindFunction(U32 uObjHandle, TmFunctionPtr& pFunc) {
  for (U32 i = 0; i < GetFunctionCount(); ++i) {
    TmFunctionPtr f;
    if (GetFunction(static_cast<U16>(i), f) != eOk || !f) continue;
    if (f->GetObjHandle() == uObjHandle) {
      pFunc = f;
      return true;
    }
  }
  return false;
}

// ---- The thread --------------------------------------------------------------

namespace {

// The host's suspended-driver count and refresh flag, when the host has its
// implementation.
void CountSuspended(bool up) {
  TmHostPtr host = GetTmHost();
  if (!host || host->impObj() == nullptr) return;
  if (up) {
    host->SetRefreshRequired(true);
    if (host->IncrementSuspendedDriverCount() != eOk)
      DIAG_LOG.Print(kPortDiagLogDetail, "TmPhysicalPortImp::IncrementSuspendedDriverCount something seriously wrong.\n");
  } else if (host->DecrementSuspendedDriverCount() != eOk) {
    DIAG_LOG.Print(kPortDiagLogDetail, "TmPhysicalPortImp::DecrementSuspendedDriverCount something seriously wrong.\n");
  }
}

}  // namespace

void* TmPhysicalPortImp::DiagThreadProc(void* lpParam) {
  TmPhysicalPortImp* pPort = static_cast<TmPhysicalPortImp*>(lpParam);
  U32 nDuration = pPort->m_nDiagTimerDuration;
  bool bDriverSuspend = false;
  U32 nFuncDoSuspendHash = 0;
  bool finalDiag = false;
  U64 uStart = 0;
  U32 lastType = 0;
  U32 lastFuncHash = 0;  // the function the last request read named
  TmFunctionPtr pFunc;
  DIAG_LOG.Print(kPortDiagLogProgress, "DiagThreadProc: START  pPort->GetDiagTimerDuration()  = %d \n",
                 static_cast<int>(nDuration));

  // One idle second; false when the idle budget is spent.
  auto idle = [&nDuration](const char* why) {
    vtdm::SleepMs(kTickMs);
    if (nDuration > 0) --nDuration;
    if (nDuration != 0) return true;
    DIAG_LOG.Print(kPortDiagLogDetail, "%s", why);
    return false;
  };

  for (;;) {
    if (pPort->m_nDiagProcessingStatus == VtDM_DIAG_PROCESSING_STATUS_STOPPED) {
      DIAG_LOG.Print(kPortDiagLogProgress, "DiagThreadProc: VtDM_DIAG_PROCESSING_STATUS_STOPPED \n");
      break;
    }
    DIAG_PORT_INFO diagPortInfo;
    memset(&diagPortInfo, 0, sizeof diagPortInfo);
    if (pPort->GetDiagPortInfo(diagPortInfo) != eOk) {
      if (!idle("DiagThreadProc: nDuration == 0  GetDiagPortInfo != eOk .\n")) break;
      continue;
    }
    VtDM_DiagParams& params = diagPortInfo.DiagParams;
    lastFuncHash = diagPortInfo.nFuncHash;
    DIAG_LOG.Print(kPortDiagLogDetail, "DiagThreadProc: BEGIN nDuration = %d\n", static_cast<int>(nDuration));
    DIAG_LOG.Print(kPortDiagLogDetail, "DiagThreadProc: nThreadRunStatus %u DiagType %d Reserved[0] %u\n",
                   diagPortInfo.nThreadRunStatus, static_cast<int>(params.DiagType),
                   params.Reserved[VTDM_DIAG_MORE_TESTS]);
    if (diagPortInfo.nThreadRunStatus != VtDM_DIAG_THREAD_RUN_STATUS_RUNNING) {
      if (!idle("DiagThreadProc: nDuration == 0  VtDM_DIAG_THREAD_RUN_STATUS_RUNNING != "
                "diagPortInfo.nThreadRunStatus .\n"))
        break;
      continue;
    }

    // A request waits.
    U32 budget = pPort->m_nDiagTimerDuration;
    if (budget > nDuration) nDuration = budget;
    if (params.Reserved[VTDM_DIAG_MORE_TESTS] == 0) {
      finalDiag = true;
      DIAG_LOG.Print(kPortDiagLogDetail, "DiagThreadProc: START LAST Diag Test diagPortInfo.DiagParams.Reserved[0] %d.\n",
                     static_cast<int>(params.Reserved[VTDM_DIAG_MORE_TESTS]));
    }
    uStart = vtdm::MonotonicMs();
    pFunc = TmFunctionPtr();
    if (!pPort->FindFunction(diagPortInfo.nFuncHash, pFunc)) {
      DIAG_LOG.Print(kPortDiagLogDetail, "DiagThreadProc:  NOT FOUND   FuncHash = %u nClientThreadId %u\n",
                     diagPortInfo.nFuncHash, diagPortInfo.nClientThreadId);
      // The request names no function of this port: it stays in place and
      // costs one idle second, so a stray request cannot spin the thread.
      if (!idle("DiagThreadProc: nDuration == 0  function not found .\n")) break;
      continue;
    }
    DIAG_LOG.Print(kPortDiagLogDetail, "DiagThreadProc: FOUND   FuncHash = %u nClientThreadId %u\n",
                   diagPortInfo.nFuncHash, diagPortInfo.nClientThreadId);

    const U32 type = static_cast<U32>(params.DiagType);
    lastType = type;
    params.Reserved[VTDM_DIAG_RESULT] = 0;
    diagPortInfo.nDiagResult = 0;
    params.Reserved[VTDM_DIAG_TEST_RUN] = type;
    const bool bSuspend = NeedsSuspend(type, *pFunc);

    if (!bDriverSuspend) {
      ErrorStatus es = pFunc->InitDiag();
      if (es != eOk) {
        DIAG_LOG.Print(kPortDiagLogDetail, "DiagThreadProc: pFunc->InitDiag() FAILED return es = %d.\n",
                       static_cast<int>(es));
        diagPortInfo.nThreadRunStatus = kDiagThreadRunStatusFailed;
        diagPortInfo.nDiagResult = es;
        params.Reserved[VTDM_DIAG_RESULT] = FromObjectModel(es);
        params.Status = static_cast<VtDM_INT32>(kStatusInitDiagFailed);
        params.Reserved[VTDM_DIAG_TEST_RUN] = type;
        pPort->SetDiagPortInfo(diagPortInfo);
        pPort->m_nDiagProcessingStatus = VtDM_DIAG_PROCESSING_STATUS_STOPPED;
        continue;
      }
      if (bSuspend) {
        U32 uRet = pFunc->SuspendDriver(false);
        if (uRet != 0) {
          DIAG_LOG.Print(kPortDiagLogDetail,
                         "DiagThreadProc: pFunc->SuspendDriver() FAILED pFunc-> Hash %u (*pDiagParams)->DiagType %d "
                         "return uRet = %d.\n",
                         pFunc->GetObjHandle(), static_cast<int>(type), static_cast<int>(uRet));
          pFunc->UnInitDiag();
          diagPortInfo.nThreadRunStatus = kDiagThreadRunStatusFailed;
          diagPortInfo.nDiagResult = 0;
          params.Reserved[VTDM_DIAG_RESULT] = FromDeviceAccess(uRet);
          params.Status = static_cast<VtDM_INT32>(kStatusSuspendFailed);
          params.Reserved[VTDM_DIAG_TEST_RUN] = type;
          pPort->SetDiagPortInfo(diagPortInfo);
          pPort->m_nDiagProcessingStatus = VtDM_DIAG_PROCESSING_STATUS_STOPPED;
          continue;
        }
        DIAG_LOG.Print(kPortDiagLogDetail,
                       "DiagThreadProc: completed SuspendDriver()  pFunc->GetObjHash() %u (*pDiagParams)->DiagType %d "
                       "return uRet = %d.\n",
                       pFunc->GetObjHandle(), static_cast<int>(type), static_cast<int>(uRet));
        diagPortInfo.nSuspendStatus = 1;
        diagPortInfo.nFuncDoSuspendHash = pFunc->GetObjHandle();
        nFuncDoSuspendHash = diagPortInfo.nFuncDoSuspendHash;
        CountSuspended(true);
        bDriverSuspend = true;
      }
    }

    Outcome o = RunTest(type, params.BlinkDuration, *pFunc);
    DIAG_LOG.Print(kPortDiagLogDetail, "DiagThreadProc: Port Hash %u (*pDiagParams)->DiagType %d took %lf sec uRet = %d\n",
                   pPort->GetObjHandle(), static_cast<int>(type), 0.0, static_cast<int>(o.code));
    const U32 status = o.managed ? o.code : FromDeviceAccess(o.code);
    params.Reserved[VTDM_DIAG_RESULT] = status;
    diagPortInfo.nDiagResult = status;
    params.Status = static_cast<VtDM_INT32>(o.code != 0 ? status : 0);
    if (!bDriverSuspend) pFunc->UnInitDiag();
    diagPortInfo.nThreadRunStatus = 0;
    pPort->SetDiagPortInfo(diagPortInfo);
    pPort->m_nDiagProcessingStatus = kDiagProcessingStatusDone;

    DIAG_LOG.Print(kPortDiagLogDetail, "DiagThreadProc: DONE Port Hash %u Processing took uStop - uStart= %ld.\n",
                   pPort->GetObjHandle(), static_cast<long>(vtdm::MonotonicMs() - uStart));
    vtdm::SleepMs(kTickMs);
    DIAG_LOG.Print(kPortDiagLogDetail, "DiagThreadProc: DONE finalDiag  = %u.\n", finalDiag ? 1u : 0u);
    if (finalDiag) {
      DIAG_LOG.Print(kPortDiagLogDetail, "DiagThreadProc: END diagPortInfo.nFuncHash  = %u pPort->GetDiagProcessingStatus %d.\n",
                     diagPortInfo.nFuncHash, static_cast<int>(pPort->m_nDiagProcessingStatus.load()));
      pPort->m_nDiagTimerDuration = 0;
      break;
    }
    nDuration = pPort->m_nDiagTimerDuration;
  }

  // End: resume the driver this thread suspended, exactly once.
  DIAG_LOG.Print(kPortDiagLogDetail, "DiagThreadProc: END bDriverSuspend  = %d.\n", bDriverSuspend ? 1 : 0);
  DIAG_LOG.Print(kPortDiagLogDetail, "DiagThreadProc: END nFuncDoSuspendHash  = %u.\n", nFuncDoSuspendHash);
  DIAG_LOG.Print(kPortDiagLogDetail, "DiagThreadProc: END nFuncHash  = %u.\n", lastFuncHash);
  TmFunctionPtr pFuncResume;
  if (bDriverSuspend && pPort->FindFunction(nFuncDoSuspendHash, pFuncResume)) {
    DIAG_LOG.Print(kPortDiagLogDetail, "DiagThreadProc: END FOUND   diagPortInfo.nFuncDoSuspendHash = %u\n",
                   nFuncDoSuspendHash);
    U32 uRet1 = pFuncResume->ResumeDriver(false);
    if (uRet1 != 0) {
      DIAG_LOG.Print(kPortDiagLogDetail,
                     "DiagThreadProc: END FAILED ResumeDriver()  pFuncResume->GetObjHash() %u (*pDiagParams)->DiagType "
                     "%d return uRet1 = %d.\n",
                     pFuncResume->GetObjHandle(), static_cast<int>(lastType), static_cast<int>(uRet1));
    } else {
      DIAG_LOG.Print(kPortDiagLogDetail,
                     "DiagThreadProc: END complete ResumeDriver()  pFuncResume->GetObjHash() %u "
                     "(*pDiagParams)->DiagType %d return uRet1 = %d.\n",
                     pFuncResume->GetObjHandle(), static_cast<int>(lastType), static_cast<int>(uRet1));
      CountSuspended(false);
      DIAG_LOG.Print(kPortDiagLogDetail,
                     "DiagThreadProc: END complete funcresume %u DecrementSuspendedDriverCount return uRet1 = %d.\n",
                     nFuncDoSuspendHash, static_cast<int>(uRet1));
    }
  }
  if (pFunc) pFunc->UnInitDiag();
  DIAG_LOG.Print(kPortDiagLogProgress, "DiagThreadProc: END  pPort->GetDiagTimerDuration()  = %d \n",
                 static_cast<int>(pPort->m_nDiagTimerDuration.load()));
  DIAG_LOG.Print(kPortDiagLogDetail, "DiagThreadProc: END Port Hash %u uStop - uStart= %ld.\n", pPort->GetObjHandle(),
                 static_cast<long>(vtdm::MonotonicMs() - uStart));
  vtdm::SleepMs(kTickMs);
  pPort->ClearDiagPortInfo();
  pFunc = TmFunctionPtr();
  pPort->m_bDiagThreadRunning.store(false);
  return nullptr;
}

#undef DIAG_LOG
