#include "SimPort.h"

#include "ChipRegs.h"
#include "SimFileCache.h"
#include "SimRequests.h"
#include "SysRoot.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/ethtool.h>
#include <mutex>
#include <net/if.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace vtdm {
namespace sim {
namespace {

using namespace chipregs;

const char* RegionFile(int bar) { return bar == 1 ? "bar1.bin" : "regs.bin"; }
uint32_t RegionSize(int bar) { return bar == 1 ? kSimBar1Size : kSimBar0Size; }

// The kernel's texts of the sysfs "speed" and "duplex" attributes.
std::string SpeedText(uint32_t speed) {
  return speed == static_cast<uint32_t>(SPEED_UNKNOWN) ? "-1" : std::to_string(speed);
}

const char* DuplexText(uint8_t duplex) {
  return duplex == DUPLEX_FULL ? "full" : duplex == DUPLEX_HALF ? "half" : "unknown";
}

// The real path of a file or folder when it lies under the root (links
// resolved), else empty: nothing outside the root is written.
std::string UnderRoot(const std::string& root, const std::string& path) {
  std::string r, top;
  if (root.empty() || !BatchRealPath(path, &r) || !RealRoot(root, &top)) return std::string();
  if (r.compare(0, top.size(), top) != 0 || r.size() <= top.size() || r[top.size()] != '/')
    return std::string();
  return r;
}

// Replaces a regular file (one the host builder wrote) whose text differs;
// anything else at the path is left alone.
bool ReplaceIfDifferent(const std::string& path, const std::string& want) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return true;
  std::string have;
  if (ReadFile(path, have) && have == want) return true;
  return ReplaceFile(path, want);
}

struct ParsedDesc : SimAdapterDesc {
  unsigned ifindex = 0;
};

void ParseDesc(const std::string& text, ParsedDesc* out) {
  uint64_t ifindex = 0;
  static_cast<SimAdapterDesc&>(*out) = DescFromText(text, &ifindex);
  out->ifindex = static_cast<unsigned>(ifindex);
}

ParsedFiles<ParsedDesc>& DescFiles() {
  // Lives for the process: requests may still come during exit.
  static ParsedFiles<ParsedDesc>* files = new ParsedFiles<ParsedDesc>(ParseDesc);
  return *files;
}

std::shared_ptr<const ParsedDesc> LoadDesc(const std::string& path, const FileStamp& stamp) {
  return DescFiles().Get(path, &stamp);
}

// The description with its stamp (*stamp): read at once where this process
// has not read it yet, looked at first where it has; null when it cannot be
// read (errno ENOENT when there is none).
std::shared_ptr<const ParsedDesc> LoadStampedDesc(const std::string& path, FileStamp* stamp) {
  return DescFiles().GetStamped(path, stamp);
}

// This process's id, kept: an adapter first opened in a batch asked for it
// twice. A child made by fork forgets it (its own is asked for again).
std::atomic<pid_t> g_simProcessId{0};

void ForgetSimProcessId() { g_simProcessId.store(0, std::memory_order_relaxed); }

pid_t SimProcessId() {
  pid_t pid = g_simProcessId.load(std::memory_order_relaxed);
  if (pid != 0) return pid;
  static const bool forgetInChild = pthread_atfork(nullptr, nullptr, ForgetSimProcessId) == 0;
  pid = getpid();
  if (forgetInChild) g_simProcessId.store(pid, std::memory_order_relaxed);
  return pid;
}

// Register windows whose image files this process keeps open: bounded, so
// that a process that meets many adapters keeps descriptors to spare.
constexpr int kMaxKeptRegionFds = 256;
std::atomic<int> g_keptRegionFds{0};

// An adapter's lock file, kept open between requests of this process, with
// the image files of its two register windows once a request read or wrote
// them: a discovery reads a few registers of every adapter, and opening the
// window's file again in every batch cost more than the reads. A window's
// file that holds the whole window is also mapped, as a driver maps its
// device's window: a register is then read and written without a system
// call (the file's pages are the mapping's, so other processes see the
// writes at once, and this one theirs). An image file is only ever written in place,
// and made anew (truncated) only under the adapter's lock; the adapter made
// anew (its desc file changed) gets a new lock file and with it new
// descriptors and mappings.
struct LockFile {
  LockFile(pid_t p, int f, const FileStamp& d) : pid(p), fd(f), desc(d) {}
  ~LockFile() {
    close(fd);
    for (int bar = 0; bar < 2; ++bar) {
      if (maps[bar] != nullptr) munmap(maps[bar], RegionSize(bar));
      if (regions[bar] >= 0) {
        close(regions[bar]);
        --g_keptRegionFds;
      }
    }
  }
  const pid_t pid;      // the process that opened it
  const int fd;
  const FileStamp desc;  // the adapter's desc file when it was opened
  std::mutex turn;       // the threads of the process take turns on the flock
  int regions[2] = {-1, -1};  // regs.bin and bar1.bin, used under the lock only
  // Their mappings (null: none), and whether one was tried.
  uint8_t* maps[2] = {nullptr, nullptr};
  bool mapTried[2] = {false, false};
};

// The open lock file of an adapter folder; a new one when the adapter was
// made anew (its desc file changed) or the process is a forked child, which
// must not share its parent's open file and with it the parent's flock.
std::shared_ptr<LockFile> OpenLockFile(const std::string& dir, const FileStamp& desc) {
  static std::mutex* lock = new std::mutex;
  static auto* files = new std::unordered_map<std::string, std::shared_ptr<LockFile>>;
  pid_t pid = SimProcessId();
  {
    std::lock_guard<std::mutex> g(*lock);
    auto it = files->find(dir);
    if (it != files->end() && it->second->pid == pid && it->second->desc == desc) return it->second;
  }
  int fd = OpenNoFollow(dir + "/lock", O_RDWR | O_CREAT, 0644);
  if (fd < 0) return nullptr;
  auto f = std::make_shared<LockFile>(pid, fd, desc);
  std::lock_guard<std::mutex> g(*lock);
  if (files->size() >= 1024) files->clear();  // a holder keeps its own
  (*files)[dir] = f;
  return f;
}

}  // namespace

