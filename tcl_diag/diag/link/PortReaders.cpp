// The raw ethtool readers of the port parameters, the offload flags and the
// interface's feature file.
#include "PortParams.h"

#include "AdapterInfo.h"
#include "Ethtool.h"
#include "PortParamUtil.h"
#include "SysRoot.h"
#include "VtmapiLog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

using vtdm::link::EthtoolGetValue;
using vtdm::link::SendEthtoolCommand;

int EthtoolGetFlowControlInfo(_ADAPTER_INFO* adapter, ethtool_pauseparam* pause) {
  LogMsg(VTMAPI_LOG_INFO, "EthtoolGetFlowControlInfo: enter\n");
  pause->cmd = ETHTOOL_GPAUSEPARAM;
  int err = SendEthtoolCommand(adapter, pause);
  LogMsg(VTMAPI_LOG_INFO, "EthtoolGetFlowControlInfo: exit, err = 0x%x\n", err);
  return err;
}

int EthtoolGetRingBufferInfo(_ADAPTER_INFO* adapter, ethtool_ringparam* ring) {
  LogMsg(VTMAPI_LOG_INFO, "EthtoolGetRingBufferInfo: enter\n");
  memset(ring, 0, sizeof *ring);
  ring->cmd = ETHTOOL_GRINGPARAM;
  int err = SendEthtoolCommand(adapter, ring);
  if (err < 0) {
    LogMsg(VTMAPI_LOG_INFO, "EthtoolGetRingBufferInfo: err = 0x%x from send_ethtool_ioctl()\n", err);
  } else {
    LogMsg(VTMAPI_LOG_INFO,
           "EthtoolGetRingBufferInfo: ioctl() %s ETHTOOL_GRINGPARAM, rx_max_pending = %d, "
           "rx_mini_max_pending = %d, rx_jumbo_pending = %d, tx_pending = %d\n",
           adapter->service_name, ring->rx_max_pending, ring->rx_mini_max_pending,
           ring->rx_jumbo_max_pending, ring->tx_max_pending);
    LogMsg(VTMAPI_LOG_INFO,
           "EthtoolGetRingBufferInfo: ioctl() %s ETHTOOL_GRINGPARAM, rx_pending = %d, "
           "rx_mini_pending = %d, rx_jumbo_pending = %d, tx_pending = %d\n",
           adapter->service_name, ring->rx_pending, ring->rx_mini_pending, ring->rx_jumbo_pending,
           ring->tx_pending);
  }
  LogMsg(VTMAPI_LOG_INFO, "EthtoolGetRingBufferInfo: exit, err = 0x%x\n", err);
  return err;
}

int EthtoolSetRingBufferInfo(_ADAPTER_INFO* adapter, ethtool_ringparam* ring) {
  LogMsg(VTMAPI_LOG_INFO, "EthtoolSetRingBufferInfo: enter\n");
  ring->cmd = ETHTOOL_SRINGPARAM;
  int err = SendEthtoolCommand(adapter, ring);
  LogMsg(VTMAPI_LOG_INFO, "EthtoolSetRingBufferInfo: exit, err = 0x%x\n", err);
  return err;
}

int EthtoolGetIntCoalesceInfo(_ADAPTER_INFO* adapter, ethtool_coalesce* coalesce) {
  LogMsg(VTMAPI_LOG_INFO, "EthtoolGetIntCoalesceInfo: enter\n");
  memset(coalesce, 0, sizeof *coalesce);
  coalesce->cmd = ETHTOOL_GCOALESCE;
  int err = SendEthtoolCommand(adapter, coalesce);
  LogMsg(VTMAPI_LOG_INFO, "EthtoolGetIntCoalesceInfo: exit, err = 0x%x\n", err);
  return err;
}

int EthtoolGetWolInfo(_ADAPTER_INFO* adapter, ethtool_wolinfo* wol) {
  LogMsg(VTMAPI_LOG_INFO, "EthtoolGetWolInfo: enter\n");
  memset(wol, 0, sizeof *wol);
  wol->cmd = ETHTOOL_GWOL;
  int err = SendEthtoolCommand(adapter, wol);
  LogMsg(VTMAPI_LOG_INFO, "EthtoolGetWolInfo: exit, err = 0x%x\n", err);
  return err;
}

int EthtoolGetChecksumOffloadInfo(_ADAPTER_INFO* adapter, uint32_t* rx, uint32_t* tx) {
  LogMsg(VTMAPI_LOG_INFO, "EthtoolGetChecksumOffloadInfo: enter\n");
  int err = EthtoolGetValue(adapter, ETHTOOL_GRXCSUM, rx);
  if (err >= 0) {
    LogMsg(VTMAPI_LOG_INFO, "*pRxChksum = 0x%x\n", *rx);
    err = EthtoolGetValue(adapter, ETHTOOL_GTXCSUM, tx);
    if (err >= 0) LogMsg(VTMAPI_LOG_INFO, "*pTxChksum = 0x%x\n", *tx);
  }
  if (err < 0) err = -1;
  LogMsg(VTMAPI_LOG_INFO, "EthtoolGetChecksumOffloadInfo: exit, err = 0x%x\n", err);
  return err;
}

