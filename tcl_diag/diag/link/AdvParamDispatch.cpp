// The dispatchers that route an advanced-parameter key to its getter or setter.
#include "AdvParams.h"

#include "AdapterInfo.h"
#include "ChipSupport.h"
#include "VtmapiLog.h"

#include <cstring>

// Keys compare in full and case-sensitively. Rows without handlers name
// parameters whose getters and setters are not part of this build yet.
const AdvParamHandler kAdvParamHandlers[] = {
    {"FlowControl", nullptr, nullptr},
    {"ReceiveBuffer", nullptr, nullptr},
    {"TransmitBuffer", nullptr, nullptr},
    {"SpeedDuplex", nullptr, nullptr},
    {"WakeUpCapability", nullptr, nullptr},
    {"JumboPacket", IfcfgGetMtuCurVal, IfcfgSetMtuCurVal},
    {"InterruptModeration", nullptr, nullptr},
    {"ChecksumOffload", nullptr, nullptr},
    {"TcpSegOffload", nullptr, nullptr},
    {"RDMAMode", GetRoCECurVal, SetRoCECurVal},
    {"RDMACurrMTU", GetRoCECurMtuVal, SetRoCECurMtuVal},
    {"RxVLanOffload", nullptr, nullptr},
    {"TxVLanOffload", nullptr, nullptr},
    {"FECMode", nullptr, nullptr},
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

int GetCurrentVal(_ADAPTER_INFO* adapter, const char* key, char* value, uint32_t* length) {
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

int SetCurrentVal(_ADAPTER_INFO* adapter, const char* key, const char* value) {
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
