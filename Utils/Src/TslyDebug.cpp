/*
 * Filters trace messages by level, formats them and appends them to a log file, with a copy on
 * standard output at higher levels. The Print variants and LinenoLog only package their arguments,
 * and in LinenoLog's case a source location, for a VaPrint overload. VaPrint drops unwanted
 * messages before locking, then holds cs while it formats into the shared DbgBuffer, builds the
 * line and passes it to OutputDebugStringA. That function adds the time stamp and does the
 * writing.
 */
#include "TslyDebug.h"

#include "SysRoot.h"
#include "TslyTimer.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <unistd.h>

// A bit mask for messages that carry a level, and a plain on/off switch for those that don't. 0
// turns both kinds off.
uint32_t TslyDebug::dwDbgLevel = 0;
// Aligned for wchar_t because the wide FormatText uses the same bytes as a wide-character array.
alignas(wchar_t) char TslyDebug::DbgBuffer[TslyDebug::kDbgBufferSize];
CCriticalSection TslyDebug::cs;

namespace {

const char kLogFile[] = "/tmp/test.log";
constexpr size_t kLocationWidth = 25;

// The tag of the first of the bits 0x1, 0x2, 0x4, 0x10 the message level holds.
const char* TslyDebugTagOf(uint32_t level) {
  // The lowest listed bit wins, so 0x5 is tagged INFORMATION. The tags are padded to 11 characters
  // to keep the columns aligned; a level with none of these bits gets an empty tag.
  if (level & 0x1u) return "INFORMATION";
  if (level & 0x2u) return "WARNING    ";
  if (level & 0x4u) return "DEBUG      ";
  if (level & 0x10u) return "DIAG_ERROR ";
  return "";
}

bool EmptyFormat(const char* f) { return f == nullptr || *f == '\0'; }
bool EmptyFormat(const wchar_t* f) { return f == nullptr || *f == L'\0'; }

unsigned long TslyDebugPid() { return static_cast<unsigned long>(getpid()); }

// Formats the message into the shared buffer; the caller holds cs.
const char* FormatNarrow(const char* pcszFormat, va_list args) {
  return trace::FormatText(TslyDebug::DbgBuffer, TslyDebug::kDbgBufferSize, pcszFormat, args);
}

const wchar_t* FormatWide(const wchar_t* pcwszFormat, va_list args) {
  return trace::FormatText(TslyDebug::DbgBuffer, TslyDebug::kDbgBufferSize, pcwszFormat, args);
}

}  // namespace

void TslyDebug::Initialize() {
  // secure_getenv returns null in a process running with raised privileges, which leaves the level
  // as it was. The value is read as decimal: "17" sets bits 0x10 and 0x1, while text that doesn't
  // start with a number gives 0.
  const char* env = secure_getenv("DEBUG_LEVEL");
  if (env != nullptr) dwDbgLevel = static_cast<uint32_t>(strtol(env, nullptr, 10));
}

void TslyDebug::VaPrint(uint32_t dwLevel, const char* location, const char* pcszFormat,
                        va_list args) {
  // One shared bit is enough: with a mask of 3, level 0x2 passes and 0x4 is dropped.
  if ((dwLevel & dwDbgLevel) == 0 || EmptyFormat(pcszFormat)) return;
  const char* tag = TslyDebugTagOf(dwLevel);
  CAutoMutex hold(cs);
  // msg points into DbgBuffer, so cs must stay held until the line has been built from it.
  const char* msg = FormatNarrow(pcszFormat, args);
  TslyString line;
  // Location follows the process id without a separator, so a non-empty one has to bring its own
  // leading space.
  line.Format("VtDMAPI %s %lu%s: %s\r\n", tag, TslyDebugPid(), location != nullptr ? location : "", msg);
  OutputDebugStringA(line);
}

void TslyDebug::VaPrint(uint32_t dwLevel, const char* location, const wchar_t* pcwszFormat,
                        va_list args) {
  if ((dwLevel & dwDbgLevel) == 0 || EmptyFormat(pcwszFormat)) return;
  const char* tag = TslyDebugTagOf(dwLevel);
  CAutoMutex hold(cs);
  const wchar_t* msg = FormatWide(pcwszFormat, args);
  TslyString line;
  // The wide text is converted to the narrow line by %ls.
  line.Format("VtDMAPI %s %lu%s: %ls\r\n", tag, TslyDebugPid(), location != nullptr ? location : "", msg);
  OutputDebugStringA(line);
}

