#include "AgentLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>
#include <string>

#include "AgentProperties.h"
#include "SysRoot.h"

namespace {

int info_level = 0;
int error_level = 0;
int debug_level = 0;
int detail_level = 0;
int featureLoggingValue = 0;
int saveLogToFileKey = -1;  // -1: not read yet
const char logFileName[] = "vtlxremote.log";
const char kRolledLogFileName[] = "vtlxremote.log.1";
// Bytes the log file and the console output (when it goes to a file) grow to
// before they are rolled over; host.vtlxagent.log.file.limit in MiB.
size_t logLimitBytes = size_t(16) << 20;

const char kAsterisks[] = "*************************************************\n";
const char kDashes[] = "----------------------------------------";

struct TypeInfo {
  const char* tag;
  const int* consoleSwitch;  // nullptr: the feature bits decide
  int featureBits;           // bits of featureLoggingValue that must all be set
  bool toFile;
};

const TypeInfo kTypes[] = {
    {" INFO   ] ", &info_level, 0, true},
    {" ERROR  ] ", &error_level, 0, true},
    {" DEBUG  ] ", &debug_level, 0, true},
    {" DETAIL ] ", &detail_level, 0, true},
    {" AGENT UPDATE ] ", nullptr, 4, false},
    {" GET AGENT VERSION ] ", nullptr, 1 | 4, false},
};

// "%X" of the local time, at most 10 characters; false when there is no local time.
bool TimeStamp(char (&out)[11]) {
  time_t now = time(nullptr);
  struct tm local;
  if (localtime_r(&now, &local) == nullptr) return false;
  if (strftime(out, sizeof out, "%X", &local) == 0) out[0] = '\0';
  return true;
}

std::string Format(const char* format, va_list args) {
  char small[1024];
  va_list copy;
  va_copy(copy, args);
  int n = vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (n < 0) return std::string();
  if (static_cast<size_t>(n) < sizeof small) return std::string(small, n);
  std::string big(static_cast<size_t>(n) + 1, '\0');
  vsnprintf(&big[0], big.size(), format, args);
  big.resize(n);
  return big;
}

// Appends the line to the log file; a file that cannot be opened is skipped.
// The file is opened as the library's other logs are: never through a link,
// an existing one only when it is this user's own regular file (a FIFO or
// device planted there is neither waited on nor written), a new one 0600.
void AppendToFile(const std::string& line) {
  const std::string path = vtdm::RootPath(logFileName);
  FILE* file = vtdm::FOpenNoFollow(path, "a");
  if (file == nullptr) return;
  fwrite(line.data(), 1, line.size(), file);
  const long size = ftell(file);
  fclose(file);
  // Past the limit the file becomes the one rolled over (the one before is
  // dropped) and the next line begins a new one.
  if (size > 0 && static_cast<size_t>(size) >= logLimitBytes) rename(path.c_str(), vtdm::RootPath(kRolledLogFileName).c_str());
}

// Console output that goes to a file is bounded the same way: past the limit
// the file is emptied and starts again with a line that says so.
void BoundConsole() {
  struct stat st;
  if (fstat(STDOUT_FILENO, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<size_t>(st.st_size) < logLimitBytes) return;
  fflush(stdout);
  if (ftruncate(STDOUT_FILENO, 0) != 0) return;
  lseek(STDOUT_FILENO, 0, SEEK_SET);
  printf("[console output rolled over at %zu bytes]\n", static_cast<size_t>(st.st_size));
  fflush(stdout);
}

// Leading decimal digits of a text, as atoi reads them (no digits: 0).
int LeadingNumber(const char* text) { return atoi(text); }

}  // namespace

const char* AgentLogFileName() { return logFileName; }

LogText::LogText(const void* text, size_t max) {
  const auto* bytes = static_cast<const unsigned char*>(text);
  if (bytes == nullptr) return;
  for (size_t i = 0; i < max && bytes[i] != '\0'; ++i) {
    const unsigned char c = bytes[i];
    switch (c) {
      case '\n': text_ += "\\n"; break;
      case '\r': text_ += "\\r"; break;
      case '\t': text_ += "\\t"; break;
      case '\\': text_ += "\\\\"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char hex[5];
          snprintf(hex, sizeof hex, "\\x%02X", c);
          text_ += hex;
        } else {
          text_ += static_cast<char>(c);
        }
    }
  }
}

