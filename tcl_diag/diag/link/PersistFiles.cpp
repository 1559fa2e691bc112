// The per-adapter folder and its advanced-parameter file "advParam".
#include "PersistFiles.h"

#include "AdapterInfo.h"
#include "DiscoveryCache.h"
#include "SysRoot.h"
#include "VtmapiLog.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// One "key=value" line of the file, located in the content.
struct AdvLine {
  size_t keyStart, keyLen;
  size_t valueStart, valueLen;  // valueLen 0: the line has no value
  size_t next;                  // offset of the next line
};

// Splits the line at offset pos. A line without "=" has no key (keyLen is
// npos) and never matches; a last line without a line feed ends the content.
AdvLine ParseLine(const std::string& text, size_t pos) {
  AdvLine l{pos, std::string::npos, 0, 0, 0};
  size_t eol = text.find('\n', pos);
  size_t end = eol == std::string::npos ? text.size() : eol;
  l.next = eol == std::string::npos ? text.size() : eol + 1;
  size_t eq = text.find('=', pos);
  if (eq == std::string::npos || eq > end) return l;
  l.keyLen = eq - pos;
  l.valueStart = eq + 1;
  l.valueLen = end - l.valueStart;
  return l;
}

void LogLine(const std::string& text, const AdvLine& l) {
  std::string k = text.substr(l.keyStart, l.keyLen), v = text.substr(l.valueStart, l.valueLen);
  const void* at = text.c_str() + l.keyStart;
  LogMsg(VTMAPI_LOG_INFO,
         "pKey = %s, pValue = %s, pStr = %p, pKey = %p, pValue = %p, lCnt = %d\n", k.c_str(),
         v.c_str(), at, at, static_cast<const void*>(text.c_str() + l.valueStart),
         static_cast<int>(l.next));
}

bool KeyIs(const std::string& text, const AdvLine& l, const char* key) {
  return l.keyLen != std::string::npos && l.keyLen == strlen(key) &&
         text.compare(l.keyStart, l.keyLen, key) == 0;
}

// Creates one folder of the layout when missing; false when it cannot be.
bool EnsureDir(const char* dir) {
  if (FindDir(dir)) {
    LogMsg(VTMAPI_LOG_INFO, "Found %s directory\n", dir);
    return true;
  }
  LogMsg(VTMAPI_LOG_INFO, "need to mkdir %s\n", dir);
  std::string path = vtdm::RootPath(dir);
  int rc = mkdir(path.c_str(), 0700);
  if (rc != 0 && errno == ENOENT) {
    // A root without "/opt" yet: the platform folders above ours are made first.
    vtdm::MakeDirs(path.substr(0, path.rfind('/')), 0755);
    rc = mkdir(path.c_str(), 0700);
  }
  if (rc != 0 && errno != EEXIST) {
    LogMsg(VTMAPI_LOG_DEBUG, "Failed to create directory %s\n", dir);
    return false;
  }
  LogMsg(VTMAPI_LOG_DEBUG, "Directory %s is created\n", dir);
  return true;
}

// The MAC text names a folder; a text that is empty or could leave the
// library folder is refused.
bool UsableFolderName(const char* name) {
  return name[0] != '\0' && strchr(name, '/') == nullptr && strcmp(name, ".") != 0 &&
         strcmp(name, "..") != 0;
}

enum class ReadResult { kOk, kNoFile, kError };

// The advanced-parameter file read last in this discovery (a walk of the
// host for one request, which reads every parameter of every adapter, each
// getter the same file): its text, and the file itself held open, so its
// inode cannot be another file's while it is kept. Every record replaces the
// file with a new one, so while the path still names this inode, unchanged,
// the text is what the file holds. It goes with the discovery.
struct KeptPersistFile {
  std::string path;  // under the root
  int fd = -1;
  struct stat st;
  std::string text;
  KeptPersistFile() = default;
  KeptPersistFile(const KeptPersistFile&) = delete;
  KeptPersistFile& operator=(const KeptPersistFile&) = delete;
  ~KeptPersistFile() {
    if (fd >= 0) close(fd);
  }
};

