/*
 * Turns pending library events into alarms on a thread that wakes about once a second. Each wake
 * checks the stop flag and the time since the last poll, and a due poll runs under the global
 * critical section, which also guards the alarm ring. A poll fetches one event first, learns from
 * that call how many are left, and fetches those in a second call. The interval is loaded once,
 * when the thread starts.
 */
#include "EventPolling.h"

#include <atomic>
#include <cstdlib>

#include "AgentLog.h"
#include "AgentProperties.h"
#include "AgentWrappers.h"
#include "AlarmRing.h"
#include "Clock.h"
#include "RequestFrame.h"

namespace {

int g_corePollingInterval = 30;
// Written by the clean-up, read by the thread once a second.
std::atomic<int> g_bContinuePolling{1};

// Raises the alarm of one event; a type of 0 is no event.
void HandleEvent(const VtDM_EVENT_DATA& event) {
  if (event.uType == 0) {
    Log(VTLX_DETAIL, "CoreHandleAEN NO_OP");
    return;
  }
  RPCGenerateHostNotificationAlarm(event.handle, static_cast<int>(event.uType), 0, nullptr);
}

}  // namespace

int CoreLoadPollingInterval() {
  // Back to the default first, so a failed load does not leave an earlier value in force.
  g_corePollingInterval = 30;
  char value[32] = "";
  if (CoreGetNetAgentPropertyV2("host.vtlxagent.polling.interval", value, sizeof value) != 0) return -1;
  // Text that does not start with a number gives 0 and is refused below; "45s" gives 45.
  const int seconds = atoi(value);
  if (seconds <= 0) return -1;
  g_corePollingInterval = seconds;
  Log(VTLX_INFO, "\n Event polling interval is set to %d", seconds);
  return 0;
}

int CorePreInitialize() {
  CoreLoadPollingInterval();
  return 0;
}

int CoreGetPollingInterval() { return g_corePollingInterval; }

int OSSContinueCorePollingLoop() { return g_bContinuePolling.load(); }
void OSSStopCorePollingLoop() { g_bContinuePolling.store(0); }
void OSSInitCorePollingLoop() { g_bContinuePolling.store(1); }
int OSSPreCorePollingLoop() { return 0; }
int OSSPostCorePollingLoop() { return 0; }
int OSSSleep(unsigned seconds) {
  vtdm::SleepMs(seconds * 1000u);
  return 0;
}

int CoreHandleAEN() {
  VtDM_UINT32 remaining = 1;
  VtDM_Status status = VtDM_eOk;
  VtDM_EVENT_DATA** first = VTLX_VtDM_GetEvents(&remaining, &status);
  if (first == nullptr) return -1;
  if (status != VtDM_eOk) {
    FreeRecordList(first, 1);
    return 0;
  }
  Log(VTLX_DEBUG, "CoreHandleAEN type= %d handle= %u", static_cast<int>(first[0]->uType), first[0]->handle);
  HandleEvent(*first[0]);
  FreeRecordList(first, 1);
  if (remaining != 0) {
    Log(VTLX_DETAIL, "CoreHandleAEN Getting remaining %d events", static_cast<int>(remaining));
    // The next call overwrites remaining, yet the loop and the release need the size of the list
    // that was asked for.
    const VtDM_UINT32 wanted = remaining;
    VtDM_EVENT_DATA** rest = VTLX_VtDM_GetEvents(&remaining, &status);
    if (rest == nullptr) return -1;
    if (status == VtDM_eOk) {
      for (VtDM_UINT32 i = 0; i < wanted; ++i) HandleEvent(*rest[i]);
    }
    FreeRecordList(rest, wanted);
  }
  return 0;
}

void* CorePollingLoop(void*) {
  Log(VTLX_INFO, "CorePollingLoop() starting...");
  CorePreInitialize();
  uint64_t lastPoll = 0;
  bool polled = false;
  while (OSSContinueCorePollingLoop() == 1) {
    const uint64_t now = vtdm::MonotonicMs() / 1000;
    // With an interval of 30, a poll at second 100 is followed by one at 131, since 130 - 100 is
    // not greater than 30.
    if (!polled || now - lastPoll > static_cast<uint64_t>(CoreGetPollingInterval())) {
      CriticalSection section;
      lastPoll = now;
      polled = true;
      // The clean-up stops the library under the section.
      if (OSSContinueCorePollingLoop() != 1) break;
      CoreHandleAEN();
    }
    // The section was released at the end of the block above, so requests can run during the
    // sleep.
    vtdm::SleepMs(1000);
  }
  Log(VTLX_INFO, "CorePollingLoop() ending...");
  return nullptr;
}
