// The host API's trace log: one routine that every function of the host API
// and of the remote client writes through. Off until a settings record
// switches it on; then lines are filtered by level, stamped, appended to a log
// file (resolved under the root, never through a link, rotated by size) and
// optionally copied to standard output.
#ifndef VTDM_CLI_GAM_TRACE_H
#define VTDM_CLI_GAM_TRACE_H

#include "GamRecords.h"

#define GAM_LOG_ERROR 50
#define GAM_LOG_WARNING 100
#define GAM_LOG_INFO 500
#define GAM_LOG_TRACE 700

#define GAM_LOG_NAME_LEN 512
#define GAM_LOG_DEFAULT_FILE "/tmp/gamapi.log"

VTDM_PACK_BEGIN
typedef struct GAM_LOG_SETTINGS {
  int32_t Level;
  int32_t MaxSizeK;
  uint8_t ExactLevel;
  uint8_t Console;
  uint8_t File;
  uint8_t Flush;
  uint8_t Suppress;
  uint8_t Timestamp;
  uint8_t Enabled;
  char LogFile[256];
  char BackupFile[256];
} GAM_LOG_SETTINGS;
VTDM_PACK_END

int OSSLogMessage(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
const char* OSSLogLevelName(int level);

void gu_GetLogSettings(GAM_LOG_SETTINGS* settings);
void gu_SetLogSettings(const GAM_LOG_SETTINGS* settings);

void OSSLogSetLevel(int level);
int OSSLogGetLevel();
void OSSLogSetMaxSize(int kilobytes);
int OSSLogGetMaxSize();
// The log's switches, each a member of GAM_LOG_SETTINGS with its setter
// OSSLogSet<Switch> (the low byte of its argument) and getter OSSLogGet<Switch>.
#define GAM_LOG_SWITCHES(F) F(ExactLevel) F(Console) F(File) F(Flush) F(Suppress) F(Timestamp) F(Enabled)
#define GAM_LOG_SWITCH(Switch) \
  void OSSLogSet##Switch(int on); \
  int OSSLogGet##Switch();
GAM_LOG_SWITCHES(GAM_LOG_SWITCH)
#undef GAM_LOG_SWITCH
GAM_STATUS OSSLogSetPath(const char* name);
GAM_STATUS OSSLogSetBackupPath(const char* name);
void OSSLogGetPath(char* buffer, int length);
void OSSLogGetBackupPath(char* buffer, int length);
const char* OSSLogGetTitle();

int OSSLogOpen(const char* name);
int OSSLogClose();
int OSSLogRotate();
// Size of a log file (by lstat, under the root): -3 for a name over 512
// characters, -2 when it cannot be read.
long long OSSLogFileSize(const char* name);

// Puts every setting back to its initial value (tests).
void OSSLogReset();

#endif
