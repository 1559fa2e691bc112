#include "OndlString.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

void OndlStringT<char>::Format(const char* pcszFormat, ...) {
  char buf[kFormatLimit + 4];
  memset(buf, 0, sizeof buf);
  if (pcszFormat != nullptr) {
    va_list args;
    va_start(args, pcszFormat);
    vsnprintf(buf, kFormatLimit + 1, pcszFormat, args);
    va_end(args);
  }
  buf[kFormatLimit] = '\0';
  m_str.assign(buf);
}