void TslyDebug::VaPrint(const char* location, const char* pcszFormat, va_list args) {
  // Without a level of its own, the message passes as soon as any bit of dwDbgLevel is set, and
  // the line carries no tag.
  if (dwDbgLevel == 0 || EmptyFormat(pcszFormat)) return;
  CAutoMutex hold(cs);
  const char* msg = FormatNarrow(pcszFormat, args);
  TslyString line;
  line.Format("VtDMAPI %lu%s: %s\r\n", TslyDebugPid(), location != nullptr ? location : "", msg);
  OutputDebugStringA(line);
}

void TslyDebug::VaPrint(const char* location, const wchar_t* pcwszFormat, va_list args) {
  if (dwDbgLevel == 0 || EmptyFormat(pcwszFormat)) return;
  CAutoMutex hold(cs);
  const wchar_t* msg = FormatWide(pcwszFormat, args);
  TslyString line;
  line.Format("VtDMAPI %lu%s: %ls\r\n", TslyDebugPid(), location != nullptr ? location : "", msg);
  OutputDebugStringA(line);
}

void TslyDebug::Print(const char* pcszFormat, ...) {
  va_list args;
  va_start(args, pcszFormat);
  VaPrint("", pcszFormat, args);
  va_end(args);
}

void TslyDebug::Print(const wchar_t* pcwszFormat, ...) {
  va_list args;
  va_start(args, pcwszFormat);
  VaPrint("", pcwszFormat, args);
  va_end(args);
}

void TslyDebug::PrintForFwUpg(char* pszFormat, ...) {
  va_list args;
  va_start(args, pszFormat);
  VaPrint("", pszFormat, args);
  va_end(args);
}

void TslyDebug::Print(uint32_t dwLevel, const char* pcszFormat, ...) {
  va_list args;
  va_start(args, pcszFormat);
  VaPrint(dwLevel, "", pcszFormat, args);
  va_end(args);
}

void TslyDebug::Print(uint32_t dwLevel, const wchar_t* pcwszFormat, ...) {
  va_list args;
  va_start(args, pcwszFormat);
  VaPrint(dwLevel, "", pcwszFormat, args);
  va_end(args);
}

// With withLevel false, dwLevel is ignored for the filter as well as for the tag, so the message
// goes out at any non-zero debug level.
void TslyDebug::PrintStr(uint32_t dwLevel, bool withLevel, const char* pcszFormat, ...) {
  va_list args;
  va_start(args, pcszFormat);
  if (withLevel)
    VaPrint(dwLevel, "", pcszFormat, args);
  else
    VaPrint("", pcszFormat, args);
  va_end(args);
}

extern "C" void Vt_Print(uint32_t dwLevel, const char* pcszFormat, ...) {
  va_list args;
  va_start(args, pcszFormat);
  TslyDebug::VaPrint(dwLevel, "", pcszFormat, args);
  va_end(args);
}

// Tests no message level and takes no lock itself; the VaPrint overloads do both before calling
// it.
void OutputDebugStringA(const char* line) {
  if (line == nullptr) return;
  TslyString stamp;
  GetTimeStamp(stamp);
  trace::AppendDebugString(stamp.GetString(), line, true);
  // At level 1 lines go to the file only; from 2 upwards they are also printed, with the same
  // stamp, and flushed at once.
  if (TslyDebug::dwDbgLevel > 1) {
    fprintf(stdout, "%s %s", stamp.GetString(), line);
    fflush(stdout);
  }
}

std::string GetFilenameLinenoStr(const char* fileName, int lineNo) {
  TslyString loc;
  // The leading space separates the location from the process id. " main.cpp (42)" has 14
  // characters, so PadLocation adds 11 spaces to reach 25; longer locations stay uncut.
  loc.Format(" %s (%d)", fileName != nullptr ? fileName : "", lineNo);
  return trace::PadLocation(loc.GetString());
}

