// The dispatchers that route an advanced-parameter key to its getter or setter.
#include "AdvParams.h"

#include "AdapterInfo.h"
#include "ChipFamily.h"
#include "DriverSeam.h"
#include "FecPrivFlags.h"
#include "PersistFiles.h"
#include "PortParams.h"
#include "SpeedDuplex.h"
#include "VtmapiLog.h"

#include <cstring>

namespace {

// The RDMA parameters are read by the family's chip support; another family
// does not have them (36). Setting them changes nothing, whatever the NIC.
int GetRdmaMode(_ADAPTER_INFO* a, char* value, uint32_t* length) {
  auto get = FamilyOf(a)->hooks.rdma_mode_get;
  return get != nullptr ? get(a, value, length) : kParamNotForNic;
}
int GetRdmaMtu(_ADAPTER_INFO* a, char* value, uint32_t* length) {
  auto get = FamilyOf(a)->hooks.rdma_mtu_get;
  return get != nullptr ? get(a, value, length) : kParamNotForNic;
}
int SetRdmaUnchanged(_ADAPTER_INFO*, const char*) { return 0; }

}  // namespace

// Keys compare in full and case-sensitively.
const AdvParamHandler kAdvParamHandlers[] = {
    {"FlowControl", EthtoolGetFlowControlCurVal, EthtoolSetFlowControlCurVal},
    {"ReceiveBuffer", EthtoolGetReceiveBufferCurVal, EthtoolSetRingBufferRxCurVal},
    {"TransmitBuffer", EthtoolGetTransmitBufferCurVal, EthtoolSetRingBufferTxCurVal},
    {"SpeedDuplex", EthtoolGetSpeedDuplexCurVal, EthtoolSetSpeedDuplexCurVal},
    {"WakeUpCapability", EthtoolGetWOLMagicCurVal, EthtoolSetWOLMagicCurVal},
    {"JumboPacket", IfcfgGetMtuCurVal, IfcfgSetMtuCurVal},
    {"InterruptModeration", EthtoolGetIntModerationCurVal, EthtoolSetIntModerationCurVal},
    {"ChecksumOffload", EthtoolGetChecksumOffloadCurVal, EthtoolSetChecksumOffloadCurVal},
    {"TcpSegOffload", EthtoolGetTcpSegOffloadCurVal, EthtoolSetTcpSegOffloadCurVal},
    {"RDMAMode", GetRdmaMode, SetRdmaUnchanged},
    {"RDMACurrMTU", GetRdmaMtu, SetRdmaUnchanged},
    {"RxVLanOffload", GetRxVlanOffloadCurVal, SetRxVlanOffloadCurVal},
    {"TxVLanOffload", GetTxVlanOffloadCurVal, SetTxVlanOffloadCurVal},
    {"FECMode", GetFECModeCurVal, SetFECModeCurVal},
};
const size_t kAdvParamHandlerCount = sizeof kAdvParamHandlers / sizeof kAdvParamHandlers[0];

namespace {

const AdvParamHandler* FindHandler(const char* key) {
  if (key == nullptr) return nullptr;
  for (const AdvParamHandler& h : kAdvParamHandlers)
    if (strcmp(h.key, key) == 0) return &h;
  return nullptr;
}

}  // namespace

int GetCurrentValLocked(_ADAPTER_INFO* adapter, const char* key, char* value, uint32_t* length) {
  LogMsg(VTMAPI_LOG_INFO, "GetCurrentVal: enter, pParamKey = %s\n", key ? key : "(null)");
  const AdvParamHandler* h = FindHandler(key);
  int err = kParamFailed;
  if (h != nullptr) {
    if (h->get == nullptr)
      err = kParamNotBuiltYet;
    else
      err = adapter && length ? h->get(adapter, value, length) : kParamMissingArg;
  }
  LogMsg(VTMAPI_LOG_INFO, "GetCurrentVal: exit, err = 0x%x\n", err);
  return err;
}

int SetCurrentValLocked(_ADAPTER_INFO* adapter, const char* key, const char* value) {
  // A setter may change what the driver answers by a file alone (the
  // persisted value): every attempt counts as a change of the device, so
  // nothing read before it is handed out after it.
  vtdm::NoteDeviceChange();
  LogMsg(VTMAPI_LOG_INFO, "SetCurrentVal: enter, pParamKey = %s, pNewVal = %s\n",
         key ? key : "(null)", value ? value : "(null)");
  const AdvParamHandler* h = FindHandler(key);
  int err = kParamFailed;
  if (h != nullptr) {
    if (h->set == nullptr)
      err = kParamNotBuiltYet;
    else
      err = adapter && value ? h->set(adapter, value) : kParamMissingArg;
  }
  LogMsg(VTMAPI_LOG_INFO, "SetCurrentVal: exit, err = 0x%x\n", err);
  return err;
}

int GetCurrentVal(_ADAPTER_INFO* adapter, const char* key, char* value, uint32_t* length) {
  if (adapter == nullptr || FindHandler(key) == nullptr)
    return GetCurrentValLocked(adapter, key, value, length);
  AdvParamLock lock(adapter);
  return GetCurrentValLocked(adapter, key, value, length);
}

int SetCurrentVal(_ADAPTER_INFO* adapter, const char* key, const char* value) {
  if (adapter == nullptr || FindHandler(key) == nullptr) return SetCurrentValLocked(adapter, key, value);
  AdvParamLock lock(adapter);
  return SetCurrentValLocked(adapter, key, value);
}
