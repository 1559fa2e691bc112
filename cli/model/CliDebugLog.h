// The command line utility's debug log. Off unless DEBUG_LEVEL holds a
// non-zero number when Initialize runs. A message whose level shares a bit
// with the level mask is written as one line to "/tmp/test.log" (under the
// platform's root) and, when the mask is above 1, to standard output too.
#ifndef VTDM_CLI_MODEL_CLI_DEBUG_LOG_H
#define VTDM_CLI_MODEL_CLI_DEBUG_LOG_H

#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <string>

#include "CliSync.h"
#include "TslyTimer.h"

// Level bits of the model's messages.
enum : unsigned int {
  kCliLogInfo = 1,     // progress and success
  kCliLogWarning = 2,
  kCliLogDebug = 4,    // failures
  kCliLogReread = 8,   // failed host API calls while re-reading objects
  kCliLogDiagError = 16,
};

// Holds the formatted text of a wide-character message (524,288 characters).
constexpr size_t kDbgBufferPelorCliChars = 524288;
extern wchar_t DbgBufferPelorCli[kDbgBufferPelorCliChars];

class TslyDebugPelorCli {
 public:
  // Size of the formatted message and of the finished line, terminator included.
  static constexpr size_t kLineBytes = 2048;

  // Reads DEBUG_LEVEL as a decimal number (as atol); unset keeps the level.
  static void Initialize();
  static void UnInitialize() {}
  static int Reserved() { return 0; }

  static void Print(unsigned int level, const char* format, ...)
      __attribute__((format(printf, 2, 3)));
  // A message without a level: written as an information message.
  static void Print(const char* format, ...) __attribute__((format(printf, 1, 2)));
  static void Print(unsigned int level, const wchar_t* format, ...);
  static void Print(const wchar_t* format, ...);

  // Writes one finished line with its time stamp; callers hold _cs.
  static void WriteLine(const char* line);

  // The file the lines go to: "/tmp/test.log" under the platform's root.
  static std::string LogFileName();

  static uint32_t dwDbgLevel;
  static CCriticalSectionPelorCli _cs;
};

namespace pelorcli {

// A function trace kept on the stack: logs "STARTING <name>" and, when it
// goes out of scope, "RETURNING <name>... elapsed <time>".
class TslySmartTimer {
 public:
  explicit TslySmartTimer(const char* functionName);
  ~TslySmartTimer();
  TslySmartTimer(const TslySmartTimer&) = delete;
  TslySmartTimer& operator=(const TslySmartTimer&) = delete;

 private:
  TslyTimer m_timer;
  const char* m_name = "";
};

}  // namespace pelorcli

#endif
