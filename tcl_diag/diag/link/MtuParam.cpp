// "JumboPacket": the interface MTU as an advanced parameter.
#include "AdvParams.h"

#include "AdapterInfo.h"
#include "DriverSeam.h"
#include "Ethtool.h"
#include "OsUtil.h"
#include "PersistFiles.h"
#include "VtmapiLog.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <linux/sockios.h>
#include <net/if.h>
#include <sys/socket.h>

namespace {

constexpr const char* kKey = "JumboPacket";
constexpr uint32_t kMtuMin = 1500, kMtuMax = 9000, kMtuStep = 500;

// A zeroed interface request for the adapter; false when its name does not
// fit the name field (it would name another interface).
bool FillRequest(const _ADAPTER_INFO* adapter, ifreq* req) {
  memset(req, 0, sizeof *req);
  size_t n = strnlen(adapter->service_name, IFNAMSIZ);
  if (n >= IFNAMSIZ) return false;
  memcpy(req->ifr_name, adapter->service_name, n);
  return true;
}

// The MTU a value text asks for, or 0 when the text is refused.
uint32_t AcceptedMtu(const char* value) {
  if (!IsAllDigitsStr(value) || value[0] == '\0') return 0;
  errno = 0;
  unsigned long n = strtoul(value, nullptr, 10);
  if (errno == ERANGE || n < kMtuMin || n > kMtuMax || (n - kMtuMin) % kMtuStep != 0) return 0;
  return static_cast<uint32_t>(n);
}

}  // namespace

int IfcfgGetMtuCurVal(_ADAPTER_INFO* adapter, char* value, uint32_t* length) {
  if (value != nullptr && *length > 0) value[0] = '\0';
  char recorded[64] = {};
  GetAdvKeyInPersistentFile(adapter, kKey, recorded);
  vtdm::DriverHandle sockGuard = vtdm::OpenSocket(AF_INET, SOCK_DGRAM, 0);
  const int sock = sockGuard.Get();
  if (sock < 0) {
    LogMsg(VTMAPI_LOG_INFO, "IfcfgGetMtuCurVal: socket() failed - sockfd = %d\n", sock);
    return 1;
  }
  ifreq req;
  if (!FillRequest(adapter, &req) || Ioctl(sock, SIOCGIFMTU, &req, "InitIfiInfo") < 0) {
    return kParamFailed;
  }
  LogMsg(VTMAPI_LOG_INFO, "IfcfgGetMtuCurVal: service_name = %s, MTU = %d\n", adapter->service_name,
         req.ifr_mtu);
  char text[16];
  snprintf(text, sizeof text, "%d", req.ifr_mtu);
  int err = AdvParamAnswer(adapter, "IfcfgGetMtuCurVal", kKey, text, value, length);
  return err;
}

int IfcfgSetMtuCurVal(_ADAPTER_INFO* adapter, const char* value) {
  uint32_t mtu = AcceptedMtu(value);
  if (mtu == 0) return kParamRefused;
  if (SetAdvKeyInPersistentFile(adapter, kKey, value) != 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "Failed to update %s to %s in persistent file\n", kKey, value);
    return kParamRefused;
  }
  LogMsg(VTMAPI_LOG_INFO, "Update %s to %s in persistent file successfully.....\n", kKey, value);
  int result = kParamNotApplied;

  uint32_t linkUp = 0;
  if (EthtoolGetLinkStatus(adapter, &linkUp) >= 0)
    LogMsg(VTMAPI_LOG_INFO, "IfcfgSetMtuCurVal: PrevLink %d\n", linkUp);

  vtdm::DriverHandle sockGuard = vtdm::OpenSocket(AF_INET, SOCK_DGRAM, 0);
  const int sock = sockGuard.Get();
  if (sock < 0) {
    LogMsg(VTMAPI_LOG_INFO, "IfcfgSetMtuCurVal: socket() failed - sockfd = %d\n", sock);
    return result;
  }
  ifreq req;
  if (FillRequest(adapter, &req)) {
    req.ifr_mtu = static_cast<int>(mtu);
    LogMsg(VTMAPI_LOG_INFO, "IfcfgSetMtuCurVal: service_name = %s, MTU = %d\n",
           adapter->service_name, req.ifr_mtu);
    if (Ioctl(sock, SIOCSIFMTU, &req, "InitIfiInfo") >= 0) result = kParamOk;
  }
  sockGuard.Reset();

  if (linkUp) {
    LogMsg(VTMAPI_LOG_INFO, "Setting MTU [%d], Polling for Link UP\n", static_cast<int>(mtu));
    PollLinkUp(adapter);
  }
  return result;
}
