// The system's node name. It is read from the kernel's "hostname" file under
// the platform root, which on a real root is what uname reports, so that a
// simulated host has its own name; uname answers when the file cannot be read.
#include "TmHostName.h"

#include "SysRoot.h"
#include "TextFiles.h"

#include <cstdio>
#include <cstring>
#include <sys/utsname.h>

namespace {

bool ReadNodeName(char* buf, U32 size) {
  std::string first;
  char line[256] = {};
  if (vtdm::ReadFirstLine("/proc/sys/kernel/hostname", sizeof line - 1, &first) != vtdm::FirstLine::kRead)
    return false;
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
