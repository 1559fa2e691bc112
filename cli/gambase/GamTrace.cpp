#include "GamTrace.h"

#include "SysRoot.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Settings {
  int Enabled = 0;
  int level = 1000;
  int ExactLevel = 0;
  int Suppress = 0;
  int Timestamp = 1;
  int File = 1;
  int Console = 1;
  int Flush = 0;
  long long maxSize = 5000000;
  char logFile[GAM_LOG_NAME_LEN] = {};
  char backupFile[GAM_LOG_NAME_LEN] = {};
  bool nameSet = false;
  FILE* stream = nullptr;
  bool reportOpenFailure = true;
  int rotationDepth = 0;
  int lastOpen = 0;
};
Settings g_log;

void CopyName(char (&dest)[GAM_LOG_NAME_LEN], const char* name) {
  snprintf(dest, sizeof dest, "%s", name);
}

// The log's names are system paths: they resolve under the root and are
// opened without following a link.
std::string Rooted(const char* name) { return vtdm::RootPath(name); }

}  // namespace

const char* OSSLogLevelName(int level) {
  switch (level) {
    case GAM_LOG_ERROR: return "Error";
    case GAM_LOG_WARNING: return "Warning";
    case GAM_LOG_INFO: return "Info";
    case GAM_LOG_TRACE: return "Debug";
    default: return "Unknown";
  }
}

int OSSLogMessage(int level, const char* format, ...) {
  if (!g_log.Enabled || level > g_log.level || g_log.Suppress) return 0;
  if (g_log.ExactLevel && level != g_log.level) return 0;
  OSSLogRotate();
  char message[2048];
  va_list args;
  va_start(args, format);
  vsnprintf(message, sizeof message, format, args);
  va_end(args);
  char line[256];
  if (g_log.Timestamp) {
    time_t now = time(nullptr);
    char stamp[32];
    ctime_r(&now, stamp);
    // Long messages are cut to fit the line.
    if (snprintf(line, sizeof line, "%.24s. %s: %s\n", stamp, OSSLogLevelName(level), message) < 0) line[0] = 0;
  } else if (snprintf(line, sizeof line, "%s: %s\n", OSSLogLevelName(level), message) < 0) {
    line[0] = '\0';
  }
  if (g_log.File) {
    if (!g_log.nameSet && g_log.logFile[0] == '\0') CopyName(g_log.logFile, GAM_LOG_DEFAULT_FILE);
    char fileLine[300];
    int length = snprintf(fileLine, sizeof fileLine, "%s: %s", OSSLogLevelName(level), line);
    if (length >= static_cast<int>(sizeof fileLine)) length = sizeof fileLine - 1;
    if (FILE* f = vtdm::FOpenNoFollow(Rooted(g_log.logFile), "a")) {
      if (fwrite(fileLine, 1, length, f) < static_cast<size_t>(length))
        fprintf(stderr, "OSSLogMessage : error writing %s skipping...\n", fileLine);
      if (g_log.Flush) fflush(f);
      fclose(f);
    }
  }
  if (g_log.Console) fputs(line, stdout);
  return 0;
}

long long OSSLogFileSize(const char* name) {
  if (name == nullptr || strlen(name) > GAM_LOG_NAME_LEN) return -3;
  struct stat st;
  if (lstat(Rooted(name).c_str(), &st) != 0) return -2;
  return st.st_size;
}

int OSSLogRotate() {
  if (g_log.rotationDepth > 0) return 0;
  ++g_log.rotationDepth;
  int result = 0;
  const long long size = OSSLogFileSize(g_log.logFile[0] ? g_log.logFile : GAM_LOG_DEFAULT_FILE);
  if (size < 0) {
    // A log not written yet has no size: nothing to rotate.
    if (g_log.logFile[0] != '\0') {
      OSSLogMessage(GAM_LOG_ERROR, "Unable to get file size for file: %s", g_log.logFile);
      result = 1;
    }
  } else if (size >= g_log.maxSize) {
    OSSLogClose();
    bool renamed = false;
    const std::string backup = Rooted(g_log.backupFile);
    if (g_log.backupFile[0] != '\0' && unlink(backup.c_str()) != 0 && errno != ENOENT) {
      OSSLogMessage(GAM_LOG_ERROR, "Unable to unlink file %s", g_log.backupFile);
    } else {
      renamed = g_log.backupFile[0] != '\0' &&
                rename(Rooted(g_log.logFile).c_str(), backup.c_str()) == 0;
      result = OSSLogOpen(g_log.logFile);
      if (!renamed)
        OSSLogMessage(GAM_LOG_ERROR, "Unable to rename file: %s to %s", g_log.logFile,
                      g_log.backupFile);
    }
  }
  --g_log.rotationDepth;
  return result;
}

