// The firmware tools' critical section: a CMutex that always waits without limit.
#ifndef VTDM_ONDL_CRITICAL_SECTION_H
#define VTDM_ONDL_CRITICAL_SECTION_H

#include "SyncObjects.h"

class OndlCCriticalSection : public CMutex {
 public:
  OndlCCriticalSection() = default;
  // Ignores the time-out; always true.
  bool Lock(uint32_t uTimeout) override;
  void PrintMemory(const char* prefix) override;
};

#endif
