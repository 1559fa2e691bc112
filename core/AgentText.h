// Copies into the fixed-size text fields of the agent's records.
#ifndef VTLX_AGENT_TEXT_H
#define VTLX_AGENT_TEXT_H

#include <cstddef>

// Copies text into a field of size bytes, cut to fit and always terminated.
void CopyField(char* field, size_t size, const char* text);
template <size_t N>
void CopyField(char (&field)[N], const char* text) {
  CopyField(field, N, text);
}

#endif