// The adapter's lock (an exclusive flock on its "lock" file, shared by every
// process on the root), held for the life of the port. The file stays open
// between requests: opening it for each one walked its whole path again.
class PortLock {
 public:
  // wait false: gives up at once (busy() then) when another holds the lock.
  PortLock(const std::string& dir, const FileStamp& desc, bool wait = true) : file_(OpenLockFile(dir, desc)) {
    if (file_ == nullptr) return;
    if (!wait) {
      if (!file_->turn.try_lock()) {
        busy_ = true;
        file_.reset();
        return;
      }
    } else {
      file_->turn.lock();
    }
    while (flock(file_->fd, wait ? LOCK_EX : LOCK_EX | LOCK_NB) != 0) {
      if (errno != EINTR) {
        busy_ = errno == EWOULDBLOCK;
        file_->turn.unlock();
        file_.reset();
        return;
      }
    }
  }
  ~PortLock() {
    if (file_ == nullptr) return;
    flock(file_->fd, LOCK_UN);
    file_->turn.unlock();
  }
  PortLock(const PortLock&) = delete;
  PortLock& operator=(const PortLock&) = delete;
  bool ok() const { return file_ != nullptr; }
  bool busy() const { return busy_; }
  // The open image file of a register window of the adapter (dir: its
  // folder), kept with its lock file; -1 when it is not kept (the caller
  // then opens it itself).
  int RegionFd(int bar, const std::string& dir) {
    if (file_ == nullptr) return -1;
    int& fd = file_->regions[bar == 1 ? 1 : 0];
    if (fd >= 0 || g_keptRegionFds.load() >= kMaxKeptRegionFds) return fd;
    fd = OpenNoFollow(dir + "/" + RegionFile(bar), O_RDWR);
    if (fd >= 0) ++g_keptRegionFds;
    return fd;
  }
  // The window's file mapped, kept with its descriptor; null when it is not
  // kept or does not hold the whole window.
  uint8_t* RegionMap(int bar, const std::string& dir) {
    if (file_ == nullptr) return nullptr;
    const int i = bar == 1 ? 1 : 0;
    if (file_->mapTried[i]) return file_->maps[i];
    const int fd = RegionFd(bar, dir);
    if (fd < 0) return nullptr;
    file_->mapTried[i] = true;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < static_cast<off_t>(RegionSize(bar)))
      return nullptr;
    void* m = mmap(nullptr, RegionSize(bar), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    // Registers are read here and there, never in a run: a read maps its own
    // page, not the megabytes the kernel would read ahead of it.
    if (m != MAP_FAILED) madvise(m, RegionSize(bar), MADV_RANDOM);
    if (m != MAP_FAILED) file_->maps[i] = static_cast<uint8_t*>(m);
    return file_->maps[i];
  }