int EthtoolGetScatterGatherInfo(_ADAPTER_INFO* adapter, uint32_t* sg) {
  LogMsg(VTMAPI_LOG_INFO, "EthtoolGetScatterGatherInfo: enter\n");
  int err = EthtoolGetValue(adapter, ETHTOOL_GSG, sg);
  if (err >= 0)
    LogMsg(VTMAPI_LOG_INFO, "*pScatterGather = 0x%x\n", *sg);
  else
    err = -1;
  LogMsg(VTMAPI_LOG_INFO, "EthtoolGetScatterGatherInfo: exit, err = 0x%x\n", err);
  return err;
}

int EthtoolGetTcpSegOffloadInfo(_ADAPTER_INFO* adapter, uint32_t* tso) {
  LogMsg(VTMAPI_LOG_INFO, "EthtoolGetTcpSegOffloadInfo: enter\n");
  int err = EthtoolGetValue(adapter, ETHTOOL_GTSO, tso);
  if (err >= 0)
    LogMsg(VTMAPI_LOG_INFO, "*pTcpSegOffload = 0x%x\n", *tso);
  else
    err = -1;
  LogMsg(VTMAPI_LOG_INFO, "EthtoolGetTcpSegOffloadInfo: exit, err = 0x%x\n", err);
  return err;
}

int get_netdev_features(const char* ifname, const char* file, char* buffer, size_t size) {
  if (size == 0) return -1;
  char path[256];
  int n = snprintf(path, sizeof path, "/sys/class/net/%s/%s", ifname, file);
  if (n < 0 || static_cast<size_t>(n) >= sizeof path) return -1;  // a cut path names another file
  int fd = open(vtdm::RootPath(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  ssize_t got = read(fd, buffer, size - 1);
  if (got >= 0) buffer[got] = '\0';
  close(fd);
  return static_cast<int>(got);
}

namespace {

// The VLAN bit of the interface's "features" word (older kernels report the
// VLAN offloads there only).
uint32_t FeatureBit(const _ADAPTER_INFO* adapter, uint32_t bit, const char* log) {
  char text[20] = {};
  get_netdev_features(adapter->service_name, "features", text, sizeof text);
  unsigned long word = strtoul(text, nullptr, 0);
  LogMsg(VTMAPI_LOG_INFO, log, static_cast<unsigned>(word));
  return (word & bit) ? 1 : 0;
}

}  // namespace

int EthtoolGetOffloadFlags(_ADAPTER_INFO* adapter, OffloadFlags* flags) {
  LogMsg(VTMAPI_LOG_INFO, "EthtoolGetOffloadFlags: enter\n");
  uint32_t data = 0;
  int err = EthtoolGetValue(adapter, ETHTOOL_GFLAGS, &data);
  if (err >= 0) {
    uint32_t kept = data & 0x18008180;
    LogMsg(VTMAPI_LOG_INFO, "%s eval.data 0x%X flags 0x%X\n", adapter->service_name, data, kept);
    struct {
      uint32_t bit;
      uint32_t OffloadFlags::*field;
      const char* log;
    } const kFlags[] = {
        {ETH_FLAG_LRO, &OffloadFlags::lro, "ETH_FLAG_LRO enabled\n"},
        {ETH_FLAG_RXVLAN, &OffloadFlags::rxvlan, "ETH_FLAG_RXVLAN enabled\n"},
        {ETH_FLAG_TXVLAN, &OffloadFlags::txvlan, "ETH_FLAG_TXVLAN enabled\n"},
        {ETH_FLAG_NTUPLE, &OffloadFlags::ntuple, "ETH_FLAG_NTUPLE enabled\n"},
        {ETH_FLAG_RXHASH, &OffloadFlags::rxhash, "ETH_FLAG_RXHASH enabled\n"},
    };
    for (const auto& f : kFlags) {
      if (!(kept & f.bit)) continue;
      flags->*f.field = 1;
      LogMsg(VTMAPI_LOG_INFO, "%s", f.log);
    }
    if (!(kept & ETH_FLAG_RXVLAN)) {
      flags->rxvlan = FeatureBit(adapter, ETH_FLAG_RXVLAN, "Local0 0x%X\n");
      LogMsg(VTMAPI_LOG_INFO, "OLD kernel pflags->eth_flag_RXvlan %d\n", flags->rxvlan);
    }
    if (!(kept & ETH_FLAG_TXVLAN)) {
      flags->txvlan = FeatureBit(adapter, ETH_FLAG_TXVLAN, "Local1 0x%X\n");
      LogMsg(VTMAPI_LOG_INFO, "OLD kernel pflags->eth_flag_TXvlan %d\n", flags->txvlan);
    }
    LogMsg(VTMAPI_LOG_INFO, "flags = 0x%x\n", kept);
  }
  LogMsg(VTMAPI_LOG_INFO, "EthtoolGetOffloadFlags: exit err = 0x%x\n", err);
  return err;
}

int NicSupportedWolMagic(_ADAPTER_INFO* adapter, uint32_t* supported) {
  LogMsg(VTMAPI_LOG_INFO, "NicSupportedWolMagic: enter\n");
  *supported = 0;
  ethtool_wolinfo wol;
  int err = EthtoolGetWolInfo(adapter, &wol);
  if (err >= 0) *supported = (wol.supported & WAKE_MAGIC) ? 1 : 0;
  LogMsg(VTMAPI_LOG_INFO, "NicSupportedWolMagic: exit, err = 0x%x, *pSupportedWolMagic = 0x%x\n",
         err, *supported);
  return err;
}
