// "FlowControl": pause frames, autonegotiated (values 0 to 3) or forced (4
// to 7): both directions, transmit only, receive only, neither.
#include "PortParams.h"

#include "AdapterInfo.h"
#include "AdvParams.h"
#include "Ethtool.h"
#include "PortParamUtil.h"
#include "VtmapiLog.h"

#include <cstdio>
#include <cstring>

namespace {

uint32_t FlowControlValue(const ethtool_pauseparam& p) {
  uint32_t v;
  if (p.rx_pause && p.tx_pause)
    v = 0;
  else if (p.tx_pause)
    v = 1;
  else if (p.rx_pause)
    v = 2;
  else
    v = 3;
  return p.autoneg ? v : v + 4;
}

}  // namespace

int EthtoolGetFlowControlCurVal(_ADAPTER_INFO* adapter, char* value, uint32_t* length) {
  vtdm::link::BeginGetter(adapter, "FlowControl", value, length);
  ethtool_pauseparam pause;
  memset(&pause, 0, sizeof pause);
  int err = EthtoolGetFlowControlInfo(adapter, &pause);
  if (err < 0) return -1;
  LogMsg(VTMAPI_LOG_WARNING,
         "EthtoolGetFlowControlInfo: ioctl() %s ETHTOOL_GPAUSEPARAM, autoneg = 0x%x, "
         "rx_pause = 0x%x, tx_pause = 0x%x\n",
         adapter->service_name, pause.autoneg, pause.rx_pause, pause.tx_pause);
  char text[8];
  snprintf(text, sizeof text, "%u", FlowControlValue(pause));
  int r = vtdm::link::AnswerValue(adapter, "EthtoolGetFlowControlCurVal", "EthtoolGetFlowControlCurVal",
                                  "FlowControl", text, value, length);
  return r != 0 ? r : err;
}

int EthtoolSetFlowControlCurVal(_ADAPTER_INFO* adapter, const char* value) {
  LogMsg(VTMAPI_LOG_INFO, "EthtoolSetFlowControlCurVal: enter, new value = %s\n", value);
  uint32_t v = 0;
  if (!vtdm::link::ParseSetterValue(value, &v) || v > 7) return 16;
  if (vtdm::link::RecordSetting(adapter, "FlowControl", value, true, VTMAPI_LOG_DEBUG) != 0) return 16;
  int result = 201;
  ethtool_pauseparam old;
  memset(&old, 0, sizeof old);
  if (EthtoolGetFlowControlInfo(adapter, &old) >= 0)
    LogMsg(VTMAPI_LOG_INFO, "EthtoolSetFlowControlCurVal: autoneg = %d, tx_pause = %d, rx_pause = %d\n",
           old.autoneg, old.tx_pause, old.rx_pause);
  else
    LogMsg(VTMAPI_LOG_INFO, "EthtoolSetFlowControlCurVal: failed to get epause data\n");
  ethtool_pauseparam pause;
  memset(&pause, 0, sizeof pause);
  pause.cmd = ETHTOOL_SPAUSEPARAM;
  pause.autoneg = v <= 3 ? 1 : 0;
  uint32_t dir = v & 3;  // 0 both, 1 transmit, 2 receive, 3 neither
  pause.tx_pause = dir == 0 || dir == 1 ? 1 : 0;
  pause.rx_pause = dir == 0 || dir == 2 ? 1 : 0;
  LogMsg(VTMAPI_LOG_WARNING,
         "EthtoolSetFlowControlCurVal: ioctl() %s ETHTOOL_GPAUSEPARAM, autoneg = 0x%x, "
         "rx_pause = 0x%x, tx_pause = 0x%x\n",
         adapter->service_name, pause.autoneg, pause.rx_pause, pause.tx_pause);
  if (vtdm::link::SendEthtoolCommand(adapter, &pause) >= 0) result = 0;
  LogMsg(VTMAPI_LOG_INFO, "EthtoolSetFlowControlCurVal: exit, retCode = 0x%x\n", result);
  return result;
}

int GetFlowControlEnumFromEthtool(_ADAPTER_INFO* adapter, char* list, uint32_t* length) {
  LogMsg(VTMAPI_LOG_INFO, "GetFlowControlEnumFromEthtool: enter\n");
  EthtoolLinkInfo info;
  if (GetEthtoolLinkInfo(adapter, &info) == 0) {
    const PARAM_ENUM_MAP* table = info.autoneg == 1 ? EnumMapping_FlowControl_default
                                                    : EnumMapping_FlowControl_No_Autoneg_default;
    return static_cast<int>(GetNicParamEnumInfo(table, list, length));
  }
  ethtool_cmd ecmd;
  memset(&ecmd, 0, sizeof ecmd);
  if (EthtoolGetSettingsInfo(adapter, &ecmd) < 0) return 8;
  LogMsg(VTMAPI_LOG_INFO, "GetFlowControlEnumFromEthtool: ecmd.supported: 0x%x\n", ecmd.supported);
  const PARAM_ENUM_MAP* table = (ecmd.supported & (1u << kLinkModeAutonegBit))
                                    ? EnumMapping_FlowControl_default
                                    : EnumMapping_FlowControl_No_Autoneg_default;
  int ret = static_cast<int>(GetNicParamEnumInfo(table, list, length));
  LogMsg(VTMAPI_LOG_INFO, "GetFlowControlEnumFromEthtool: exit, uRet = 0x%x\n", ret);
  return ret;
}
