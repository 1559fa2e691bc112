// The driver seam: the one interface through which the suite reaches an
// adapter's driver and hardware.
//
// Every request the library makes of a network driver or of a device goes
// through vtdm::GetDriver():
//   - control sockets and ioctls: SIOCETHTOOL (every ethtool command), the MII
//     ioctls (SIOCGMIIPHY, SIOCGMIIREG, SIOCSMIIREG), the interface ioctls
//     (SIOCGIFFLAGS/SIOCSIFFLAGS, SIOCGIFADDR/SIOCSIFADDR, SIOCGIFNETMASK/
//     SIOCSIFNETMASK, SIOCGIFBRDADDR/SIOCSIFBRDADDR, SIOCGIFDSTADDR,
//     SIOCGIFMTU/SIOCSIFMTU, SIOCGIFHWADDR/SIOCSIFHWADDR, SIOCGIFMETRIC,
//     SIOCGIFINDEX, SIOCGIFCONF) and the first-generation private ioctl
//     (SIOCDEVPRIVATE + 7);
//   - device nodes opened by path: the drivers' debugfs command files, the PCI
//     configuration-space files (with the register window at 0x78/0x80), and
//     /dev/mem, whose pages are reached through MemWindow;
//   - netlink DCB: RTM_GETDCB/RTM_SETDCB messages on a NETLINK_ROUTE socket;
//   - if_nametoindex.
//
// Where things live: this interface, GetDriver(), the kernel implementation
// (KernelDriver.cpp) and the driver that refuses every request sit in the
// platform folder (Utils/Platform, library VtPlatform) beside the root
// (SysRoot.h), the program runner and the clock; the product's libraries link
// it. The simulated implementation lives in the simulator (sim/, library
// vtsim) and registers itself here (RegisterSimulatedDriver) when the program
// starts, so only programs and tests that link vtsim have simulated adapters.
//
// GetDriver() answers the registered simulated implementation when the root
// (vtdm::SysRoot()) holds a simulated host (<root>/sim exists) and the kernel
// implementation otherwise. A simulated root in a program without a simulated
// implementation gets the refusing driver: every request fails with ENODEV, so
// no real request is ever made on the interface names of a simulated host.
// The simulated one answers every request from the simulated adapters' state
// (sim/SimAdapter.h) and never makes a system call on a real interface or a
// path outside the root.
//
// Conventions (those of the system calls they stand for): functions answer 0
// (or a count, or a handle >= 0) on success and -1 with errno set on failure.
// Handles of the simulated implementation are not file descriptors: close them
// with Driver::Close only.
//
// Paths given to Open are the paths of a real host ("/dev/mem",
// "/sys/kernel/debug/kzx2x/0000:03:00.0/tests"); both implementations resolve
// them under the root (vtdm::RootPath).
//
// Debugfs command files (write a command at offset 0, read the answer back at
// offset 0; the answer belongs to the handle that wrote the command):
//   /sys/kernel/debug/kzx2x/<dddd:bb:dd.f>/tests and /sys/kernel/debug/ozd/<bb:dd.f>/tests
//     "reg_read 0x<offset>"              -> the register value as signed decimal
//                                           text (so that atoi gives its 32 bits)
//     "reg_write 0x<offset> 0x<value>"   -> "0"
//   /sys/kernel/debug/kzx2x/<dddd:bb:dd.f>/tests only:
//     "lldp_get"                         -> the port's LLDP agent, one line each:
//                                           "admin_status <n>", "cfg <overwrite>
//                                           <tx_hold> <fast_tx> <credit_max>
//                                           <tx_interval> <tx_fast>",
//                                           "remote_chassis_id <hex>",
//                                           "remote_port_id <hex>" (the neighbour's
//                                           whole TLVs, "-" when there is none),
//                                           "local_chassis_id <hex>",
//                                           "local_port_id <hex>" (up to 8 bytes)
//   /sys/kernel/debug/ozd/<bb:dd.f>/tests only:
//     "get_fec"                          -> the FEC type code in decimal (1 off,
//                                           2 Fire-code, 4 Reed-Solomon, 8 automatic)
//     "set_fec <code>"                   -> "0"; an unknown code fails with EINVAL
//     "nvm_cfg_len <option>"             -> the length of the NVRAM configuration
//                                           option's value in bytes, decimal
//     "nvm_cfg_get <option> <entity>"    -> the option's value for the port
//                                           (entity) as 0x-hexadecimal text
//     "nvm_cfg_set <option> <entity> <value> [<option> <entity> <value> ...]"
//                                        -> "0"; all or nothing: an unknown option
//                                           or a value wider than the option's
//                                           length fails the whole write (EINVAL)
//     "nvm_cfg_restore"                  -> "0"; every option back to its default
//     "get_mfw_media"                    -> the management firmware's media code of
//                                           the port in decimal (state "mfw_media";
//                                           1 with a module, 0 without)
//   /sys/kernel/debug/ozd/<bb:dd.f>/phy
//     "read_sfp 0x<i2c address>"         -> the 256 bytes of the page as 512
//                                           hexadecimal digits and a newline
//                                           (0xa0: bytes 0-255 of the module
//                                           EEPROM, 0xa2: bytes 256-511)
//   Words are separated by blanks; trailing blanks and newlines are ignored.
//   An unknown command fails the write with EINVAL.
#ifndef VTDM_DRIVER_SEAM_H
#define VTDM_DRIVER_SEAM_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <sys/types.h>

