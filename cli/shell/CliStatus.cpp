// Lookup and printing of the general statuses' texts.
#include "CliStatus.h"

#include <cstring>

#include "CliConsole.h"

const char* CliStatusText(int code) {
  if (code < 0) return nullptr;
  for (const CliStatusRow* row = CliStatusTable; row->text != nullptr; ++row) {
    if (row->code == static_cast<uint64_t>(code)) return row->text;
  }
  return nullptr;
}

int PrintCliStatus(uint16_t colour, int code, const char* argument) {
  const char* text = CliStatusText(code);
  if (text == nullptr) return code;
  if (strstr(text, "%s") != nullptr) {
    // The table's own texts are the format; the argument is data.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
    LogPrintf(colour, text, argument != nullptr ? argument : "");
#pragma GCC diagnostic pop
  } else {
    LogPrintf(colour, "%s", text);
  }
  return code;
}
