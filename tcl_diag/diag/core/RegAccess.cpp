// Register and memory access paths (see RegAccess.h): the BAR windows through
// /dev/mem, and the driver roads the register routines fall back to.
#include "RegAccess.h"

#include "AdapterInfo.h"
#include "ChipFamily.h"
#include "ChipPredicates.h"
#include "DiscoveryCache.h"
#include "DriverSeam.h"
#include "EthtoolOnSocket.h"
#include "IfiInfo.h"
#include "NvramOperation.h"
#include "OsUtil.h"
#include "SysfsReaders.h"
#include "Vtmapi.h"
#include "VtmapiLog.h"
#include "VtmapiStatus.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/ethtool.h>
#include <linux/sockios.h>
#include <memory>
#include <net/if.h>
#include <string>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

// What check_new_ethtool_interface found out about the driver's ethtool register access, kept for
// the whole process and not for each adapter. It holds one of the kProbe values: once it is yes or
// no, the driver is not asked again, and the answer got with one adapter serves the others.
// ReadByDriver and WriteByDriver consult it when the BAR page could not be had and the roads
// before it have failed.
uint32_t zr3_new_driver = 0;
// The same kind of process-wide answer for the debugfs road. kzx2x_reg_dbgfs_support sets it, and
// DebugfsReady has it set when it is still unknown.
uint32_t zr3_debugfs_flag = 0;

namespace {

// A pair of configuration-space offsets: reg_zr3iread writes the wanted register's offset to the
// first and then reads the register's content from the second.
constexpr uint32_t kCfgWindowAddr = 0x78;
constexpr uint32_t kCfgWindowData = 0x80;
constexpr uint32_t kRegLocalCtrl = 0x6808;
constexpr uint32_t kRegAccessNvramSignature = 0x669955AA;
// The longest debugfs reply that is read; anything beyond it is left in the node.
constexpr size_t kDebugfsAnswerMax = 64;
constexpr uint32_t kConfigSpaceMax = 1024;
// The build whose register traces carry the ethtool road's values.
constexpr uint32_t kCliBuildVersion = 11;

// Unknown has to be 0, the value both probe flags start with.
enum : uint32_t { kProbeUnknown = 0, kProbeYes = 1, kProbeNo = 2 };

// Status of the debugfs road when it is not available (another driver, or
// its node known to be absent).
constexpr uint32_t kDebugfsUnavailable = 29;

// The register window's region (0 when the size is not known).
uint64_t RegionSize(uint32_t index) { return index < kBarSizeTableSize ? bar_size_table[index] : 0; }

// The sum of offset and length is never formed, so it cannot wrap: 0xFFFFFFFE + 4 in 32 bits would
// be 2 and look inside. In a region of 0x10000 bytes a 4-byte access passes at 0xFFFC and fails at
// 0xFFFD. A region of 0, size unknown, holds nothing.
bool Inside(uint64_t region, uint32_t offset, uint32_t length) {
  return region != 0 && length <= region && offset <= region - length;
}

// sysconf answers -1 on failure; 4096 is then assumed, so the divisions by the page size stay
// valid.
uint64_t PageSize() {
  long p = sysconf(_SC_PAGESIZE);
  return p > 0 ? static_cast<uint64_t>(p) : 4096;
}

// The register and PHY paths are closed while the interface is not up and
// the function is not in power state D0.
bool RegAccessDeviceIsDown(_ADAPTER_INFO* a) {
  // Starts as not up: unless the call sets it, the power state alone decides.
  uint32_t up = 0;
  vtdm::NvramInterfaceUp(a->service_name, &up);
  return !up && !IsDeviceInD0State(a);
}

// "kzx2x" exactly, terminator included.
bool IsKzx2x(const _ADAPTER_INFO* a) { return memcmp(a->driver_name, "kzx2x", 6) == 0; }

// Decides only whether the values of the ethtool road are logged, not how a register is reached.
bool CliBuild() { return vtmapi_build_version == kCliBuildVersion; }

// The 64-bit address wins when it is known; 0 means it is not, and the low address field is used
// instead.
uint64_t Bar0Base(const _ADAPTER_INFO* a, const char* caller) {
  if (a->pci_base_addr != 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "In 64bit system, %s: base_addr is set to %p\n", caller,
           reinterpret_cast<void*>(static_cast<uintptr_t>(a->pci_base_addr)));
    return a->pci_base_addr;
  }
  return a->mem_base_low;
}

// The same choice for the second BAR, from its own pair of fields.
uint64_t Bar1Base(const _ADAPTER_INFO* a, const char* caller) {
  if (a->pci_base_addr2 != 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "In 64bit system, %s: base_addr is set to %p\n", caller,
           reinterpret_cast<void*>(static_cast<uintptr_t>(a->pci_base_addr2)));
    return a->pci_base_addr2;
  }
  return a->mem_base_low2;
}

