// The simulated implementation of the driver seam: answers every request from
// the simulated adapters of the root and never reaches the kernel's
// interfaces or a path outside the root.
#include "DriverSeam.h"

#include "DriverBatch.h"

#include "ChipRegs.h"
#include "PlainNumbers.h"
#include "SimAdapter.h"
#include "SimClock.h"
#include "SimDcb.h"
#include "SimFileCache.h"
#include "SimPort.h"
#include "SimRequests.h"
#include "SysRoot.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <fcntl.h>
#include <linux/ethtool.h>
#include <linux/netlink.h>
#include <linux/sockios.h>
#include <map>
#include <mutex>
#include <net/if.h>
#include <net/if_arp.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vtdm {
namespace {

using namespace sim;

constexpr int kFirstHandle = 0x40000000;
constexpr unsigned kLoopbackIndex = 1;

// Whether an ethtool request is the driver's self test.
bool IsSelfTest(const ifreq* r, size_t dataLen) {
  uint32_t cmd = 0;
  if (r->ifr_data == nullptr || dataLen < sizeof cmd) return false;
  memcpy(&cmd, r->ifr_data, sizeof cmd);
  return cmd == ETHTOOL_TEST;
}

enum class Kind { kInetSocket, kNetlinkSocket, kDebugfs, kConfig, kDevMem, kFile, kFcHostAttr };

struct Handle {
  Kind kind;
  std::string root;
  std::string ifname;        // adapter of a debugfs or configuration node
  std::string node;          // debugfs node kind; FC host attribute name
  std::string windowKey;     // state key of the configuration window address
  int fd = -1;               // the file under the root (configuration, plain files)
  std::string answer;        // debugfs answer of the last command
  std::list<std::string> queue;  // netlink datagrams (a list allocates nothing while empty)
  uint64_t batch = 0;        // the batch that keeps it open (BatchHandles), 0: none
};

// What a batch of requests on this thread keeps of the driver: one control
// socket and one /dev/mem handle (neither holds state of its own), given to
// every request of the batch that opens one; closing them waits for the
// batch's end. They belong to one file batch (CurrentFileBatch): when the
// batch lets go of its adapters, the next request opens them again, and
// checks the host's faults again.
struct BatchHandles {
  uint64_t batch = 0;
  std::string root;
  int inet = -1;
  int devmem = -1;
};
thread_local BatchHandles t_batchHandles;

int SetErrno(int e) {
  errno = e;
  return -1;
}

int HostFault(const std::string& root, const std::string& request) {
  std::shared_ptr<const KeyValues> host = LoadKeyValues(SimDir(root) + "/host");
  if (host == nullptr) return 0;
  auto it = host->find("fail." + request);
  return it == host->end() ? 0 : static_cast<int>(ParseU64(it->second));
}

// A PCI function the simulated adapters answer for: an adapter's network
// function, or a storage function of its chip.
struct BusTarget {
  std::string ifname;      // the adapter whose registers answer
  std::string busInfo;     // the function's own address
  bool storage = false;
  // State key of the function's configuration window address.
  std::string WindowKey() const { return storage ? "cfg_window." + busInfo : "cfg_window"; }
};

// The function at a PCI address; domain < 0 matches any domain.
bool FindByBus(const std::string& root, int domain, unsigned bus, unsigned dev, unsigned fn,
               BusTarget* out) {
  size_t i = 0;
  std::shared_ptr<const IndexTable> index = LoadIndex(root);
  if (index != nullptr && index->bus.Find(domain, bus, dev, fn, &i)) {
    out->ifname = index->entries[i].ifname;
    out->busInfo = index->entries[i].busInfo;
    out->storage = false;
    return true;
  }
  std::shared_ptr<const FunctionTable> functions = LoadFunctions(root);
  if (functions != nullptr && functions->bus.Find(domain, bus, dev, fn, &i)) {
    out->ifname = functions->entries[i].ifname;
    out->busInfo = functions->entries[i].busInfo;
    out->storage = true;
    return true;
  }
  return false;
}

// The address of "<prefix>dddd:bb:dd.f/config" as the library writes it,
// read without sscanf (every configuration window opened is such a path);
// false for any other text, which the pattern then reads.
bool PlainConfigPath(const std::string& path, size_t prefix, unsigned* dom, unsigned* bus, unsigned* dev,
                     unsigned* fn) {
  const char* p = path.c_str() + prefix;
  return vtdm::PlainHex(p, dom) && *p++ == ':' && vtdm::PlainHex(p, bus) && *p++ == ':' && vtdm::PlainHex(p, dev) &&
         *p++ == '.' && vtdm::PlainHex(p, fn) && strcmp(p, "/config") == 0;
}

// The path a request names, resolved through the links under the root; empty
// when it leaves the root (or does not exist, with errno set).
std::string ResolveUnderRoot(const std::string& root, const std::string& path) {
  std::string rooted = RootPath(path);
  std::string r;
  if (!BatchRealPath(rooted, &r)) return std::string();
  std::string rr;
  if (!RealRoot(root, &rr)) return std::string();
  if (r.compare(0, rr.size(), rr) != 0 || (r.size() > rr.size() && r[rr.size()] != '/')) {
    errno = EACCES;
    return std::string();
  }
  return r;
}

// A window on an adapter's register space (BAR 0 or 1).
class RegisterWindow : public MemWindow {
 public:
  RegisterWindow(std::string root, std::string ifname, int bar, uint32_t base, size_t len,
                 bool writable)
      : root_(std::move(root)), ifname_(std::move(ifname)), bar_(bar), base_(base), len_(len),
        writable_(writable) {}
  size_t Length() const override { return len_; }
  uint32_t Read32(size_t off) override {
    if (off > len_ || len_ - off < 4) return 0xFFFFFFFFu;
    std::unique_ptr<SimPort> p = SimPort::Open(root_, ifname_);
    return p ? p->ReadReg(bar_, static_cast<uint32_t>(base_ + off)) : 0xFFFFFFFFu;
  }
  void DoWrite32(size_t off, uint32_t v) override {
    if (!writable_ || off > len_ || len_ - off < 4) return;
    std::unique_ptr<SimPort> p = SimPort::Open(root_, ifname_);
    if (p) p->WriteReg(bar_, static_cast<uint32_t>(base_ + off), v);
  }
  bool Read(size_t off, void* buf, size_t n) override {
    if (off > len_ || len_ - off < n) return false;
    std::unique_ptr<SimPort> p = SimPort::Open(root_, ifname_);
    return p && p->ReadImage(bar_ == 1 ? "bar1.bin" : "regs.bin", base_ + off, buf, n);
  }
  bool DoWrite(size_t off, const void* buf, size_t n) override {
    if (!writable_ || off > len_ || len_ - off < n) return false;
    const uint8_t* s = static_cast<const uint8_t*>(buf);
    for (size_t i = 0; i + 4 <= n; i += 4) {
      uint32_t v;
      memcpy(&v, s + i, 4);
      Write32(off + i, v);
    }
    return n % 4 == 0;
  }

