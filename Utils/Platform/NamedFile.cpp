#include "NamedFile.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <new>
#include <unistd.h>

namespace vtdm {
namespace {

// As many links in a row as the kernel itself follows.
constexpr int kMaxLinks = 40;

int Refuse(NamedFileRefusal* why, NamedFileRefusal reason) {
  *why = reason;
  return -1;
}

// What the link at `at` names, taken relative to the link's folder.
bool LinkTarget(const std::string& at, std::string& target) {
  char buf[PATH_MAX];
  const ssize_t n = readlink(at.c_str(), buf, sizeof buf);
  if (n < 0 || static_cast<size_t>(n) >= sizeof buf) return false;
  target.assign(buf, static_cast<size_t>(n));
  if (!target.empty() && target[0] != '/') {
    const size_t slash = at.rfind('/');
    if (slash != std::string::npos) target = at.substr(0, slash + 1) + target;
  }
  return true;
}

// Follows the links at the end of path while each belongs to this user or
// root (none when links are refused); the name that is no link in *at. What
// is there must be a regular file: a device is never opened, so an open
// with side effects never happens.
NamedFileRefusal Resolve(const std::string& path, NamedFileLinks links, std::string* at) {
  *at = path;
  for (int hops = 0;; ++hops) {
    struct stat ls;
    if (lstat(at->c_str(), &ls) != 0) return NamedFileRefusal::kCannotOpen;
    if (!S_ISLNK(ls.st_mode)) return S_ISREG(ls.st_mode) ? NamedFileRefusal::kNone : NamedFileRefusal::kNotRegular;
    if (links == NamedFileLinks::kNone) {
      errno = ELOOP;
      return NamedFileRefusal::kLink;
    }
    if (ls.st_uid != geteuid() && ls.st_uid != 0) return NamedFileRefusal::kForeignLink;
    std::string next;
    if (hops >= kMaxLinks) {
      errno = ELOOP;
      return NamedFileRefusal::kCannotOpen;
    }
    if (!LinkTarget(*at, next)) return NamedFileRefusal::kCannotOpen;
    *at = next;
  }
}

}  // namespace

int OpenNamedFile(const std::string& path, NamedFileRefusal* why, NamedFileLinks links, struct stat* st) {
  NamedFileRefusal ignored;
  if (why == nullptr) why = &ignored;
  std::string at;
  const NamedFileRefusal resolved = Resolve(path, links, &at);
  if (resolved != NamedFileRefusal::kNone) return Refuse(why, resolved);
  // What was checked may be replaced before the open: O_NOFOLLOW, a link put
  // in its place is not followed; O_NONBLOCK, a FIFO without a writer does
  // not hold the open; and fstat below judges what was opened.
  const int fd = open(at.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ELOOP && links == NamedFileLinks::kNone) return Refuse(why, NamedFileRefusal::kLink);
    return Refuse(why, NamedFileRefusal::kCannotOpen);
  }
  struct stat own;
  if (st == nullptr) st = &own;
  if (fstat(fd, st) != 0 || !S_ISREG(st->st_mode)) {
    close(fd);
    return Refuse(why, NamedFileRefusal::kNotRegular);
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags == -1 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    const int error = errno;
    close(fd);
    errno = error;
    return Refuse(why, NamedFileRefusal::kCannotOpen);
  }
  *why = NamedFileRefusal::kNone;
  return fd;
}

NamedFileRefusal ReadNamedFile(const std::string& path, std::string& out, size_t limit, NamedFileLinks links) {
  out.clear();
  NamedFileRefusal why;
  struct stat st;
  const int fd = OpenNamedFile(path, &why, links, &st);
  if (fd < 0) return why;
  if (static_cast<unsigned long long>(st.st_size) > limit) {
    close(fd);
    return NamedFileRefusal::kTooLarge;
  }
  char buf[8192];
  why = NamedFileRefusal::kNone;
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = NamedFileRefusal::kReadFailed;
      break;
    }
    if (n == 0) break;
    // A file that grows while it is read is held to the same limit, and one
    // larger than memory holds counts as too large.
    if (out.size() + static_cast<size_t>(n) > limit) {
      why = NamedFileRefusal::kTooLarge;
      break;
    }
    try {
      out.append(buf, static_cast<size_t>(n));
    } catch (const std::bad_alloc&) {
      why = NamedFileRefusal::kTooLarge;
      break;
    }
  }
  close(fd);
  if (why != NamedFileRefusal::kNone) out.clear();
  return why;
}

std::string NamedFileRefusalText(const std::string& path, NamedFileRefusal why) {
  switch (why) {
    case NamedFileRefusal::kNotRegular:
      return path + " is not a regular file (a FIFO, a device or a folder): it was not read.";
    case NamedFileRefusal::kForeignLink:
      return path + " is a link that belongs to another user: it was not followed.";
    case NamedFileRefusal::kLink:
      return path + " is a link: it was not followed.";
    default:
      return std::string();
  }
}

}  // namespace vtdm
