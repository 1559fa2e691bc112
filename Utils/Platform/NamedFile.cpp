#include "NamedFile.h"

#include "SysRoot.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <fcntl.h>
#include <new>
#include <sys/random.h>
#include <unistd.h>

namespace vtdm {
namespace {

// As many links in a row as the kernel itself follows.
constexpr int kMaxLinks = 40;

int Refuse(NamedFileRefusal* why, NamedFileRefusal reason) {
  *why = reason;
  return -1;
}

// Closes a descriptor when it goes, keeping errno.
class WalkFd {
 public:
  explicit WalkFd(int fd = -1) : fd_(fd) {}
  ~WalkFd() { reset(-1); }
  WalkFd(const WalkFd&) = delete;
  WalkFd& operator=(const WalkFd&) = delete;
  int get() const { return fd_; }
  void reset(int fd) {
    if (fd_ >= 0) {
      const int error = errno;
      close(fd_);
      errno = error;
    }
    fd_ = fd;
  }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// The names of a path, in order, put in front of what is still to walk;
// empty names and "." are left out.
void PushNames(const std::string& path, std::deque<std::string>& todo) {
  std::deque<std::string> names;
  size_t from = 0;
  while (from <= path.size()) {
    size_t slash = path.find('/', from);
    if (slash == std::string::npos) slash = path.size();
    const std::string name = path.substr(from, slash - from);
    if (!name.empty() && name != ".") names.push_back(name);
    from = slash + 1;
  }
  todo.insert(todo.begin(), names.begin(), names.end());
}

// The folder a walk starts from: the root folder for an absolute name, the
// working folder for a relative one.
int StartFolder(const std::string& path) {
  return open(!path.empty() && path[0] == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
}

// Opens the regular file that the O_PATH descriptor `file` holds, for
// reading without waiting: through the descriptor's own name in /proc, so
// that what is opened is the file that was judged, never what took its
// name meanwhile. Without /proc, the name is opened once more in its folder
// and must still be the file that was judged.
int ReopenJudged(int file, int folder, const std::string& name, const struct stat& judged) {
  char own[64];
  snprintf(own, sizeof own, "/proc/self/fd/%d", file);
  int fd = open(own, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) fd = openat(folder, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || st.st_dev != judged.st_dev || st.st_ino != judged.st_ino) {
    close(fd);
    errno = ESTALE;
    return -1;
  }
  return fd;
}

// Walks the path one name at a time, each name opened as a path descriptor
// relative to the folder before it and never through a link: a link
// anywhere on the way (a folder's as well as the last name's) is judged by
// its owner through its own descriptor and its target read from that same
// descriptor, so nothing put in its place between the judging and the
// following is ever followed. What the path leads to is handed back as a
// path descriptor (which opens nothing), with its status in *ls, its folder
// in *folder and its name there in *name; -1 with *why.
int WalkNamedPath(const std::string& path, NamedFileLinks links, NamedFileRefusal* why, WalkFd* folder,
                  std::string* name, struct stat* ls) {
  if (path.empty()) {
    errno = ENOENT;
    return Refuse(why, NamedFileRefusal::kCannotOpen);
  }
  std::deque<std::string> todo;
  PushNames(path, todo);
  folder->reset(StartFolder(path));
  if (folder->get() < 0) return Refuse(why, NamedFileRefusal::kCannotOpen);
  // The root or working folder itself.
  if (todo.empty()) return Refuse(why, NamedFileRefusal::kNotRegular);
  int hops = 0;
  for (;;) {
    *name = todo.front();
    todo.pop_front();
    const bool last = todo.empty();
    WalkFd at(openat(folder->get(), name->c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (at.get() < 0 || fstat(at.get(), ls) != 0) return Refuse(why, NamedFileRefusal::kCannotOpen);
    if (S_ISLNK(ls->st_mode)) {
      if (last && links == NamedFileLinks::kNone) {
        errno = ELOOP;
        return Refuse(why, NamedFileRefusal::kLink);
      }
      if (ls->st_uid != geteuid() && ls->st_uid != 0) return Refuse(why, NamedFileRefusal::kForeignLink);
      if (++hops > kMaxLinks) {
        errno = ELOOP;
        return Refuse(why, NamedFileRefusal::kCannotOpen);
      }
      char target[PATH_MAX];
      const ssize_t n = readlinkat(at.get(), "", target, sizeof target);
      if (n <= 0 || static_cast<size_t>(n) >= sizeof target) {
        if (n >= 0) errno = ENAMETOOLONG;
        return Refuse(why, NamedFileRefusal::kCannotOpen);
      }
      const std::string next(target, static_cast<size_t>(n));
      PushNames(next, todo);
      if (next[0] == '/') folder->reset(StartFolder(next));
      if (folder->get() < 0) return Refuse(why, NamedFileRefusal::kCannotOpen);
      // A link to "/" or to "." alone: what it leads to is a folder.
      if (todo.empty()) return Refuse(why, NamedFileRefusal::kNotRegular);
      continue;
    }
    if (last) return at.release();
    if (!S_ISDIR(ls->st_mode)) {
      errno = ENOTDIR;
      return Refuse(why, NamedFileRefusal::kCannotOpen);
    }
    folder->reset(at.release());
  }
}

}  // namespace

int OpenNamedFile(const std::string& path, NamedFileRefusal* why, NamedFileLinks links, struct stat* st) {
  NamedFileRefusal ignored;
  if (why == nullptr) why = &ignored;
  WalkFd folder;
  std::string name;
  struct stat ls;
  WalkFd at(WalkNamedPath(path, links, why, &folder, &name, &ls));
  if (at.get() < 0) return -1;
  // A device, a FIFO or a folder is refused from its path descriptor, which
  // opened nothing; "name/" names a folder.
  if (!S_ISREG(ls.st_mode) || path.back() == '/') return Refuse(why, NamedFileRefusal::kNotRegular);
  WalkFd fd(ReopenJudged(at.get(), folder.get(), name, ls));
  if (fd.get() < 0) return Refuse(why, NamedFileRefusal::kCannotOpen);
  struct stat own;
  if (st == nullptr) st = &own;
  if (fstat(fd.get(), st) != 0 || !S_ISREG(st->st_mode)) return Refuse(why, NamedFileRefusal::kNotRegular);
  const int flags = fcntl(fd.get(), F_GETFL);
  if (flags == -1 || fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return Refuse(why, NamedFileRefusal::kCannotOpen);
  *why = NamedFileRefusal::kNone;
  return fd.release();
}

NamedFileRefusal WriteNamedFile(const std::string& path, const std::string& bytes, mode_t mode) {
  const size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") {
    errno = EISDIR;
    return NamedFileRefusal::kNotRegular;
  }
  // The folder is reached as a file to read is; "/x" lies in "/".
  const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  WalkFd folder;
  NamedFileRefusal why = NamedFileRefusal::kNone;
  if (parent == "/" || parent == ".") {
    folder.reset(StartFolder(parent));
    if (folder.get() < 0) return NamedFileRefusal::kCannotOpen;
  } else {
    WalkFd above;
    std::string last;
    struct stat ls;
    folder.reset(WalkNamedPath(parent, NamedFileLinks::kOwnOrRoot, &why, &above, &last, &ls));
    if (folder.get() < 0) return why;
    if (!S_ISDIR(ls.st_mode)) {
      errno = ENOTDIR;
      return NamedFileRefusal::kCannotOpen;
    }
  }
  // A fresh file of a name of its own beside the old one, never opened
  // through a link, put in the old one's place whole.
  std::string temp;
  WalkFd out;
  for (int tries = 0; tries < 100 && out.get() < 0; ++tries) {
    unsigned char random[6];
    if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return NamedFileRefusal::kCannotOpen;
    char suffix[16];
    snprintf(suffix, sizeof suffix, "%02x%02x%02x%02x%02x%02x", random[0], random[1], random[2], random[3], random[4],
             random[5]);
    temp = "." + name.substr(0, 200) + "." + suffix;
    out.reset(openat(folder.get(), temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (out.get() < 0 && errno != EEXIST) return NamedFileRefusal::kCannotOpen;
  }
  if (out.get() < 0) return NamedFileRefusal::kCannotOpen;
  const char* data = bytes.data();
  size_t left = bytes.size();
  bool ok = true;
  while (ok && left > 0) {
    const ssize_t n = write(out.get(), data, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
    } else {
      data += n;
      left -= static_cast<size_t>(n);
    }
  }
  const mode_t mask = umask(0);
  umask(mask);
  ok = ok && fchmod(out.get(), mode & ~mask) == 0 && fsync(out.get()) == 0;
  ok = close(out.release()) == 0 && ok;
  if (ok && renameat(folder.get(), temp.c_str(), folder.get(), name.c_str()) == 0) return NamedFileRefusal::kNone;
  const int error = errno;
  unlinkat(folder.get(), temp.c_str(), 0);
  errno = error;
  return NamedFileRefusal::kCannotOpen;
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
  // A regular file's bytes go into room made once for its size: grown a
  // read at a time, the text was copied again and again.
  if (S_ISREG(st.st_mode) && st.st_size > 0) {
    try {
      out.reserve(static_cast<size_t>(st.st_size));
    } catch (const std::exception&) {
      close(fd);
      return NamedFileRefusal::kTooLarge;
    }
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

namespace {

// Made files and the names they are shown by, under their rooted names.
std::mutex gShownNamesLock;
std::map<std::string, std::string>& ShownNames() {
  static std::map<std::string, std::string> names;
  return names;
}

}  // namespace

void ShowFileAs(const std::string& made, const std::string& shown) {
  std::lock_guard<std::mutex> hold(gShownNamesLock);
  if (shown.empty()) {
    ShownNames().erase(RootPath(made));
  } else {
    ShownNames()[RootPath(made)] = shown;
  }
}

std::string ShownFileName(const std::string& path) {
  std::lock_guard<std::mutex> hold(gShownNamesLock);
  std::string name = path;
  // A copy of a copy, a few deep at most; a loop ends with the last name.
  for (int depth = 0; depth < 8; ++depth) {
    const auto found = ShownNames().find(RootPath(name));
    if (found == ShownNames().end()) break;
    name = found->second;
  }
  return name;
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