 private:
  std::string root_, ifname_;
  int bar_;
  uint32_t base_;
  size_t len_;
  bool writable_;
};

// A window on the host's physical memory image (<root>/dev/mem), copied at
// mapping time; writes stay in the copy.
class ImageWindow : public MemWindow {
 public:
  explicit ImageWindow(std::string bytes) : bytes_(std::move(bytes)) {}
  size_t Length() const override { return bytes_.size(); }
  uint32_t Read32(size_t off) override {
    uint32_t v = 0xFFFFFFFFu;
    if (off <= bytes_.size() && bytes_.size() - off >= 4) memcpy(&v, &bytes_[off], 4);
    return v;
  }
  void DoWrite32(size_t off, uint32_t v) override { Write(off, &v, 4); }
  bool Read(size_t off, void* buf, size_t n) override {
    if (off > bytes_.size() || bytes_.size() - off < n) return false;
    memcpy(buf, &bytes_[off], n);
    return true;
  }
  bool DoWrite(size_t off, const void* buf, size_t n) override {
    if (off > bytes_.size() || bytes_.size() - off < n) return false;
    memcpy(&bytes_[off], buf, n);
    return true;
  }

 private:
  std::string bytes_;
};

// The adapters' register windows by physical address: the BARs of the
// index's adapters, then of the storage functions, in the files' order.
struct BarWindow {
  uint64_t base;
  uint64_t size;
  int bar;
  size_t order;
  std::string ifname;
};
constexpr uint64_t kLargestBar = kSimBar0Size > kSimBar1Size ? kSimBar0Size : kSimBar1Size;
struct BarTable {
  std::shared_ptr<const IndexTable> index;          // what the table was made of
  std::shared_ptr<const FunctionTable> functions;
  std::vector<BarWindow> windows;                   // by base
};

std::shared_ptr<const BarTable> MakeBarTable(std::shared_ptr<const IndexTable> index,
                                             std::shared_ptr<const FunctionTable> functions) {
  auto t = std::make_shared<BarTable>();
  auto add = [&t](const std::string& ifname, uint64_t bar0, uint64_t bar1) {
    if (bar0 != 0) t->windows.push_back(BarWindow{bar0, kSimBar0Size, 0, t->windows.size(), ifname});
    if (bar1 != 0) t->windows.push_back(BarWindow{bar1, kSimBar1Size, 1, t->windows.size(), ifname});
  };
  if (index != nullptr)
    for (const IndexEntry& e : index->entries) add(e.ifname, e.bar0, e.bar1);
  if (functions != nullptr)
    for (const FunctionEntry& f : functions->entries) add(f.ifname, f.bar0, f.bar1);
  std::stable_sort(t->windows.begin(), t->windows.end(),
                   [](const BarWindow& a, const BarWindow& b) { return a.base < b.base; });
  t->index = std::move(index);
  t->functions = std::move(functions);
  return t;
}

class SimDriver : public Driver {
 public:
  bool Simulated() const override { return true; }