int OSSLogOpen(const char* name) {
  if (g_log.Suppress) return 0;
  if (name == nullptr) {
    if (g_log.reportOpenFailure) {
      g_log.reportOpenFailure = false;
      OSSLogMessage(GAM_LOG_ERROR, "Null Filename specified for Log File");
    }
    return g_log.lastOpen = 1;
  }
  OSSLogClose();
  char copy[GAM_LOG_NAME_LEN];
  snprintf(copy, sizeof copy, "%s", name);
  CopyName(g_log.logFile, copy);
  int result = 1;
  if (g_log.logFile[0] != '\0') g_log.stream = vtdm::FOpenNoFollow(Rooted(g_log.logFile), "a");
  if (g_log.stream != nullptr) {
    result = 0;
    OSSLogMessage(GAM_LOG_INFO, "\n\nGAMAPI logging started to file: %s\n", g_log.logFile);
    OSSLogMessage(GAM_LOG_INFO, "Veltrin Management Suite");
    OSSLogMessage(GAM_LOG_INFO, "Version %.2d.%.2d.%.2d.", 1, 0, 0);
  } else if (g_log.reportOpenFailure) {
    g_log.reportOpenFailure = false;
    OSSLogMessage(GAM_LOG_ERROR, "Unable to open file: %s\n", g_log.logFile);
  }
  OSSLogClose();
  return g_log.lastOpen = result;
}

int OSSLogClose() {
  if (g_log.stream == nullptr) return 0;
  FILE* f = g_log.stream;
  g_log.stream = nullptr;
  OSSLogMessage(GAM_LOG_INFO, "\n\nShutting down agent logging to this file: %s\n", g_log.logFile);
  fflush(f);
  return fclose(f);
}

void OSSLogSetLevel(int level) { g_log.level = level; }
int OSSLogGetLevel() { return g_log.level; }
void OSSLogSetMaxSize(int kilobytes) { g_log.maxSize = static_cast<long long>(kilobytes) * 1000; }
int OSSLogGetMaxSize() { return static_cast<int>(g_log.maxSize / 1000); }
#define GAM_LOG_SWITCH(Switch)                                     \
  void OSSLogSet##Switch(int on) { g_log.Switch = on & 0xFF; } \
  int OSSLogGet##Switch() { return g_log.Switch; }
GAM_LOG_SWITCHES(GAM_LOG_SWITCH)
#undef GAM_LOG_SWITCH

GAM_STATUS OSSLogSetPath(const char* name) {
  if (name == nullptr) return GAM_STATUS_LOG_BAD_PARAM;
  CopyName(g_log.logFile, name);
  g_log.nameSet = true;
  return 0;
}

GAM_STATUS OSSLogSetBackupPath(const char* name) {
  if (name == nullptr) return GAM_STATUS_LOG_BAD_PARAM;
  CopyName(g_log.backupFile, name);
  return 0;
}

static void CopyOut(char* buffer, int length, const char* name) {
  if (buffer == nullptr || length <= 0) return;
  snprintf(buffer, length > GAM_LOG_NAME_LEN ? GAM_LOG_NAME_LEN : length, "%s", name);
}

void OSSLogGetPath(char* buffer, int length) { CopyOut(buffer, length, g_log.logFile); }
void OSSLogGetBackupPath(char* buffer, int length) { CopyOut(buffer, length, g_log.backupFile); }
const char* OSSLogGetTitle() { return ""; }

void gu_GetLogSettings(GAM_LOG_SETTINGS* s) {
  if (s == nullptr) return;
  s->Level = g_log.level;
  s->MaxSizeK = OSSLogGetMaxSize();
#define GAM_LOG_SWITCH(Switch) s->Switch = static_cast<uint8_t>(g_log.Switch);
  GAM_LOG_SWITCHES(GAM_LOG_SWITCH)
#undef GAM_LOG_SWITCH
  // The record's names hold 255 characters of the settings' 511.
  if (snprintf(s->LogFile, sizeof s->LogFile, "%s", g_log.logFile) < 0) s->LogFile[0] = '\0';
  if (snprintf(s->BackupFile, sizeof s->BackupFile, "%s", g_log.backupFile) < 0) s->BackupFile[0] = '\0';
}

void gu_SetLogSettings(const GAM_LOG_SETTINGS* s) {
  if (s == nullptr) return;
  OSSLogSetLevel(s->Level);
  OSSLogSetMaxSize(s->MaxSizeK);
  // Every switch as the record gives it; the log is then switched on.
#define GAM_LOG_SWITCH(Switch) OSSLogSet##Switch(s->Switch);
  GAM_LOG_SWITCHES(GAM_LOG_SWITCH)
#undef GAM_LOG_SWITCH
  char name[sizeof s->LogFile + 1] = {};
  memcpy(name, s->LogFile, sizeof s->LogFile);
  if (name[0] != '\0') OSSLogSetPath(name);
  memcpy(name, s->BackupFile, sizeof s->BackupFile);
  OSSLogSetBackupPath(name);
  g_log.Enabled = 1;
}

void OSSLogReset() {
  OSSLogClose();
  g_log = Settings();
}
