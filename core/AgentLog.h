// The agent's log: every diagnostic line of vtlxremote goes through Log, which
// stamps it with the time of day and its type's tag, prints it when the type
// is switched on and copies it to "vtlxremote.log" (relative to the working
// directory) when file logging is on. The switches are read from the
// properties file once, at start-up (setLoggingLevel). defaultLog writes the
// few lines that appear whatever the switches say. Neither grows without
// bound: once "vtlxremote.log" reaches host.vtlxagent.log.file.limit MiB (16)
// it becomes "vtlxremote.log.1" (the one before is dropped) and a new file
// begins; console output that goes to a regular file is emptied at that size
// and begins again with a line that says so.
//
// No password, presented or stored, is ever passed to these routines.
#ifndef VTLX_AGENT_LOG_H
#define VTLX_AGENT_LOG_H

#include <cstddef>
#include <string>

// Message types (the first argument of Log).
constexpr int VTLX_INFO = 0;
constexpr int VTLX_ERROR = 1;    // framed by lines of 49 asterisks
constexpr int VTLX_DEBUG = 2;
constexpr int VTLX_DETAIL = 3;
constexpr int VTLX_AGENT_UPDATE = 4;       // console only, feature bit 4
constexpr int VTLX_GET_AGENT_VERSION = 5;  // console only, feature bits 1 and 4

void Log(int type, const char* format, ...) __attribute__((format(printf, 2, 3)));
void defaultLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Reads host.vtlxagent.log.level, host.vtlxagent.save.logs.file,
// host.vtlxagent.feature.log.key and host.vtlxagent.log.file.limit from the
// properties file.
void setLoggingLevel();

// The file that Log copies its lines to: "vtlxremote.log".
const char* AgentLogFileName();

// A text from a request (or another peer), made fit for a log line: every
// control character and DEL is written as an escape ("\n", "\r", "\t",
// "\xHH") and a backslash as "\\", so the text can neither end its line
// nor forge another one, and the escaping reads back unambiguously. At most
// max bytes are read (the text need not be terminated within them); a
// field of a record is read no further than its size.
class LogText {
 public:
  LogText(const void* text, size_t max);
  template <size_t N>
  explicit LogText(const char (&field)[N]) : LogText(field, N) {}
  explicit LogText(const std::string& text) : LogText(text.c_str(), text.size()) {}
  const char* c_str() const { return text_.c_str(); }

 private:
  std::string text_;
};

#endif