bool SamePersistFile(const struct stat& a, const struct stat& b) {
  return S_ISREG(a.st_mode) && a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
         a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// Reads a whole file given by its platform path.
ReadResult PersistReadWhole(const char* path, std::string* out, int* openErrno) {
  const std::string rooted = vtdm::RootPath(path);
  std::shared_ptr<void>* slot = vtdisc::DiscoverySlot("PersistFiles.advParam");
  if (slot != nullptr && *slot != nullptr) {
    const auto* kept = static_cast<const KeptPersistFile*>(slot->get());
    struct stat now;
    if (kept->path == rooted && lstat(rooted.c_str(), &now) == 0 && SamePersistFile(now, kept->st)) {
      *out = kept->text;
      return ReadResult::kOk;
    }
  }
  int fd = vtdm::OpenNoFollow(rooted, O_RDONLY);
  if (fd < 0) {
    *openErrno = errno;
    return ReadResult::kNoFile;
  }
  out->clear();
  // The file is only ever replaced whole, never written in place: a read
  // that gives less than it asked for has met the end.
  char buf[4096];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) {
    out->append(buf, static_cast<size_t>(n));
    if (static_cast<size_t>(n) < sizeof buf) break;
  }
  if (n < 0) {
    close(fd);
    return ReadResult::kError;
  }
  if (slot != nullptr) {
    auto kept = std::make_shared<KeptPersistFile>();
    if (fstat(fd, &kept->st) == 0 && S_ISREG(kept->st.st_mode)) {
      kept->path = rooted;
      kept->fd = fd;
      kept->text = *out;
      *slot = std::move(kept);
      return ReadResult::kOk;
    }
  }
  close(fd);
  return ReadResult::kOk;
}

}  // namespace

int FindDir(const char* dir) {
  // Opened as opendir opens a folder, without the listing's buffer.
  const int fd = open(vtdm::RootPath(dir).c_str(), O_RDONLY | O_NONBLOCK | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    LogMsg(VTMAPI_LOG_INFO, "FindDir: %s is not existing\n", dir);
    return 0;
  }
  close(fd);
  return 1;
}

namespace {

// The adapter folder (platform path) of an adapter into devDir; false when
// the MAC text cannot name a folder or the path does not fit. usable tells
// which of the two.
bool AdapterFolderOf(const _ADAPTER_INFO* adapter, char* devDir, char* macText, bool* usable) {
  memcpy(macText, adapter->adapter.permanent_mac_addr, sizeof adapter->adapter.permanent_mac_addr);
  macText[sizeof adapter->adapter.permanent_mac_addr] = '\0';
  *usable = UsableFolderName(macText);
  return *usable && snprintf(devDir, kPersistPathSize, "%s/%s", OptTslyVtmapilnxDir, macText) <
                        static_cast<int>(kPersistPathSize);
}

// The adapter folders whose lock this thread holds, each with the lock's
// descriptor: while it is held the folder need not be looked for again.
struct HeldFolder {
  std::string devDir;
  int fd;
};
thread_local std::vector<HeldFolder> t_heldFolders;

// True when this thread holds the folder's lock and the folder is still
// there (a folder removed under the lock is looked for, and made, again).
bool HeldAndPresent(const char* devDir) {
  for (const HeldFolder& h : t_heldFolders) {
    if (h.devDir != devDir) continue;
    struct stat st;
    return fstat(h.fd, &st) == 0 && st.st_nlink > 0;
  }
  return false;
}

// The file's path in a folder that is there.
int PathInFolder(const char* devDir, const char* file, char* path) {
  if (snprintf(path, kPersistPathSize, "%s/%s", devDir, file) >= static_cast<int>(kPersistPathSize))
    return -1;
  LogMsg(VTMAPI_LOG_INFO, "PrepareFileToOpen: exit, FileToOpen = %s\n", path);
  return 0;
}

}  // namespace