// One page of a BAR reached through /dev/mem. Outside an NVRAM operation the
// page is this access's own: /dev/mem is opened, the page mapped, and both
// go when the access ends (the window first). Within one, a page an earlier
// access mapped is used again without opening anything, and a page mapped
// now stays with the operation (NvramOperation.h); in a discovery, with the
// discovery (DiscoveryCache.h). /dev/mem is closed when the access ends
// either way.
class BarPage {
 public:
  // The two failures are kept apart because the register routines log them differently, and the
  // BAR1 routines leave at once, without a further log line, on kNoDevMem.
  enum Result { kMapped, kNoDevMem, kNotMapped };
  // Opens /dev/mem with flags and maps the page of the region at base that
  // holds offset: kNoDevMem when /dev/mem cannot be opened, kNotMapped (with
  // /dev/mem closed again) when the region's size is unknown or the page
  // cannot be mapped.
  Result Map(int flags, uint64_t base, uint32_t offset, uint64_t region, int prot) {
    // mmap takes only page-aligned offsets, so the address is split: with 4096-byte pages, offset
    // 0x6808 maps the page at 0x6000 and leaves 0x808 as the place inside it. Only this one page
    // is mapped, so an access must not run past its end.
    const uint64_t page = PageSize();
    const uint64_t pageBase = (offset / page) * page;
    // Set before the kept pages are looked up, since a reused page needs it as much as a new one.
    inPage_ = static_cast<uint32_t>(offset - pageBase);
    // The page of an NVRAM operation is preferred to that of a discovery. An unknown region size
    // skips both, so no kept page can get round the size check below.
    if (region != 0 && ((window_ = vtdm::KeptNvramWindow(flags, base + pageBase, page, prot)) != nullptr ||
                        (window_ = vtdisc::KeptRegisterPage(flags, base + pageBase, page, prot)) != nullptr))
      return kMapped;
    // The node is opened before the region size is looked at, so an unknown size is reported as
    // kNotMapped only where /dev/mem can be opened.
    mem_ = vtdm::OpenNode("/dev/mem", flags);
    if (!mem_.Valid()) return kNoDevMem;
    if (region == 0) {
      LogMsg(VTMAPI_LOG_DEBUG, "window size unknown, the window is not mapped\n");
      mem_.Reset();
      return kNotMapped;
    }
    // MAP_SHARED is needed for writes to reach the device; a private mapping would keep them in a
    // copy of the page.
    own_ = vtdm::GetDriver().Map(mem_.Get(), base + pageBase, static_cast<size_t>(page), prot, MAP_SHARED);
    if (own_ == nullptr) {
      mem_.Reset();
      return kNotMapped;
    }
    // The page is offered first to the NVRAM operation and, if own_ still holds it, to the
    // discovery. A page that neither takes stays in own_ and ends with this object. The window to
    // use is the one the last call returned.
    window_ = vtdm::KeepNvramWindow(flags, base + pageBase, static_cast<size_t>(page), prot, &own_);
    if (own_ != nullptr) window_ = vtdisc::KeepRegisterPage(flags, base + pageBase, static_cast<size_t>(page), prot, &own_);
    return kMapped;
  }
  // The offset of the register inside the mapped page.
  uint32_t InPage() const { return inPage_; }
  // Valid only after Map answered kMapped; before that the pointer is null.
  vtdm::MemWindow& Window() { return *window_; }

 private:
  vtdm::DriverHandle mem_;
  std::unique_ptr<vtdm::MemWindow> own_;  // declared after the handle: always goes first
  // Does not own the window: it may point to this access's own page or to one kept elsewhere.
  vtdm::MemWindow* window_ = nullptr;
  uint32_t inPage_ = 0;
};

// The BAR is closed while the device is down; logged with the caller's name.
bool BarClosed(_ADAPTER_INFO* a, const char* caller) {
  if (!RegAccessDeviceIsDown(a)) return false;
  LogMsg(VTMAPI_LOG_INFO, "%s(): device is DOWN, can NOT access register through BAR.\n", caller);
  return true;
}

// The mapping of a BAR1 access, as both directions log it.
void LogBar1Page(uint64_t base, uint32_t offset, uint32_t inPage, const void* buffer) {
  LogMsg(VTMAPI_LOG_DEBUG, "mmap_base = %p, base_shift = 0x%x, reg_id = 0x%x, p = %p\n",
         reinterpret_cast<void*>(static_cast<uintptr_t>(base + (offset - inPage))), offset - inPage, inPage,
         buffer);
}

// The fallbacks of a register read once the window is closed; after a
// failed mapping (mapFailed) the texts and the last step differ.
int ReadByDriver(_ADAPTER_INFO* a, uint32_t offset, uint32_t* value, bool mapFailed) {
  // The roads are tried in turn until one answers: debugfs for kzx2x, then the configuration-space
  // window, then the ethtool request. The value is collected here, so the caller's variable
  // changes only on success.
  uint32_t v = 0;
  if (IsKzx2x(a)) {
    LogMsg(VTMAPI_LOG_DEBUG, mapFailed ? "mmap() return MAP_FAILED trying debugfs interface\n"
                                       : "vtmapi->open /dev/mem failed trying debugfs interface\n");
    // The road routines answer 0 for success, while this function and its callers use 1.
    uint32_t s = zr3_reg_read_dbgfs(a, offset, &v);
    if (s == 0) {
      *value = v;
      return 1;
    }
    LogMsg(VTMAPI_LOG_DEBUG, "zr3_reg_read_dbgfs failed uRet %d org_reg_id 0x%X\n", static_cast<int>(s), offset);
  }
  LogMsg(VTMAPI_LOG_DEBUG, mapFailed ? "mmap() return MAP_FAILED trying through PCI space\n"
                                     : "open /dev/mem failed, trying through PCI space\n");
  // Tried for whichever driver got this far; a failure here is not final.
  if (reg_zr3iread(a, offset, &v) == 0) {
    *value = v;
    return 1;
  }
  if (check_new_ethtool_interface(a) == 1) {
    // The four bytes are taken in the order the driver gave them, without a swap.
    uint8_t data[4] = {0, 0, 0, 0};
    if (os_if_send_reg_ethtool_cmd(a->service_name, kRegEthtoolMagic, offset, data, 1) == 0) {
      memcpy(&v, data, 4);
      if (mapFailed && CliBuild()) LogMsg(VTMAPI_LOG_INFO, "Rcafe: reg_id 0x%X value 0x%X\n", offset, v);
      *value = v;
      return 1;
    }
    return 0;
  }
  if (mapFailed) LogMsg(VTMAPI_LOG_DEBUG, "kzx2x os_if_send_reg_ethtool_cmd (READ)failed going for legacy mode\n");
  return 0;
}

