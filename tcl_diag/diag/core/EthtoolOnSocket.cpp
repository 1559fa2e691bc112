// See EthtoolOnSocket.h.
#include "EthtoolOnSocket.h"

#include "DriverSeam.h"

#include <cerrno>
#include <cstring>
#include <net/if.h>

// Only EOPNOTSUPP leads to the second request; another error returns at once with errno as the
// driver left it.
int EthtoolOnSocket(int sock, const char* ifname, void* cmd, size_t len, std::string* used) {
  if (ifname == nullptr || cmd == nullptr) {
    errno = EINVAL;
    return -1;
  }
  vtdm::Driver& drv = vtdm::GetDriver();
  if (used != nullptr) *used = ifname;
  int rc = drv.Ethtool(sock, ifname, cmd, len);
  if (rc >= 0) return 0;
  if (errno != EOPNOTSUPP) return -1;
  std::string p = RetryName(ifname);
  if (p.empty()) return -1;
  if (used != nullptr) *used = p;
  return drv.Ethtool(sock, p.c_str(), cmd, len) >= 0 ? 0 : -1;
}

std::string RetryName(const char* ifname) {
  // The field needs room for the added "p" and the terminating zero: with 16 bytes, a 14-character
  // name still fits and one of 15 is refused.
  if (strnlen(ifname, IFNAMSIZ) + 1 >= IFNAMSIZ) return std::string();
  return std::string("p") + ifname;
}

bool PutRetryName(ifreq* request, const char* ifname) {
  std::string p = RetryName(ifname);
  if (p.empty()) return false;
  memset(request->ifr_name, 0, IFNAMSIZ);
  memcpy(request->ifr_name, p.data(), p.size());
  return true;
}
