// The console printer and the process-wide flags of the command line utility.
#include "CliConsole.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

std::atomic<uint32_t> g_uFlags{0};
int g_hLogFile = -1;
int64_t g_hStdout = -1;

static_assert(std::atomic<uint32_t>::is_always_lock_free,
              "the flags word is set from a signal handler");

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// True when text[at..] is the word "-p" (any case): it starts the text or
// follows a blank or a quote, and a space or tab follows it.
bool IsPasswordOption(const std::string& text, size_t at) {
  if (at + 2 >= text.size()) return false;
  if (at > 0 && !IsBlank(text[at - 1]) && text[at - 1] != '"') return false;
  if (text[at] != '-' || (text[at + 1] != 'p' && text[at + 1] != 'P')) return false;
  return text[at + 2] == ' ' || text[at + 2] == '\t';
}

}  // namespace

std::string MaskPasswordsForLog(const std::string& text) {
  static const char kMask[] = "********";
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    if (!IsPasswordOption(text, i)) {
      out += text[i++];
      continue;
    }
    out.append(text, i, 2);
    i += 2;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) out += text[i++];
    if (i >= text.size() || IsBlank(text[i])) continue;  // no word follows
    if (text[i] == '"') {
      size_t close = text.find('"', i + 1);
      i = close == std::string::npos ? text.size() : close + 1;
    } else {
      while (i < text.size() && !IsBlank(text[i]) && text[i] != '"') ++i;
    }
    out += kMask;
  }
  return out;
}

bool SetTextColor(uint16_t /*colour*/) { return g_hStdout != -1; }

void WriteLogFile(const char* text) {
  if (g_hLogFile == -1 || text == nullptr) return;
  std::string masked = MaskPasswordsForLog(text);
  ssize_t written = write(g_hLogFile, masked.data(), masked.size());
  (void)written;  // errors writing the log are not reported
}

void LogPrintf(uint16_t colour, const char* format, ...) {
  if (format == nullptr) return;
  if (colour != 0) SetTextColor(colour);
  va_list args;
  va_start(args, format);
  va_list forLog;
  va_copy(forLog, args);
  vprintf(format, args);
  va_end(args);
  if (g_hLogFile != -1) {
    // The log gets the whole text, however long.
    char small[4096];
    int n = vsnprintf(small, sizeof small, format, forLog);
    va_end(forLog);
    if (n >= static_cast<int>(sizeof small)) {
      std::vector<char> big(static_cast<size_t>(n) + 1);
      va_start(args, format);
      vsnprintf(big.data(), big.size(), format, args);
      va_end(args);
      if (colour != 0) SetTextColor(7);
      WriteLogFile(big.data());
      return;
    }
    if (colour != 0) SetTextColor(7);
    if (n >= 0) WriteLogFile(small);
    return;
  }
  va_end(forLog);
  if (colour != 0) SetTextColor(7);
}
