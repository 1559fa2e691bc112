/*
 * Formats debug messages into bounded buffers and appends each as a stamped line to the log file.
 * A narrow message with a level goes through WriteMessage to WriteLine; the other Print forms put
 * a "CIM Provider" head before the text and pass it to that form at the information level. They do
 * this while holding _cs, which WriteMessage takes again, so the lock must let its own thread
 * re-enter. The level starts at 0, which keeps everything silent until it is set.
 */
#include "CliDebugLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "SysRoot.h"
#include "TslyString.h"

uint32_t TslyDebugPelorCli::dwDbgLevel = 0;
CCriticalSectionPelorCli TslyDebugPelorCli::_cs;
wchar_t DbgBufferPelorCli[kDbgBufferPelorCliChars];

namespace {

// The first matching bit wins, so level 6 reads as WARNING. Tags are padded to 11 characters to
// line up; kCliLogReread alone gets an empty one.
const char* LevelTag(unsigned int level) {
  if (level & kCliLogInfo) return "INFORMATION";
  if (level & kCliLogWarning) return "WARNING    ";
  if (level & kCliLogDebug) return "DEBUG      ";
  if (level & kCliLogDiagError) return "DIAG_ERROR ";
  return "";
}

unsigned long ProcessId() { return static_cast<unsigned long>(getpid()); }

// The line of a level message whose text is already formatted.
void WriteMessage(unsigned int level, const char* message) {
  char line[TslyDebugPelorCli::kLineBytes];
  // A longer line is cut at the buffer's end.
  if (snprintf(line, sizeof line, "Pelor4 %s %lu: %s", LevelTag(level), ProcessId(), message) < 0)
    return;
  ScopedLock hold(&TslyDebugPelorCli::_cs);
  TslyDebugPelorCli::WriteLine(line);
}

bool Enabled(unsigned int level) { return (TslyDebugPelorCli::dwDbgLevel & level) != 0; }

}  // namespace

void TslyDebugPelorCli::Initialize() {
  const char* value = secure_getenv("DEBUG_LEVEL");
  // atol gives 0 for text that is not a number, which turns the log off.
  if (value != nullptr) dwDbgLevel = static_cast<uint32_t>(atol(value));
}

std::string TslyDebugPelorCli::LogFileName() { return vtdm::RootPath("/tmp/test.log"); }

void TslyDebugPelorCli::Print(unsigned int level, const char* format, ...) {
  if (!Enabled(level) || format == nullptr || format[0] == '\0') return;
  char message[kLineBytes];
  va_list args;
  va_start(args, format);
  vsnprintf(message, sizeof message, format, args);
  va_end(args);
  WriteMessage(level, message);
}

void TslyDebugPelorCli::Print(const char* format, ...) {
  // Any non-zero mask passes here, but the inner Print tests for the information bit: mask 5
  // writes the message, mask 4 drops it.
  if (format == nullptr || format[0] == '\0' || dwDbgLevel == 0) return;
  char message[kLineBytes];
  va_list args;
  va_start(args, format);
  vsnprintf(message, sizeof message, format, args);
  va_end(args);
  char text[kLineBytes];
  if (snprintf(text, sizeof text, "CIM Provider %u: %s", static_cast<unsigned>(getpid()),
               message) < 0)
    return;
  ScopedLock hold(&_cs);
  // Passed through "%s" so that percent signs in the finished text are not taken as conversions.
  Print(kCliLogInfo, "%s", text);
}

void TslyDebugPelorCli::Print(unsigned int level, const wchar_t* format, ...) {
  if (!Enabled(level) || format == nullptr || format[0] == L'\0') return;
  // Taken before formatting because all threads share DbgBufferPelorCli, and held until its text
  // has been printed.
  ScopedLock hold(&_cs);
  va_list args;
  va_start(args, format);
  int n = vswprintf(DbgBufferPelorCli, kDbgBufferPelorCliChars, format, args);
  va_end(args);
  // Unlike vsnprintf, vswprintf reports text that does not fit as an error, so the end is set by
  // hand before the buffer is read.
  if (n < 0) DbgBufferPelorCli[kDbgBufferPelorCliChars - 1] = L'\0';
  char text[kLineBytes];
  if (snprintf(text, sizeof text, "CIM Provider %s %lu: %ls\r\n", LevelTag(level), ProcessId(),
               DbgBufferPelorCli) < 0)
    return;  // not representable as text
  Print(kCliLogInfo, "%s", text);
}

void TslyDebugPelorCli::Print(const wchar_t* format, ...) {
  if (format == nullptr || format[0] == L'\0' || dwDbgLevel == 0) return;
  wchar_t message[kLineBytes];
  va_list args;
  va_start(args, format);
  int n = vswprintf(message, kLineBytes, format, args);
  va_end(args);
  if (n < 0) message[kLineBytes - 1] = L'\0';
  char text[kLineBytes];
  if (snprintf(text, sizeof text, "CIM Provider %u: %ls", static_cast<unsigned>(getpid()),
               message) < 0)
    return;
  ScopedLock hold(&_cs);
  Print(kCliLogInfo, "%s", text);
}

void TslyDebugPelorCli::WriteLine(const char* line) {
  TslyString stamp;
  GetTimeStamp(stamp);
  // Opened and closed for each line, so nothing stays buffered between messages. When opening
  // fails, only the file copy is lost.
  FILE* file = vtdm::FOpenNoFollow(LogFileName(), "a+");
  if (file != nullptr) {
    fprintf(file, "%s %s\n", stamp.GetString(), line);
    fclose(file);
  }
  if (dwDbgLevel > 1) {
    fprintf(stdout, "%s %s\n", stamp.GetString(), line);
    fflush(stdout);
  }
}

namespace pelorcli {

TslySmartTimer::TslySmartTimer(const char* functionName) {
  if (TslyDebugPelorCli::dwDbgLevel == 0) return;
  m_timer.Start();
  // Only the pointer is kept, so the name must outlive the timer, as a string literal does.
  m_name = functionName != nullptr ? functionName : "";
  TslyDebugPelorCli::Print("STARTING %s", m_name);
}

TslySmartTimer::~TslySmartTimer() {
  if (TslyDebugPelorCli::dwDbgLevel == 0) return;
  TslyDebugPelorCli::Print("RETURNING %s... elapsed %s", m_name, m_timer.ElapsedTime());
}

}  // namespace pelorcli
