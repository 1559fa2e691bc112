#include "EventPolling.h"

#include <atomic>
#include <cstdlib>

#include "AgentLog.h"
#include "AgentProperties.h"
#include "AlarmEvents.h"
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
  g_corePollingInterval = 30;
  char value[32] = "";
  if (CoreGetNetAgentPropertyV2("host.vtlxagent.polling.interval", value, sizeof value) != 0) return -1;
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

int CoreHandleAEN() {
  uint32_t remaining = 1;
  VtDM_Status status = static_cast<VtDM_Status>(0);
  EventList first = GetAgentEvents(&remaining, &status);
  if (!first.ok()) return -1;
  if (status != 0) return 0;
  const VtDM_EVENT_DATA& event = first.at(0);
  Log(VTLX_DEBUG, "CoreHandleAEN type= %d handle= %u", static_cast<int>(event.uType), event.handle);
  HandleEvent(event);
  if (remaining != 0) {
    Log(VTLX_DETAIL, "CoreHandleAEN Getting remaining %d events", static_cast<int>(remaining));
    const uint32_t wanted = remaining;
    EventList rest = GetAgentEvents(&remaining, &status);
    if (!rest.ok()) return -1;
    if (status == 0) {
      for (uint32_t i = 0; i < wanted; ++i) HandleEvent(rest.at(i));
    }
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
    if (!polled || now - lastPoll > static_cast<uint64_t>(CoreGetPollingInterval())) {
      CriticalSection section;
      lastPoll = now;
      polled = true;
      // The clean-up stops the library under the section.
      if (OSSContinueCorePollingLoop() != 1) break;
      CoreHandleAEN();
    }
    vtdm::SleepMs(1000);
  }
  Log(VTLX_INFO, "CorePollingLoop() ending...");
  return nullptr;
}
