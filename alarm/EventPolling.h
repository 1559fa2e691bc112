// The event-polling thread: once per polling interval it takes the global
// critical section, fetches this process's pending library events and raises
// an alarm for each event of a non-zero type (AlarmRing.h).
#ifndef VTLX_EVENT_POLLING_H
#define VTLX_EVENT_POLLING_H

// The thread's body; the argument is not used. Polls at once, then every
// second in which strictly more than the interval has passed since the last
// poll, until OSSStopCorePollingLoop.
void* CorePollingLoop(void* unused);

// One poll, run with the section held. 0, or -1 when the event records cannot
// be allocated.
int CoreHandleAEN();

// Loads the polling interval: 30 seconds unless host.vtlxagent.polling.interval
// holds a decimal number greater than 0. 0 when the property set it, else -1.
int CoreLoadPollingInterval();
int CorePreInitialize();
int CoreGetPollingInterval();

// The flag that keeps the thread polling (1 at start).
int OSSContinueCorePollingLoop();
void OSSStopCorePollingLoop();
void OSSInitCorePollingLoop();
// The hooks around the loop: nothing to do on this platform. 0.
int OSSPreCorePollingLoop();
int OSSPostCorePollingLoop();
// Sleeps so many seconds on the platform's clock. 0.
int OSSSleep(unsigned seconds);

#endif
