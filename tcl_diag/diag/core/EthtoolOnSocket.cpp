// See EthtoolOnSocket.h.
#include "EthtoolOnSocket.h"

#include "DriverSeam.h"

#include <cerrno>
#include <cstring>
#include <net/if.h>

int EthtoolOnSocket(int sock, const char* ifname, void* cmd, size_t len, std::string* used) {
  if (ifname == nullptr || cmd == nullptr) {
    errno = EINVAL;
    return -1;
  }
  vtdm::Driver& drv = vtdm::GetDriver();
  if (used != nullptr) *used = ifname;
  int rc = drv.Ethtool(sock, ifname, cmd, len);
  if (rc >= 0) return 0;
  if (errno != EOPNOTSUPP || strlen(ifname) + 1 >= IFNAMSIZ) return -1;
  std::string p = std::string("p") + ifname;
  if (used != nullptr) *used = p;
  return drv.Ethtool(sock, p.c_str(), cmd, len) >= 0 ? 0 : -1;
}
