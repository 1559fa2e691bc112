// The kernel implementation of the driver seam: the real system calls, with
// every path resolved under the root.
#include "DriverInstances.h"
#include "SysRoot.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/netlink.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vtdm {
namespace {

class MappedWindow : public MemWindow {
 public:
  // Takes over an existing mapping, which the destructor unmaps; base and len must be those of the
  // mmap call.
  MappedWindow(void* base, size_t len) : base_(static_cast<volatile uint8_t*>(base)), len_(len) {}
  ~MappedWindow() override { munmap(const_cast<uint8_t*>(base_), len_); }
  size_t Length() const override { return len_; }
  uint32_t Read32(size_t off) override {
    // Subtracting after the first test keeps the check from wrapping, as off + 4 could. With len_
    // 4096, offset 4092 is read, while 4094 leaves 2 bytes and gives all ones.
    if (off > len_ || len_ - off < 4) return 0xFFFFFFFFu;
    return *reinterpret_cast<volatile uint32_t*>(base_ + off);
  }
  void DoWrite32(size_t off, uint32_t v) override {
    if (off > len_ || len_ - off < 4) return;
    *reinterpret_cast<volatile uint32_t*>(base_ + off) = v;
  }
  bool Read(size_t off, void* buf, size_t n) override {
    if (off > len_ || len_ - off < n) return false;
    uint8_t* d = static_cast<uint8_t*>(buf);
    // Byte by byte, since memcpy does not take a volatile pointer; a range that does not fit was
    // refused whole above.
    for (size_t i = 0; i < n; ++i) d[i] = base_[off + i];
    return true;
  }
  bool DoWrite(size_t off, const void* buf, size_t n) override {
    if (off > len_ || len_ - off < n) return false;
    const uint8_t* s = static_cast<const uint8_t*>(buf);
    for (size_t i = 0; i < n; ++i) base_[off + i] = s[i];
    return true;
  }

 private:
  volatile uint8_t* base_;
  size_t len_;
};

class KernelDriver : public Driver {
 public:
  bool Simulated() const override { return false; }

  int Socket(int domain, int type, int protocol) override {
    // Notify runs before the system call, so nothing it does can overwrite the errno that the call
    // leaves for the caller.
    Notify(DriverEvent::kSocket, std::string(), static_cast<uint64_t>(domain), false);
    int fd = socket(domain, type | SOCK_CLOEXEC, protocol);
    // Only netlink sockets go on to be bound; others are returned as they are, and so is a
    // failure.
    if (fd < 0 || domain != AF_NETLINK) return fd;
    sockaddr_nl local{};
    // nl_pid stays zero, which lets the kernel choose a unique address for this socket.
    local.nl_family = AF_NETLINK;
    if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
      // close may change errno, so the reason bind failed is kept across it.
      int e = errno;
      close(fd);
      errno = e;
      return -1;
    }
    return fd;
  }

  int Close(int handle) override {
    Notify(DriverEvent::kClose, std::string(), 0, false);
    return close(handle);
  }

  unsigned IfNameToIndex(const char* ifname) override {
    Notify(DriverEvent::kIfIndex, ifname ? ifname : "", 0, false);
    return if_nametoindex(ifname);
  }

  ssize_t DoNetlinkSend(int sock, const void* msg, size_t len) override {
    // Stays 0 in the notification when the message is too short to hold a header; the send is
    // attempted all the same.
    uint16_t type = 0;
    if (msg != nullptr && len >= sizeof(nlmsghdr))
      type = static_cast<const nlmsghdr*>(msg)->nlmsg_type;
    Notify(DriverEvent::kNetlinkSend, std::string(), type, false);
    // A zero nl_pid addresses the kernel itself.
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    return sendto(sock, msg, len, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel);
  }

  ssize_t NetlinkRecv(int sock, void* buf, size_t len, int flags) override {
    Notify(DriverEvent::kNetlinkRecv, std::string(), 0, false);
    return recv(sock, buf, len, flags);
  }

  int Open(const std::string& path, int flags) override {
    std::string rooted = RootPath(path);
    Notify(DriverEvent::kOpen, rooted, 0, false);
    // No mode is passed, so O_CREAT must not reach open; without O_TRUNC an existing file keeps
    // its contents. O_RDWR | O_CREAT becomes O_RDWR | O_CLOEXEC.
    return open(rooted.c_str(), (flags & ~(O_CREAT | O_TRUNC | O_APPEND)) | O_CLOEXEC);
  }

  ssize_t Pread(int handle, void* buf, size_t len, off_t offset) override {
    return pread(handle, buf, len, offset);
  }

  ssize_t DoPwrite(int handle, const void* buf, size_t len, off_t offset) override {
    return pwrite(handle, buf, len, offset);
  }

  std::unique_ptr<MemWindow> Map(int handle, uint64_t offset, size_t len, int prot,
                                 int flags) override {
    Notify(DriverEvent::kMap, "/dev/mem", offset, false);
    void* p = mmap(nullptr, len, prot, flags, handle, static_cast<off_t>(offset));
    // MAP_FAILED is not a null pointer, so it is turned into one here.
    if (p == MAP_FAILED) return nullptr;
    // The window owns the mapping, which stays valid after the handle is closed.
    return std::unique_ptr<MemWindow>(new MappedWindow(p, len));
  }

 protected:
  int DoIoctl(int sock, unsigned long request, void* arg, size_t) override {
    std::string target;
    // SIOCGIFCONF passes an ifconf, which has no interface name to read.
    if (request != SIOCGIFCONF && arg != nullptr) {
      const ifreq* r = static_cast<const ifreq*>(arg);
      // A name may fill all IFNAMSIZ bytes without a terminator, hence the bounded length.
      target.assign(r->ifr_name, strnlen(r->ifr_name, IFNAMSIZ));
    }
    Notify(DriverEvent::kIoctl, target, request, false);
    return ioctl(sock, request, arg);
  }
};

}  // namespace

Driver& KernelDriverInstance() {
  // Made once on first use and never deleted, so it stays usable while other static objects are
  // destroyed at exit.
  static KernelDriver* d = new KernelDriver();
  return *d;
}

}  // namespace vtdm
