#include "SysRoot.h"

#include "PathObserver.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace vtdm {
namespace {

std::mutex g_rootLock;
std::string g_root;
bool g_loaded = false;
// Set once the root was read: every driver request asks for it, and the
// lock is then taken only to read or replace it.
std::atomic<bool> g_rootRead{false};

std::string Normalise(const char* env) {
  if (env == nullptr || *env == '\0') return std::string();
  std::string r(env);
  while (r.size() > 1 && r.back() == '/') r.pop_back();
  if (r == "/") return std::string();
  // A relative root would move with the working directory: anchor it once.
  if (r[0] != '/') {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd) != nullptr) r = std::string(cwd) + "/" + r;
  }
  return r;
}

// FNV-1a: a stable 32-bit digest of the root for IPC names and keys.
uint32_t RootDigest(const std::string& root) {
  uint32_t h = 2166136261u;
  for (unsigned char c : root) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

}  // namespace

const std::string& SysRoot() {
  if (g_rootRead.load(std::memory_order_acquire)) return g_root;
  std::lock_guard<std::mutex> g(g_rootLock);
  if (!g_loaded) {
    g_root = Normalise(secure_getenv("VTDM_SYSROOT"));
    g_loaded = true;
  }
  g_rootRead.store(true, std::memory_order_release);
  return g_root;
}

bool SysRootIsHost() { return SysRoot().empty(); }

void ReloadSysRoot() {
  std::lock_guard<std::mutex> g(g_rootLock);
  g_root = Normalise(secure_getenv("VTDM_SYSROOT"));
  g_loaded = true;
  g_rootRead.store(true, std::memory_order_release);
}

namespace {

std::atomic<PathObserver*> g_pathObserver{nullptr};

std::string Rooted(const std::string& absPath) {
  const std::string& root = SysRoot();
  if (root.empty() || absPath.empty() || absPath[0] != '/') return absPath;
  // A path already under the root is not rooted twice.
  if (absPath.compare(0, root.size(), root) == 0 &&
      (absPath.size() == root.size() || absPath[root.size()] == '/'))
    return absPath;
  // Made in one allocation: a discovery roots thousands of paths.
  std::string rooted;
  rooted.reserve(root.size() + absPath.size());
  rooted.append(root).append(absPath);
  return rooted;
}

}  // namespace

void SetPathObserver(PathObserver* observer) { g_pathObserver.store(observer); }

std::string RootPath(const std::string& absPath) {
  std::string rooted = Rooted(absPath);
  PathObserver* o = g_pathObserver.load(std::memory_order_relaxed);
  if (o != nullptr && !rooted.empty() && rooted[0] == '/') o->OnRootPath(rooted);
  return rooted;
}

std::string IpcName(const std::string& base) { return IpcNameForRoot(SysRoot(), base); }

std::string IpcNameForRoot(const std::string& root, const std::string& base) {
  if (root.empty()) return base;
  char suffix[16];
  snprintf(suffix, sizeof suffix, ".%08x", RootDigest(root));
  return base + suffix;
}

key_t IpcKey(key_t base) {
  const std::string& root = SysRoot();
  if (root.empty()) return base;
  uint32_t k = static_cast<uint32_t>(base) ^ RootDigest(root);
  if (k == 0) k ^= 0x5a5a5a5au;
  return static_cast<key_t>(k);
}

int OpenNoFollow(const std::string& path, int flags, mode_t mode) {
  return open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
}

namespace {

// One warning per file on standard error: a log line that goes nowhere
// should not fill the terminal.
void WarnNotOwned(const std::string& path) {
  static std::mutex lock;
  static std::set<std::string> warned;
  std::lock_guard<std::mutex> g(lock);
  if (!warned.insert(path).second) return;
  fprintf(stderr, "%s belongs to another user or is not a plain file: not written\n", path.c_str());
}

}  // namespace

FILE* FOpenNoFollow(const std::string& path, const char* mode) {
  if (mode == nullptr || *mode == '\0') return nullptr;
  bool plus = strchr(mode, '+') != nullptr;
  int flags = 0;
  switch (mode[0]) {
    case 'r': flags = plus ? O_RDWR : O_RDONLY; break;
    case 'w': flags = plus ? O_RDWR : O_WRONLY; break;
    case 'a': flags = (plus ? O_RDWR : O_WRONLY) | O_APPEND; break;
    default: errno = EINVAL; return nullptr;
  }
  const bool writes = mode[0] != 'r' || plus;
  int fd = -1;
  if (mode[0] != 'r') fd = OpenNoFollow(path, flags | O_CREAT | O_EXCL, 0600);
  if (fd < 0 && (mode[0] == 'r' || errno == EEXIST)) {
    // An existing file: never a FIFO or device, and written only when it is
    // this user's own with no second name (a file planted by another user,
    // or a hard link to a file elsewhere, is left alone).
    fd = OpenNoFollow(path, flags | O_NONBLOCK);
    if (fd < 0) return nullptr;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        (writes && (st.st_uid != geteuid() || st.st_nlink != 1))) {
      close(fd);
      if (writes) WarnNotOwned(path);
      errno = EPERM;
      return nullptr;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (mode[0] == 'w' && ftruncate(fd, 0) != 0) {
      close(fd);
      return nullptr;
    }
  }
  if (fd < 0) return nullptr;
  FILE* f = fdopen(fd, mode);
  if (f == nullptr) close(fd);
  return f;
}

namespace {
// Reads the rest of an open file; false on a read error.
bool ReadAll(int fd, std::string& out) {
  out.clear();
  char buf[8192];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return true;
    out.append(buf, static_cast<size_t>(n));
  }
}
}  // namespace

bool ReadRegularFile(const std::string& path, std::string& out) {
  // Checked and read through one descriptor: a FIFO put in the file's place
  // after the check is never opened.
  int fd = OpenNoFollow(path, O_RDONLY | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ReadAll(fd, out);
  close(fd);
  return ok;
}

bool WriteFileAtomic(const std::string& path, const std::string& data, mode_t mode) {
  std::string tmpl = path + ".XXXXXX";
  int fd = mkstemp(&tmpl[0]);
  if (fd < 0) return false;
  bool ok = true;
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (ok && fchmod(fd, mode) != 0) ok = false;
  if (ok && fsync(fd) != 0) ok = false;
  if (close(fd) != 0) ok = false;
  if (ok && rename(tmpl.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) unlink(tmpl.c_str());
  return ok;
}

bool ReadFile(const std::string& path, std::string& out) {
  int fd = OpenNoFollow(path, O_RDONLY);
  if (fd < 0) return false;
  bool ok = ReadAll(fd, out);
  close(fd);
  return ok;
}

bool MakeDirs(const std::string& path, mode_t mode) {
  if (path.empty()) return false;
  std::string cur;
  size_t pos = 0;
  while (pos != std::string::npos) {
    pos = path.find('/', pos + 1);
    cur = path.substr(0, pos);
    if (cur.empty()) continue;
    if (mkdir(cur.c_str(), mode) != 0 && errno != EEXIST) return false;
  }
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace vtdm