namespace vtdm {

// A mapping of physical memory (a page of /dev/mem). Offsets are relative to
// the start of the mapping; accesses beyond its length are refused (reads
// answer all ones, writes are dropped).
class MemWindow {
 public:
  virtual ~MemWindow() = default;
  virtual size_t Length() const = 0;
  virtual uint32_t Read32(size_t offset) = 0;
  // A write counts as a change of the device (DeviceChangeCount).
  void Write32(size_t offset, uint32_t value);
  // Byte copies; false when the range lies outside the window.
  virtual bool Read(size_t offset, void* buf, size_t len) = 0;
  bool Write(size_t offset, const void* buf, size_t len);

 protected:
  virtual void DoWrite32(size_t offset, uint32_t value) = 0;
  virtual bool DoWrite(size_t offset, const void* buf, size_t len) = 0;
};

// What passes the seam, for tests that must prove where requests went.
struct DriverEvent {
  enum Kind { kSocket, kClose, kIoctl, kOpen, kMap, kNetlinkSend, kNetlinkRecv, kIfIndex };
  Kind kind;
  // kIoctl: the interface name of the request (empty for SIOCGIFCONF);
  // kOpen: the path as resolved under the root; kMap: "/dev/mem";
  // kIfIndex: the interface name; otherwise empty.
  std::string target;
  // kIoctl: the ioctl request; kMap: the physical address; kSocket: the domain;
  // kNetlinkSend: the netlink message type; otherwise 0.
  uint64_t code;
  // True when the simulated implementation answered it.
  bool simulated;
};

class DriverObserver {
 public:
  virtual ~DriverObserver() = default;
  virtual void OnDriverEvent(const DriverEvent& event) = 0;
};

// Installs the observer that sees every request of both implementations
// (nullptr removes it). Not owned.
void SetDriverObserver(DriverObserver* observer);

// The count of requests so far, in this process, that may have changed what a
// device reports: every request of the seam that is not a plain read (an
// ioctl or ethtool command that sets, tests or resets; a netlink DCB set; a
// node write other than a debugfs read command or the selection of a register
// of the configuration window; a write to a memory window), and every program
// run (see ProgramRunner.h). Whoever keeps what it read of a device keeps it
// only while this count stays the same, so a write made on any road, by any
// setter, is seen by the next read. The driver seam counts its requests in
// its non-virtual entry points (Ioctl, Ethtool, NetlinkSend, Pwrite, the
// window writes), so every implementation is counted the same way.
uint64_t DeviceChangeCount();
// Counts a change made outside the seam's requests.
void NoteDeviceChange();

class Driver {
 public:
  virtual ~Driver() = default;

  // True for the simulated implementation.
  virtual bool Simulated() const = 0;

  // socket(2): AF_INET/SOCK_DGRAM for ioctls, AF_NETLINK/SOCK_RAW/NETLINK_ROUTE
  // for DCB (bound and connected to the kernel).
  virtual int Socket(int domain, int type, int protocol) = 0;
  // Closes a socket or a node handle.
  virtual int Close(int handle) = 0;

  // ioctl(2) on a control socket. arg is a struct ifreq* (struct ifconf* for
  // SIOCGIFCONF). For SIOCETHTOOL the command buffer at ifr_data is taken to
  // be as large as the kernel expects for its command and counts.
  int Ioctl(int sock, unsigned long request, void* arg);

  // SIOCETHTOOL for one interface with a command buffer of len bytes (the same
  // bytes the kernel takes, <linux/ethtool.h> layouts). The simulated driver
  // never writes past len (an answer that would not fit fails with EFAULT);
  // the kernel writes what the command and the driver's counts say, so size
  // buffers from the counts the driver reported. An interface name of
  // IFNAMSIZ characters or more fails with ENODEV and reaches no driver (it
  // is not cut, so a cut name can never address another interface).
  int Ethtool(int sock, const char* ifname, void* cmd, size_t len);

