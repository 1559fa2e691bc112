#include "CoreText.h"

#include <cstdarg>
#include <cstdio>

int FormatField(char* field, size_t size, const char* format, ...) {
  if (field == nullptr || size == 0) return 0;
  va_list args;
  va_start(args, format);
  int n = vsnprintf(field, size, format, args);
  va_end(args);
  if (n < 0) field[0] = '\0';
  return n;
}
