// The library's diagnostic trace.
//
// Off unless DEBUG_LEVEL is set when TslyDebug::Initialize runs. Every line
// goes to "/tmp/test.log" (under the system root) with a time stamp, and to
// standard output as well when the level is above 1. A message with a level is
// written when its level shares a bit with the mask; a level-less message
// whenever the mask is not 0.
//
// Callers trace through a LinenoLog that carries the statement's file and line:
//   LINENO_LOG.Print(TSLY_DBG_DEBUG, "lookupHandle(): failed %u\n", rc);
// Formats follow printf; "%hs" is written "%s".
#ifndef VTDM_TSLY_DEBUG_H
#define VTDM_TSLY_DEBUG_H

#include "SyncObjects.h"
#include "TslyString.h"

#include <cstdarg>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

// Level bits and the tags they carry.
#define TSLY_DBG_INFORMATION 0x1u  // "INFORMATION"
#define TSLY_DBG_WARNING 0x2u      // "WARNING    "
#define TSLY_DBG_DEBUG 0x4u        // "DEBUG      "
#define TSLY_DBG_ENTRY_EXIT 0x8u   // no tag: entry and exit traces
#define TSLY_DBG_DIAG_ERROR 0x10u  // "DIAG_ERROR "

// A trace record for the current statement.
#define LINENO_LOG LinenoLog(__FILE__, __LINE__)

class TslyDebug {
 public:
  static constexpr size_t kDbgBufferSize = 2097152;

  // Reads DEBUG_LEVEL (decimal, as strtol); an unset variable keeps the level.
  static void Initialize();
  static void UnInitialize() {}
  static void LogXmlVtmapiRequest(uint32_t /*level*/, const char* /*text*/) {}

  // Level-less lines with an empty location.
  static void Print(const char* pcszFormat, ...) __attribute__((format(printf, 1, 2)));
  static void Print(const wchar_t* pcwszFormat, ...);
  static void PrintForFwUpg(char* pszFormat, ...) __attribute__((format(printf, 1, 2)));
  // Lines with a level and an empty location.
  static void Print(uint32_t dwLevel, const char* pcszFormat, ...)
      __attribute__((format(printf, 2, 3)));
  static void Print(uint32_t dwLevel, const wchar_t* pcwszFormat, ...);

  // The same with a TslyString as the format.
  template <typename S, typename... A,
            typename std::enable_if<std::is_same<S, TslyString>::value, int>::type = 0>
  static void Print(const S& strFormat, A... args) {
    PrintStr(static_cast<uint32_t>(0), false, strFormat.GetString(), args...);
  }
  template <typename S, typename... A,
            typename std::enable_if<std::is_same<S, TslyString>::value, int>::type = 0>
  static void Print(uint32_t dwLevel, const S& strFormat, A... args) {
    PrintStr(dwLevel, true, strFormat.GetString(), args...);
  }

  // The workers behind every trace; location is the text GetFilenameLinenoStr made.
  static void VaPrint(const char* location, const char* pcszFormat, va_list args);
  static void VaPrint(const char* location, const wchar_t* pcwszFormat, va_list args);
  static void VaPrint(uint32_t dwLevel, const char* location, const char* pcszFormat,
                      va_list args);
  static void VaPrint(uint32_t dwLevel, const char* location, const wchar_t* pcwszFormat,
                      va_list args);

  static uint32_t dwDbgLevel;
  // Where the message is formatted; shared by all threads under cs.
  alignas(wchar_t) static char DbgBuffer[kDbgBufferSize];
  // Serialises formatting and writing of lines (recursive for its owner).
  static CCriticalSection cs;

 private:
  static void PrintStr(uint32_t dwLevel, bool withLevel, const char* pcszFormat, ...);
};

// Stamps one finished line and writes it to the log file (and standard output
// when the level is above 1).
void OutputDebugStringA(const char* line);

// The pieces every trace family is built from: this one and the firmware
// tools' (OndlDebug.h), which differ only in their switch, tags, line shape
// and file.
namespace trace {
// The part of a source path after its last '/' (not copied); null gives "".
const char* FileName(const char* path);
// The location column: text padded with blanks to 25 characters when shorter.
std::string PadLocation(std::string text);
// Formats a message into buf (size bytes, always terminated) and answers it;
// the caller holds its family's lock over buf.
const char* FormatText(char* buf, size_t size, const char* format, va_list args);
const wchar_t* FormatText(char* buf, size_t size, const wchar_t* format, va_list args);
// Appends "<stamp> <line>" to the debug file "/tmp/test.log" under the root,
// never through a link; with createFolder a fresh simulated root gets its tmp
// folder first. A line that cannot be written is lost: tracing never fails.
void AppendDebugString(const char* stamp, const char* line, bool createFolder);
}  // namespace trace

// " %s (%d)" padded with blanks to 25 characters when shorter.
std::string GetFilenameLinenoStr(const char* fileName, int lineNo);

// Same as TslyDebug::Print with a level, for C callers.
extern "C" void Vt_Print(uint32_t dwLevel, const char* pcszFormat, ...)
    __attribute__((format(printf, 2, 3)));

class LinenoLog {
 public:
  // Keeps the part of the path after its last '/' (not copied); null gives "".
  LinenoLog(const char* fileName, int lineNo);

  void Print(const char* pcszFormat, ...) __attribute__((format(printf, 2, 3)));
  void Print(const wchar_t* pcwszFormat, ...);
  void Print(uint32_t dwLevel, const char* pcszFormat, ...) __attribute__((format(printf, 3, 4)));
  void Print(uint32_t dwLevel, const wchar_t* pcwszFormat, ...);

  const char* mFileName;
  int mLineNo;
};

#endif