  // if_nametoindex(3): 0 with errno ENODEV when there is no such interface.
  virtual unsigned IfNameToIndex(const char* ifname) = 0;

  // Netlink DCB: send one request (nlmsghdr, dcbmsg, attributes); receive the
  // next queued datagram (flags: MSG_PEEK, MSG_TRUNC as recv(2)). The simulated
  // implementation queues the reply and, when the request asks for it
  // (NLM_F_ACK), the acknowledgement; an empty queue answers -1 with EAGAIN
  // instead of blocking.
  ssize_t NetlinkSend(int sock, const void* msg, size_t len);
  virtual ssize_t NetlinkRecv(int sock, void* buf, size_t len, int flags) = 0;

  // Device nodes: open(2) with O_RDONLY/O_WRONLY/O_RDWR (and O_SYNC), pread(2),
  // pwrite(2).
  virtual int Open(const std::string& path, int flags) = 0;
  virtual ssize_t Pread(int handle, void* buf, size_t len, off_t offset) = 0;
  ssize_t Pwrite(int handle, const void* buf, size_t len, off_t offset);

  // mmap(2) of an open /dev/mem handle: len bytes at physical address offset
  // (page aligned), prot PROT_READ/PROT_WRITE, flags MAP_SHARED/MAP_PRIVATE.
  // Null with errno set on failure; the window unmaps when destroyed.
  virtual std::unique_ptr<MemWindow> Map(int handle, uint64_t offset, size_t len, int prot,
                                         int flags) = 0;

 protected:
  static constexpr size_t kUnknownLength = static_cast<size_t>(-1);
  // The ioctl; for SIOCETHTOOL dataLen is the size of the command buffer
  // (kUnknownLength when the caller did not say).
  virtual int DoIoctl(int sock, unsigned long request, void* arg, size_t dataLen) = 0;
  virtual ssize_t DoNetlinkSend(int sock, const void* msg, size_t len) = 0;
  virtual ssize_t DoPwrite(int handle, const void* buf, size_t len, off_t offset) = 0;
  // Reports an event to the installed observer.
  static void Notify(DriverEvent::Kind kind, const std::string& target, uint64_t code,
                     bool simulated);
};

// The implementation for the current root (see above).
Driver& GetDriver();

// True when root holds a simulated host: <root>/sim is a folder.
bool IsSimulatedHost(const std::string& root);

// Registers the simulated implementation that GetDriver() answers on a
// simulated root (not owned; it must live until the program ends); null
// removes it. Answers the one registered before. The simulator calls it while
// the program starts.
Driver* RegisterSimulatedDriver(Driver* driver);

// Owns one handle of the driver (a socket or a node) and closes it through
// the driver that opened it when it goes out of scope, so that no early
// return can leak it. Negative handles are held but never closed.
class DriverHandle {
 public:
  DriverHandle() = default;
  DriverHandle(Driver& driver, int handle) : driver_(&driver), handle_(handle) {}
  DriverHandle(const DriverHandle&) = delete;
  DriverHandle& operator=(const DriverHandle&) = delete;
  DriverHandle(DriverHandle&& other) noexcept : driver_(other.driver_), handle_(other.Release()) {}
  DriverHandle& operator=(DriverHandle&& other) noexcept {
    if (this != &other) {
      Reset();
      driver_ = other.driver_;
      handle_ = other.Release();
    }
    return *this;
  }
  ~DriverHandle() { Reset(); }

  int Get() const { return handle_; }
  bool Valid() const { return handle_ >= 0; }
  explicit operator bool() const { return Valid(); }
  // Gives the handle up without closing it.
  int Release() {
    int h = handle_;
    handle_ = -1;
    return h;
  }
  // Closes the handle now; the close's own answer (0, or -1 with errno).
  int Reset() {
    int rc = 0;
    if (handle_ >= 0 && driver_ != nullptr) rc = driver_->Close(handle_);
    handle_ = -1;
    return rc;
  }

 private:
  Driver* driver_ = nullptr;
  int handle_ = -1;
};

// Opens a node through the current driver; the guard is invalid on failure
// (errno as the open left it).
inline DriverHandle OpenNode(const std::string& path, int flags) {
  Driver& d = GetDriver();
  return DriverHandle(d, d.Open(path, flags));
}
// A socket of the current driver, as Driver::Socket.
inline DriverHandle OpenSocket(int domain, int type, int protocol) {
  Driver& d = GetDriver();
  return DriverHandle(d, d.Socket(domain, type, protocol));
}

}  // namespace vtdm

#endif