 private:
  std::shared_ptr<LockFile> file_;
  bool busy_ = false;
};

// What a batch holds of an adapter: its lock and its description, its
// state as loaded while no key=value file was written since (the adapter is
// locked: only this process writes it), and the state its requests left that
// is still to be written.
struct HeldPort {
  std::shared_ptr<PortLock> lock;
  std::shared_ptr<const ParsedDesc> desc;
  std::shared_ptr<const KeyValues> state;
  uint64_t stateWrites = 0;
  std::shared_ptr<const KeyValues> unwritten;
  // Whether the state below holds a fault to inject: most hold none, and a
  // look at where their keys would stand cost every request a search.
  std::shared_ptr<const KeyValues> faultsOf;
  bool faults = false;
  std::shared_ptr<const PortNames> names;
};

namespace {

bool HoldsFaults(const KeyValues& state) {
  static const std::string kFail = "fail.";
  const auto armed = state.lower_bound(kFail);
  return armed != state.end() && armed->first.compare(0, kFail.size(), kFail) == 0;
}

// The state file of each held adapter, written once for the batch's
// requests (a stream of NVRAM pieces rewrote it after each); written before
// the adapters are let go, so no other process or program sees it behind.
void WriteHeldStates(std::unordered_map<std::string, HeldPort>& held) {
  for (auto& h : held) {
    if (h.second.unwritten == nullptr) continue;
    WriteKeyValuesFile(h.first + "/state", *h.second.unwritten);
    h.second.unwritten = nullptr;
  }
}

struct PortBatch {
  int depth = 0;
  pid_t process = 0;  // that began the batch: a child forked in it writes its own changes
  std::unordered_map<std::string, HeldPort> held;  // by adapter folder
  // The adapter the last request named by its own name (its names, root and
  // folder are those of its record): the next one mostly names it again, and
  // is answered without building its folder's path.
  HeldPort* last = nullptr;
  // The held adapters of namesRoot by their own names: a request that names
  // another adapter than the last one finds it without building its path.
  std::string namesRoot;
  std::unordered_map<std::string, HeldPort*> byName;
  void Forget() {
    held.clear();
    byName.clear();
    last = nullptr;
  }
  // A thread that ends inside a batch still leaves its adapters' states.
  ~PortBatch() {
    if (process == SimProcessId()) WriteHeldStates(held);
  }
};

thread_local PortBatch t_portBatch;

// The batch's record of the adapter whose state is still to be written.
HeldPort* HeldBy(const std::string& dir) {
  if (t_portBatch.depth == 0 || t_portBatch.process != SimProcessId()) return nullptr;
  auto it = t_portBatch.held.find(dir);
  return it == t_portBatch.held.end() ? nullptr : &it->second;
}

// The adapter's lock: in a batch that holds other adapters, taken only when
// free at once; otherwise the batch lets go of what it holds before waiting,
// so two batches never wait for each other.
std::shared_ptr<PortLock> TakePortLock(const std::string& dir, const FileStamp& desc) {
  if (t_portBatch.depth > 0 && !t_portBatch.held.empty()) {
    auto lock = std::make_shared<PortLock>(dir, desc, false);
    if (!lock->busy()) return lock;
    ReleasePortBatch();
  }
  return std::make_shared<PortLock>(dir, desc);
}

}  // namespace

void BeginPortBatch() {
  if (t_portBatch.depth++ != 0) return;
  t_portBatch.process = SimProcessId();
  BeginFileBatch();
}

