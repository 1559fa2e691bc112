#include "DriverSeam.h"

#include "DriverInstances.h"
#include "SysRoot.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <unordered_set>
#include <linux/ethtool.h>
#include <linux/mii.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sockios.h>
#include <net/if.h>
#include <sys/stat.h>

namespace vtdm {
namespace {

std::atomic<DriverObserver*> g_observer{nullptr};
// Constant-initialised, so a registration made while the program starts
// always finds it ready.
std::atomic<Driver*> g_simulated{nullptr};
std::atomic<uint64_t> g_changes{0};

// The interface ioctls that only read.
bool ReadsOnly(unsigned long request) {
  static const unsigned long kReads[] = {SIOCGIFFLAGS,  SIOCGIFADDR, SIOCGIFNETMASK, SIOCGIFBRDADDR,
                                         SIOCGIFDSTADDR, SIOCGIFMTU, SIOCGIFHWADDR,  SIOCGIFMETRIC,
                                         SIOCGIFINDEX,   SIOCGIFCONF, SIOCGMIIPHY,   SIOCGMIIREG};
  for (unsigned long r : kReads)
    if (r == request) return true;
  return false;
}

// The ethtool commands that only read; every other command sets, tests,
// resets or flashes something.
bool EthtoolReadsOnly(uint32_t cmd) {
  static const uint32_t kReads[] = {
      ETHTOOL_GSET,        ETHTOOL_GDRVINFO,     ETHTOOL_GREGS,         ETHTOOL_GWOL,
      ETHTOOL_GMSGLVL,     ETHTOOL_GLINK,        ETHTOOL_GEEPROM,       ETHTOOL_GCOALESCE,
      ETHTOOL_GRINGPARAM,  ETHTOOL_GPAUSEPARAM,  ETHTOOL_GRXCSUM,       ETHTOOL_GTXCSUM,
      ETHTOOL_GSG,         ETHTOOL_GSTRINGS,     ETHTOOL_GSTATS,        ETHTOOL_GTSO,
      ETHTOOL_GPERMADDR,   ETHTOOL_GUFO,         ETHTOOL_GGSO,          ETHTOOL_GFLAGS,
      ETHTOOL_GPFLAGS,     ETHTOOL_GRXFH,        ETHTOOL_GRXRINGS,      ETHTOOL_GRXCLSRLCNT,
      ETHTOOL_GRXCLSRULE,  ETHTOOL_GRXCLSRLALL,  ETHTOOL_GGRO,          ETHTOOL_GSSET_INFO,
      ETHTOOL_GRXFHINDIR,  ETHTOOL_GFEATURES,    ETHTOOL_GCHANNELS,     ETHTOOL_GET_DUMP_FLAG,
      ETHTOOL_GET_DUMP_DATA, ETHTOOL_GET_TS_INFO, ETHTOOL_GMODULEINFO,  ETHTOOL_GMODULEEEPROM,
      ETHTOOL_GEEE,        ETHTOOL_GRSSH,        ETHTOOL_GTUNABLE,      ETHTOOL_GPHYSTATS,
      ETHTOOL_GLINKSETTINGS, ETHTOOL_PHY_GTUNABLE, ETHTOOL_GFECPARAM};
  for (uint32_t c : kReads)
    if (c == cmd) return true;
  return false;
}

// The command written to a node at offset 0 that only reads (the debugfs
// command files' read commands), and the selection of a register of the
// configuration window (its address word at 0x78; the data word at 0x80
// carries the write).
constexpr off_t kConfigWindowAddress = 0x78;
bool NodeWriteReadsOnly(const void* buf, size_t len, off_t offset) {
  if (offset == kConfigWindowAddress && len == 4) return true;
  if (offset != 0 || buf == nullptr) return false;
  static const char* const kVerbs[] = {"reg_read",    "lldp_get",    "get_fec", "get_mfw_media",
                                       "nvm_cfg_len", "nvm_cfg_get", "read_sfp"};
  const char* text = static_cast<const char*>(buf);
  for (const char* verb : kVerbs) {
    const size_t n = strlen(verb);
    if (len >= n && memcmp(text, verb, n) == 0 && (len == n || text[n] == ' ' || text[n] == '\n' || text[n] == '\0'))
      return true;
  }
  return false;
}

}  // namespace

uint64_t DeviceChangeCount() { return g_changes.load(); }
void NoteDeviceChange() { ++g_changes; }

void MemWindow::Write32(size_t offset, uint32_t value) {
  NoteDeviceChange();
  DoWrite32(offset, value);
}

bool MemWindow::Write(size_t offset, const void* buf, size_t len) {
  NoteDeviceChange();
  return DoWrite(offset, buf, len);
}

int Driver::Ioctl(int sock, unsigned long request, void* arg) {
  if (request == SIOCETHTOOL && arg != nullptr) {
    const ifreq* r = static_cast<const ifreq*>(arg);
    uint32_t cmd = 0;
    if (r->ifr_data != nullptr) memcpy(&cmd, r->ifr_data, sizeof cmd);
    if (!EthtoolReadsOnly(cmd)) NoteDeviceChange();
  } else if (!ReadsOnly(request)) {
    NoteDeviceChange();
  }
  return DoIoctl(sock, request, arg, kUnknownLength);
}

ssize_t Driver::NetlinkSend(int sock, const void* msg, size_t len) {
  nlmsghdr h{};
  if (msg != nullptr && len >= sizeof h) memcpy(&h, msg, sizeof h);
  if (h.nlmsg_type != RTM_GETDCB) NoteDeviceChange();
  return DoNetlinkSend(sock, msg, len);
}

ssize_t Driver::Pwrite(int handle, const void* buf, size_t len, off_t offset) {
  if (!NodeWriteReadsOnly(buf, len, offset)) NoteDeviceChange();
  return DoPwrite(handle, buf, len, offset);
}

void SetDriverObserver(DriverObserver* observer) { g_observer.store(observer); }

void Driver::Notify(DriverEvent::Kind kind, const std::string& target, uint64_t code,
                    bool simulated) {
  DriverObserver* o = g_observer.load();
  if (o != nullptr) o->OnDriverEvent(DriverEvent{kind, target, code, simulated});
}

int Driver::Ethtool(int sock, const char* ifname, void* cmd, size_t len) {
  if (ifname == nullptr || strnlen(ifname, IFNAMSIZ) >= IFNAMSIZ) {
    errno = ENODEV;
    return -1;
  }
  ifreq ifr{};
  memcpy(ifr.ifr_name, ifname, strlen(ifname));
  ifr.ifr_data = static_cast<char*>(cmd);
  uint32_t code = 0;
  if (cmd != nullptr && len >= sizeof code) memcpy(&code, cmd, sizeof code);
  if (!EthtoolReadsOnly(code)) NoteDeviceChange();
  return DoIoctl(sock, SIOCETHTOOL, &ifr, len);
}

bool IsSimulatedHost(const std::string& root) {
  struct stat st;
  std::string dir = root + "/sim";
  return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

Driver* RegisterSimulatedDriver(Driver* driver) { return g_simulated.exchange(driver); }

namespace {

// Whether a root is simulated is decided once per root: the roots found to
// hold a simulated host. A root without one is asked again each time (a test
// may build its host into a root already in use); a simulated root whose
// host is removed keeps the simulated driver, which then finds no adapter
// and never reaches a real interface.
bool KnownSimulated(const std::string& root) {
  // The root this thread last found simulated: every driver request asks.
  thread_local std::string lastKnown;
  if (!lastKnown.empty() && lastKnown == root) return true;
  static std::mutex* lock = new std::mutex;  // lives for the process, also during exit
  static auto* known = new std::unordered_set<std::string>;
  {
    std::lock_guard<std::mutex> g(*lock);
    if (known->count(root) != 0) {
      lastKnown = root;
      return true;
    }
  }
  if (!IsSimulatedHost(root)) return false;
  std::lock_guard<std::mutex> g(*lock);
  if (known->size() >= 4096) known->clear();  // tests build many roots in one process
  known->insert(root);
  lastKnown = root;
  return true;
}

}  // namespace

Driver& GetDriver() {
  // The real root is never simulated; another root is when it holds "sim".
  const std::string& root = SysRoot();
  if (root.empty() || !KnownSimulated(root)) return KernelDriverInstance();
  Driver* simulated = g_simulated.load();
  return simulated != nullptr ? *simulated : RefusingDriverInstance();
}


}  // namespace vtdm
