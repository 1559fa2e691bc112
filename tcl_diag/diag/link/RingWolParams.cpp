// "ReceiveBuffer" and "TransmitBuffer" (ring sizes) and "WakeUpCapability"
// (magic-packet wake).
#include "PortParams.h"

#include "AdapterInfo.h"
#include "PortParamUtil.h"
#include "VtmapiLog.h"

#include <cstdio>
#include <cstring>

namespace {

using vtdm::link::AnswerValue;
using vtdm::link::BeginGetter;

struct RingSide {
  const char* key;
  const char* getter;
  const char* setter;
  uint32_t ethtool_ringparam::*pending;
};
constexpr RingSide kRingWolParamsRx = {"ReceiveBuffer", "EthtoolGetReceiveBufferCurVal",
                          "EthtoolSetRingBufferRxCurVal", &ethtool_ringparam::rx_pending};
constexpr RingSide kRingWolParamsTx = {"TransmitBuffer", "EthtoolGetTransmitBufferCurVal",
                          "EthtoolSetRingBufferTxCurVal", &ethtool_ringparam::tx_pending};

int GetRing(const RingSide& side, _ADAPTER_INFO* adapter, char* value, uint32_t* length) {
  BeginGetter(adapter, side.key, value, length);
  ethtool_ringparam ring;
  int err = EthtoolGetRingBufferInfo(adapter, &ring);
  if (err < 0) return -1;
  char text[16];
  snprintf(text, sizeof text, "%u", ring.*side.pending);
  int r = AnswerValue(adapter, side.getter, side.getter, side.key, text, value, length);
  return r != 0 ? r : err;
}

// No range check here: the descriptors' limits are for the caller.
int SetRing(const RingSide& side, _ADAPTER_INFO* adapter, const char* value) {
  LogMsg(VTMAPI_LOG_INFO, "%s: enter, new value = %s\n", side.setter, value);
  uint32_t v = 0;
  if (!vtdm::link::ParseSetterValue(value, &v)) return 16;
  if (vtdm::link::RecordSetting(adapter, side.key, value, true, VTMAPI_LOG_DEBUG) != 0) return 16;
  int result = 201;
  ethtool_ringparam ring;
  if (EthtoolGetRingBufferInfo(adapter, &ring) >= 0) {
    ring.*side.pending = v;
    if (EthtoolSetRingBufferInfo(adapter, &ring) >= 0) result = 0;
    LogMsg(VTMAPI_LOG_INFO, "%s: exit, retCode = 0x%x\n", side.setter, result);
  }
  return result;
}

}  // namespace

int EthtoolGetReceiveBufferCurVal(_ADAPTER_INFO* adapter, char* value, uint32_t* length) {
  return GetRing(kRingWolParamsRx, adapter, value, length);
}

int EthtoolSetRingBufferRxCurVal(_ADAPTER_INFO* adapter, const char* value) {
  return SetRing(kRingWolParamsRx, adapter, value);
}

int EthtoolGetTransmitBufferCurVal(_ADAPTER_INFO* adapter, char* value, uint32_t* length) {
  return GetRing(kRingWolParamsTx, adapter, value, length);
}

int EthtoolSetRingBufferTxCurVal(_ADAPTER_INFO* adapter, const char* value) {
  return SetRing(kRingWolParamsTx, adapter, value);
}

int EthtoolGetWOLMagicCurVal(_ADAPTER_INFO* adapter, char* value, uint32_t* length) {
  BeginGetter(adapter, "WakeUpCapability", value, length);
  ethtool_wolinfo wol;
  int err = EthtoolGetWolInfo(adapter, &wol);
  if (err < 0) return -1;
  LogMsg(VTMAPI_LOG_INFO, "supported = 0x%x\n", wol.supported);
  LogMsg(VTMAPI_LOG_INFO, "wolopts = 0x%x\n", wol.wolopts);
  LogMsg(VTMAPI_LOG_INFO, "sopass = 0x%2.2x, 0x%2.2x, 0x%2.2x, 0x%2.2x, 0x%2.2x, 0x%2.2x\n",
         wol.sopass[0], wol.sopass[1], wol.sopass[2], wol.sopass[3], wol.sopass[4], wol.sopass[5]);
  const char* text = (wol.wolopts & WAKE_MAGIC) ? "1" : "0";
  int r = AnswerValue(adapter, "EthtoolGetWOLMagicCurVal", "EthtoolGetWOLMagicCurVal",
                      "WakeUpCapability", text, value, length);
  return r != 0 ? r : err;
}

int EthtoolSetWOLMagicCurVal(_ADAPTER_INFO* adapter, const char* value) {
  LogMsg(VTMAPI_LOG_INFO, "EthtoolSetWOLMagicCurVal: enter, *pNewVal = 0x%x\n",
         static_cast<unsigned char>(value[0]));
  uint32_t v = 0;
  if (!vtdm::link::ParseSetterValue(value, &v) || v > 1) return 16;
  if (vtdm::link::RecordSetting(adapter, "WakeUpCapability", value, true, VTMAPI_LOG_DEBUG) != 0)
    return 16;
  int result = 201;
  ethtool_wolinfo wol;
  int err = EthtoolGetWolInfo(adapter, &wol);
  if (err >= 0) {
    // The other wake options and the SecureOn password are written back as read.
    wol.cmd = ETHTOOL_SWOL;
    wol.wolopts = v ? (wol.wolopts | WAKE_MAGIC) : (wol.wolopts & ~WAKE_MAGIC);
    err = vtdm::link::SendEthtoolCommand(adapter, &wol);
    if (err >= 0) result = 0;
  }
  LogMsg(VTMAPI_LOG_INFO, "EthtoolSetWOLMagicCurVal: exit, err = 0x%x\n", err);
  return result;
}
