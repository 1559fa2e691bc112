/*
 * Chooses between the kernel driver and the simulated one for the current system root, wraps
 * ethtool commands in an ifreq for DoIoctl, and reports driver events to at most one registered
 * observer.
 */
#include "DriverSeam.h"

#include "SimAdapter.h"
#include "SimDriver.h"
#include "SysRoot.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <linux/sockios.h>
#include <net/if.h>

namespace vtdm {
namespace {

std::atomic<DriverObserver*> g_observer{nullptr};

}  // namespace

void SetDriverObserver(DriverObserver* observer) { g_observer.store(observer); }

void Driver::Notify(DriverEvent::Kind kind, const std::string& target, uint64_t code,
                    bool simulated) {
  // A single load keeps the null test and the call on the same pointer if the observer is changed
  // meanwhile.
  DriverObserver* o = g_observer.load();
  if (o != nullptr) o->OnDriverEvent(DriverEvent{kind, target, code, simulated});
}

int Driver::Ethtool(int sock, const char* ifname, void* cmd, size_t len) {
  // A name needs room for its NUL, so IFNAMSIZ - 1 characters is the longest accepted.
  if (ifname == nullptr || strnlen(ifname, IFNAMSIZ) >= IFNAMSIZ) {
    errno = ENODEV;
    return -1;
  }
  ifreq ifr{};
  memcpy(ifr.ifr_name, ifname, strlen(ifname));
  ifr.ifr_data = static_cast<char*>(cmd);
  return DoIoctl(sock, SIOCETHTOOL, &ifr, len);
}

Driver& GetDriver() {
  // The real root is never simulated; another root is when it holds "sim".
  const std::string& root = SysRoot();
  if (!root.empty() && IsSimulatedHost(root)) return SimDriverInstance();
  return KernelDriverInstance();
}

}  // namespace vtdm
