#include "DisplayTitle.h"

#include "CliConsole.h"

void PrintDisplayTitle(const char* title) {
  // The display's own format: the 0 flag has no effect on a text.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat"
  LogPrintf(kColourPlain, "\r\n%-025s\r\n", title);
#pragma GCC diagnostic pop
  LogPrintf(kColourPlain, "-----------\r\n");
}