// The fallbacks of a register write (no configuration-space road).
int WriteByDriver(_ADAPTER_INFO* a, uint32_t offset, uint32_t value, bool mapFailed) {
  // A failed debugfs write is not final; the ethtool request is still tried.
  if (IsKzx2x(a)) {
    LogMsg(VTMAPI_LOG_DEBUG, mapFailed ? "Zr3 write mmap() MAP_FAILED trying debugfs interface\n"
                                       : "WriteTqmReg:open()/dev/mem failed using kzx2x debugfs node");
    if (zr3_reg_write_dbgfs(a, offset, value) == 0) return 1;
  }
  if (mapFailed) LogMsg(VTMAPI_LOG_DEBUG, "mmap() return MAP_FAILED\n");
  if (check_new_ethtool_interface(a) == 1) {
    uint8_t data[4];
    memcpy(data, &value, 4);
    if (os_if_send_reg_ethtool_cmd(a->service_name, kRegEthtoolMagic, offset, data, 0) == 0) {
      if (mapFailed && CliBuild()) LogMsg(VTMAPI_LOG_INFO, "Wcafe: reg_id 0x%X value 0x%X\n", offset, value);
      return 1;
    }
    LogMsg(VTMAPI_LOG_DEBUG, "kzx2x os_if_send_reg_ethtool_cmd (WRITE) failed going for legacy mode\n");
  }
  return 0;
}

// Domain 0, bus 3, device 0, function 1 give "/sys/kernel/debug/kzx2x/0000:03:00.1/tests". The
// masks hold each part to its PCI width, which also bounds the length of the path well within the
// buffer.
std::string Kzx2xTestsNode(const _ADAPTER_INFO* a) {
  char path[96];
  snprintf(path, sizeof path, "/sys/kernel/debug/kzx2x/%04x:%02x:%02x.%x/tests", a->domain_no & 0xFFFF,
           a->bus_no & 0xFF, a->device_no & 0x1F, a->function_no & 0x7);
  return path;
}

// Flag handling shared by the two debugfs routines: 0 to go on, else the
// status to answer.
uint32_t DebugfsReady(_ADAPTER_INFO* a) {
  // The node is probed only while nothing is known. The call whose probe fails gets the probe's
  // own status, 28; later calls get 29 without opening anything.
  if (zr3_debugfs_flag == kProbeUnknown) {
    uint32_t s = kzx2x_reg_dbgfs_support(a);
    if (s != 0) {
      zr3_debugfs_flag = kProbeNo;
      return s;
    }
  }
  return zr3_debugfs_flag == kProbeNo ? kDebugfsUnavailable : 0;
}

// Sends one debugfs command; with answer, reads the reply back. 0 or 28.
uint32_t DebugfsCommand(const char* caller, const std::string& node, const std::string& cmd, std::string* answer) {
  vtdm::Driver& drv = vtdm::GetDriver();
  LogMsg(VTMAPI_LOG_DEBUG, "[%s] Command is [%s]\n", node.c_str(), cmd.c_str());
  // Command and reply go through the same open node, both at offset 0.
  vtdm::DriverHandle nodeGuard = vtdm::OpenNode(node, O_RDWR);
  const int h = nodeGuard.Get();
  if (h < 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "%s()open() debugFS tests node failed\n[%s]\n", caller, node.c_str());
    return VTMAPI_DRIVER_COMMUNICATE_ERROR;
  }
  // A short write counts as a failure, because the driver would have got only part of the command.
  if (drv.Pwrite(h, cmd.data(), cmd.size(), 0) != static_cast<ssize_t>(cmd.size())) {
    LogMsg(VTMAPI_LOG_DEBUG, "%s() pwrite() debugFS tests node[%s]\n", caller, node.c_str());
    return VTMAPI_DRIVER_COMMUNICATE_ERROR;
  }
  if (answer != nullptr) {
    // The reply is fetched at least 10 microseconds after the command, and only for commands that
    // have one.
    usleep(10);
    char buf[kDebugfsAnswerMax + 1] = {};
    ssize_t n = drv.Pread(h, buf, kDebugfsAnswerMax, 0);
    if (n < 0) {
      LogMsg(VTMAPI_LOG_DEBUG, "%s() pread() debugFS tests node failed[%s]\n", caller, node.c_str());
      return VTMAPI_DRIVER_COMMUNICATE_ERROR;
    }
    // Takes exactly the bytes read, which may be none; an empty answer is not an error here.
    answer->assign(buf, static_cast<size_t>(n));
  }
  return 0;
}

