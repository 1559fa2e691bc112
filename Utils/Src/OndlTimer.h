// The firmware tools' name for the library's timer: TslyTimer's readings and
// texts, with their own text type for the time stamps.
#ifndef VTDM_ONDL_TIMER_H
#define VTDM_ONDL_TIMER_H

#include "OndlString.h"
#include "TslyTimer.h"

#include <sys/time.h>

class OndlTimer : public TslyTimer {
 public:
  // Traced through level-less firmware-tools lines, which are never written.
  void PrintMemory(const char* /*prefix*/) {}
};

// FormatTime and GetTimeStamp of TslyTimer.h into the firmware tools' text type.
void FormatTime(const struct timeval& tv, OndlString& strTime);
void GetTimeStamp(OndlString& strTime);

#endif