  int Socket(int domain, int type, int protocol) override {
    Notify(DriverEvent::kSocket, std::string(), static_cast<uint64_t>(domain), true);
    std::string root = SysRoot();
    Kind kind;
    if (domain == AF_NETLINK) {
      if (protocol != NETLINK_ROUTE) return SetErrno(EPROTONOSUPPORT);
      if (int e = HostFault(root, "socket.netlink")) return SetErrno(e);
      kind = Kind::kNetlinkSocket;
    } else if (domain == AF_INET || domain == AF_INET6) {
      kind = Kind::kInetSocket;
    } else {
      return SetErrno(EAFNOSUPPORT);
    }
    (void)type;
    if (kind == Kind::kInetSocket) return BatchHandle(root, Kind::kInetSocket, &BatchHandles::inet);
    Handle h;
    h.kind = kind;
    h.root = root;
    return Add(std::move(h));
  }

  int Close(int handle) override {
    Notify(DriverEvent::kClose, std::string(), 0, true);
    std::lock_guard<std::mutex> g(lock_);
    auto it = handles_.find(handle);
    if (it == handles_.end()) return SetErrno(EBADF);
    // The batch's own handles stay open until the batch ends.
    if (it->second.batch != 0) return 0;
    if (it->second.fd >= 0) close(it->second.fd);
    handles_.erase(it);
    return 0;
  }

  unsigned IfNameToIndex(const char* ifname) override {
    std::string name = ifname ? ifname : "";
    Notify(DriverEvent::kIfIndex, name, 0, true);
    if (name == "lo") return kLoopbackIndex;
    std::unique_ptr<SimPort> p = SimPort::Open(SysRoot(), name);
    if (!p) {
      errno = ENODEV;
      return 0;
    }
    return p->ifindex();
  }

  ssize_t DoNetlinkSend(int sock, const void* msg, size_t len) override {
    uint16_t type = 0;
    if (msg != nullptr && len >= sizeof(nlmsghdr))
      memcpy(&type, static_cast<const uint8_t*>(msg) + offsetof(nlmsghdr, nlmsg_type), 2);
    Notify(DriverEvent::kNetlinkSend, std::string(), type, true);
    std::string root;
    {
      std::lock_guard<std::mutex> g(lock_);
      Handle* h = Find(sock);
      if (h == nullptr || h->kind != Kind::kNetlinkSocket) return SetErrno(EBADF);
      root = h->root;
    }
    if (msg == nullptr) return SetErrno(EFAULT);
    std::vector<std::string> out;
    HandleDcbRequest(root, msg, len, &out);
    std::lock_guard<std::mutex> g(lock_);
    Handle* h = Find(sock);
    if (h == nullptr) return SetErrno(EBADF);
    for (std::string& d : out) h->queue.push_back(std::move(d));
    return static_cast<ssize_t>(len);
  }