// A private-ioctl register or memory access of the first generation.
int PrivateAccess(_ADAPTER_INFO* a, uint32_t sub, uint32_t offset, uint32_t* value) {
  // The request's union is used as raw bytes: the sub-command at 0, the offset at 8 and the value
  // at 12, with bytes 4 to 7 left zero. This layout has to match what the driver expects behind
  // kWt3PrivateIoctl.
  ifreq r;
  memset(&r, 0, sizeof r);
  size_t n = strnlen(a->service_name, sizeof a->service_name);
  // A name without room for its terminator is refused, not cut, since a cut name could address
  // another interface.
  if (n >= IFNAMSIZ) return 0;
  memcpy(r.ifr_name, a->service_name, n);
  uint8_t* u = reinterpret_cast<uint8_t*>(&r.ifr_ifru);
  memcpy(u, &sub, 4);
  memcpy(u + 8, &offset, 4);
  // The value travels in both directions: a read sends the caller's current content along, and
  // after success the same four bytes are copied back for reads and writes alike.
  memcpy(u + 12, value, 4);
  int err = 0;
  if (DoNicIOCTL(a, kWt3PrivateIoctl, &r, &err) != 0) return 0;
  memcpy(value, u + 12, 4);
  return 1;
}

}  // namespace

// The checks run from cheap to costly, and a device that is down ends the access without trying
// the driver roads. Those are used only when the page cannot be had. The caller's value is
// unchanged whenever the answer is 0.
int ReadTqmReg(_ADAPTER_INFO* a, uint32_t offset, uint32_t* value) {
  if (a == nullptr || value == nullptr) return 0;
  const uint64_t region = RegionSize(a->bar_size);
  // An unknown region size does not refuse the access here: Map then maps nothing, and the read
  // goes to ReadByDriver.
  if (region != 0 && !Inside(region, offset, 4)) {
    LogMsg(VTMAPI_LOG_DEBUG, "ReadTqmReg() %s reg_id=0x%x outside the register window\n", a->service_name, offset);
    return 0;
  }
  if (BarClosed(a, "ReadTqmReg")) return 0;
  BarPage bar;
  // Flags and protection are the same as in WriteTqmReg, so both ask for a kept page in the same
  // terms. O_SYNC asks /dev/mem for an uncached mapping, which device registers need.
  const BarPage::Result mapped = bar.Map(O_RDWR | O_SYNC, Bar0Base(a, "ReadTqmReg"), offset, region,
                                         PROT_READ | PROT_WRITE);
  if (mapped != BarPage::kMapped) return ReadByDriver(a, offset, value, mapped == BarPage::kNotMapped);
  uint32_t v = bar.Window().Read32(bar.InPage());
  LogMsg(VTMAPI_LOG_DEBUG, "ReadTqmReg() %s reg_id=0x%x, uData=%x\n", a->service_name, bar.InPage(), v);
  *value = v;
  return 1;
}

// Follows the same checks and order as ReadTqmReg. An answer of 1 means the store was issued or a
// driver road accepted it; the register is not read back.
int WriteTqmReg(_ADAPTER_INFO* a, uint32_t offset, uint32_t value) {
  if (a == nullptr) return 0;
  LogMsg(VTMAPI_LOG_DEBUG, "WriteTqmReg() %s reg_id=0x%x (%lu)\n", a->service_name, offset,
         static_cast<unsigned long>(offset));
  const uint64_t region = RegionSize(a->bar_size);
  if (region != 0 && !Inside(region, offset, 4)) {
    LogMsg(VTMAPI_LOG_DEBUG, "WriteTqmReg() %s reg_id=0x%x outside the register window\n", a->service_name, offset);
    return 0;
  }
  if (BarClosed(a, "WriteTqmReg")) return 0;
  BarPage bar;
  const uint64_t base = Bar0Base(a, "WriteTqmReg");
  const BarPage::Result mapped = bar.Map(O_RDWR | O_SYNC, base, offset, region, PROT_READ | PROT_WRITE);
  // The fallback gets the full offset, not the one inside the page, because the driver roads
  // address the whole register window.
  if (mapped != BarPage::kMapped) return WriteByDriver(a, offset, value, mapped == BarPage::kNotMapped);
  const uint32_t inPage = bar.InPage();
  LogMsg(VTMAPI_LOG_DEBUG, "mmap_base = 0x%x, base_shift = 0x%x, reg_id = 0x%x\n",
         static_cast<unsigned>(base + (offset - inPage)), offset - inPage, inPage);
  bar.Window().Write32(inPage, value);
  return 1;
}

