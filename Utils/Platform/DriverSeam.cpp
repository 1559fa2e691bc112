#include "DriverSeam.h"

#include "DriverInstances.h"
#include "SysRoot.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <unordered_set>
#include <linux/sockios.h>
#include <net/if.h>
#include <sys/stat.h>

namespace vtdm {
namespace {

std::atomic<DriverObserver*> g_observer{nullptr};
// Constant-initialised, so a registration made while the program starts
// always finds it ready.
std::atomic<Driver*> g_simulated{nullptr};

}  // namespace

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
  static std::mutex* lock = new std::mutex;  // lives for the process, also during exit
  static auto* known = new std::unordered_set<std::string>;
  {
    std::lock_guard<std::mutex> g(*lock);
    if (known->count(root) != 0) return true;
  }
  if (!IsSimulatedHost(root)) return false;
  std::lock_guard<std::mutex> g(*lock);
  if (known->size() >= 4096) known->clear();  // tests build many roots in one process
  known->insert(root);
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
