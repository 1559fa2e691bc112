// PHY access through the MII ioctls (see PhyAccess.h).
#include "PhyAccess.h"

#include "AdapterInfo.h"
#include "ChipFamily.h"
#include "DriverSeam.h"
#include "EthtoolOnSocket.h"
#include "IfiInfo.h"
#include "OsUtil.h"
#include "RegAccess.h"
#include "SysfsReaders.h"
#include "VtmapiLog.h"

#include <cerrno>
#include <cstring>
#include <linux/mii.h>
#include <linux/sockios.h>
#include <net/if.h>
#include <string>
#include <sys/socket.h>

namespace {

// Both signs are needed: an interface that is not up but whose function is still in D0 counts as
// reachable. The flag starts at 0, so the power state is asked only when the interface was not
// found up.
bool PhyAccessDeviceIsDown(_ADAPTER_INFO* a) {
  uint32_t up = 0;
  GetIfconfigInfo(a->service_name, &up);
  return !up && !IsDeviceInD0State(a);
}

// An MII request naming the interface; false when the name does not fit.
bool NameRequest(ifreq* r, const char* name) {
  memset(r, 0, sizeof *r);
  // The longest name that fits has IFNAMSIZ - 1 characters, 15 on Linux; the zeros set above
  // supply its terminator.
  size_t n = strnlen(name, IFNAMSIZ);
  if (n >= IFNAMSIZ) return false;
  memcpy(r->ifr_name, name, n);
  return true;
}

// The MII fields overlay the request's union, so writing through the pointer changes the request
// itself, and a driver's answer appears there.
mii_ioctl_data* Mii(ifreq* r) { return reinterpret_cast<mii_ioctl_data*>(&r->ifr_ifru); }

// The socket of the ethtool road, after the gate every PHY access passes;
// invalid when the road is closed.
vtdm::DriverHandle OpenPhySocket(_ADAPTER_INFO* a, const char* caller) {
  // A closed gate, a down device and a failed socket all reach the caller as a descriptor below
  // zero; only the log tells them apart.
  if (!CanDoEthtool(a)) return {};
  if (PhyAccessDeviceIsDown(a)) {
    LogMsg(VTMAPI_LOG_INFO, "%s(): device is DOWN, can NOT access register through BAR.\n", caller);
    return {};
  }
  vtdm::DriverHandle sock = vtdm::OpenSocket(AF_INET, SOCK_DGRAM, 0);
  if (!sock) LogMsg(VTMAPI_LOG_DEBUG, "%s() %s socket() failed! %s", caller, a->service_name, strerror(errno));
  return sock;
}

// An MII request of EthtoolPhyRd with the "p" + name retry on EOPNOTSUPP;
// request names the ioctl in the texts. 0 or -1.
int MiiWithRetry(int sock, unsigned long request, const char* requestName, const char* ifname, ifreq* r) {
  vtdm::Driver& drv = vtdm::GetDriver();
  // The first attempt may have written into the request, so the retry starts from this copy, with
  // the PHY id and register number as the caller set them.
  const ifreq sent = *r;
  int rc = drv.Ioctl(sock, request, r);
  ifreq retry = sent;
  // There is one retry at most. Without a second name the first failure stands, with its errno.
  if (rc < 0 && errno == EOPNOTSUPP && PutRetryName(&retry, ifname)) {
    *r = retry;
    const char* firstErr = strerror(EOPNOTSUPP);
    rc = drv.Ioctl(sock, request, r);
    LogMsg(VTMAPI_LOG_DEBUG, "EthtoolPhyRd() %.*s with %s IOCTL!! - %s, err = %d", IFNAMSIZ, retry.ifr_name,
           requestName, firstErr, rc);
  }
  if (rc < 0)
    LogMsg(VTMAPI_LOG_DEBUG, "EthtoolPhyRd() %.*s ioctl() %s failed! %s", IFNAMSIZ, r->ifr_name, requestName,
           strerror(errno));
  return rc;
}

}  // namespace

// Two ioctls share one socket: the first asks for the PHY address, the second reads the register
// at that address. phy_addr is already updated when the second one fails; the caller's value is
// set only after both succeed.
int EthtoolPhyRd(_ADAPTER_INFO* a, uint32_t reg, uint32_t* value) {
  if (a == nullptr || value == nullptr) return 0;
  vtdm::DriverHandle phy = OpenPhySocket(a, "EthtoolPhyRd");
  const int sock = phy.Get();
  if (sock < 0) return 0;
  ifreq r;
  if (!NameRequest(&r, a->service_name) || MiiWithRetry(sock, SIOCGMIIPHY, "SIOCGMIIPHY", a->service_name, &r) < 0) {
    return 0;
  }
  a->phy_addr = Mii(&r)->phy_id;
  LogMsg(VTMAPI_LOG_DEBUG, "EthtoolPhyRd: phy_addr = 0x%x\n", a->phy_addr);
  // The request is built anew because a retry may have left the other name in it, and the union
  // still holds the first answer. The same name fitted above, so it fits again.
  NameRequest(&r, a->service_name);
  Mii(&r)->phy_id = static_cast<uint16_t>(a->phy_addr);
  Mii(&r)->reg_num = static_cast<uint16_t>(reg);
  LogMsg(VTMAPI_LOG_DEBUG, "- Issue SIOCGMIIREG IOCTL: phy_id = 0x%x, reg_num = 0x%x\n", Mii(&r)->phy_id,
         Mii(&r)->reg_num);
  if (MiiWithRetry(sock, SIOCGMIIREG, "SIOCGMIIREG", a->service_name, &r) < 0) {
    return 0;
  }
  *value = Mii(&r)->val_out;
  return 1;
}