void EndPortBatch() {
  if (t_portBatch.depth == 0 || --t_portBatch.depth > 0) return;
  WriteHeldStates(t_portBatch.held);
  t_portBatch.Forget();
  EndFileBatch();
}

void ReleasePortBatch() {
  if (t_portBatch.depth == 0) return;
  WriteHeldStates(t_portBatch.held);
  t_portBatch.Forget();
  RecheckFileBatch();
}

namespace {

bool InRange(uint32_t off, uint32_t base, int count) {
  return off >= base && off < base + 4u * static_cast<uint32_t>(count) && (off - base) % 4 == 0;
}

}  // namespace

bool ValidIfName(const std::string& name) {
  return !name.empty() && name.size() < IFNAMSIZ && name != "." && name != ".." &&
         name.find('/') == std::string::npos;
}

std::unique_ptr<SimPort> SimPort::Open(const std::string& root, const std::string& name) {
  const bool inBatch = t_portBatch.depth > 0;
  PortBatch& batch = t_portBatch;
  // An adapter the batch holds under this name was checked when it was taken.
  if (inBatch && batch.last != nullptr && batch.last->names->ifname == name && batch.last->names->root == root)
    return OpenHeld(root, name, batch.last->names->dir, batch.last);
  if (inBatch && !batch.byName.empty() && batch.namesRoot == root) {
    auto it = batch.byName.find(name);
    if (it != batch.byName.end()) {
      HeldPort* held = it->second;
      batch.last = held;
      return OpenHeld(root, name, held->names->dir, held);
    }
  }
  if (!ValidIfName(name)) {
    errno = ENODEV;
    return nullptr;
  }
  std::string base = SimDir(root) + "/";
  std::string ifname = name;
  bool alias = false;
  FileStamp descStamp;
  HeldPort* held = nullptr;
  // The description as it is before the lock is taken (the lock file is
  // kept by its stamp), as its stamp was taken before.
  std::shared_ptr<const ParsedDesc> desc;
  if (inBatch) {
    auto it = t_portBatch.held.find(base + name);
    if (it != t_portBatch.held.end()) held = &it->second;
  }
  if (held != nullptr) {
    // Held by this thread's batch: checked and locked when the batch took it.
  } else if ((desc = LoadStampedDesc(base + name + "/desc", &descStamp)) == nullptr) {
    struct stat st;
    // Something else named desc: the adapter exists but cannot be read.
    if (errno != ENOENT && stat((base + name + "/desc").c_str(), &st) == 0) {
      errno = ENODEV;
      return nullptr;
    }
    // "p" + name reaches the adapter only when it answers to that name too
    // (an adapter the batch holds was checked when the batch took it).
    if (name.size() < 2 || name[0] != 'p') {
      errno = ENODEV;
      return nullptr;
    }
    const bool aliasHeld = inBatch && t_portBatch.held.count(base + name.substr(1)) != 0;
    if (!aliasHeld && !StampOf(base + name.substr(1) + "/desc", &descStamp)) {
      errno = ENODEV;
      return nullptr;
    }
    ifname = name.substr(1);
    alias = true;
  }
  std::unique_ptr<SimPort> p(new SimPort());
  p->alias_ = alias;
  std::string dirPath = base + ifname;
  if (held == nullptr && alias && inBatch) {
    auto it = t_portBatch.held.find(dirPath);
    if (it != t_portBatch.held.end()) held = &it->second;
  }
  if (held != nullptr && held->names != nullptr)
    p->names_ = held->names;
  else
    p->names_ = std::make_shared<const PortNames>(PortNames{root, ifname, std::move(dirPath)});
  const std::string& dir = p->names_->dir;
  if (held != nullptr) {
    p->lock_ = held->lock;
    desc = held->desc;
  } else {
    p->lock_ = TakePortLock(dir, descStamp);
    if (!p->lock_->ok() || (desc == nullptr && (desc = LoadDesc(dir + "/desc", descStamp)) == nullptr)) {
      errno = ENODEV;
      return nullptr;
    }
    if (inBatch)
      t_portBatch.held[dir] = HeldPort{p->lock_, desc, nullptr, 0, nullptr, nullptr, false, p->names_};
  }
  p->ifindex_ = desc->ifindex;
  p->desc_ = desc;
  p->family_ = &GetFamilyInfo(p->desc_->family);
  if (held == nullptr && inBatch) held = &t_portBatch.held[dir];
  if (held != nullptr && held->names == nullptr) held->names = p->names_;
  p->TakeState(held);
  if (alias && p->U("p_alias") == 0) {
    errno = ENODEV;
    return nullptr;
  }
  if (held != nullptr && !alias && t_portBatch.process == SimProcessId()) {
    t_portBatch.last = held;
    if (t_portBatch.namesRoot != root) {
      t_portBatch.byName.clear();
      t_portBatch.namesRoot = root;
    }
    t_portBatch.byName[name] = held;
  }
  return p;
}

