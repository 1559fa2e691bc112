// A thread-safe unsigned counter (wraps modulo 2^32). Every counter of the
// process serialises on one class-wide mutex.
#ifndef VTDM_TSLY_COUNTER_H
#define VTDM_TSLY_COUNTER_H

#include "SyncObjects.h"

#include <cstdint>

class TslyCounter {
 public:
  explicit TslyCounter(uint32_t uInitVal) : m_uValue(uInitVal) {}
  virtual ~TslyCounter() = default;

  // Each returns the value this call produced.
  uint32_t Increment();
  uint32_t Decrement();
  uint32_t GetCount();
  void PrintMemory(const char* prefix);

 private:
  uint32_t m_uValue;
  static CMutex m_Access;
};

#endif
