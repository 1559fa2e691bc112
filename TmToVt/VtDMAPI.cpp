// The facade's start and stop, its state, and the entry points that take no
// object: events, error texts and the debug switch.
#include "VtDMAPI.h"

#include "CoreLog.h"
#include "FwUpgStatus.h"
#include "HandleMgmt.h"
#include "ProgramRunner.h"
#include "TslyDebug.h"
#include "VtOps.h"
#include "VtSharedMem.h"

#include <pthread.h>
#include <unistd.h>

VtDM_Boolean g_bIsInitialized = 0;
VtDM_UINT32 g_nVtThreadId = 0;
// The thread that first completed start-up; kept across shut-down.
pthread_t g_nVtLinuxThreadId = 0;

VtDM_Boolean IsInitialized(void) { return g_bIsInitialized; }

VtDM_UINT32 Vt_getVtThreadID(void) { return g_nVtThreadId; }

VtDM_Status VtDM_Initialize(VtDM_Boolean bEnableAEN, VtDM_Boolean bLock) {
  if (g_bIsInitialized) return VtDM_eOk;
  if (initSharedMemMutex() != 0) return VtDM_eMmapFailed;
  if (dllInitSharedMemory() != VtDM_eOk) return VtDM_eMmapFailed;
  initHandleMgmt();
  // The start-up is one operation: its programs are asked once (uname, the
  // LUNs' inquiries), their answers kept until a refresh.
  vtdm::BeginKeptAnswers();
  VtDM_Status status;
  try {
    status = Vt_Initialized(bEnableAEN, bLock);
  } catch (...) {
    status = VtDM_eFailed;
  }
  if (status != VtDM_eOk) {
    // A later start-up runs every step again on a clean slate.
    Vt_DeInitialized();
    cleanupHandleMgmt();
    dllUnmapSharedMemory();
    vtdm::EndKeptAnswers();
    return status;
  }
  g_bIsInitialized = 1;
  if (g_nVtLinuxThreadId == 0) g_nVtLinuxThreadId = pthread_self();
  return VtDM_eOk;
}

VtDM_Status VtDM_UnInitialize(void) {
  if (!g_bIsInitialized) return VtDM_eNotYetInit;
  VtDM_Status status;
  try {
    status = Vt_DeInitialized();
  } catch (...) {
    status = VtDM_eFailed;
  }
  cleanupHandleMgmt();
  dllUnmapSharedMemory();
  g_bIsInitialized = 0;
  g_nVtThreadId = 0;
  return status;
}

VtDM_Status VtDM_LeaveSharedMemory(void) {
  if (!g_bIsInitialized) return VtDM_eNotYetInit;
  Vt_removeClient();
  return dllUnmapSharedMemory();
}

VtDM_Status VtDM_GetEvents(VtDM_UINT32 uHandle, VtDM_EVENT_DATA** EventBuf,
                           VtDM_UINT32 NumOfEvents, VtDM_UINT32* RemainingEvents) {
  return Vt_getEvents(uHandle, static_cast<VtDM_UINT64>(getpid()), EventBuf, NumOfEvents,
                      RemainingEvents);
}

VtDM_Status VtDM_GetErrorString(VtDM_Status code, char* strErr_128) {
  return static_cast<VtDM_Status>(Vt_getErrorString(code, strErr_128));
}

const char* VtDM_GetFwUpgStatusText(VtDM_INT32 nFwupgReturnCode) { return FwUpgResultMessage(nFwupgReturnCode); }

void VtDM_setDebugMode(VtDM_Boolean mode) { Vt_setDebugMode(mode); }
