// The device-access log and its small companions.
//
// LogMsg writes one line when one of the call's level bits is set in the mask
// tmapi.debug_level, read from the environment variable "DebugLevel" when the
// library starts (Vtmapi.h InitializeLogFile). Level bits:
//   0x01 information, entry and exit traces   ("INFORMATION")
//   0x02 warnings                              ("WARNING    ")
//   0x04 failures and details                  ("DEBUG      ")
//   0x10 diagnostics errors, ethtool details   ("DIAG_ERROR ")
// Mask bits 0x08 and 0x20 send the line to the system log instead of standard
// error; every line also goes to "/var/tmp/vtmapilnx.log" under the root,
// opened per line without following a link. LogMsg takes no lock.
#ifndef VTDM_CORE_VTMAPI_LOG_H
#define VTDM_CORE_VTMAPI_LOG_H

#include <cstdint>

constexpr uint32_t VTMAPI_LOG_INFO = 0x01;
constexpr uint32_t VTMAPI_LOG_WARNING = 0x02;
constexpr uint32_t VTMAPI_LOG_DEBUG = 0x04;
constexpr uint32_t VTMAPI_LOG_DIAG_ERROR = 0x10;

// Writes one line; messages longer than 8,191 bytes are cut.
void LogMsg(uint32_t level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Whether LogMsg writes lines of that level now: a caller that logs a line
// per entry of a list skips the loop when none would be written.
bool LogWrites(uint32_t level);

// ioctl through the driver seam (vtdm::GetDriver(): fd is a handle of its
// Socket). A negative result is logged "%s: ioctl() %d failed: %s" (caller,
// request, error text) at level 0x04; the result is returned as it is.
int Ioctl(int fd, unsigned long request, void* arg, const char* caller);

// The value of the environment variable of that name, or null.
const char* GetVtmapiParameter(const char* name);

#endif
