// Parsed files of the simulated host, kept for the life of the process.
// Internal to the simulated adapters.
//
// Every driver request opens its adapter anew, and a start of the library
// makes thousands of requests; reading and parsing the same few small files
// again each time was most of the simulated driver's cost. An entry serves
// only while its file keeps the identity it had when read (device, inode,
// size and modification time in nanoseconds), checked with one lstat per use,
// so a change another process makes on the same root is seen at once. Bytes
// read while the file's modification time was still within the file system's
// timestamp granularity are never kept: a second write within the same tick
// would leave the stamp as it was.
#ifndef VTDM_SIM_FILE_CACHE_H
#define VTDM_SIM_FILE_CACHE_H

#include <cerrno>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <unordered_map>

namespace vtdm {
namespace sim {

struct FileStamp {
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  int64_t mtimeNs = 0;
  // The inode's change time: a file put back with its old time kept (cp -a,
  // touch -r), even under an inode number used before, still changes it.
  int64_t ctimeNs = 0;
  bool operator==(const FileStamp& o) const {
    return dev == o.dev && ino == o.ino && size == o.size && mtimeNs == o.mtimeNs && ctimeNs == o.ctimeNs;
  }
};

// The stamp of the regular file at path (a symbolic link is not followed and
// has none); false when there is none, with errno ENOENT when nothing is
// there and EINVAL when something else is.
bool StampOf(const std::string& path, FileStamp* stamp);

// StampOf, with whether the stamp is settled: the file's time lies far enough
// behind the clock that any later write to it moves the stamp.
bool SettledStampOf(const std::string& path, FileStamp* stamp, bool* settled);

// Reads a file as ReadFile does (a symbolic link at path is not followed).
// *stamp receives the identity of the bytes read and *keep whether that
// identity will change with any later write.
bool ReadStamped(const std::string& path, std::string* text, FileStamp* stamp, bool* keep);

// realpath() of a simulated host's root. A root whose path holds no symbolic
// link is kept for the process (what is under it is still resolved on each
// request); one that does is resolved each time.
bool RealRoot(const std::string& root, std::string* real);

// The batch of requests of this thread (SimDriver's BeginBatch): a file
// checked during a batch is not checked again in it. Its identity (0: no
// batch) changes when the batch lets go of its adapters, so everything is
// checked again after another process had its turn. Batches nest.
uint64_t CurrentFileBatch();
void BeginFileBatch();
void EndFileBatch();
void RecheckFileBatch();

// In a batch: an open descriptor (read and write) of an adapter's image file,
// kept until the batch ends or lets go; -1 outside a batch or when it cannot
// be opened (the caller then opens the file itself).
int BatchFd(const std::string& path);
// In a batch, for a read of len bytes: the bytes of the image file at path
// mapped for reading, once the batch has read enough of it (a dump reads a
// megabyte of NVRAM a kilobyte at a time, each a read of its own otherwise);
// null before, or outside a batch, or when it cannot be mapped (the caller
// then reads the file). *mapped receives the bytes mapped: the file's size.
// Writes still go to the file, and the mapping shows them. The mapping lasts
// as long as the batch's descriptor; the adapter is locked meanwhile, and
// its image files are made anew (truncated) only under its lock.
const uint8_t* BatchReadMap(const std::string& path, size_t len, size_t* mapped);
// realpath() of a path under a simulated root, kept for the batch (the links
// of a simulated host do not change while its adapters are locked); outside a
// batch resolved each time. False with errno set when it cannot be resolved.
bool BatchRealPath(const std::string& path, std::string* real);

// open(2) of a path a request names (a host path such as "/sys/...") under
// a simulated root, never leaving the root however its links point: one
// openat2 beneath the root (whose folder a batch keeps open), or, where the
// kernel has no openat2 (or a walk kept being raced by renames elsewhere),
// realpath checked against the root. -1 with errno set
// on failure, EACCES when the path leads out of the root. Adds O_CLOEXEC.
int OpenUnderRoot(const std::string& root, const std::string& path, int flags);

// Files parsed into T, one entry per path.
template <class T>
class ParsedFiles {
 public:
  using Parse = void (*)(const std::string& text, T* out);
  explicit ParsedFiles(Parse parse) : parse_(parse) {}
  ParsedFiles(const ParsedFiles&) = delete;
  ParsedFiles& operator=(const ParsedFiles&) = delete;

