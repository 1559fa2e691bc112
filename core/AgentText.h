// Copies into and out of the fixed-size text fields of the agent's records.
#ifndef VTLX_AGENT_TEXT_H
#define VTLX_AGENT_TEXT_H

#include <cstddef>
#include <cstring>
#include <string>

// Copies text into a field of size bytes, cut to fit and always terminated.
void CopyField(char* field, size_t size, const char* text);
template <size_t N>
void CopyField(char (&field)[N], const char* text) {
  CopyField(field, N, text);
}

// The text of a field, up to its first NUL or its end (the wire does not
// promise a terminated field).
template <size_t N>
std::string FieldText(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

#endif
