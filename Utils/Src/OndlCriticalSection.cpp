#include "OndlCriticalSection.h"

#include "OndlDebug.h"

#include <cstdio>

bool OndlCCriticalSection::Lock(uint32_t /*uTimeout*/) { return CMutex::Lock(INFINITE); }

void OndlCCriticalSection::PrintMemory(const char* prefix) {
  char name[512];
  snprintf(name, sizeof name, "%s::%s", prefix != nullptr ? prefix : "", "OndlCCriticalSection");
  // A level-less firmware-tools line: never written. The mutex's own lines go
  // to the library trace.
  LOG_LINENO.Print("%s at address[%p - 0x%x]\r\n", name, static_cast<void*>(this),
                   static_cast<unsigned>(reinterpret_cast<uintptr_t>(this) + sizeof *this));
  CMutex::PrintMemory(name);
}