// Stricter than the BAR0 read: an unknown region size refuses the access, and no driver road
// stands in for a page that cannot be mapped.
int ReadTqmBAR1(_ADAPTER_INFO* a, uint32_t offset, void* buffer, uint32_t length) {
  if (a == nullptr || buffer == nullptr) return 0;
  const uint64_t region = RegionSize(a->bar_size2);
  const uint64_t page = PageSize();
  // The block must lie in one page, since only one is mapped. With 4096-byte pages, 16 bytes at
  // 0xFF0 end exactly at the page's end and pass; 20 bytes there are refused.
  if (!Inside(region, offset, length) || offset % page + length > page) {
    LogMsg(VTMAPI_LOG_DEBUG, "ReadTqmBAR1() %s reg_id=0x%x (%lu) outside the window\n", a->service_name, offset,
           static_cast<unsigned long>(length));
    return 0;
  }
  if (BarClosed(a, "ReadTqmBAR1")) return 0;
  BarPage bar;
  const uint64_t base = Bar1Base(a, "ReadTqmBAR1");
  const BarPage::Result mapped = bar.Map(O_RDONLY | O_SYNC, base, offset, region, PROT_READ);
  if (mapped == BarPage::kNoDevMem) return 0;
  LogMsg(VTMAPI_LOG_DEBUG, "ReadTqmBAR1(): open /dev/mem device, reg_id = 0x%x, base_addr = 0x%x\n", offset,
         a->mem_base_low2);
  if (mapped != BarPage::kMapped) {
    // Nothing was read: the caller must not take its buffer for the register.
    LogMsg(VTMAPI_LOG_DEBUG, "mmap() return MAP_FAILED\n");
    return 0;
  }
  const uint32_t inPage = bar.InPage();
  LogBar1Page(base, offset, inPage, buffer);
  uint32_t* out = static_cast<uint32_t*>(buffer);
  for (uint32_t i = 0; i < length / 4; ++i) {
    // The device is read in 32-bit accesses, one per word; memcpy stores each so that the caller's
    // buffer need not be aligned.
    uint32_t v = bar.Window().Read32(inPage + 4 * i);
    memcpy(out + i, &v, 4);
  }
  if (length >= 4) {
    uint32_t first;
    memcpy(&first, buffer, 4);
    LogMsg(VTMAPI_LOG_DEBUG, "ReadTqmBAR1() %s reg_id=0x%x, uData=%x\n", a->service_name, offset, first);
  }
  return 1;
}

// The counterpart of ReadTqmBAR1, with the same limits: a known region size, one page and no
// driver road.
int WriteTqmBAR1(_ADAPTER_INFO* a, uint32_t offset, const void* buffer, uint32_t length) {
  if (a == nullptr || buffer == nullptr) return 0;
  uint32_t first = 0;
  // Only for the log line; with fewer than four bytes the log shows 0.
  if (length >= 4) memcpy(&first, buffer, 4);
  LogMsg(VTMAPI_LOG_DEBUG, "WriteTqmBAR1() %s reg_id=0x%x (%lu) uData=%08x\n", a->service_name, offset,
         static_cast<unsigned long>(length), first);
  // Only whole words can be written. Refusing here, before anything is mapped, leaves the device
  // untouched.
  if (length % 4 != 0) return 0;
  const uint64_t region = RegionSize(a->bar_size2);
  const uint64_t page = PageSize();
  if (!Inside(region, offset, length) || offset % page + length > page) {
    LogMsg(VTMAPI_LOG_DEBUG, "WriteTqmBAR1() %s reg_id=0x%x (%lu) outside the window\n", a->service_name, offset,
           static_cast<unsigned long>(length));
    return 0;
  }
  if (BarClosed(a, "WriteTqmBAR1")) return 0;
  BarPage bar;
  const uint64_t base = Bar1Base(a, "WriteTqmBAR1");
  // Although only writing is asked for, a shared writable mapping needs a descriptor open for
  // reading and writing.
  const BarPage::Result mapped = bar.Map(O_RDWR | O_SYNC, base, offset, region, PROT_WRITE);
  if (mapped == BarPage::kNoDevMem) return 0;
  if (mapped != BarPage::kMapped) {
    // Nothing was written: say so, or the caller takes the write for done.
    LogMsg(VTMAPI_LOG_DEBUG, "mmap() return MAP_FAILED\n");
    return 0;
  }
  const uint32_t inPage = bar.InPage();
  LogBar1Page(base, offset, inPage, buffer);
  const uint32_t* in = static_cast<const uint32_t*>(buffer);
  // Words go out in ascending order, one 32-bit store each.
  for (uint32_t i = 0; i < length / 4; ++i) {
    uint32_t v;
    memcpy(&v, in + i, 4);
    bar.Window().Write32(inPage + 4 * i, v);
  }
  return 1;
}

// For another driver the answer is 0 without a probe, and the flag stays as it was, so 0 alone
// does not prove that the node exists; the read and write routines check the driver first.
uint32_t kzx2x_reg_dbgfs_support(_ADAPTER_INFO* a) {
  if (a == nullptr || !IsKzx2x(a)) return 0;
  std::string node = Kzx2xTestsNode(a);
  // The node is only opened to see whether it can be; no command is sent.
  vtdm::DriverHandle h = vtdm::OpenNode(node, O_RDWR);
  if (!h) {
    LogMsg(VTMAPI_LOG_DEBUG, "kzx2x_reg_dbgfs_support: open() tests node failed [%s]\n", node.c_str());
    zr3_debugfs_flag = kProbeNo;
    return VTMAPI_DRIVER_COMMUNICATE_ERROR;
  }
  zr3_debugfs_flag = kProbeYes;
  LogMsg(VTMAPI_LOG_DEBUG, "zr3_debugfs_flag is %d\n", static_cast<int>(zr3_debugfs_flag));
  return 0;
}

