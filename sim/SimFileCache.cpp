#include "SimFileCache.h"

#include "SysRoot.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace vtdm {
namespace sim {
namespace {

void Fill(const struct stat& st, FileStamp* stamp) {
  stamp->dev = st.st_dev;
  stamp->ino = st.st_ino;
  stamp->size = st.st_size;
  stamp->mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  stamp->ctimeNs = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
}

int64_t RealNowNs() {
  // The kernel's own clock, not the replaceable one: it is compared with the
  // times the kernel stamps on files.
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// How old a file's modification time must be before its stamp is sure to
// change with the next write: file times come from the coarse clock (finer
// ones never run ahead of the write), so two of its ticks and some room.
int64_t GranularityNs() {
  static const int64_t g = [] {
    timespec res{};
    int64_t tick = 10000000;  // 10 ms when the tick cannot be learnt
    if (clock_getres(CLOCK_REALTIME_COARSE, &res) == 0)
      tick = static_cast<int64_t>(res.tv_sec) * 1000000000 + res.tv_nsec;
    int64_t margin = 2 * tick;
    return margin < 20000000 ? int64_t{20000000} : margin;
  }();
  return g;
}

}  // namespace

namespace {

std::atomic<uint64_t> g_lastBatch{0};
thread_local uint64_t t_batch = 0;
thread_local int t_batchDepth = 0;

// An image file a batch keeps open: its descriptor, the reads of it so far
// and, after a few, its bytes mapped for reading.
struct BatchFile {
  int fd = -1;
  uint64_t bytesRead = 0;
  bool mapTried = false;
  const uint8_t* map = nullptr;
  size_t mapped = 0;
};

// Bytes of a file read in one batch after which it is mapped: a batch that
// reads less reads it cheaper a piece at a time than it maps it.
constexpr uint64_t kBytesBeforeMap = 64 * 1024;
// Files up to this size are mapped with all their pages at once.
constexpr size_t kPopulatedMapBytes = size_t{2} << 20;

void CloseBatchFile(const BatchFile& f) {
  if (f.map != nullptr) munmap(const_cast<uint8_t*>(f.map), f.mapped);
  close(f.fd);
}

// What a batch keeps open and resolved; dropped whenever the batch changes.
struct BatchKept {
  std::unordered_map<std::string, BatchFile> fds;
  std::unordered_map<std::string, std::string> real;
  std::string root;  // the root whose folder rootFd holds
  int rootFd = -1;
  ~BatchKept() { Drop(); }
  void CloseFiles() {
    for (const auto& f : fds) CloseBatchFile(f.second);
    fds.clear();
  }
  void Drop() {
    CloseFiles();
    real.clear();
    if (rootFd >= 0) close(rootFd);
    rootFd = -1;
    root.clear();
  }
};
thread_local BatchKept t_kept;

}  // namespace

uint64_t CurrentFileBatch() { return t_batch; }

void BeginFileBatch() {
  if (t_batchDepth++ == 0) t_batch = ++g_lastBatch;
}

void EndFileBatch() {
  if (t_batchDepth > 0 && --t_batchDepth == 0) {
    t_batch = 0;
    t_kept.Drop();
  }
}

void RecheckFileBatch() {
  if (t_batchDepth == 0) return;
  t_batch = ++g_lastBatch;
  t_kept.Drop();
}

namespace {

BatchFile* KeptBatchFile(const std::string& path) {
  if (t_batch == 0) return nullptr;
  auto it = t_kept.fds.find(path);
  if (it != t_kept.fds.end()) return &it->second;
  int fd = OpenNoFollow(path, O_RDWR);
  if (fd < 0) return nullptr;
  // A batch over many adapters: bound what stays open.
  if (t_kept.fds.size() >= 256) t_kept.CloseFiles();
  BatchFile f;
  f.fd = fd;
  return &t_kept.fds.emplace(path, f).first->second;
}

}  // namespace

int BatchFd(const std::string& path) {
  const BatchFile* f = KeptBatchFile(path);
  return f != nullptr ? f->fd : -1;
}

const uint8_t* BatchReadMap(const std::string& path, size_t len, size_t* mapped) {
  *mapped = 0;
  BatchFile* f = KeptBatchFile(path);
  if (f == nullptr) return nullptr;
  if (f->map == nullptr && !f->mapTried && (f->bytesRead += len) >= kBytesBeforeMap) {
    f->mapTried = true;
    struct stat st;
    if (fstat(f->fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
      const size_t size = static_cast<size_t>(st.st_size);
      // An NVRAM image is mapped whole at once: page by page, the faults
      // cost more than the reads they spare.
      const int populate = size <= kPopulatedMapBytes ? MAP_POPULATE : 0;
      void* m = mmap(nullptr, size, PROT_READ, MAP_SHARED | populate, f->fd, 0);
      if (m != MAP_FAILED) {
        f->map = static_cast<const uint8_t*>(m);
        f->mapped = size;
      }
    }
  }
  *mapped = f->mapped;
  return f->map;
}

bool BatchRealPath(const std::string& path, std::string* real) {
  if (t_batch != 0) {
    auto it = t_kept.real.find(path);
    if (it != t_kept.real.end()) {
      *real = it->second;
      return true;
    }
  }
  char buf[PATH_MAX];
  if (realpath(path.c_str(), buf) == nullptr) return false;
  *real = buf;
  if (t_batch != 0) t_kept.real.emplace(path, *real);
  return true;
}

namespace {

// The old way: the whole path resolved, then compared with the root.
int OpenByRealPath(const std::string& root, const std::string& path, int flags) {
  const std::string rooted = RootPath(path);
  char buf[PATH_MAX];
  if (realpath(rooted.c_str(), buf) == nullptr) return -1;
  std::string r = buf, rr;
  if (!RealRoot(root, &rr)) return -1;
  if (r.compare(0, rr.size(), rr) != 0 || (r.size() > rr.size() && r[rr.size()] != '/')) {
    errno = EACCES;
    return -1;
  }
  return open(r.c_str(), flags | O_CLOEXEC);
}

std::atomic<bool> g_noOpenat2{false};
constexpr int kOpenat2Tries = 64;

}  // namespace

int OpenUnderRoot(const std::string& root, const std::string& path, int flags) {
  // The path is rooted only for the realpath check: the driver's open has
  // told the path observers already.
  if (root.empty() || path.empty() || path[0] != '/' || g_noOpenat2.load())
    return OpenByRealPath(root, path, flags);
  int rootFd = -1;
  bool own = false;
  if (t_batch != 0 && t_kept.rootFd >= 0 && t_kept.root == root) {
    rootFd = t_kept.rootFd;
  } else {
    rootFd = open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (rootFd < 0) return -1;
    if (t_batch != 0) {
      if (t_kept.rootFd >= 0) close(t_kept.rootFd);
      t_kept.rootFd = rootFd;
      t_kept.root = root;
    } else {
      own = true;
    }
  }
  open_how how{};
  how.flags = static_cast<uint64_t>(flags | O_CLOEXEC);
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  const size_t start = path.find_first_not_of('/');
  const std::string rel = start == std::string::npos ? "." : path.substr(start);
  // A rename or mount anywhere on the machine while the walk passes a ".."
  // (every link of /sys holds some) makes the kernel answer EAGAIN: it cannot
  // tell then whether the walk stayed beneath the root. That is no answer
  // about the file, so the open is made again; a machine that keeps renaming
  // through every try gets the realpath check instead.
  int fd = -1, e = 0;
  for (int tries = 0; tries < kOpenat2Tries; ++tries) {
    fd = static_cast<int>(syscall(SYS_openat2, rootFd, rel.c_str(), &how, sizeof how));
    e = errno;
    if (fd >= 0 || e != EAGAIN) break;
  }
  if (own) close(rootFd);
  if (fd >= 0) return fd;
  if (e == ENOSYS) g_noOpenat2.store(true);  // no openat2 on this kernel
  // ENOSYS, or a filter refuses it, or the walk never settled.
  if (e == ENOSYS || e == EPERM || e == EAGAIN) return OpenByRealPath(root, path, flags);
  errno = e == EXDEV ? EACCES : e;
  return -1;
}

bool SettledStampOf(const std::string& path, FileStamp* stamp, bool* settled) {
  const int64_t before = RealNowNs();
  *settled = false;
  if (!StampOf(path, stamp)) return false;
  *settled = before - stamp->mtimeNs >= GranularityNs();
  return true;
}

bool StampOf(const std::string& path, FileStamp* stamp) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return false;
  if (!S_ISREG(st.st_mode)) {
    errno = EINVAL;
    return false;
  }
  Fill(st, stamp);
  return true;
}

bool ReadStamped(const std::string& path, std::string* text, FileStamp* stamp, bool* keep) {
  *keep = false;
  int64_t before = RealNowNs();
  int fd = OpenNoFollow(path, O_RDONLY);
  if (fd < 0) return false;
  struct stat st;
  const bool stamped = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (stamped) Fill(st, stamp);
  // A regular file is read in one piece of its size and a byte more: a read
  // that gives less than it asked for has met the end (what a regular file's
  // read does), so no read is made only to be told so.
  const size_t piece =
      stamped && st.st_size >= 0 && st.st_size < (1 << 20) ? static_cast<size_t>(st.st_size) + 1 : 8192;
  size_t got = 0;
  for (;;) {
    text->resize(got + piece);
    ssize_t n = read(fd, &(*text)[got], piece);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int e = errno;
      close(fd);
      text->clear();
      errno = e;
      return false;
    }
    got += static_cast<size_t>(n);
    if (n == 0 || (stamped && static_cast<size_t>(n) < piece)) break;
  }
  text->resize(got);
  close(fd);
  // Kept only when the bytes read are all the file held when its stamp was
  // taken, and that stamp was settled: any write that came after it, during
  // the read or later, moves the file's time past it, so the next look at
  // the stamp reads the file again.
  *keep = stamped && static_cast<off_t>(text->size()) == stamp->size && before - stamp->mtimeNs >= GranularityNs();
  return true;
}

bool RealRoot(const std::string& root, std::string* real) {
  static std::mutex* lock = new std::mutex;
  static auto* plain = new std::unordered_set<std::string>;
  {
    std::lock_guard<std::mutex> g(*lock);
    if (plain->count(root) != 0) {
      *real = root;
      return true;
    }
  }
  char buf[PATH_MAX];
  if (root.empty() || realpath(root.c_str(), buf) == nullptr) return false;
  *real = buf;
  if (*real == root) {
    std::lock_guard<std::mutex> g(*lock);
    if (plain->size() >= 1024) plain->clear();
    plain->insert(root);
  }
  return true;
}

}  // namespace sim
}  // namespace vtdm
