// Wall-clock timers with microsecond time-of-day readings, and the time stamp
// text that prefixes every trace line.
#ifndef VTDM_TSLY_TIMER_H
#define VTDM_TSLY_TIMER_H

#include "TslyDebug.h"
#include "TslyString.h"

#include <cstdint>
#include <sys/time.h>

class TslyTimer {
 public:
  TslyTimer();

  // Clears the stop time and starts a new interval.
  void Start();
  // Only when started and not yet stopped.
  void Stop();
  // The start or stop text, or "" when that time is not set.
  const char* StartTime() const;
  const char* StopTime() const;
  // The current time of day in microseconds.
  static uint64_t GetTimeStamp();
  // 0 when not started; else up to the stop time, or up to now while running.
  uint64_t ElapsedTimeInMillisec() const;
  // "hh:mm:ss.mmm", or "N days hh:mm:ss.mmm" from one day on; valid until the next call.
  const char* ElapsedTime();
  void PrintMemory(const char* prefix);

 private:
  struct timeval mStartTime;
  struct timeval mStopTime;
  TslyString mstrTimeStart;
  TslyString mstrTimeStop;
  TslyString mstrTimeElapsed;
};

// "%d/%d/%d %02d:%02d:%02d.%03d": month/day/year hour:minute:second.millisecond, local time.
void FormatTime(const struct timeval& tv, TslyString& strTime);
// FormatTime of the current time of day.
void GetTimeStamp(TslyString& strTime);
// The elapsed-time text of ElapsedTime for a number of milliseconds.
void FormatElapsedTime(uint64_t elapsedMs, TslyString& strElapsed);

// Traces a function's entry and return, with the elapsed time from the threshold on.
// The traces carry this header's location.
class TslySmartTimer {
 public:
  TslySmartTimer(const char* functionName, uint64_t executionThresholdInMs)
      : m_functionName(functionName), m_executionThresholdInMs(executionThresholdInMs) {
    m_timer.Start();
    LINENO_LOG.Print("STARTING %s", Name());
  }
  ~TslySmartTimer() {
    if (m_timer.ElapsedTimeInMillisec() < m_executionThresholdInMs)
      LINENO_LOG.Print("RETURNING %s", Name());
    else
      LINENO_LOG.Print("RETURNING %s ... elapsed %s", Name(), m_timer.ElapsedTime());
  }
  TslySmartTimer(const TslySmartTimer&) = delete;
  TslySmartTimer& operator=(const TslySmartTimer&) = delete;

 private:
  const char* Name() const { return m_functionName != nullptr ? m_functionName : ""; }

  TslyTimer m_timer;
  const char* m_functionName;
  uint64_t m_executionThresholdInMs;
};

#endif