  // What parse makes of the file's bytes now; null when it cannot be read.
  std::shared_ptr<const T> Get(const std::string& path) {
    std::shared_ptr<const T> kept;
    bool known = false;
    if (CheckedInBatch(path, &kept, &known)) return kept;
    FileStamp now;
    // A file never read before is read at once: the read takes its stamp
    // itself, and a look at the stamp first would only be repeated.
    if (!known) {
      std::shared_ptr<const T> read = Get(path, nullptr);
      if (read != nullptr || errno != ENOENT) return read;
    } else if (StampOf(path, &now)) {
      return Get(path, &now);
    }
    if (errno == ENOENT) {
      // Nothing to open (a file of faults to inject is mostly absent). A
      // batch remembers that it found nothing, as it remembers what it read:
      // a file made meanwhile by another process shows from the next batch
      // on, one this process writes at once (Forget).
      const uint64_t batch = CurrentFileBatch();
      std::lock_guard<std::mutex> g(lock_);
      if (batch == 0) {
        entries_.erase(path);
      } else {
        if (entries_.size() >= kMaxEntries) entries_.clear();
        entries_[path] = Entry{FileStamp(), nullptr, batch, true};
      }
      return nullptr;
    }
    return Get(path, nullptr);
  }

  // The same, for a caller that has just taken the file's stamp (null: none).
  std::shared_ptr<const T> Get(const std::string& path, const FileStamp* now) {
    if (now != nullptr) {
      const uint64_t batch = CurrentFileBatch();
      std::lock_guard<std::mutex> g(lock_);
      auto it = entries_.find(path);
      if (it != entries_.end() && !it->second.batchOnly && it->second.stamp == *now) {
        it->second.checked = batch;
        return it->second.value;
      }
    }
    FileStamp stamp;
    return Read(path, &stamp);
  }

  // The same with the stamp of what it answers (*stamp): a file nothing is
  // kept of is read at once (the read takes its stamp itself; a look at the
  // stamp first would only be repeated), one that is kept is looked at first.
  std::shared_ptr<const T> GetStamped(const std::string& path, FileStamp* stamp) {
    bool known = false;
    {
      std::lock_guard<std::mutex> g(lock_);
      known = entries_.find(path) != entries_.end();
    }
    if (!known) {
      std::shared_ptr<const T> read = Read(path, stamp);
      if (read == nullptr || stamp->ino != 0) return read;
      errno = EINVAL;  // read, but no regular file: it has no stamp
      return nullptr;
    }
    if (!StampOf(path, stamp)) return nullptr;
    return Get(path, stamp);
  }

  // Drops what is kept of a file this process has just written.
  void Forget(const std::string& path) {
    std::lock_guard<std::mutex> g(lock_);
    entries_.erase(path);
  }

 private:
  // Reads and parses the file, keeping what it made where its stamp allows.
  std::shared_ptr<const T> Read(const std::string& path, FileStamp* stamp) {
    const uint64_t batch = CurrentFileBatch();
    std::string text;
    FileStamp& got = *stamp;
    bool keep = false;
    if (!ReadStamped(path, &text, &got, &keep)) {
      const int e = errno;
      {
        std::lock_guard<std::mutex> g(lock_);
        entries_.erase(path);
      }
      errno = e;
      return nullptr;
    }
    std::shared_ptr<T> value = std::make_shared<T>();
    parse_(text, value.get());
    std::lock_guard<std::mutex> g(lock_);
    if (keep || batch != 0) {
      // Tests build many roots in one process: bound what stays behind.
      if (entries_.size() >= kMaxEntries) entries_.clear();
      // Bytes whose stamp may not move with the next write serve only the
      // batch that read them: its adapter stays locked, and its own writes
      // drop the entry (Forget).
      entries_[path] = Entry{got, value, batch, !keep};
    } else {
      entries_.erase(path);
    }
    return value;
  }

  static constexpr size_t kMaxEntries = 4096;
  struct Entry {
    FileStamp stamp;
    std::shared_ptr<const T> value;  // null: the file was not there
    uint64_t checked = 0;    // the batch that last checked it
    bool batchOnly = false;  // serves that batch only
  };
  // True, with the entry's value (null: the file was not there), when the
  // current batch has checked the file already.
  // *known: whether the file has an entry at all.
  bool CheckedInBatch(const std::string& path, std::shared_ptr<const T>* value, bool* known) {
    const uint64_t batch = CurrentFileBatch();
    std::lock_guard<std::mutex> g(lock_);
    auto it = entries_.find(path);
    *known = it != entries_.end();
    if (batch == 0 || it == entries_.end() || it->second.checked != batch) return false;
    *value = it->second.value;
    return true;
  }
  Parse parse_;
  std::mutex lock_;
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace sim
}  // namespace vtdm

#endif