// Unlike the read, this tries only the adapter's own name and does not store the PHY address in
// the adapter.
int EthtoolPhyWr(_ADAPTER_INFO* a, uint32_t reg, uint32_t value) {
  if (a == nullptr) return 0;
  vtdm::DriverHandle phy = OpenPhySocket(a, "EthtoolPhyWr");
  const int sock = phy.Get();
  if (sock < 0) return 0;
  vtdm::Driver& drv = vtdm::GetDriver();
  ifreq r;
  if (!NameRequest(&r, a->service_name) || drv.Ioctl(sock, SIOCGMIIPHY, &r) < 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "EthtoolPhyWr() %s ioctl() SIOCGMIIPHY failed! %s", a->service_name, strerror(errno));
    return 0;
  }
  // The PHY id that SIOCGMIIPHY answered stays in the request and selects the PHY to be written.
  Mii(&r)->reg_num = static_cast<uint16_t>(reg);
  // The MII data field has 16 bits: 0x12345 goes out as 0x2345.
  Mii(&r)->val_in = static_cast<uint16_t>(value & 0xFFFF);
  if (drv.Ioctl(sock, SIOCSMIIREG, &r) < 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "EthtoolPhyWr() %s ioctl() SIOCSMIIREG failed! %s", a->service_name, strerror(errno));
    return 0;
  }
  return 1;
}

// DoNicIOCTL supplies the cached socket, the name retry and the log texts. It answers 0 for
// success, the reverse of the 1 given here. This road does not ask whether the device is down.
int Wt3PhyRd(_ADAPTER_INFO* a, uint32_t reg, uint32_t* value) {
  if (a == nullptr || value == nullptr) return 0;
  ifreq r;
  int err = 0;
  if (!NameRequest(&r, a->service_name) || DoNicIOCTL(a, SIOCGMIIPHY, &r, &err) != 0) return 0;
  Mii(&r)->reg_num = static_cast<uint16_t>(reg);
  // The same request goes out again, still carrying the PHY id from the first answer.
  if (DoNicIOCTL(a, SIOCGMIIREG, &r, &err) != 0) return 0;
  *value = Mii(&r)->val_out;
  return 1;
}

// The steps are those of Wt3PhyRd with a value added; DoNicIOCTL's 0 is turned into 1.
int Wt3PhyWr(_ADAPTER_INFO* a, uint32_t reg, uint32_t value) {
  if (a == nullptr) return 0;
  ifreq r;
  int err = 0;
  if (!NameRequest(&r, a->service_name) || DoNicIOCTL(a, SIOCGMIIPHY, &r, &err) != 0) return 0;
  Mii(&r)->reg_num = static_cast<uint16_t>(reg);
  Mii(&r)->val_in = static_cast<uint16_t>(value & 0xFFFF);
  return DoNicIOCTL(a, SIOCSMIIREG, &r, &err) == 0 ? 1 : 0;
}

// The road is chosen once: when ethtool access is possible, a failure there is final and the other
// road is not tried.
int VtmapiPhyRd(_ADAPTER_INFO* a, uint32_t reg, uint32_t* value) {
  if (a == nullptr) return 0;
  if (CanDoEthtool(a)) return EthtoolPhyRd(a, reg, value);
  if (FamilyOf(a)->Serves(kFamilyChipRegisterAccess)) return Wt3PhyRd(a, reg, value);
  LogMsg(VTMAPI_LOG_DEBUG, "VtmapiPhyRd() %s PHY access not supported\n", a->service_name);
  return 0;
}

int VtmapiPhyWr(_ADAPTER_INFO* a, uint32_t reg, uint32_t value) {
  if (a == nullptr) return 0;
  if (CanDoEthtool(a)) return EthtoolPhyWr(a, reg, value);
  // This is reached only without ethtool access, so a family without chip register access ends in
  // the log line and 0.
  if (FamilyOf(a)->Serves(kFamilyChipRegisterAccess)) return Wt3PhyWr(a, reg, value);
  LogMsg(VTMAPI_LOG_DEBUG, "VtmapiPhyWr() %s PHY access not supported\n", a->service_name);
  return 0;
}