std::unique_ptr<SimPort> SimPort::OpenHeld(const std::string& root, const std::string& name,
                                           const std::string& dir, HeldPort* held) {
  std::unique_ptr<SimPort> p(new SimPort());
  p->names_ = held->names != nullptr ? held->names
                                     : std::make_shared<const PortNames>(PortNames{root, name, dir});
  p->lock_ = held->lock;
  p->desc_ = held->desc;
  p->ifindex_ = held->desc->ifindex;
  p->family_ = &GetFamilyInfo(p->desc_->family);
  p->TakeState(held);
  return p;
}

void SimPort::TakeState(HeldPort* held) {
  const uint64_t writes = KeyValuesWrites();
  if (held != nullptr && held->unwritten != nullptr) {
    state_ = held->unwritten;
  } else if (held != nullptr && held->state != nullptr && held->stateWrites == writes) {
    state_ = held->state;
  } else {
    state_ = LoadKeyValues(names_->dir + "/state");
    if (state_ == nullptr) state_ = std::make_shared<const KeyValues>();
    if (held != nullptr) {
      held->state = state_;
      held->stateWrites = writes;
    }
  }
  if (held == nullptr) return;
  if (held->faultsOf != state_) {
    held->faultsOf = state_;
    held->faults = HoldsFaults(*state_);
  }
  faults_ = held->faults ? 1 : 0;
}

SimPort::~SimPort() = default;

int SimPort::Fault(const std::string& request) const {
  // Most adapters have no fault armed: one look at where the faults' keys
  // would stand answers for every request (a batch looks once per state).
  if (faults_ < 0) faults_ = HoldsFaults(*state_) ? 1 : 0;
  if (faults_ == 0) return 0;
  int e = static_cast<int>(U("fail." + request));
  if (e == 0 && !alias_) e = static_cast<int>(U("fail." + request + ".plain"));
  return e;
}

int SimPort::Fault(const char* prefix, const char* name) const {
  if (faults_ < 0) faults_ = HoldsFaults(*state_) ? 1 : 0;
  return faults_ == 0 ? 0 : Fault(std::string(prefix) + name);
}

std::string SimPort::Get(const std::string& key, const std::string& dflt) const {
  auto it = state_->find(key);
  return it == state_->end() ? dflt : it->second;
}

uint64_t SimPort::U(const std::string& key, uint64_t dflt) const {
  auto it = state_->find(key);
  return it == state_->end() ? dflt : ParseU64(it->second, dflt);
}

std::string SimPort::SysfsSource() const {
  // Every key SyncSysfs reads, directly or through the link's speed.
  static const char* const kKeys[] = {"mac",   "ifflags", "link",         "mtu",
                                      "speed", "duplex",  "autoneg",      "lm_supported",
                                      "lm_advertising", "lm_lp"};
  std::string s;
  for (const char* k : kKeys) {
    auto it = state_->find(k);
    if (it != state_->end()) s += it->second;
    s += '\n';
  }
  return s;
}

KeyValues& SimPort::MutableState() {
  if (!sysfsKnown_) {
    // What the interface's sysfs files were last made to agree with.
    sysfsSource_ = SysfsSource();
    sysfsKnown_ = true;
  }
  if (ownState_ == nullptr) {
    ownState_ = std::make_shared<KeyValues>(*state_);
    state_ = ownState_;
  }
  faults_ = -1;  // a key set may arm a fault: looked at again when next asked
  modesParsed_ = 0;  // and may change the link modes
  return *ownState_;
}

