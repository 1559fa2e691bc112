#include "CoreLog.h"

#include "SysRoot.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

unsigned char g_bOperateInQuietMode = 1;

const char* TranslateMessageTypeToString(int type) {
  switch (type) {
    case CORE_MSG_INFO: return "Info";
    case CORE_MSG_WARNING: return "Warning";
    case CORE_MSG_ERROR: return "Error";
    case CORE_MSG_DEBUG: return "Debug";
    default: return "Unknown";
  }
}

int CoreLogMessage(int type, const char* format, ...) {
  // Quiet, as the agent mostly is: the line goes nowhere, so it is not made.
  if (g_bOperateInQuietMode != 0) return 0;
  char message[4096] = {0};
  va_list args;
  va_start(args, format);
  vsnprintf(message, sizeof message, format, args);
  va_end(args);
  // A line is at most 4,095 characters: a longer one is cut, its line end with it.
  char line[4096];
  if (snprintf(line, sizeof line, "%s: %s\r\n", TranslateMessageTypeToString(type), message) < 0) line[0] = '\0';
  fputs(line, stdout);
  fflush(stdout);
  return 0;
}

void Vt_setDebugMode(int mode) { g_bOperateInQuietMode = static_cast<unsigned char>(mode & 0xFF); }

void* CoreMalloc(size_t size) { return size == 0 ? nullptr : malloc(size); }

void* CoreZMalloc(size_t size) { return size == 0 ? nullptr : calloc(1, size); }

void CoreFree(void* block) { free(block); }

namespace {
// The file lives in a shared folder: resolved under the root, never through a link.
void AppendDebugLine(const char* path, const char* fileName, const char* function,
                     const char* text) {
  FILE* f = vtdm::FOpenNoFollow(vtdm::RootPath(path), "a");
  if (f == nullptr) {
    int err = errno;
    printf("Cannot open %s from %s errno:  0x%x, %d, %s\n", fileName, function, err, err,
           strerror(err));
    char cwd[1024];
    if (getcwd(cwd, sizeof cwd) != nullptr)
      printf("Current working dir: %s\n", cwd);
    else
      perror("getcwd() error");
    return;
  }
  fprintf(f, "Debug:\"%s\" \n", text != nullptr ? text : "");
  fclose(f);
}
}  // namespace

int VtDMAPILog(const char* text) {
  AppendDebugLine("/tmp/VtDMAPILog.txt", "VtDMAPILog.txt", "VtDMAPILog", text);
  return 0;
}

void* HashLog(const char* text) {
  AppendDebugLine("/tmp/HashLog.txt", "HashLog.txt", "HashLog", text);
  return nullptr;
}

double getRealTime() { return 0.0; }