  ssize_t NetlinkRecv(int sock, void* buf, size_t len, int flags) override {
    Notify(DriverEvent::kNetlinkRecv, std::string(), 0, true);
    std::lock_guard<std::mutex> g(lock_);
    Handle* h = Find(sock);
    if (h == nullptr || h->kind != Kind::kNetlinkSocket) return SetErrno(EBADF);
    if (h->queue.empty()) return SetErrno(EAGAIN);
    std::string d = h->queue.front();
    if (!(flags & MSG_PEEK)) h->queue.pop_front();
    size_t n = d.size() < len ? d.size() : len;
    if (n && buf) memcpy(buf, d.data(), n);
    return static_cast<ssize_t>((flags & MSG_TRUNC) ? d.size() : n);
  }

  int Open(const std::string& path, int flags) override {
    std::string root = SysRoot();
    Notify(DriverEvent::kOpen, RootPath(path), 0, true);
    Handle h;
    h.root = root;
    unsigned dom, bus, dev, fn;
    char node[16], tail;
    char name[IFNAMSIZ + 1];
    if (path == "/dev/mem") return BatchHandle(root, Kind::kDevMem, &BatchHandles::devmem);
    // Each pattern is tried only on a path of its prefix: most opens are of
    // plain files, which no pattern matches.
    const auto starts = [&path](const char* prefix) { return path.compare(0, strlen(prefix), prefix) == 0; };
    if (starts("/sys/kernel/debug/kzx2x/") &&
        sscanf(path.c_str(), "/sys/kernel/debug/kzx2x/%x:%x:%x.%x/%15[a-z]%c", &dom, &bus, &dev,
               &fn, node, &tail) == 5)
      return OpenDebugfs(std::move(h), static_cast<int>(dom), bus, dev, fn, "kzx2x", node);
    if (starts("/sys/kernel/debug/ozd/") &&
        sscanf(path.c_str(), "/sys/kernel/debug/ozd/%x:%x.%x/%15[a-z]%c", &bus, &dev, &fn, node,
               &tail) == 4)
      return OpenDebugfs(std::move(h), -1, bus, dev, fn, "ozd", node);
    char attr[32];
    if (starts("/sys/class/fc_host/") &&
        sscanf(path.c_str(), "/sys/class/fc_host/%15[^/]/%31[a-z_]%c", name, attr, &tail) == 2) {
      // The FC transport acts on writes to an FC host's attributes.
      std::string real = ResolveUnderRoot(root, path);
      if (real.empty()) return -1;
      h.kind = Kind::kFcHostAttr;
      h.ifname = real.substr(0, real.rfind('/'));
      h.node = attr;
      return Add(std::move(h));
    }
    BusTarget target;
    bool config = false;
    static const char kPciDevices[] = "/sys/bus/pci/devices/";
    if (starts(kPciDevices) &&
        (PlainConfigPath(path, sizeof kPciDevices - 1, &dom, &bus, &dev, &fn) ||
         (sscanf(path.c_str(), "/sys/bus/pci/devices/%x:%x:%x.%x/confi%c%c", &dom, &bus, &dev, &fn, &tail, &tail) ==
              5 &&
          tail == 'g'))) {
      config = FindByBus(root, static_cast<int>(dom), bus, dev, fn, &target);
    } else if (starts("/proc/bus/pci/") &&
               sscanf(path.c_str(), "/proc/bus/pci/%x:%x/%x.%x%c", &dom, &bus, &dev, &fn, &tail) == 4) {
      config = FindByBus(root, static_cast<int>(dom), bus, dev, fn, &target);
    } else if (starts("/proc/bus/pci/") &&
               sscanf(path.c_str(), "/proc/bus/pci/%x/%x.%x%c", &bus, &dev, &fn, &tail) == 3) {
      config = FindByBus(root, 0, bus, dev, fn, &target);
    } else if (starts("/sys/class/net/") &&
               sscanf(path.c_str(), "/sys/class/net/%16[^/]/device/confi%c%c", name, &tail, &tail) == 2 &&
               tail == 'g') {
      target.ifname = name;
      config = ValidIfName(target.ifname) && SimPort::Open(root, target.ifname) != nullptr;
    }
    if (config) {
      std::unique_ptr<SimPort> p = SimPort::Open(root, target.ifname);
      if (p == nullptr) return SetErrno(ENOENT);
      if (int e = p->Fault("open.config")) return SetErrno(e);
      h.ifname = p->ifname();
      h.windowKey = target.WindowKey();
    }
    int fd = OpenUnderRoot(root, path, flags & ~(O_CREAT | O_TRUNC | O_APPEND));
    if (fd < 0) return -1;
    h.kind = config ? Kind::kConfig : Kind::kFile;
    h.fd = fd;
    return Add(std::move(h));
  }

