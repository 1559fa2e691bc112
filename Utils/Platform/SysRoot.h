// The root under which every platform and system path is resolved.
//
// VTDM_SYSROOT names the root (unset or empty: "/"). Every absolute path the
// suite opens for the platform (/sys, /proc, /dev/mem, /etc, /var/lib/iscsi,
// /opt/Veltrin_Corporation, /tmp and /var/tmp names, the home folder) goes
// through RootPath(), so the whole suite can run against a simulated host.
#ifndef VTDM_SYSROOT_H
#define VTDM_SYSROOT_H

#include <string>
#include <cstdio>
#include <sys/types.h>

namespace vtdm {

// The root without a trailing slash; empty when the root is "/".
const std::string& SysRoot();

// True when the root is the real "/" of the machine.
bool SysRootIsHost();

// "/sys/class/net" -> "<root>/sys/class/net". Relative paths are returned unchanged.
std::string RootPath(const std::string& absPath);

// Name of a POSIX shared-memory object ("/VtDM_SM_MapFile"): the standard name
// under "/", a name derived from the root otherwise, so that two roots never
// share an object.
std::string IpcName(const std::string& base);
// The name IpcName gives under the given root (an absolute path without a
// trailing "/"; empty for "/").
std::string IpcNameForRoot(const std::string& root, const std::string& base);

// System V key: the standard key under "/", a key derived from the root otherwise.
key_t IpcKey(key_t base);

// Re-reads VTDM_SYSROOT (tests that change it call this).
void ReloadSysRoot();

// open(2) that never follows a symbolic link in the last component; adds O_CLOEXEC.
int OpenNoFollow(const std::string& path, int flags, mode_t mode = 0644);

// fopen(3) on top of OpenNoFollow, for files in shared folders (logs and
// traces); mode is "r", "w", "a" (with optional "+"). A missing file is
// created exclusively with mode 0600. An existing one is used only when it is
// a regular file (never a FIFO or device) and, to be written, owned by this
// user with no other name (one link); otherwise null (errno EPERM), and one warning per file goes to
// standard error. "w" truncates; a link is refused.
FILE* FOpenNoFollow(const std::string& path, const char* mode);

// ReadFile of a regular file only: a FIFO or device is refused at once,
// without waiting for a writer.
bool ReadRegularFile(const std::string& path, std::string& out);

// Replaces a file atomically: writes a temporary file beside it, then renames.
bool WriteFileAtomic(const std::string& path, const std::string& data, mode_t mode = 0644);

// Reads a whole file; false when it cannot be opened.
bool ReadFile(const std::string& path, std::string& out);

// Creates a folder and its parents (like mkdir -p); true when it exists afterwards.
bool MakeDirs(const std::string& path, mode_t mode = 0755);

}  // namespace vtdm

#endif
