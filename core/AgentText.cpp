#include "AgentText.h"

#include <cstring>

void CopyField(char* field, size_t size, const char* text) {
  if (size == 0) return;
  size_t n = strnlen(text, size - 1);
  memcpy(field, text, n);
  field[n] = '\0';
}
