// The one road of the link and parameter code's ethtool requests to a driver,
// and the simple requests built directly on it.
#include "Ethtool.h"

#include "AdapterInfo.h"
#include "DriverSeam.h"
#include "EthtoolOnSocket.h"
#include "VtmapiLog.h"

#include <cerrno>
#include <cstring>
#include <linux/sockios.h>
#include <sys/socket.h>

namespace {

// The command number a request envelope carries.
uint32_t EnvelopeCommand(const ifreq* envelope) {
  uint32_t cmd = 0;
  if (envelope->ifr_data != nullptr) memcpy(&cmd, envelope->ifr_data, sizeof cmd);
  return cmd;
}

// Puts "<prefix><name>" into the name field; false (field untouched) when it
// does not fit with its terminator.
bool PutIfName(ifreq* envelope, const char* prefix, const char* name) {
  size_t p = strlen(prefix), n = strnlen(name, IFNAMSIZ);
  if (p + n >= IFNAMSIZ) return false;
  memset(envelope->ifr_name, 0, IFNAMSIZ);
  memcpy(envelope->ifr_name, prefix, p);
  memcpy(envelope->ifr_name + p, name, n);
  return true;
}

// Fills the envelope for the adapter's interface; an interface name longer
// than the name field is refused rather than cut to another interface's name.
bool FillEnvelope(_ADAPTER_INFO* adapter, ifreq* envelope, void* command) {
  memset(envelope, 0, sizeof *envelope);
  envelope->ifr_data = static_cast<char*>(command);
  if (PutIfName(envelope, "", adapter->service_name)) return true;
  LogMsg(VTMAPI_LOG_DEBUG, "send_ethtool_ioctl: interface name %.32s does not fit the request\n",
         adapter->service_name);
  return false;
}

}  // namespace

int send_ethtool_ioctl(_ADAPTER_INFO* adapter, struct ifreq* envelope) {
  LogMsg(VTMAPI_LOG_INFO, "send_ethtool_ioctl: enter\n");
  vtdm::Driver& drv = vtdm::GetDriver();
  vtdm::DriverHandle sockGuard = vtdm::OpenSocket(AF_INET, SOCK_DGRAM, 0);
  const int sock = sockGuard.Get();
  if (sock < 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "send_ethtool_ioctl: socket() failed! %s", strerror(errno));
    return -1;
  }
  int err = drv.Ioctl(sock, SIOCETHTOOL, envelope);
  if (err < 0) {
    int e = errno;
    // Some drivers serve their ports under "p" + the interface name; the retry
    // is made only when that name fits the name field.
    if (e == EOPNOTSUPP && PutRetryName(envelope, adapter->service_name)) {
      err = drv.Ioctl(sock, SIOCETHTOOL, envelope);
      if (err < 0)
        LogMsg(VTMAPI_LOG_DEBUG, "send_ethtool_ioctl: ioctl() %s ETHTOOL_GPAUSEPARAM failed! %d ",
               envelope->ifr_name, errno);
    } else {
      LogMsg(VTMAPI_LOG_DEBUG, "send_ethtool_ioctl: ioctl() %s ETHTOOL_GPAUSEPARAM failed! %d, %s ",
             adapter->service_name, e, strerror(e));
      errno = e;
    }
  }
  if (err < 0) {
    int e = errno;
    LogMsg(VTMAPI_LOG_DEBUG,
           "send_ethtool_ioctl: ioctl() for %s: cmd = 0x%x! errno = %d, %s, err = %d\n",
           adapter->service_name, EnvelopeCommand(envelope), e, strerror(e), err);
  } else {
    LogMsg(VTMAPI_LOG_DEBUG, "send_ethtool_ioctl: ioctl() for %s: cmd = 0x%x is successful...",
           adapter->service_name, EnvelopeCommand(envelope));
  }
  int saved = errno;
  sockGuard.Reset();
  errno = saved;
  LogMsg(VTMAPI_LOG_INFO, "send_ethtool_ioctl: exit, err = 0x%x\n", err);
  return err;
}

int EthtoolGetSettingsInfo(_ADAPTER_INFO* adapter, struct ethtool_cmd* settings) {
  LogMsg(VTMAPI_LOG_INFO, "EthtoolGetSettingsInfo: enter\n");
  settings->cmd = kEthtoolGset;
  ifreq envelope;
  int err = FillEnvelope(adapter, &envelope, settings) ? send_ethtool_ioctl(adapter, &envelope) : -1;
  LogMsg(VTMAPI_LOG_INFO, "EthtoolGetSettingsInfo: exit, err = 0x%x\n", err);
  return err;
}

int EthtoolGetNewLinkSettingsInfo(_ADAPTER_INFO* adapter, EthtoolLinkSettingsRequest* request) {
  LogMsg(VTMAPI_LOG_INFO, "EthtoolGetNewLinkSettingsInfo: enter\n");
  ifreq envelope;
  int err = FillEnvelope(adapter, &envelope, request) ? send_ethtool_ioctl(adapter, &envelope) : -1;
  LogMsg(VTMAPI_LOG_INFO, "EthtoolGetNewLinkSettingsInfo: exit, err = 0x%x\n", err);
  return err;
}

int EthtoolGetLinkStatus(_ADAPTER_INFO* adapter, uint32_t* link_status) {
  LogMsg(VTMAPI_LOG_INFO, "EthtoolGetLinkStatus: enter\n");
  *link_status = 0;
  ethtool_value value{};
  value.cmd = kEthtoolGlink;
  ifreq envelope;
  int err = FillEnvelope(adapter, &envelope, &value) ? send_ethtool_ioctl(adapter, &envelope) : -1;
  if (err >= 0 && value.data != 0) *link_status = 1;
  LogMsg(VTMAPI_LOG_INFO, "EthtoolGetLinkStatus: exit, *pLinkStatus = %d, err = 0x%x\n",
         *link_status, err);
  return err;
}

int GetSpeedDuplexEnumInformation(_ADAPTER_INFO* adapter, uint32_t* supported) {
  LogMsg(VTMAPI_LOG_INFO, "GetSpeedDuplexEnumInformation: enter\n");
  ethtool_cmd settings{};
  if (EthtoolGetSettingsInfo(adapter, &settings) < 0) return kEthtoolStatusLegacyFailed;
  *supported = settings.supported;
  return 0;
}
