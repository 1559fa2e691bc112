// The console messages of the NVRAM commands (see PrintMsg.h).
#include "PrintMsg.h"

#include "ConsoleColor.h"

#include <tcl.h>

void print_msg(const char* text, int colour) {
  Tcl_Channel out = Tcl_GetStdChannel(TCL_STDOUT);
  if (out == nullptr || text == nullptr) return;
  sc_change_color(static_cast<U8>(colour), 3);
  Tcl_WriteChars(out, text, -1);
  Tcl_Flush(out);
  sc_restore_color();
  Tcl_Flush(out);
}

namespace {

// The C locale's case mappings, independent of the process's locale.
char PrintMsgLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char PrintMsgUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

int strtolwr(char* text) {
  for (char* p = text; p != nullptr && *p != '\0'; ++p) *p = PrintMsgLower(*p);
  return 0;
}

int strtoupr(char* text) {
  for (char* p = text; p != nullptr && *p != '\0'; ++p) *p = PrintMsgUpper(*p);
  return 0;
}
