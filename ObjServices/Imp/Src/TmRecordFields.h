// Small readers of the device-access records that the implementation classes
// share: where a record ends (the address the trace lines print) and a text
// field that need not be terminated.
#ifndef VTDM_OBJIMP_TMRECORDFIELDS_H
#define VTDM_OBJIMP_TMRECORDFIELDS_H

#include "TslyString.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// The address just past a record, as the trace lines print it (32 bits).
inline unsigned EndAddress(const void* start, size_t size) {
  return static_cast<unsigned>(reinterpret_cast<uintptr_t>(start) + size);
}

// A text field of a device-access record, read up to its terminator or its size.
inline TslyString FieldText(const void* field, size_t size) {
  const char* text = static_cast<const char*>(field);
  return TslyString(std::string(text, strnlen(text, size)));
}

#endif
