// The system's node name. It is read from the kernel's "hostname" file under
// the platform root, which on a real root is what uname reports, so that a
// simulated host has its own name; uname answers when the file cannot be read.
#include "TmHostName.h"

#include "ProgramRunner.h"
#include "SysRoot.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sys/utsname.h>

namespace {

// The file is read once per operation of the library (a start-up or a
// refresh): a refresh sees a new name.
bool ReadNodeName(char* buf, U32 size) {
  std::string text;
  char line[256] = {};
  if (!vtdm::ReadFileOnce(vtdm::RootPath("/proc/sys/kernel/hostname"), text)) return false;
  // The first line as fgets reads it into the buffer: up to its line feed.
  const size_t feed = text.find('\n');
  const size_t end = feed == std::string::npos ? text.size() : feed + 1;
  const std::string first = text.substr(0, std::min(end, sizeof line - 1));
  if (first.empty()) return false;
  memcpy(line, first.data(), first.size());
  line[strcspn(line, "\r\n")] = 0;
  snprintf(buf, size, "%s", line);
  return true;
}

}  // namespace

int OSSGetHostName(char* buf, U32 size) {
  if (buf == nullptr || size == 0) return 0;
  memset(buf, 0, size);
  if (ReadNodeName(buf, size)) return 1;
  struct utsname u;
  if (uname(&u) != 0) {
    snprintf(buf, size, "%s", "<unknown>");
    return 0;
  }
  snprintf(buf, size, "%s", u.nodename);
  return 1;
}
