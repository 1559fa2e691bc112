#include "OndlDebug.h"

#include "OndlTimer.h"
#include "SysRoot.h"
#include "TslyDebug.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

int32_t OndlDebug::mDbgLevel = 0;
OndlString OndlDebug::mLogFileName;
OndlString OndlDebug::mModuleName;
OndlCCriticalSection OndlDebug::mcs;
alignas(wchar_t) char OndlDebug::DebugBuffer[OndlDebug::kDebugBufferSize];

namespace {
const char kDefaultLogFile[] = "Odfwliblin.log";
const char kEnvVariable[] = "ONDL_FWUPG_DEBUG_LEVEL";
constexpr int kMaxLogFileName = 259;
constexpr int32_t kStdoutLevel = 255;

// The first of the bits 0x1, 0x2, 0x4, 0x10 the level holds, or null.
const char* OndlDebugTagOf(uint32_t level) {
  if (level & ONDL_DBG_INFO) return "INFO  ";
  if (level & ONDL_DBG_WARN) return "WARN  ";
  if (level & ONDL_DBG_ERROR) return "ERROR ";
  if (level & ONDL_DBG_DIAG_ERROR) return "DIAG_ERROR";
  return nullptr;
}

unsigned long OndlDebugPid() { return static_cast<unsigned long>(getpid()); }

// Holds the trace lock for a scope.
struct TraceLock {
  TraceLock() { OndlDebug::mcs.Lock(INFINITE); }
  ~TraceLock() { OndlDebug::mcs.Unlock(); }
};
}  // namespace

void OndlDebug::Initialize(const char* logFileName, const char* moduleName) {
  SetDebugLevel();
  SetLogFileName(OndlString(logFileName));
  SetModuleName(OndlString(moduleName));
}

void OndlDebug::SetDebugLevel() { CheckEnvVariable(kEnvVariable); }

bool OndlDebug::CheckEnvVariable(const char* name) {
  const char* value = name != nullptr ? secure_getenv(name) : nullptr;
  if (value == nullptr) return false;
  mDbgLevel = static_cast<int32_t>(atol(value));
  return true;
}

void OndlDebug::SetLogFileName(const OndlString& name) {
  if (mDbgLevel == 0) return;
  if (mDbgLevel > kStdoutLevel)
    mLogFileName = "stdout";
  else if (!name.IsEmpty() && name.GetLength() <= kMaxLogFileName)
    mLogFileName = name;
  else
    mLogFileName = kDefaultLogFile;
}

void OndlDebug::SetModuleName(const OndlString& name) {
  mModuleName = name.IsEmpty() ? OndlString("DUP") : name;
}

OndlString OndlDebug::GetLogFileName() {
  return mLogFileName.IsEmpty() ? OndlString(kDefaultLogFile) : mLogFileName;
}

void OndlDebug::WriteOutput(const OndlString& line) {
  if (mDbgLevel > kStdoutLevel) {
    printf("%s\r\n", line.GetString());
    fflush(stdout);
    return;
  }
  std::string path = std::string(GetLogFilePath().GetString()) + "/" + GetLogFileName().GetString();
  FILE* f = vtdm::FOpenNoFollow(vtdm::RootPath(path), "a+");
  if (f == nullptr) return;  // the line is lost; tracing never fails its caller
  fprintf(f, "%s\r\n", line.GetString());
  fclose(f);
}

void OndlDebug::VaPrint(uint32_t level, const char* location, const char* format, va_list args) {
  if (mDbgLevel == 0 || format == nullptr || *format == '\0') return;
  const char* tag = OndlDebugTagOf(level);
  if (tag == nullptr) return;
  TraceLock lock;
  OndlString stamp;
  GetTimeStamp(stamp);
  const char* msg = trace::FormatText(DebugBuffer, kDebugBufferSize, format, args);
  OndlString line;
  line.Format("%s %s %s %lu %s: %s", mModuleName.GetString(), stamp.GetString(), tag, OndlDebugPid(),
              location != nullptr ? location : "", msg);
  WriteOutput(line);
}

void OndlDebug::VaPrint(uint32_t level, const char* location, const wchar_t* format,
                        va_list args) {
  if (mDbgLevel == 0 || format == nullptr || *format == L'\0') return;
  const char* tag = OndlDebugTagOf(level);
  if (tag == nullptr) return;
  TraceLock lock;
  const wchar_t* msg = trace::FormatText(DebugBuffer, kDebugBufferSize, format, args);
  OndlString line;
  line.Format("CIM Provider %s %lu%s: %ls", tag, OndlDebugPid(), location != nullptr ? location : "", msg);
  OndlOutputDebugStringA(line.GetString());
  WriteOutput(line);
}

void OndlOutputDebugStringA(const char* line) {
  OndlString stamp;
  GetTimeStamp(stamp);
  trace::AppendDebugString(stamp.GetString(), line != nullptr ? line : "", false);
}

LogLineno::LogLineno(const char* fileName, int lineNo)
    : mFileName(trace::FileName(fileName)), mLineNo(lineNo) {}

std::string LogLineno::GetFilenameLinenoStr(const char* fileName, int lineNo) const {
  char buf[512];
  snprintf(buf, sizeof buf, "%s(%d)", fileName != nullptr ? fileName : "", lineNo);
  return trace::PadLocation(buf);
}

void LogLineno::Print(uint32_t level, const char* format, ...) {
  if (OndlDebug::mDbgLevel == 0) return;
  std::string location = GetFilenameLinenoStr(mFileName, mLineNo);
  va_list args;
  va_start(args, format);
  OndlDebug::VaPrint(level, location.c_str(), format, args);
  va_end(args);
}

void LogLineno::Print(uint32_t level, const wchar_t* format, ...) {
  if (OndlDebug::mDbgLevel == 0) return;
  std::string location = GetFilenameLinenoStr(mFileName, mLineNo);
  va_list args;
  va_start(args, format);
  OndlDebug::VaPrint(level, location.c_str(), format, args);
  va_end(args);
}

void LogLineno::Print(const char* /*format*/, ...) {}

void LogLineno::Print(const wchar_t* /*format*/, ...) {}