const LinkModes& SimPort::Modes(ModesKey key) const {
  static const char* const kKeys[kModesKeys] = {"lm_supported", "lm_advertising", "lm_lp"};
  if ((modesParsed_ & (1u << key)) == 0) {
    modes_[key] = ParseModes(Get(kKeys[key]));
    modesParsed_ |= 1u << key;
  }
  return modes_[key];
}

std::vector<uint64_t> SimPort::L(const std::string& key) const { return ParseList(Get(key)); }

void SimPort::Set(const std::string& key, const std::string& value) {
  auto it = state_->find(key);
  if (it != state_->end() && it->second == value) return;
  MutableState()[key] = value;
  dirty_ = true;
  if (key == "nvm_cfg") nvmCfgChanged_ = true;
}

void SimPort::SetU(const std::string& key, uint64_t value) { Set(key, std::to_string(value)); }

void SimPort::SetL(const std::string& key, const std::vector<uint64_t>& v, bool hex) {
  Set(key, FormatList(v, hex));
}

uint32_t SimPort::IfFlags() const {
  uint32_t f = static_cast<uint32_t>(U("ifflags")) & ~static_cast<uint32_t>(IFF_RUNNING);
  if ((f & IFF_UP) && U("link")) f |= IFF_RUNNING;
  return f;
}

bool SimPort::LinkUp() const { return (IfFlags() & IFF_RUNNING) != 0; }

void SimPort::CurrentSpeed(uint32_t* speed, uint8_t* duplex) const {
  *speed = static_cast<uint32_t>(SPEED_UNKNOWN);
  *duplex = DUPLEX_UNKNOWN;
  if (LinkUp()) LinkSpeed(speed, duplex);
}

void SimPort::LinkSpeed(uint32_t* speed, uint8_t* duplex) const {
  *speed = static_cast<uint32_t>(SPEED_UNKNOWN);
  *duplex = DUPLEX_UNKNOWN;
  if (U("autoneg")) {
    LinkModes common{};
    LinkModes a = Advertising(), lp = LpAdvertising(), s = Supported();
    for (int i = 0; i < kLinkModeWords; ++i) common[i] = a[i] & lp[i] & s[i];
    uint32_t sp = 0;
    uint8_t dx = 0;
    if (BestMode(common, &sp, &dx)) {
      *speed = sp;
      *duplex = dx;
    }
    return;
  }
  *speed = static_cast<uint32_t>(U("speed"));
  *duplex = static_cast<uint8_t>(U("duplex"));
}

uint32_t SimPort::ActiveFec() const {
  uint32_t cfg = static_cast<uint32_t>(U("fec_configured", ETHTOOL_FEC_AUTO));
  if (!(cfg & ETHTOOL_FEC_AUTO)) return cfg;
  uint32_t speed;
  uint8_t duplex;
  CurrentSpeed(&speed, &duplex);
  return speed != static_cast<uint32_t>(SPEED_UNKNOWN) && speed >= 25000 ? ETHTOOL_FEC_RS
                                                                          : ETHTOOL_FEC_OFF;
}

bool SimPort::LiveReg(uint32_t offset, uint32_t* value) const {
  if (desc_->family != SimFamily::kZr4) return false;
  uint32_t link = kZr4RegLinkDataBase + desc_->portNumber * kZr4RegLinkDataPortStride;
  if (offset >= link && offset < link + 4 * kZr4LinkDataWords) {
    uint32_t speed;
    uint8_t duplex;
    switch ((offset - link) / 4) {
      case 1:  // firmware link state
      case 2:  // PCS link
      case 4:  // receive signal detect
        *value = LinkUp() ? 1 : 0;
        return true;
      case 5:
        CurrentSpeed(&speed, &duplex);
        *value = speed == static_cast<uint32_t>(SPEED_UNKNOWN) ? 0 : speed;
        return true;
      default:
        return false;
    }
  }
  if (offset == kZr4RegFecBase + desc_->portNumber * kZr4RegFecPortStride) {
    uint32_t fec = ActiveFec();
    *value = fec & ETHTOOL_FEC_RS ? 4 : fec & ETHTOOL_FEC_BASER ? 2 : fec & ETHTOOL_FEC_OFF ? 1 : 16;
    return true;
  }
  return false;
}

