// "ChecksumOffload" (0 neither, 1 transmit, 2 receive, 3 both) and
// "TcpSegOffload" (0, 1).
#include "PortParams.h"

#include "AdapterInfo.h"
#include "PortParamUtil.h"
#include "VtmapiLog.h"

#include <cstdio>

using vtdm::link::EthtoolSetValue;

int EthtoolGetChecksumOffloadCurVal(_ADAPTER_INFO* adapter, char* value, uint32_t* length) {
  vtdm::link::BeginGetter(adapter, "ChecksumOffload", value, length);
  uint32_t rx = 0, tx = 0;
  int err = EthtoolGetChecksumOffloadInfo(adapter, &rx, &tx);
  if (err < 0) return -1;
  char text[4];
  snprintf(text, sizeof text, "%u", (rx ? 2u : 0u) | (tx ? 1u : 0u));
  int r = vtdm::link::AnswerValue(adapter, "EthtoolGetChecksumOffloadCurVal",
                                  "EthtoolGetChecksumOffloadCurVal", "ChecksumOffload", text,
                                  value, length);
  return r != 0 ? r : err;
}

int EthtoolSetChecksumOffloadCurVal(_ADAPTER_INFO* adapter, const char* value) {
  uint32_t v = 0;
  if (!vtdm::link::ParseSetterValue(value, &v) || v > 3) return 16;
  uint32_t rx = (v & 2) ? 1 : 0, tx = (v & 1) ? 1 : 0;
  LogMsg(VTMAPI_LOG_INFO, "EthtoolSetChecksumOffloadCurVal: New rx_chksum = 0x%x, tx_chksum = 0x%x\n",
         rx, tx);
  if (vtdm::link::RecordSetting(adapter, "ChecksumOffload", value, false, VTMAPI_LOG_DEBUG) != 0)
    return 16;
  uint32_t rxSaved = 0, txSaved = 0;
  if (EthtoolGetChecksumOffloadInfo(adapter, &rxSaved, &txSaved) < 0) return 201;
  LogMsg(VTMAPI_LOG_INFO,
         "rx_chksum_save = 0x%x, tx_chksum_save = 0x%x, rx_chksum = 0x%x, tx_chksum = 0x%x, "
         "NewVal = %d\n",
         rxSaved, txSaved, rx, tx, static_cast<int>(v));
  bool rxChanged = (rxSaved != 0) != (rx != 0);
  if (rxChanged && EthtoolSetValue(adapter, ETHTOOL_SRXCSUM, rx) < 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "failed to set rx_chksum = 0x%x\n", rx);
    return 201;
  }
  if ((txSaved != 0) != (tx != 0) && EthtoolSetValue(adapter, ETHTOOL_STXCSUM, tx) < 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "failed to set tx_chksum = 0x%x\n", tx);
    // Leave the port as it was rather than half changed.
    if (rxChanged) EthtoolSetValue(adapter, ETHTOOL_SRXCSUM, rxSaved);
    return 201;
  }
  LogMsg(VTMAPI_LOG_INFO, "EthtoolSetChecksumOffloadCurVal: exit, err = 0x%x\n", 0);
  return 0;
}

int EthtoolGetTcpSegOffloadCurVal(_ADAPTER_INFO* adapter, char* value, uint32_t* length) {
  vtdm::link::BeginGetter(adapter, "TcpSegOffload", value, length);
  uint32_t tso = 0;
  int err = EthtoolGetTcpSegOffloadInfo(adapter, &tso);
  if (err < 0) return -1;
  int r = vtdm::link::AnswerValue(adapter, "EthtoolGetTcpSegOffloadCurVal",
                                  "EthtoolGetTcpSegOffloadCurVal", "TcpSegOffload",
                                  tso ? "1" : "0", value, length);
  return r != 0 ? r : err;
}

int EthtoolSetTcpSegOffloadCurVal(_ADAPTER_INFO* adapter, const char* value) {
  LogMsg(VTMAPI_LOG_INFO, "EthtoolSetTcpSegOffloadCurVal: enter\n");
  // The whole number is checked: "256" is not "0".
  uint32_t v = 0;
  if (!vtdm::link::ParseSetterValue(value, &v)) return 16;
  LogMsg(VTMAPI_LOG_INFO, "EthtoolSetTcpSegOffloadCurVal: newValue:%d\n", static_cast<int>(v));
  if (v > 1) return 16;
  uint32_t rx = 0, tx = 0, sg = 0;
  if (EthtoolGetChecksumOffloadInfo(adapter, &rx, &tx) < 0 ||
      EthtoolGetScatterGatherInfo(adapter, &sg) < 0)
    return 16;
  LogMsg(VTMAPI_LOG_INFO, "EthtoolSetTcpSegOffloadCurVal: rx_chksum = %d, tx_chksum = %d, "
         "scatter_gather = %d\n", rx, tx, sg);
  // Segmentation needs transmit checksums and scatter-gather.
  if (v == 1) {
    if (!tx && EthtoolSetValue(adapter, ETHTOOL_STXCSUM, 1) < 0) return 16;
    if (!sg && EthtoolSetValue(adapter, ETHTOOL_SSG, 1) < 0) return 16;
  }
  if (vtdm::link::RecordSetting(adapter, "TcpSegOffload", value, false, VTMAPI_LOG_DEBUG) != 0)
    return 16;
  int result = 201;
  LogMsg(VTMAPI_LOG_INFO, "EthtoolSetTcpSegOffloadCurVal: eval.cmd = 0x%x, eval.data = 0x%x\n",
         ETHTOOL_STSO, v);
  int err = EthtoolSetValue(adapter, ETHTOOL_STSO, v);
  if (err >= 0) result = 0;
  LogMsg(VTMAPI_LOG_INFO, "EthtoolSetTcpSegOffloadCurVal: exit, err = 0x%x\n", err);
  return result;
}