namespace trace {

// Returns a pointer into path, not a copy, so path must outlive the result. "a/b.cpp" gives
// "b.cpp".
const char* FileName(const char* path) {
  if (path == nullptr) return "";
  const char* slash = strrchr(path, '/');
  return slash != nullptr ? slash + 1 : path;
}

std::string PadLocation(std::string text) {
  if (text.size() < kLocationWidth) text.append(kLocationWidth - text.size(), ' ');
  return text;
}

// Overlong text is cut to size - 1 characters; size must be at least 1.
const char* FormatText(char* buf, size_t size, const char* format, va_list args) {
  vsnprintf(buf, size, format, args);
  buf[size - 1] = '\0';
  return buf;
}

const wchar_t* FormatText(char* buf, size_t size, const wchar_t* format, va_list args) {
  wchar_t* wbuf = reinterpret_cast<wchar_t*>(buf);
  // size is in bytes but vswprintf counts wide characters: with a 4-byte wchar_t, 4096 bytes hold
  // 1024 of them, including the terminator.
  const size_t limit = size / sizeof(wchar_t);
  // vswprintf reports an error when the text doesn't fit instead of returning a cut length. The
  // zeros set before and after the call keep the buffer terminated in that case too.
  wbuf[0] = L'\0';
  vswprintf(wbuf, limit, format, args);
  wbuf[limit - 1] = L'\0';
  return wbuf;
}

void AppendDebugString(const char* stamp, const char* line, bool createFolder) {
  // The file lies in a shared folder: opened without following a planted link.
  const std::string path = vtdm::RootPath(kLogFile);
  FILE* f = vtdm::FOpenNoFollow(path, "a+");
  // errno still belongs to the failed open here, so no other call may come in between. The folder
  // is made only when it is missing and the system root is not the host's own.
  if (f == nullptr && createFolder && errno == ENOENT && !vtdm::SysRootIsHost()) {
    vtdm::MakeDirs(path.substr(0, path.rfind('/')));
    f = vtdm::FOpenNoFollow(path, "a+");
  }
  // A log that cannot be opened loses the line silently; tracing never reports failure to its
  // caller.
  if (f == nullptr) return;
  fprintf(f, "%s %s", stamp, line);
  fclose(f);
}

}  // namespace trace

// --- LinenoLog -------------------------------------------------------------

LinenoLog::LinenoLog(const char* fileName, int lineNo)
    : mFileName(trace::FileName(fileName)), mLineNo(lineNo) {}

// With tracing off nothing is built at all: a trace then costs one test.
void LinenoLog::Print(const char* pcszFormat, ...) {
  if (TslyDebug::dwDbgLevel == 0) return;
  // loc must remain a named variable, because VaPrint receives a pointer to its characters.
  std::string loc = GetFilenameLinenoStr(mFileName, mLineNo);
  va_list args;
  va_start(args, pcszFormat);
  TslyDebug::VaPrint(loc.c_str(), pcszFormat, args);
  va_end(args);
}

void LinenoLog::Print(const wchar_t* pcwszFormat, ...) {
  if (TslyDebug::dwDbgLevel == 0) return;
  std::string loc = GetFilenameLinenoStr(mFileName, mLineNo);
  va_list args;
  va_start(args, pcwszFormat);
  TslyDebug::VaPrint(loc.c_str(), pcwszFormat, args);
  va_end(args);
}

void LinenoLog::Print(uint32_t dwLevel, const char* pcszFormat, ...) {
  // VaPrint repeats this test; making it here first avoids building the location for a message
  // that would be dropped.
  if ((dwLevel & TslyDebug::dwDbgLevel) == 0) return;
  std::string loc = GetFilenameLinenoStr(mFileName, mLineNo);
  va_list args;
  va_start(args, pcszFormat);
  TslyDebug::VaPrint(dwLevel, loc.c_str(), pcszFormat, args);
  va_end(args);
}

void LinenoLog::Print(uint32_t dwLevel, const wchar_t* pcwszFormat, ...) {
  if ((dwLevel & TslyDebug::dwDbgLevel) == 0) return;
  std::string loc = GetFilenameLinenoStr(mFileName, mLineNo);
  va_list args;
  va_start(args, pcwszFormat);
  TslyDebug::VaPrint(dwLevel, loc.c_str(), pcwszFormat, args);
  va_end(args);
}