  ssize_t Pread(int handle, void* buf, size_t len, off_t offset) override {
    std::unique_lock<std::mutex> g(lock_);
    Handle* h = Find(handle);
    if (h == nullptr || h->kind == Kind::kInetSocket || h->kind == Kind::kNetlinkSocket)
      return SetErrno(EBADF);
    if (offset < 0) return SetErrno(EINVAL);
    switch (h->kind) {
      case Kind::kDebugfs: {
        size_t off = static_cast<size_t>(offset);
        if (off >= h->answer.size()) return 0;
        size_t n = std::min(len, h->answer.size() - off);
        memcpy(buf, h->answer.data() + off, n);
        return static_cast<ssize_t>(n);
      }
      case Kind::kConfig:
        if (offset == chipregs::kCfgRegWindowData && len == 4) {
          std::string root = h->root, ifname = h->ifname, key = h->windowKey;
          g.unlock();
          std::unique_ptr<SimPort> p = SimPort::Open(root, ifname);
          if (!p) return SetErrno(ENODEV);
          uint32_t v = p->ReadReg(0, static_cast<uint32_t>(p->U(key)));
          memcpy(buf, &v, 4);
          return 4;
        }
        return pread(h->fd, buf, len, offset);
      case Kind::kDevMem: {
        std::string root = h->root;
        g.unlock();
        return ReadPhys(root, static_cast<uint64_t>(offset), buf, len);
      }
      default:
        return pread(h->fd, buf, len, offset);
    }
  }

  ssize_t DoPwrite(int handle, const void* buf, size_t len, off_t offset) override {
    std::unique_lock<std::mutex> g(lock_);
    Handle* h = Find(handle);
    if (h == nullptr || h->kind == Kind::kInetSocket || h->kind == Kind::kNetlinkSocket)
      return SetErrno(EBADF);
    if (offset < 0) return SetErrno(EINVAL);
    std::string root = h->root, ifname = h->ifname, key = h->windowKey;
    switch (h->kind) {
      case Kind::kDebugfs: {
        std::string node = h->node, answer;
        g.unlock();
        std::unique_ptr<SimPort> p = SimPort::Open(root, ifname);
        if (!p) return SetErrno(ENODEV);
        int e = SimDebugfsCommand(*p, node, std::string(static_cast<const char*>(buf), len),
                                  &answer);
        p->Commit();
        if (e) return SetErrno(e);
        g.lock();
        if ((h = Find(handle)) != nullptr) h->answer = answer;
        return static_cast<ssize_t>(len);
      }
      case Kind::kConfig:
        if ((offset == chipregs::kCfgRegWindowAddr || offset == chipregs::kCfgRegWindowData) &&
            len == 4) {
          g.unlock();
          std::unique_ptr<SimPort> p = SimPort::Open(root, ifname);
          if (!p) return SetErrno(ENODEV);
          uint32_t v;
          memcpy(&v, buf, 4);
          if (offset == chipregs::kCfgRegWindowAddr)
            p->Set(key, Hex(v));
          else
            p->WriteReg(0, static_cast<uint32_t>(p->U(key)), v);
          p->Commit();
          return 4;
        }
        return pwrite(h->fd, buf, len, offset);
      case Kind::kFcHostAttr: {
        std::string node = h->node;
        g.unlock();
        if (int e = SimFcHostWrite(root, ifname, node, std::string(static_cast<const char*>(buf), len)))
          return SetErrno(e);
        return static_cast<ssize_t>(len);
      }
      case Kind::kDevMem: {
        g.unlock();
        std::unique_ptr<MemWindow> w = MapPhys(root, static_cast<uint64_t>(offset), len, true);
        if (!w) return -1;
        if (!w->Write(0, buf, len)) return SetErrno(EINVAL);
        return static_cast<ssize_t>(len);
      }
      default:
        return pwrite(h->fd, buf, len, offset);
    }
  }

