// Two small readers used across the core: the running kernel's version and a
// key/value file reader.
#include "Discovery.h"

#include "ProgramRunner.h"
#include "SysRoot.h"
#include "VtmapiLog.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <sys/utsname.h>

namespace {

// The kernel release as "uname -r" prints it: the root's
// /proc/sys/kernel/osrelease (a simulated host writes it there), else the
// running kernel's own answer.
std::string KernelRelease() {
  std::string text;
  if (vtdm::ReadFile(vtdm::RootPath("/proc/sys/kernel/osrelease"), text) && !text.empty()) return text;
  if (vtdm::SysRootIsHost()) {
    struct utsname u;
    if (uname(&u) == 0) return u.release;
    return std::string();
  }
  vtdm::RunResult run;
  vtdm::RunOptions query;
  query.readsOnly = true;
  if (!vtdm::RunProgram({"uname", "-r"}, run, query) && !run.started) {
    LogMsg(VTMAPI_LOG_DEBUG, "GetKernelVersion: popen() failed.\n");
    return std::string();
  }
  return run.out;
}

int ParseKernelVersion(const std::string& release) {
  int major = 0, minor = 0, patch = 0, extra = 0;
  int n = sscanf(release.c_str(), "%d.%d.%d-%d", &major, &minor, &patch, &extra);
  if (n < 3) return -1;
  return major * 10000 + minor * 1000 + patch;
}

}  // namespace

int GetKernelVersion(void) {
  // Discovery asks once per PCI function and per interface: the answer is
  // read once per root and kept.
  static std::mutex guard;
  static std::string cached_root;
  static int cached_version = -1;
  static bool cached = false;
  std::lock_guard<std::mutex> lock(guard);
  if (!cached || cached_root != vtdm::SysRoot()) {
    cached_version = ParseKernelVersion(KernelRelease());
    cached_root = vtdm::SysRoot();
    cached = true;
  }
  return cached_version;
}

int read_key_value(const char* path, const char* key, char* out, size_t size, char separator) {
  if (path == nullptr || key == nullptr || out == nullptr) return -1;
  std::string file = path[0] == '/' ? vtdm::RootPath(path) : std::string(path);
  FILE* f = fopen(file.c_str(), "r");
  if (f == nullptr) return -2;
  char line[1024];
  int found = 0;
  while (!found && fgets(line, sizeof line, f) != nullptr) {
    char* p = line;
    while (isspace(static_cast<unsigned char>(*p))) p++;
    if (*p == '\0' || *p == '#') continue;
    char* sep = strchr(p, separator);
    if (sep == nullptr) continue;
    *sep = '\0';
    size_t key_len = strcspn(p, " \t\r\n\v\f");
    p[key_len] = '\0';
    if (strcmp(p, key) != 0) continue;
    char* value = sep + 1;
    while (isspace(static_cast<unsigned char>(*value))) value++;
    size_t value_len = strcspn(value, " \t\r\n\v\f#");
    if (size > 0) {
      size_t n = value_len < size - 1 ? value_len : size - 1;  // always terminated
      memcpy(out, value, n);
      out[n] = '\0';
    }
    found = 1;
  }
  fclose(f);
  return found;
}
