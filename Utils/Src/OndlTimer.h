// The firmware tools' twin of TslyTimer, with their own text type.
#ifndef VTDM_ONDL_TIMER_H
#define VTDM_ONDL_TIMER_H

#include "OndlString.h"

#include <cstdint>
#include <sys/time.h>

class OndlTimer {
 public:
  OndlTimer();

  void Start();
  void Stop();
  const char* StartTime() const;
  const char* StopTime() const;
  static uint64_t GetTimeStamp();
  uint64_t ElapsedTimeInMillisec() const;
  const char* ElapsedTime();
  // Traced through level-less firmware-tools lines, which are never written.
  void PrintMemory(const char* prefix);

 private:
  struct timeval mStartTime;
  struct timeval mStopTime;
  OndlString mstrTimeStart;
  OndlString mstrTimeStop;
  OndlString mstrTimeElapsed;
};

// "%d/%d/%d %02d:%02d:%02d.%03d" of a time of day, local time.
void FormatTime(const struct timeval& tv, OndlString& strTime);
void GetTimeStamp(OndlString& strTime);

#endif