// Checks the driver, then the probe flag, and only then sends the command. The value is set only
// when the whole exchange succeeded.
uint32_t zr3_reg_read_dbgfs(_ADAPTER_INFO* a, uint32_t offset, uint32_t* value) {
  if (value == nullptr) return VTMAPI_INVALID_PARAMETER;
  if (a == nullptr || !IsKzx2x(a)) return kDebugfsUnavailable;
  LogMsg(VTMAPI_LOG_DEBUG, "zr3_reg_read_dbgfs()zr3_debugfs_flag %d offset 0x%X", static_cast<int>(zr3_debugfs_flag),
         offset);
  // A status other than 0 ends the call before the node is opened for a command.
  if (uint32_t s = DebugfsReady(a)) return s;
  std::string node = Kzx2xTestsNode(a);
  LogMsg(VTMAPI_LOG_DEBUG, "debugfs device [%s]\n", node.c_str());
  char cmd[48];
  snprintf(cmd, sizeof cmd, "reg_read 0x%X \n", offset);
  std::string answer;
  uint32_t s = DebugfsCommand("zr3_reg_read_dbgfs", node, cmd, &answer);
  if (s != 0) return s;
  *value = static_cast<uint32_t>(atoi(answer.c_str()));
  return 0;
}

// Success means that the node took the whole command; no reply is read, so a refusal inside the
// driver would not show here.
uint32_t zr3_reg_write_dbgfs(_ADAPTER_INFO* a, uint32_t offset, uint32_t value) {
  if (a == nullptr || !IsKzx2x(a)) return kDebugfsUnavailable;
  LogMsg(VTMAPI_LOG_DEBUG, "zr3_reg_write_dbgfs() zr3_debugfs_flag %d ", static_cast<int>(zr3_debugfs_flag));
  LogMsg(VTMAPI_LOG_DEBUG, "zr3_reg_write_dbgfs() offset 0x%x data 0x%X", offset, value);
  if (uint32_t s = DebugfsReady(a)) return s;
  std::string node = Kzx2xTestsNode(a);
  LogMsg(VTMAPI_LOG_DEBUG, "debugfs device [%s]\n", node.c_str());
  char cmd[48];
  // With both numbers at eight digits the command takes 32 characters, so it is not cut in the
  // buffer.
  snprintf(cmd, sizeof cmd, "reg_write 0x%X 0x%X\n", offset, value);
  return DebugfsCommand("zr3_reg_write_dbgfs", node, cmd, nullptr);
}

// Reads a register through configuration space, without any BAR mapping. Answers 0 or a status,
// and sets the value only with 0.
uint32_t reg_zr3iread(_ADAPTER_INFO* a, uint32_t offset, uint32_t* value) {
  if (a == nullptr || value == nullptr) return VTMAPI_INVALID_PARAMETER;
  // Opened for writing even though a register is read, because the offset must be written first.
  vtdm::DriverHandle device(vtdm::GetDriver(),
                            open_device(a->domain_no, a->bus_no, a->device_no, a->function_no, O_RDWR));
  const int h = device.Get();
  if (h < 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "reg_zr3iread() open_device() failed");
    return VTMAPI_FILE_OPEN_FAILED;
  }
  // The order is fixed: for register 0x6808, that number is written at 0x78 before the content is
  // read at 0x80. If the write fails the read is skipped, since the window could still point at
  // another register.
  uint32_t s = vt_write_pci_config(h, kCfgWindowAddr, offset);
  if (s != 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "reg_zr3iread() write_pci_config() failed 0x%X", offset);
  } else {
    uint32_t v = 0;
    s = vt_read_pci_config(h, kCfgWindowData, &v);
    if (s != 0)
      LogMsg(VTMAPI_LOG_DEBUG, "reg_zr3iread() read_pci_config() failed");
    else
      *value = v;
  }
  return s;
}

// Carries a 4-byte register access in an ethtool EEPROM request. With read set, data receives the
// register and is changed only on success; otherwise it supplies the bytes to write.
uint32_t os_if_send_reg_ethtool_cmd(const char* ifname, uint32_t magic, uint32_t offset, uint8_t* data,
                                    uint8_t read) {
  if (ifname == nullptr || data == nullptr) return VTMAPI_INVALID_PARAMETER;
  vtdm::DriverHandle sock = vtdm::OpenSocket(AF_INET, SOCK_DGRAM, 0);
  if (!sock) {
    LogMsg(VTMAPI_LOG_DEBUG, "os_if_send_reg_ethtool_cmd()::Cannot get ethtool control socket\n");
    return VTMAPI_DRIVER_COMMUNICATE_ERROR;
  }
  constexpr size_t kRequestSize = sizeof(ethtool_eeprom) + 4;
  // The 16-byte header and four data bytes must follow each other without a gap, as the copies
  // below assume.
  static_assert(kRequestSize == 20, "ethtool register request is 20 bytes");
  uint8_t* req = static_cast<uint8_t*>(calloc(1, kRequestSize));
  if (req == nullptr) {
    sock.Reset();
    LogMsg(VTMAPI_LOG_DEBUG, "os_if_send_reg_ethtool_cmd()::malloc failed\n");
    return VTMAPI_MEMALLOC;
  }
  ethtool_eeprom e{};
  e.cmd = read ? ETHTOOL_GEEPROM : ETHTOOL_SEEPROM;
  e.magic = magic;
  // The request counts registers in words while its length stays in bytes: 0x6808 is sent as
  // 0x1A02. The two lowest bits are lost, so 0x6809 would name the same register.
  e.offset = offset >> 2;
  e.len = 4;
  memcpy(req, &e, sizeof e);
  // For a read the data part stays zero from calloc until the driver fills it.
  if (!read) memcpy(req + sizeof e, data, 4);
  if (EthtoolOnSocket(sock.Get(), ifname, req, kRequestSize, nullptr) < 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "os_if_send_reg_ethtool_cmd():: ethtool ioctl failed\n");
    free(req);
    return VTMAPI_DRIVER_COMMUNICATE_ERROR;
  }
  if (read) memcpy(data, req + sizeof e, 4);
  free(req);
  return 0;
}

