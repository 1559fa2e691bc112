// The one-shot mode's password file and standard input.
#include "PasswordSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "CliConsole.h"
#include "HostCommands.h"
#include "NamedFile.h"

namespace {

// The first line of what the descriptor gives, without its line end; at most
// kPasswordBufferSize - 1 bytes are kept.
bool FirstLine(int fd, char* buffer, size_t size) {
  size_t held = 0;
  for (;;) {
    char c;
    const ssize_t n = read(fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0 || c == '\n') break;
    if (held + 1 < size) buffer[held++] = c;
  }
  if (held > 0 && buffer[held - 1] == '\r') --held;
  buffer[held] = '\0';
  return true;
}

bool FromFile(const char* name, char* buffer, size_t size) {
  // Read as every file an administrator names, but never through a link.
  vtdm::NamedFileRefusal why;
  struct stat st;
  const int fd = vtdm::OpenNamedFile(name, &why, vtdm::NamedFileLinks::kNone, &st);
  if (fd < 0 && why != vtdm::NamedFileRefusal::kNotRegular) {
    LogPrintf(kColourError, "Cannot open the password file %s: %s.\r\n", name, strerror(errno));
    return false;
  }
  const bool own = fd >= 0 && st.st_uid == getuid() && (st.st_mode & 077) == 0;
  if (!own) {
    LogPrintf(kColourError,
              "The password file %s must be a regular file of this user that no one else may read "
              "(mode 0600).\r\n",
              name);
    if (fd >= 0) close(fd);
    return false;
  }
  const bool read = FirstLine(fd, buffer, size);
  close(fd);
  if (!read) LogPrintf(kColourError, "Cannot read the password file %s.\r\n", name);
  return read;
}

}  // namespace

bool ReadPasswordSource(const TslyStringT<char>& source, TslyStringT<char>& password) {
  char buffer[kPasswordBufferSize] = {};
  bool ok;
  if (source == "-") {
    if (isatty(STDIN_FILENO)) {
      ReadHiddenPassword(buffer, sizeof buffer);
      ok = true;
    } else {
      ok = FirstLine(STDIN_FILENO, buffer, sizeof buffer);
      if (!ok) LogPrintf(kColourError, "Cannot read the password from standard input.\r\n");
    }
  } else {
    ok = FromFile(source.GetString(), buffer, sizeof buffer);
  }
  if (ok) password = buffer;
  explicit_bzero(buffer, sizeof buffer);
  return ok;
}
