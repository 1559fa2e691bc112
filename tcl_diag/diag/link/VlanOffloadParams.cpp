// "RxVLanOffload" and "TxVLanOffload": read from the offload flags, never
// changed through the library.
#include "PortParams.h"

#include "AdapterInfo.h"
#include "PortParamUtil.h"
#include "VtmapiLog.h"

#include <cstring>

namespace {

struct VlanSide {
  const char* key;
  const char* getter;
  const char* enumWho;
  uint32_t OffloadFlags::*flag;
  const char* okLog;
  const char* errLog;
  const char* shortLog;
};

constexpr VlanSide kVlanOffloadParamsRx = {
    "RxVLanOffload", "GetRxVlanOffloadCurVal", "GetRxVlanOffloadEnum", &OffloadFlags::rxvlan,
    "GetRxVlanOffloadCurVal EthtoolGetOffloadFlags() returns %d RxVlanOffLoad %d\n",
    "GetRxVlanOffloadCurVal EthtoolGetOffloadFlags() returns err %d RxVlanOffLoad %d\n",
    "GetRxVlanOffloadEnum return VTMAPI_BUFSHORT, *pParamEnumLen(%u) req(%u)\r\n"};
constexpr VlanSide kVlanOffloadParamsTx = {
    "TxVLanOffload", "GetTxVlanOffloadCurVal", "GetTxVlanOffloadEnum", &OffloadFlags::txvlan,
    "GetTxVlanOffloadCurVal EthtoolGetOffloadFlags() returns %d TxVlanOffLoad %d\n",
    "GetTxVlanOffloadCurVal EthtoolGetOffloadFlags() returns err %d TxVlanOffLoad %d\n",
    "GetTxVlanOffloadEnum return VTMAPI_BUFSHORT, *pParamEnumLen(%u) req(%u)\r\n"};

// A failed read answers "0" (recorded) and returns the read's failure.
int GetVlan(const VlanSide& side, _ADAPTER_INFO* adapter, char* value, uint32_t* length) {
  vtdm::link::BeginGetter(adapter, side.key, value, length);
  OffloadFlags flags;
  memset(&flags, 0, sizeof flags);
  int err = EthtoolGetOffloadFlags(adapter, &flags);
  uint32_t on = err < 0 ? 0 : flags.*side.flag;
  LogMsg(VTMAPI_LOG_INFO, err < 0 ? side.errLog : side.okLog, err, on);
  int r = vtdm::link::AnswerValue(adapter, side.getter, side.getter, side.key, on ? "1" : "0",
                                  value, length);
  if (err < 0) return err;
  return r;
}

int VlanEnum(const VlanSide& side, _ADAPTER_INFO* adapter, char* list, uint32_t* length) {
  LogMsg(VTMAPI_LOG_INFO, "%s: enter\n", side.enumWho);
  OffloadFlags flags;
  memset(&flags, 0, sizeof flags);
  if (EthtoolGetOffloadFlags(adapter, &flags) < 0) return 8;
  vtdm::link::EnumListWriter out(list, *length);
  if (flags.*side.flag == 1)
    out.Add("1", "Enabled");
  else
    out.Add("0", "Disabled");
  int ret = out.Close(length, side.shortLog);
  LogMsg(VTMAPI_LOG_INFO, "%s: exit, uRet = 0x%x\n", side.enumWho, ret);
  return ret;
}

}  // namespace

int GetRxVlanOffloadCurVal(_ADAPTER_INFO* adapter, char* value, uint32_t* length) {
  return GetVlan(kVlanOffloadParamsRx, adapter, value, length);
}

int GetTxVlanOffloadCurVal(_ADAPTER_INFO* adapter, char* value, uint32_t* length) {
  return GetVlan(kVlanOffloadParamsTx, adapter, value, length);
}

// The VLAN offloads are the driver's to decide; the library does not change them.
int SetRxVlanOffloadCurVal(_ADAPTER_INFO*, const char*) { return 0; }
int SetTxVlanOffloadCurVal(_ADAPTER_INFO*, const char*) { return 0; }

int GetRxVlanOffloadEnum(_ADAPTER_INFO* adapter, char* list, uint32_t* length) {
  return VlanEnum(kVlanOffloadParamsRx, adapter, list, length);
}

int GetTxVlanOffloadEnum(_ADAPTER_INFO* adapter, char* list, uint32_t* length) {
  return VlanEnum(kVlanOffloadParamsTx, adapter, list, length);
}
