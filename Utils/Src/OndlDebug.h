// The firmware tools' trace (the NVRAM command set and the NVRAM manager).
//
// Separate from the library's trace: its switch is ONDL_FWUPG_DEBUG_LEVEL
// (0 or unset: off; any other value writes every tagged message; above 255 the
// lines go to standard output), its file "Odfwliblin.log" in "/var/log/"
// (under the system root, never through a link). A line reads: module, time
// stamp, tag, process id, location, ": " and the message.
// It is built from the library trace's pieces (trace:: in TslyDebug.h): the
// file name of a location, the location column, the message buffer and the
// stamped debug file are the library's.
//
//   OndlDebug::Initialize(nullptr, "DUZAZUVE");
//   LOG_LINENO.Print(ONDL_DBG_ERROR, "nvm read failed: %d", rc);
#ifndef VTDM_ONDL_DEBUG_H
#define VTDM_ONDL_DEBUG_H

#include "OndlCriticalSection.h"
#include "OndlString.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>

// Level bits and their tags; a message level with none of them is not written.
#define ONDL_DBG_INFO 0x1u        // "INFO  "
#define ONDL_DBG_WARN 0x2u        // "WARN  "
#define ONDL_DBG_ERROR 0x4u       // "ERROR "
#define ONDL_DBG_DIAG_ERROR 0x10u  // "DIAG_ERROR"

// A trace record for the current statement.
#define LOG_LINENO LogLineno(__FILE__, __LINE__)

class OndlDebug {
 public:
  static constexpr size_t kDebugBufferSize = 2097152;

  ~OndlDebug() { UnInitialize(); }

  // Reads the switch, then sets the file and module names (null gives empty).
  static void Initialize(const char* logFileName, const char* moduleName);
  static void SetDebugLevel();
  // False, level unchanged, when the variable is unset; else the level is its value.
  static bool CheckEnvVariable(const char* name);
  static int32_t GetDebugLevel() { return mDbgLevel; }
  static void UnInitialize() { mDbgLevel = 0; }
  // Nothing while off; "stdout" above 255; else the name when 1 to 259
  // characters long, otherwise "Odfwliblin.log".
  static void SetLogFileName(const OndlString& name);
  // The name, or "DUP" when empty.
  static void SetModuleName(const OndlString& name);
  static OndlString GetAppPath() { return OndlString("/var/log/"); }
  static OndlString GetLogFilePath() { return OndlString("/var/log/"); }
  static OndlString GetLogFileName();
  static void WriteOutput(const OndlString& line);

  static void VaPrint(uint32_t level, const char* location, const char* format, va_list args);
  static void VaPrint(uint32_t level, const char* location, const wchar_t* format, va_list args);
  // Level-less lines are never written.
  static void VaPrint(const char*, const char*, va_list) {}
  static void VaPrint(const char*, const wchar_t*, va_list) {}
  static void Print(const char*, ...) {}
  static void Print(const wchar_t*, ...) {}
  static void Print(uint32_t, const char*, ...) {}
  static void Print(uint32_t, const wchar_t*, ...) {}

  static int32_t mDbgLevel;
  static OndlString mLogFileName;
  static OndlString mModuleName;
  static OndlCCriticalSection mcs;
  alignas(wchar_t) static char DebugBuffer[kDebugBufferSize];
};

// Stamps one finished line and appends it to "/tmp/test.log" (under the root).
void OndlOutputDebugStringA(const char* line);

class LogLineno {
 public:
  // Keeps the part of the path after its last '/' (not copied); null gives "".
  LogLineno(const char* fileName, int lineNo);

  // "%s(%d)" padded with blanks to 25 characters when shorter.
  std::string GetFilenameLinenoStr(const char* fileName, int lineNo) const;

  void Print(uint32_t level, const char* format, ...) __attribute__((format(printf, 3, 4)));
  void Print(uint32_t level, const wchar_t* format, ...);
  // Level-less: nothing is written.
  void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void Print(const wchar_t* format, ...);

  const char* mFileName;
  int mLineNo;
};

#endif
