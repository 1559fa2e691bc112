// Procedure 7: the alarms from a sequence number on, as a chain of copies of
// the ring's records (the dispatcher frees the chain after the reply); its
// row (VtlxProcedures.def) is this layer's. A response still retained after
// the wait is reused as it is, the copies appended to its chain.
#include "ProcedureFrame.h"  // the C API before the wire protocol

#include <cstdlib>
#include <cstring>

#include "AlarmRing.h"

namespace {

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

int AlarmsOf(AlarmRequest& in, AlarmResponse& out) {
  const int wanted = in.iSequenceNumber;
  const int start = StartSlot(wanted);
  Alarm** end = ChainEnd(&out);
  for (int i = 0; i < kAlarmRingSlots; ++i) {
    const Alarm* a = CoreAlarmSlot((start + i) % kAlarmRingSlots);
    if (a == nullptr || a->iSequence < wanted) continue;
    auto* copy = static_cast<Alarm*>(malloc(sizeof(Alarm)));
    if (copy == nullptr) continue;
    memcpy(copy, a, sizeof(Alarm));
    copy->next = nullptr;
    *end = copy;
    end = &copy->next;
  }
  // A reused response's status is that of the call that made it: 0.
  return 0;
}

#define VTLX_IN_alarm VTLX_HERE
#include "ProcedureRows.h"
#undef VTLX_IN_alarm