// Answers 1 when register requests can go through ethtool. A known answer is returned before the
// adapter is looked at; a null adapter or another driver gives 0 without recording anything, so a
// later kzx2x adapter is still probed.
int check_new_ethtool_interface(_ADAPTER_INFO* a) {
  if (zr3_new_driver == kProbeYes) return 1;
  if (zr3_new_driver == kProbeNo) return 0;
  if (a == nullptr || !IsKzx2x(a)) return 0;
  uint8_t data[4] = {0, 0, 0, 0};
  // The probe is a read at offset 0. If the request fails, that is recorded as a no and holds for
  // the rest of the process.
  if (os_if_send_reg_ethtool_cmd(a->service_name, kRegEthtoolMagic, 0, data, 1) != 0) {
    zr3_new_driver = kProbeNo;
    return 0;
  }
  uint32_t v;
  memcpy(&v, data, 4);
  // The signature is compared after a byte swap: the bytes 66 99 55 AA load as 0xAA559966 on a
  // little-endian host and become 0x669955AA.
  if (SwapByteU32(v) == kRegAccessNvramSignature) {
    // An older driver takes the request for a plain EEPROM read.
    zr3_new_driver = kProbeNo;
    LogMsg(VTMAPI_LOG_DEBUG, "check_new_ethtool_interface() older driver\n");
    return 0;
  }
  zr3_new_driver = kProbeYes;
  LogMsg(VTMAPI_LOG_DEBUG, "check_new_ethtool_interface() new driver\n");
  return 1;
}

// Here 0 is success and 1 failure. The buffer must have room for 1024 bytes, and a shorter read
// also counts as success, so bytes past its end keep what the caller put there.
uint32_t vt_read_pci_config_space(_ADAPTER_INFO* a, uint8_t* buffer) {
  if (a == nullptr || buffer == nullptr) return 1;
  char path[IFNAMSIZ + 64];
  // The precision stops the copy after IFNAMSIZ characters even if the name has no terminator.
  snprintf(path, sizeof path, "/sys/class/net/%.*s/device/config", IFNAMSIZ, a->service_name);
  vtdm::DriverHandle h = vtdm::OpenNode(path, O_RDONLY);
  if (!h) return 1;
  ssize_t n = vtdm::GetDriver().Pread(h.Get(), buffer, kConfigSpaceMax, 0);
  return n < 0 ? 1 : 0;
}

// Without ethtool access this answers 0; unlike Wt3RegRd it has no private ioctl to turn to.
int EthtoolRegRd(_ADAPTER_INFO* a, uint32_t offset, uint32_t* value) {
  return CanDoEthtool(a) ? ReadTqmReg(a, offset, value) : 0;
}

// The write follows the same rule: the BAR0 road with its fallbacks, or 0.
int EthtoolRegWr(_ADAPTER_INFO* a, uint32_t offset, uint32_t value) {
  return CanDoEthtool(a) ? WriteTqmReg(a, offset, value) : 0;
}

// Memory offsets are used as register offsets, so the limits of the BAR0 window apply to them too.
int EthtoolMemRd(_ADAPTER_INFO* a, uint32_t offset, uint32_t* value) { return EthtoolRegRd(a, offset, value); }
int EthtoolMemWr(_ADAPTER_INFO* a, uint32_t offset, uint32_t value) { return EthtoolRegWr(a, offset, value); }

// With ethtool access the BAR0 road is taken and its result is final; the private ioctl serves
// only adapters without it.
int Wt3RegRd(_ADAPTER_INFO* a, uint32_t offset, uint32_t* value) {
  if (a == nullptr || value == nullptr) return 0;
  if (CanDoEthtool(a)) return ReadTqmReg(a, offset, value);
  return PrivateAccess(a, kWt3PrivRegRead, offset, value);
}

int Wt3RegWr(_ADAPTER_INFO* a, uint32_t offset, uint32_t value) {
  if (a == nullptr) return 0;
  if (CanDoEthtool(a)) return WriteTqmReg(a, offset, value);
  // The address is that of the local parameter, so what the driver sends back does not reach the
  // caller.
  return PrivateAccess(a, kWt3PrivRegWrite, offset, &value);
}

// Differs from Wt3RegRd only on the private road, where the sub-command tells memory from
// registers; with ethtool access both read the same BAR0 offset.
int Wt3MemRd(_ADAPTER_INFO* a, uint32_t offset, uint32_t* value) {
  if (a == nullptr || value == nullptr) return 0;
  if (CanDoEthtool(a)) return ReadTqmReg(a, offset, value);
  return PrivateAccess(a, kWt3PrivMemRead, offset, value);
}

// The same holds for writes: only the private sub-command sets this apart from Wt3RegWr.
int Wt3MemWr(_ADAPTER_INFO* a, uint32_t offset, uint32_t value) {
  if (a == nullptr) return 0;
  if (CanDoEthtool(a)) return WriteTqmReg(a, offset, value);
  return PrivateAccess(a, kWt3PrivMemWrite, offset, &value);
}

// The offset is read as a register offset; no configuration-space call is made.
int Wt3PciCfgRd(_ADAPTER_INFO* a, uint32_t offset, uint32_t* value) { return Wt3RegRd(a, offset, value); }