uint32_t SimPort::ReadReg(int bar, uint32_t offset) const {
  uint32_t v = 0xFFFFFFFFu;
  if (offset > RegionSize(bar) - 4) return v;
  if (bar == 0 && LiveReg(offset, &v)) return v;
  if (const uint8_t* map = lock_ != nullptr ? lock_->RegionMap(bar, names_->dir) : nullptr) {
    memcpy(&v, map + offset, sizeof v);
    return v;
  }
  const int fd = lock_ != nullptr ? lock_->RegionFd(bar, names_->dir) : -1;
  if (fd >= 0 ? !ReadRegionAt(fd, offset, &v, 4) : !ReadRegion(names_->dir + "/" + RegionFile(bar), offset, &v, 4))
    return 0xFFFFFFFFu;
  return v;
}

void SimPort::WriteReg(int bar, uint32_t offset, uint32_t value) {
  if (offset > RegionSize(bar) - 4) return;
  uint8_t* map = lock_ != nullptr ? lock_->RegionMap(bar, names_->dir) : nullptr;
  const int fd = map == nullptr && lock_ != nullptr ? lock_->RegionFd(bar, names_->dir) : -1;
  const std::string path = map != nullptr || fd >= 0 ? std::string() : names_->dir + "/" + RegionFile(bar);
  auto store = [&](uint32_t off, uint32_t v) {
    if (map != nullptr)
      memcpy(map + off, &v, sizeof v);
    else if (fd >= 0)
      WriteRegionAt(fd, off, &v, 4);
    else
      WriteRegion(path, off, &v, 4);
  };
  if (bar != 1) {
    store(offset, value);
    return;
  }
  // The APE: a mutex is granted at once when no other owner holds it (the
  // request stays pending otherwise), a grant write releases, the mode
  // register runs and halts the firmware, the doorbell delivers the event.
  bool newBlock = InRange(offset, kApeRegMutexReq, 8);
  if (newBlock || InRange(offset, kApeRegMutexReqOld, 8)) {
    uint32_t grant = (newBlock ? kApeRegMutexGrant : kApeRegMutexGrantOld) +
                     (offset - (newBlock ? kApeRegMutexReq : kApeRegMutexReqOld));
    store(offset, value);
    uint32_t held = ReadReg(1, grant);
    if ((value & kApeMutexBit) && (held & ~kApeMutexBit) == 0) store(grant, held | kApeMutexBit);
    return;
  }
  newBlock = InRange(offset, kApeRegMutexGrant, 8);
  if (newBlock || InRange(offset, kApeRegMutexGrantOld, 8)) {
    uint32_t req = (newBlock ? kApeRegMutexReq : kApeRegMutexReqOld) +
                   (offset - (newBlock ? kApeRegMutexGrant : kApeRegMutexGrantOld));
    store(offset, ReadReg(1, offset) & ~value);
    store(req, ReadReg(1, req) & ~value);
    return;
  }
  if (offset == kApeRegMode) {
    store(offset, value);
    if (value & kApeModeHalt)
      store(kApeRegFwStatus, kApeFwHalted);
    else if ((value & kApeModeRun) && ReadReg(1, kApeRegSignature) == kApeSignature)
      store(kApeRegFwStatus, kApeFwReady);
    return;
  }
  if (offset == kApeRegDoorbell) {
    uint32_t ev = ReadReg(1, kApeRegEventStatus);
    if ((value & 1u) && (ev & kApeEventPending)) {
      uint32_t type = (ev >> 8) & 0xFF;
      if (type == kApeEventShutdown) store(kApeRegFwStatus, kApeFwHalted);
      if (type == kApeEventReset) store(kApeRegFwStatus, kApeFwReady);
      store(kApeRegEventStatus, ev & ~kApeEventPending);
    }
    store(offset, value & ~1u);
    return;
  }
  store(offset, value);
}