  std::unique_ptr<MemWindow> Map(int handle, uint64_t offset, size_t len, int prot,
                                 int flags) override {
    Notify(DriverEvent::kMap, "/dev/mem", offset, true);
    std::string root;
    {
      std::lock_guard<std::mutex> g(lock_);
      Handle* h = Find(handle);
      if (h == nullptr || h->kind != Kind::kDevMem) {
        errno = (h == nullptr) ? EBADF : ENODEV;
        return nullptr;
      }
      root = h->root;
    }
    long page = sysconf(_SC_PAGESIZE);
    if (len == 0 || (page > 0 && offset % static_cast<uint64_t>(page) != 0)) {
      errno = EINVAL;
      return nullptr;
    }
    (void)flags;
    return MapPhys(root, offset, len, (prot & PROT_WRITE) != 0);
  }

 protected:
  int DoIoctl(int sock, unsigned long request, void* arg, size_t dataLen) override {
    std::string target;
    if (request != SIOCGIFCONF && arg != nullptr) {
      const ifreq* r = static_cast<const ifreq*>(arg);
      target.assign(r->ifr_name, strnlen(r->ifr_name, IFNAMSIZ));
    }
    Notify(DriverEvent::kIoctl, target, request, true);
    // The socket this thread's batch keeps stays open, on its root, until
    // the batch ends: most requests come on it, and take its root without
    // a copy of it.
    const BatchHandles& b = t_batchHandles;
    std::string copy;
    const std::string* rootOf = &b.root;
    if (!(sock >= 0 && sock == b.inet && b.batch != 0 && b.batch == CurrentFileBatch())) {
      std::lock_guard<std::mutex> g(lock_);
      Handle* h = Find(sock);
      if (h == nullptr || h->kind != Kind::kInetSocket) return SetErrno(EBADF);
      copy = h->root;
      rootOf = &copy;
    }
    const std::string& root = *rootOf;
    if (arg == nullptr) return SetErrno(EFAULT);
    if (request == SIOCGIFCONF) return IfConf(root, static_cast<ifconf*>(arg));
    if (target == "lo") return Loopback(request, static_cast<ifreq*>(arg));
    if (request == SIOCETHTOOL && IsSelfTest(static_cast<ifreq*>(arg), dataLen))
      WaitAtSimSelfTestHold(root, target);
    std::unique_ptr<SimPort> p = SimPort::Open(root, target);
    if (!p) return SetErrno(ENODEV);
    int e;
    if (request == SIOCETHTOOL)
      e = SimEthtool(*p, static_cast<ifreq*>(arg)->ifr_data, dataLen);
    else
      e = SimIfIoctl(*p, request, arg);
    if (!p->Commit() && e == 0) e = EIO;
    return e ? SetErrno(e) : 0;
  }

 public:
  // The window table of the root, made again only when the index or the
  // functions file has changed (the parsed files are kept while they stay
  // the same, so the same parse means the same files).
  std::shared_ptr<const BarTable> LoadBars(const std::string& root) {
    std::shared_ptr<const IndexTable> index = LoadIndex(root);
    std::shared_ptr<const FunctionTable> functions = LoadFunctions(root);
    std::lock_guard<std::mutex> g(lock_);
    std::shared_ptr<const BarTable>& kept = bars_[root];
    if (kept == nullptr || kept->index != index || kept->functions != functions) {
      if (bars_.size() > 64) {  // tests build many roots in one process
        bars_.clear();
        return bars_[root] = MakeBarTable(std::move(index), std::move(functions));
      }
      kept = MakeBarTable(std::move(index), std::move(functions));
    }
    return kept;
  }

  // Closes what the calling thread's batch keeps open.
  void DropBatchHandles() {
    BatchHandles& b = t_batchHandles;
    std::lock_guard<std::mutex> g(lock_);
    for (int id : {b.inet, b.devmem})
      if (id >= 0) handles_.erase(id);
    b = BatchHandles();
  }

