// Bounded text formatting into the fixed-size fields of the core's records:
// always terminated, cut where the field ends (internal to the core).
#ifndef VTDM_CORE_CORE_TEXT_H
#define VTDM_CORE_CORE_TEXT_H

#include <cstddef>

// snprintf into a field; returns the length the full text would have had.
int FormatField(char* field, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));

#endif