int PrepareFileToOpen(const _ADAPTER_INFO* adapter, const char* file, char* path) {
  char macText[sizeof adapter->adapter.permanent_mac_addr + 1];
  char devDir[kPersistPathSize];
  bool usable = false;
  const bool fits = AdapterFolderOf(adapter, devDir, macText, &usable);
  // Every getter and setter of a parameter comes here: an adapter folder
  // that is there already stands for the two folders above it, and one whose
  // lock this thread holds is known to be there.
  if (fits && HeldAndPresent(devDir)) return PathInFolder(devDir, file, path);
  if (!fits || !FindDir(devDir)) {
    if (!EnsureDir(OptTslyDir) || !EnsureDir(OptTslyVtmapilnxDir)) return -1;
    if (!usable) {
      LogMsg(VTMAPI_LOG_DEBUG, "PrepareFileToOpen: no usable MAC address for %s\n",
             adapter->service_name);
      return -1;
    }
    if (!fits) return -1;
    LogMsg(VTMAPI_LOG_INFO, "PrepareFileToOpen: MAC address = %s, OptTslyVtmapilnxDevDir = %s\n",
           macText, devDir);
    if (!EnsureDir(devDir)) return -1;
  }
  return PathInFolder(devDir, file, path);
}

AdvParamLock::AdvParamLock(const _ADAPTER_INFO* adapter) {
  char macText[sizeof adapter->adapter.permanent_mac_addr + 1];
  char devDir[kPersistPathSize];
  bool usable = false;
  if (!AdapterFolderOf(adapter, devDir, macText, &usable)) {
    char path[kPersistPathSize];
    PrepareFileToOpen(adapter, AdvParamPersistFile, path);  // logs, and makes the folders above
    return;
  }
  // The folder is opened for its lock first: when that succeeds it is there,
  // and the look for it that would come before is not needed.
  const std::string dir = vtdm::RootPath(devDir);
  fd_ = vtdm::OpenNoFollow(dir, O_RDONLY | O_DIRECTORY);
  char path[kPersistPathSize];
  if (fd_ >= 0) {
    if (PathInFolder(devDir, AdvParamPersistFile, path) != 0) {
      close(fd_);
      fd_ = -1;
      return;
    }
  } else {
    if (PrepareFileToOpen(adapter, AdvParamPersistFile, path) != 0) return;
    fd_ = vtdm::OpenNoFollow(dir, O_RDONLY | O_DIRECTORY);
    if (fd_ < 0) return;
  }
  int rc;
  do {
    rc = flock(fd_, LOCK_EX);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "AdvParamLock: cannot lock %s, errno = %d\n", dir.c_str(), errno);
    close(fd_);
    fd_ = -1;
    return;
  }
  t_heldFolders.push_back(HeldFolder{devDir, fd_});
}

AdvParamLock::~AdvParamLock() {
  if (fd_ < 0) return;
  for (size_t i = t_heldFolders.size(); i-- > 0;) {
    if (t_heldFolders[i].fd != fd_) continue;
    t_heldFolders.erase(t_heldFolders.begin() + static_cast<long>(i));
    break;
  }
  close(fd_);  // closing the only descriptor gives the lock back
}

