/*
 * Changes and reads counters under the class-wide m_Access, and dumps their addresses to the
 * trace.
 */
#include "TslyCounter.h"

#include "TslyDebug.h"

#include <cstdio>

CMutex TslyCounter::m_Access;

uint32_t TslyCounter::Increment() {
  CAutoMutex hold(m_Access);
  // The result is copied before hold is destroyed, so the caller gets this call's value even if
  // another thread changes the counter right after.
  return ++m_uValue;
}

uint32_t TslyCounter::Decrement() {
  CAutoMutex hold(m_Access);
  // Decrementing 0 yields 4294967295.
  return --m_uValue;
}

uint32_t TslyCounter::GetCount() {
  CAutoMutex hold(m_Access);
  return m_uValue;
}

void TslyCounter::PrintMemory(const char* prefix) {
  char name[512];
  snprintf(name, sizeof name, "%s::%s", prefix != nullptr ? prefix : "", "TslyCounter");
  auto end = [](const void* p, size_t n) {
    return static_cast<unsigned>(reinterpret_cast<uintptr_t>(p) + n);
  };
  LINENO_LOG.Print("%s at address[%p - 0x%x]\r\n", name, static_cast<void*>(this),
                   end(this, sizeof(TslyCounter)));
  LINENO_LOG.Print("%s.%s(%u) at address[%p - 0x%x].\r\n", name, "m_uValue", m_uValue,
                   static_cast<void*>(&m_uValue), end(&m_uValue, sizeof m_uValue));
  // m_Access is static, so its address lies outside the object and is the same for every counter.
  LINENO_LOG.Print("%s.%s at address[%p - 0x%x].\r\n", name, "m_Access",
                   static_cast<void*>(&m_Access), end(&m_Access, sizeof m_Access));
  m_Access.PrintMemory(name);
}