namespace {

// The path of an image file of the adapter's folder, made in one piece: an
// NVRAM transfer names its image a kilobyte at a time.
std::string ImagePath(const std::string& dir, const char* file) {
  const size_t n = strlen(file);
  std::string path;
  path.reserve(dir.size() + 1 + n);
  path.append(dir).append(1, '/').append(file, n);
  return path;
}

}  // namespace

bool SimPort::ReadImage(const char* file, uint64_t offset, void* buf, size_t len) const {
  return ReadRegion(ImagePath(names_->dir, file), offset, buf, len);
}

bool SimPort::WriteImage(const char* file, uint64_t offset, const void* buf, size_t len) {
  return WriteRegion(ImagePath(names_->dir, file), offset, buf, len);
}

bool SimPort::Commit() {
  if (!dirty_) return true;
  dirty_ = false;
  uint32_t speed;
  uint8_t duplex;
  LinkSpeed(&speed, &duplex);
  KeyValues& state = MutableState();
  state["link_speed"] = SpeedText(speed);
  state["link_duplex"] = DuplexText(duplex);
  // An adapter held by a batch keeps its state for the batch's next request
  // and writes it when the batch lets go of it.
  HeldPort* held = HeldBy(names_->dir);
  bool ok = true;
  if (held != nullptr)
    held->unwritten = state_;
  else
    ok = WriteKeyValuesFile(names_->dir + "/state", state);
  if (nvmCfgChanged_) {
    nvmCfgChanged_ = false;
    SimNvmCfgPublish(*this);
  }
  // Most changes (counters, NVRAM transfers) leave the sysfs files as they
  // were: they are looked at only when what they show may have changed.
  std::string source = SysfsSource();
  const bool sync = syncSysfs_ || !sysfsKnown_ || source != sysfsSource_;
  syncSysfs_ = false;
  if (!sync) return ok;
  sysfsSource_ = std::move(source);
  sysfsKnown_ = true;
  return SyncSysfs() && ok;
}

bool SimPort::SyncSysfs() const {
  bool up = LinkUp();
  uint32_t speed = static_cast<uint32_t>(SPEED_UNKNOWN);
  uint8_t duplex = DUPLEX_UNKNOWN;
  CurrentSpeed(&speed, &duplex);
  bool ok = true;
  std::string dir = UnderRoot(names_->root, names_->root + "/sys/class/net/" + names_->ifname);
  if (!dir.empty()) {
    char flags[16];
    snprintf(flags, sizeof flags, "0x%x", IfFlags() & ~static_cast<uint32_t>(IFF_RUNNING));
    const std::pair<const char*, std::string> files[] = {
        {"address", Get("mac")},
        {"carrier", up ? "1" : "0"},
        {"duplex", DuplexText(duplex)},
        {"flags", flags},
        {"mtu", std::to_string(U("mtu", 1500))},
        {"operstate", up ? "up" : "down"},
        {"speed", SpeedText(speed)},
    };
    for (const auto& f : files)
      if (!ReplaceIfDifferent(dir + "/" + f.first, f.second + "\n")) ok = false;
  }
  // The older first-generation driver's procfs page of the port.
  std::string info = UnderRoot(names_->root, names_->root + "/proc/net/nicinfo/" + names_->ifname + ".info");
  std::string text;
  if (!info.empty() && ReadFile(info, text)) {
    bool known = speed != static_cast<uint32_t>(SPEED_UNKNOWN);
    const std::pair<std::string, std::string> values[] = {
        {"Current_HWaddr", Get("mac")},
        {"Speed", up && known ? std::to_string(speed) : "n/a"},
        {"Duplex", up && known ? DuplexText(duplex) : "n/a"},
        {"Link", up ? "up" : "down"},
        {"State", IfFlags() & IFF_UP ? "up" : "down"},
    };
    std::string out;
    size_t pos = 0;
    while (pos < text.size()) {
      size_t end = text.find('\n', pos);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(pos, end - pos);
      pos = end + 1;
      for (const auto& v : values)
        if (line.compare(0, v.first.size() + 1, v.first + "\t") == 0) line = v.first + "\t" + v.second;
      out += line + "\n";
    }
    if (!ReplaceIfDifferent(info, out)) ok = false;
  }
  return ok;
}

}  // namespace sim
}  // namespace vtdm
