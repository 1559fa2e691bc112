// The device-access log, the logged ioctl and the environment settings.
#include "VtmapiLog.h"

#include "AdapterInfo.h"
#include "DriverSeam.h"
#include "SysRoot.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/time.h>
#include <syslog.h>
#include <unistd.h>

namespace {

constexpr uint32_t kVtmapiLogSyslogBits = 0x08 | 0x20;
constexpr size_t kMessageSize = 8192;

const char* LevelText(uint32_t level) {
  if (level & VTMAPI_LOG_INFO) return "INFORMATION";
  if (level & VTMAPI_LOG_WARNING) return "WARNING    ";
  if (level & VTMAPI_LOG_DEBUG) return "DEBUG      ";
  if (level & VTMAPI_LOG_DIAG_ERROR) return "DIAG_ERROR ";
  return "";
}

}  // namespace

bool LogWrites(uint32_t level) { return (tmapi.debug_level & level) != 0; }

void LogMsg(uint32_t level, const char* format, ...) {
  const uint32_t mask = tmapi.debug_level;
  if ((mask & level) == 0 || format == nullptr || format[0] == '\0') return;

  const int saved_errno = errno;
  char message[kMessageSize];
  va_list args;
  va_start(args, format);
  vsnprintf(message, sizeof message, format, args);
  va_end(args);

  const char* text = LevelText(level);
  const int pid = static_cast<int>(getpid());
  struct timeval now;
  if (gettimeofday(&now, nullptr) != 0) {
    if (mask & kVtmapiLogSyslogBits)
      syslog(LOG_INFO, "TMAPI[%d]: %s %s\n", pid, text, message);
    else
      fprintf(stderr, "TMAPI[%d]: %s %s\n", pid, text, message);
    errno = saved_errno;
    return;
  }
  const unsigned long sec = static_cast<unsigned long>(now.tv_sec);
  const unsigned long usec = static_cast<unsigned long>(now.tv_usec);
  if (mask & kVtmapiLogSyslogBits)
    syslog(LOG_INFO, "%s %08lX:%08lX %s\n", text, sec, usec, message);
  else
    fprintf(stderr, "TMAPI[%d]: %s %08lX:%08lX %s\n", pid, text, sec, usec, message);

  // The log lives in a shared folder: never follow a link planted there.
  FILE* file = vtdm::FOpenNoFollow(vtdm::RootPath("/var/tmp/vtmapilnx.log"), "a+");
  if (file != nullptr) {
    fprintf(file, "VTMAPI[%d]: %s %08lX:%08lX %s\n", pid, text, sec, usec, message);
    fclose(file);
  }
  errno = saved_errno;
}

int Ioctl(int fd, unsigned long request, void* arg, const char* caller) {
  int ret = vtdm::GetDriver().Ioctl(fd, request, arg);
  if (ret < 0) {
    const int saved_errno = errno;
    LogMsg(VTMAPI_LOG_DEBUG, "%s: ioctl() %d failed: %s", caller ? caller : "", static_cast<int>(request),
           strerror(saved_errno));
    errno = saved_errno;
  }
  return ret;
}

const char* GetVtmapiParameter(const char* name) {
  if (name == nullptr) return nullptr;
  return secure_getenv(name);
}
