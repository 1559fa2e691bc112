// Procedure 7: the alarms from a sequence number on, as a chain of copies of
// the ring's records (the dispatcher frees the chain after the reply).
#include <cstdlib>
#include <cstring>

#include "AlarmRing.h"
#include "RequestFrame.h"

namespace {

RetainedResponse<AlarmResponse> g_ptrRpcGetAlarmResult(GETALARMS, "g_ptrRpcGetAlarmResult");

// The highest-numbered slot whose alarm has exactly the sequence number; 0
// when none has it.
int StartSlot(int sequence) {
  int start = 0;
  for (int slot = 0; slot < kAlarmRingSlots; ++slot) {
    const Alarm* a = CoreAlarmSlot(slot);
    if (a != nullptr && a->iSequence == sequence) start = slot;
  }
  return start;
}

// The end of the response's chain, where the next copy goes.
Alarm** ChainEnd(AlarmResponse* response) {
  Alarm** end = &response->alarms;
  while (*end != nullptr) end = &(*end)->next;
  return end;
}

}  // namespace

PAlarmResponse* getalarms_1_svc(AlarmRequest* request, struct svc_req*) {
  const int wanted = request->iSequenceNumber;
  Log(VTLX_DEBUG, "GETALARMS_1_IMPL begin Sequence= %d", wanted);
  {
    CriticalSection section;
    sync_client(g_ptrRpcGetAlarmResult.address());
    // A response still retained after the wait is reused as it is.
    if (g_ptrRpcGetAlarmResult.get() == nullptr) {
      *g_ptrRpcGetAlarmResult.address() = static_cast<AlarmResponse*>(calloc(1, sizeof(AlarmResponse)));
    }
    AlarmResponse* response = g_ptrRpcGetAlarmResult.get();
    if (response != nullptr) {
      Log(VTLX_INFO, "Get Alarm called");
      const int start = StartSlot(wanted);
      Alarm** end = ChainEnd(response);
      for (int i = 0; i < kAlarmRingSlots; ++i) {
        const Alarm* a = CoreAlarmSlot((start + i) % kAlarmRingSlots);
        if (a == nullptr || a->iSequence < wanted) continue;
        auto* copy = static_cast<Alarm*>(malloc(sizeof(Alarm)));
        if (copy == nullptr) continue;
        memcpy(copy, a, sizeof(Alarm));
        copy->next = nullptr;
        *end = copy;
        end = &copy->next;
        response->status.iStatus = 0;
      }
    }
  }
  Log(VTLX_DEBUG, "GETALARMS_1_IMPL end");
  return g_ptrRpcGetAlarmResult.address();
}