// Sends a request on the adapter's own socket and answers 0 or a status. When given, error holds
// the errno of a failed socket or ioctl call; it stays 0 when the request was refused before
// reaching the system.
uint32_t DoNicIOCTL(_ADAPTER_INFO* a, unsigned long request, struct ifreq* ifr, int* error) {
  if (error != nullptr) *error = 0;
  if (a == nullptr || ifr == nullptr) return VTMAPI_INVALID_PARAMETER;
  // Checked before the socket is opened, so an adapter without a driver does not get one.
  if (a->flags & VTMAPI_NO_MINIPORT) {
    LogMsg(VTMAPI_LOG_DEBUG, "DoNicIOCTL(): %s miniport driver is not installed", a->service_name);
    return VTMAPI_DRIVER_NOT_INSTALLED;
  }
  vtdm::Driver& drv = vtdm::GetDriver();
  // -1 stands for no socket yet; any other value, 0 included, is used as a descriptor, so a new
  // adapter must start with -1. The socket stays open after the call, for the next requests.
  if (a->diag_fd == -1) {
    int s = drv.Socket(AF_INET, SOCK_DGRAM, 0);
    if (s < 0) {
      if (error != nullptr) *error = errno;
      LogMsg(VTMAPI_LOG_DEBUG, "DoNicIOCTL() %s socket() failed! %s", a->service_name, strerror(errno));
      return VTMAPI_DRIVER_COMMUNICATE_ERROR;
    }
    a->diag_fd = s;
  }
  int r = drv.Ioctl(a->diag_fd, request, ifr);
  // The name is copied first because PutRetryName writes into the same request, and the bounded
  // length covers a name that fills the field without a terminator.
  if (r < 0 && errno == EOPNOTSUPP &&
      PutRetryName(ifr, std::string(ifr->ifr_name, strnlen(ifr->ifr_name, IFNAMSIZ)).c_str()))
    r = drv.Ioctl(a->diag_fd, request, ifr);
  if (r < 0) {
    // errno is saved before logging, which could change it.
    int e = errno;
    if (error != nullptr) *error = e;
    LogMsg(VTMAPI_LOG_DEBUG, "DoNicIOCTL() %.*s ioctl() 0x%08X failed! %s", IFNAMSIZ, ifr->ifr_name,
           static_cast<unsigned>(request), strerror(e));
    return VTMAPI_DRIVER_COMMUNICATE_ERROR;
  }
  return 0;
}

// Turns the 1 or 0 of Wt3RegWr into a status where 0 is success, and waits 50 microseconds after a
// successful write before the caller goes on.
uint32_t util_write_LocalCtrl(_ADAPTER_INFO* a, uint32_t value) {
  if (!Wt3RegWr(a, kRegLocalCtrl, value)) {
    LogMsg(VTMAPI_LOG_DIAG_ERROR, "util_write_LocalCtrl() write GRC_MISC_LOCAL_CTRL failed");
    return VTMAPI_WRITE_REGISTER_FAILED;
  }
  usleep(50);
  return 0;
}

// The answer is 1 in every case, null included; the result is internal_ram_size, which is left
// alone unless the vendor, the family and the chip all pass.
int GetInternalMemSize(_ADAPTER_INFO* a) {
  if (a == nullptr || a->vendor_id != 0x1E6B || !FamilyOf(a)->Serves(kFamilyRevisionPredicates) || IsK274(a)) return 1;
  uint32_t size;
  // Revision 0x5719, for example, gives 0x12D610. A revision that is not listed stores 0, which
  // replaces an earlier size.
  switch (AsicRev(a->chip_rev_id)) {
    case 0: case 1: case 2: case 7: size = 0x26F50; break;
    case 3: size = 0x101A14; break;
    case 4: size = 0x113E00; break;
    case 5: case 8: case 9: size = 0x111E14; break;
    case 6: size = 0x110E00; break;
    case 0xA: size = 0x10F22C; break;
    case 0xB: size = 0x10F220; break;
    case 0xC: size = 0x102820; break;
    case 0x5717: size = 0x12E610; break;
    case 0x5719: case 0x5720: size = 0x12D610; break;
    case 0x5761: size = 0x10F22C; break;
    case 0x5762: size = 0x14BF38; break;
    case 0x5764: case 0x5784: case 0x5785: size = 0x10F220; break;
    case 0x57766: case 0x57785: size = 0x147338; break;
    case 0x57780: size = 0x11F32C; break;
    default: size = 0; break;
  }
  a->internal_ram_size = size;
  return 1;
}

void ConvertStrArrToHex(uint8_t* out, const char* text, uint32_t count) {
  if (out == nullptr) return;
  // All count bytes are cleared first, so a missing or short text leaves zeros and no old content.
  memset(out, 0, count);
  if (text == nullptr) return;
  if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text += 2;
  // Only whole pairs of digits count: "0x1A2B3" has two after its prefix, so with a count of 4 the
  // result is 1A 2B 00 00 and the last digit is dropped.
  size_t pairs = strlen(text) / 2;
  if (count > pairs) count = static_cast<uint32_t>(pairs);
  for (uint32_t i = 0; i < count; ++i) {
    char pair[3] = {text[2 * i], text[2 * i + 1], '\0'};
    // Each pair is parsed by itself, and strtoul stops at the first character that is not a hex
    // digit: "1G" gives 1 and "G1" gives 0, with no error reported.
    out[i] = static_cast<uint8_t>(strtoul(pair, nullptr, 16));
  }
}