// The time stamp and the formatted text of one line; false when there is no
// local time (the line is then dropped).
static bool StampAndFormat(char (&stamp)[11], std::string* text, const char* format, va_list args) {
  if (!TimeStamp(stamp)) return false;
  *text = Format(format, args);
  return true;
}

void Log(int type, const char* format, ...) {
  if (type < 0 || type >= static_cast<int>(sizeof kTypes / sizeof kTypes[0])) return;
  const TypeInfo& t = kTypes[type];
  bool console;
  if (t.consoleSwitch != nullptr) {
    console = *t.consoleSwitch == 1;
  } else {
    console = featureLoggingValue > 1 && (featureLoggingValue & t.featureBits) == t.featureBits;
  }
  const bool file = t.toFile && saveLogToFileKey == 1;
  if (!console && !file) return;
  char stamp[11];
  std::string text;
  va_list args;
  va_start(args, format);
  const bool stamped = StampAndFormat(stamp, &text, format, args);
  va_end(args);
  if (!stamped) return;

  std::string line = std::string("[") + stamp + t.tag + text + "\n";
  if (type == VTLX_ERROR) line = kAsterisks + line + kAsterisks;
  if (console) {
    fputs(line.c_str(), stdout);
    fflush(stdout);
    BoundConsole();
  }
  if (file) AppendToFile(line);
}

void defaultLog(const char* format, ...) {
  char stamp[11];
  std::string text;
  va_list args;
  va_start(args, format);
  const bool stamped = StampAndFormat(stamp, &text, format, args);
  va_end(args);
  if (!stamped) return;
  printf("[%s ] %s\n", stamp, text.c_str());
  fflush(stdout);
  BoundConsole();
}

void setLoggingLevel() {
  struct Level {
    int value, info, error, debug, detail;
    const char* confirmation;
  };
  static const Level kLevels[] = {
      {100, 1, 0, 0, 0, "Log level set to INFO only"},
      {200, 1, 1, 0, 0, "Log level set to INFO & ERROR only"},
      {300, 1, 1, 1, 0, "Log level set to INFO, DEBUG & ERROR only"},
      {400, 1, 1, 1, 1, "Log level set to ALL only"},
      {999, 0, 0, 0, 0, "\t\tLogging disabled for Agent"},
  };

  char limit[16] = "";
  if (CoreGetNetAgentPropertyV2("host.vtlxagent.log.file.limit", limit, sizeof limit) == 0) {
    const unsigned long mib = strtoul(limit, nullptr, 10);
    if (mib > 0 && mib <= (1ul << 20)) logLimitBytes = static_cast<size_t>(mib) << 20;
  }
  char level[32] = "";
  CoreGetNetAgentPropertyV2("host.vtlxagent.log.level", level, sizeof level);
  const int value = LeadingNumber(level);
  for (const Level& l : kLevels) {
    if (l.value != value) continue;
    info_level = l.info;
    error_level = l.error;
    debug_level = l.debug;
    detail_level = l.detail;
    defaultLog("%s", kDashes);
    defaultLog("%s", l.confirmation);
  }

  if (saveLogToFileKey == -1) {
    char save[8] = "";
    CoreGetNetAgentPropertyV2("host.vtlxagent.save.logs.file", save, sizeof save);
    const int option = LeadingNumber(save);
    if (option == 0) {
      saveLogToFileKey = 0;
    } else if (option == 1) {
      saveLogToFileKey = 1;
      defaultLog("File Logging enabled for Agent. log File %s", logFileName);
    } else {
      saveLogToFileKey = 0;
      Log(VTLX_ERROR, "Invalid option for host.vtlxagent.save.logs.file");
    }
    defaultLog("%s", kDashes);
  }

  char feature[8] = "";
  CoreGetNetAgentPropertyV2("host.vtlxagent.feature.log.key", feature, sizeof feature);
  featureLoggingValue = LeadingNumber(feature);
}