 private:
  // A socket or /dev/mem handle: outside a batch a new one each time; in a
  // batch the one the batch keeps. The host's fault for it is checked when
  // it is opened.
  int BatchHandle(const std::string& root, Kind kind, int BatchHandles::*slot) {
    const uint64_t batch = CurrentFileBatch();
    BatchHandles& b = t_batchHandles;
    if (batch != 0 && b.batch == batch && b.root == root && b.*slot >= 0) return b.*slot;
    if (b.batch != 0 && (b.batch != batch || b.root != root)) DropBatchHandles();
    if (int e = HostFault(root, kind == Kind::kDevMem ? "open.devmem" : "socket")) return SetErrno(e);
    Handle h;
    h.kind = kind;
    h.root = root;
    h.batch = batch;
    int id = Add(std::move(h));
    if (batch != 0) {
      b.batch = batch;
      b.root = root;
      b.*slot = id;
    }
    return id;
  }

  int Add(Handle h) {
    std::lock_guard<std::mutex> g(lock_);
    int id = next_++;
    handles_.emplace(id, std::move(h));
    return id;
  }

  Handle* Find(int id) {
    auto it = handles_.find(id);
    return it == handles_.end() ? nullptr : &it->second;
  }

  int OpenDebugfs(Handle h, int domain, unsigned bus, unsigned dev, unsigned fn,
                  const char* driver, const char* node) {
    BusTarget target;
    std::string kind = std::string(driver) + "." + node;
    bool known = kind == "kzx2x.tests" || kind == "ozd.tests" || kind == "ozd.phy";
    if (!known || !FindByBus(h.root, domain, bus, dev, fn, &target)) return SetErrno(ENOENT);
    // A storage function has the core driver's command file but no
    // transceiver of its own.
    if (target.storage && kind != "ozd.tests") return SetErrno(ENOENT);
    std::unique_ptr<SimPort> p = SimPort::Open(h.root, target.ifname);
    bool ours = p && p->desc().debugfs &&
                (std::string(driver) == "kzx2x" ? p->desc().family == SimFamily::kMorvik
                                                : p->desc().family == SimFamily::kZr4);
    if (!ours) return SetErrno(ENOENT);
    if (int e = p->Fault("open.debugfs")) return SetErrno(e);
    h.kind = Kind::kDebugfs;
    h.ifname = p->ifname();
    h.node = kind;
    return Add(std::move(h));
  }

  // The adapter window holding [phys, phys + len), or the memory image. The
  // windows of a chip's storage functions reach the same registers.
  std::unique_ptr<MemWindow> MapPhys(const std::string& root, uint64_t phys, size_t len,
                                     bool writable) {
    std::shared_ptr<const BarTable> bars = LoadBars(root);
    // Of the windows holding phys, the first in the files' order: they start
    // at most the largest window's size below it.
    const BarWindow* found = nullptr;
    auto it = std::upper_bound(bars->windows.begin(), bars->windows.end(), phys,
                               [](uint64_t a, const BarWindow& w) { return a < w.base; });
    while (it != bars->windows.begin()) {
      const BarWindow& w = *--it;
      if (phys - w.base >= kLargestBar) break;
      if (phys - w.base < w.size && (found == nullptr || w.order < found->order)) found = &w;
    }
    if (found != nullptr) {
      const BarWindow& w = *found;
      if (len > w.size - (phys - w.base)) {
        errno = EINVAL;
        return nullptr;
      }
      std::unique_ptr<SimPort> p = SimPort::Open(root, w.ifname);
      if (p == nullptr) {
        errno = ENODEV;
        return nullptr;
      }
      if (int err = p->Fault("map.devmem")) {
        errno = err;
        return nullptr;
      }
      return std::unique_ptr<MemWindow>(new RegisterWindow(
          root, w.ifname, w.bar, static_cast<uint32_t>(phys - w.base), len, writable));
    }
    std::string bytes(len, '\0');
    std::string path = root + "/dev/mem";
    if (access(path.c_str(), F_OK) == 0 && !ReadRegion(path, phys, &bytes[0], len)) {
      errno = EIO;
      return nullptr;
    }
    return std::unique_ptr<MemWindow>(new ImageWindow(std::move(bytes)));
  }

  ssize_t ReadPhys(const std::string& root, uint64_t phys, void* buf, size_t len) {
    std::unique_ptr<MemWindow> w = MapPhys(root, phys, len, false);
    if (!w) return -1;
    if (!w->Read(0, buf, len)) return SetErrno(EINVAL);
    return static_cast<ssize_t>(len);
  }

