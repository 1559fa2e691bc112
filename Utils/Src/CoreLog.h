// Console messages of the agent and the C API, the agent's allocation
// wrappers, and two append-only debug files.
#ifndef VTDM_CORE_LOG_H
#define VTDM_CORE_LOG_H

#include <cstddef>

// Message types of CoreLogMessage.
enum eCoreMessageType {
  CORE_MSG_INFO = 1,
  CORE_MSG_WARNING = 2,
  CORE_MSG_ERROR = 3,
  CORE_MSG_DEBUG = 100,
};

// While not 0 (as at start-up), CoreLogMessage prints nothing.
extern unsigned char g_bOperateInQuietMode;

// Prints "<type>: <message>\r\n" on standard output unless in quiet mode; always 0.
int CoreLogMessage(int type, const char* format, ...) __attribute__((format(printf, 2, 3)));
// "Info", "Warning", "Error", "Debug", or "Unknown".
const char* TranslateMessageTypeToString(int type);
// Stores the low byte of mode as the quiet switch (non-zero: quiet).
void Vt_setDebugMode(int mode);

// Null for size 0 or when memory runs out.
void* CoreMalloc(size_t size);
void* CoreZMalloc(size_t size);
// A null block is ignored.
void CoreFree(void* block);

// Append one line ("Debug:" and the text in double quotes) to
// "/tmp/VtDMAPILog.txt" and "/tmp/HashLog.txt" under the system root; an open
// failure is reported on the console.
int VtDMAPILog(const char* text);
void* HashLog(const char* text);

// Always 0.0.
double getRealTime();

#endif