int SetAdvKeyInPersistentFile(const _ADAPTER_INFO* adapter, const char* key, const char* value) {
  LogMsg(VTMAPI_LOG_INFO, "===== SetAdvKeyInPersistentFile =====\n");
  char path[kPersistPathSize];
  if (PrepareFileToOpen(adapter, AdvParamPersistFile, path) != 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "Failed to create the path\n");
    return -1;
  }
  std::string text;
  int openErrno = 0;
  ReadResult r = PersistReadWhole(path, &text, &openErrno);
  if (r == ReadResult::kError) return -1;
  std::string out;
  if (r == ReadResult::kNoFile) {
    LogMsg(VTMAPI_LOG_DEBUG, "Failed to open %s, errno = %d, error = %s\n", path, openErrno,
           strerror(openErrno));
    if (openErrno != ENOENT) return -1;
    out = std::string(key) + "=" + value + "\n";
  } else {
    LogMsg(VTMAPI_LOG_INFO, "Allocate buffer with size = %d\n", static_cast<int>(text.size()));
    bool replaced = false;
    for (size_t pos = 0; pos < text.size() && !replaced;) {
      AdvLine l = ParseLine(text, pos);
      if (l.valueLen > 0) LogLine(text, l);
      if (KeyIs(text, l, key)) {
        // Everything through "key=", the new value, a line feed, then the rest.
        out = text.substr(0, l.valueStart) + value + "\n" + text.substr(l.next);
        replaced = true;
      }
      pos = l.next;
    }
    if (!replaced) {
      out = text;
      if (!out.empty() && out.back() != '\n') out += '\n';  // a hand-edited last line
      out += std::string(key) + "=" + value + "\n";
    }
  }
  // A value already stored as asked leaves the file alone: every getter
  // records what it read, and a rewrite would cost a flush to the disk.
  if (r != ReadResult::kNoFile && out == text) {
    LogMsg(VTMAPI_LOG_INFO, "%s=%s is stored already\n", key, value);
    return 0;
  }
  if (r == ReadResult::kNoFile) {
    // A new file holds the one line.
    if (!vtdm::WriteFileAtomic(vtdm::RootPath(path), out, 0644)) {
      LogMsg(VTMAPI_LOG_DEBUG, "Failed to create %s, errno = %d\n", path, errno);
      return -1;
    }
    LogMsg(VTMAPI_LOG_INFO, "%s is created successfully\n", path);
    LogMsg(VTMAPI_LOG_INFO, "fputs() return successfully...\n");
    return 0;
  }
  // Replaced atomically, so a failed write never leaves the file short.
  if (!vtdm::WriteFileAtomic(vtdm::RootPath(path), out, 0644)) {
    LogMsg(VTMAPI_LOG_DEBUG, "Failed to open %s with write, errno = %d\n", path, errno);
    return -1;
  }
  LogMsg(VTMAPI_LOG_INFO, "buffer is written successfully to the file\n");
  return 0;
}

int ReadAdvKeyInPersistentFile(const _ADAPTER_INFO* adapter, const char* key, char* value,
                               size_t valueSize) {
  LogMsg(VTMAPI_LOG_INFO, "ReadAdvKeyInPersistentFile: enter\n");
  char path[kPersistPathSize];
  if (PrepareFileToOpen(adapter, AdvParamPersistFile, path) != 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "Failed to create the path\n");
    return 1;
  }
  std::string text;
  int openErrno = 0;
  ReadResult r = PersistReadWhole(path, &text, &openErrno);
  if (r == ReadResult::kNoFile) {
    LogMsg(VTMAPI_LOG_DEBUG, "Failed to open %s, errno = %d\n", path, openErrno);
    return 1;
  }
  if (r == ReadResult::kError) return -1;
  LogMsg(VTMAPI_LOG_INFO, "reading file %s size %d additional buffsize [%d]\n", path,
         static_cast<int>(text.size()), static_cast<int>(text.size() + 1));
  for (size_t pos = 0; pos < text.size();) {
    AdvLine l = ParseLine(text, pos);
    if (l.valueLen > 0 && KeyIs(text, l, key)) {
      if (valueSize == 0) return -1;
      size_t n = l.valueLen < valueSize - 1 ? l.valueLen : valueSize - 1;
      memcpy(value, text.data() + l.valueStart, n);
      value[n] = '\0';
      LogMsg(VTMAPI_LOG_INFO, "pParamVal = %s from persistent file\n", value);
      return 0;
    }
    pos = l.next;
  }
  return 1;
}

int GetAdvKeyInPersistentFile(const _ADAPTER_INFO*, const char*, char*) { return 1; }