  int IfConf(const std::string& root, ifconf* ifc) {
    std::vector<std::pair<std::string, std::string>> list = {{"lo", "127.0.0.1"}};
    // The index as parsed while it stays the same file.
    std::shared_ptr<const IndexTable> index = LoadIndex(root);
    static const std::vector<IndexEntry> kNoEntries;
    for (const IndexEntry& e : index != nullptr ? index->entries : kNoEntries) {
      std::unique_ptr<SimPort> p = SimPort::Open(root, e.ifname);
      if (p == nullptr) continue;
      std::string addr = p->Get("addr");
      if (!addr.empty()) list.emplace_back(e.ifname, std::move(addr));
    }
    size_t need = list.size() * sizeof(ifreq);
    if (ifc->ifc_buf == nullptr) {
      ifc->ifc_len = static_cast<int>(need);
      return 0;
    }
    if (ifc->ifc_len < 0) return SetErrno(EINVAL);
    size_t room = static_cast<size_t>(ifc->ifc_len) / sizeof(ifreq);
    size_t n = std::min(room, list.size());
    for (size_t i = 0; i < n; ++i) {
      ifreq r{};
      snprintf(r.ifr_name, IFNAMSIZ, "%s", list[i].first.c_str());
      sockaddr_in sin{};
      sin.sin_family = AF_INET;
      inet_pton(AF_INET, list[i].second.c_str(), &sin.sin_addr);
      memcpy(&r.ifr_addr, &sin, sizeof sin);
      memcpy(ifc->ifc_buf + i * sizeof(ifreq), &r, sizeof r);
    }
    ifc->ifc_len = static_cast<int>(n * sizeof(ifreq));
    return 0;
  }

  // The loopback interface, as the kernel shows it.
  int Loopback(unsigned long request, ifreq* ifr) {
    auto addr = [](sockaddr* s, const char* text) {
      sockaddr_in sin{};
      sin.sin_family = AF_INET;
      inet_pton(AF_INET, text, &sin.sin_addr);
      memcpy(s, &sin, sizeof sin);
      return 0;
    };
    switch (request) {
      case SIOCGIFFLAGS: ifr->ifr_flags = IFF_UP | IFF_LOOPBACK | IFF_RUNNING; return 0;
      case SIOCGIFADDR: return addr(&ifr->ifr_addr, "127.0.0.1");
      case SIOCGIFNETMASK: return addr(&ifr->ifr_netmask, "255.0.0.0");
      case SIOCGIFMTU: ifr->ifr_mtu = 65536; return 0;
      case SIOCGIFMETRIC: ifr->ifr_metric = 0; return 0;
      case SIOCGIFINDEX: ifr->ifr_ifindex = kLoopbackIndex; return 0;
      case SIOCGIFHWADDR:
        memset(&ifr->ifr_hwaddr, 0, sizeof ifr->ifr_hwaddr);
        ifr->ifr_hwaddr.sa_family = ARPHRD_LOOPBACK;
        return 0;
      case SIOCETHTOOL: return SetErrno(EOPNOTSUPP);
      default: return SetErrno(request >= SIOCSIFFLAGS && request <= SIOCSIFMTU ? EPERM : ENOTTY);
    }
  }

  std::mutex lock_;
  std::map<int, Handle> handles_;
  int next_ = kFirstHandle;
  std::map<std::string, std::shared_ptr<const BarTable>> bars_;
};

// The simulated implementation registers itself while the program starts.
// vtsim's link line names the anchor below as undefined, so this object is
// always linked into a program that links vtsim, even when nothing calls it.
SimDriver* g_driver = nullptr;

void EndBatch() {
  EndPortBatch();
  if (CurrentFileBatch() == 0) g_driver->DropBatchHandles();
}

struct SimDriverRegistrar {
  SimDriverRegistrar() {
    g_driver = new SimDriver();  // lives for the process, also during exit
    RegisterSimulatedDriver(g_driver);
    RegisterDriverBatchHooks(DriverBatchHooks{BeginPortBatch, EndBatch, ReleasePortBatch});
    InstallSimClockIfAsked();
  }
};
const SimDriverRegistrar g_registrar;

}  // namespace
}  // namespace vtdm

extern "C" {
extern const int vtdm_sim_driver_anchor;
const int vtdm_sim_driver_anchor = 0;
}
