// The alarm ring: every library event of a non-zero type becomes one alarm in
// a ring of 512 slots, numbered by a sequence that starts at 0 with the
// daemon and only grows. Clients learn the next sequence number from the host
// information and fetch the alarms from a number on (GETALARMS). The ring is
// guarded by the global critical section (RequestFrame.h): every routine here
// is called with it held.
#ifndef VTLX_ALARM_RING_H
#define VTLX_ALARM_RING_H

#include "vtlxremote.h"

constexpr int kAlarmRingSlots = 512;

// Builds one alarm for the object handle with the event type (and text
// parameter, when given) and stores it in the ring. 0, or -1 when memory runs
// out (the sequence number is then not used up).
int RPCGenerateHostNotificationAlarm(unsigned handle, int eventType, int result, const char* param);

// The event type as the wire carries it: unchanged.
int CoreAlarmTypeToRPCAlarmType(int eventType);

// The sequence number the next alarm will get.
unsigned CoreAlarmSequenceNumber();

// The host name that alarms carry (the last host-information request's),
// cut to 64 characters.
void CoreSetAlarmHostName(const char* name);

// The alarm held by a slot (0 to 511), or nullptr.
const Alarm* CoreAlarmSlot(int slot);

// Empties the ring and numbers from 0 again, without a host name: the ring as
// the daemon starts with it (tests start each case from it).
void CoreAlarmRingReset();

#endif
