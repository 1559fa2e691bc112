// The configuration entry points of VtmapiPartCfg.h: argument checks, the
// temporary diagnostics frame and the chip routines of the adapter's family
// (its facts and hooks, ChipFamily.h; PartitionCfg.h, ChipSupport.h).
#include "VtmapiPartCfg.h"

#include "ApiFrame.h"
#include "ChipFamily.h"
#include "PartitionCfg.h"
#include "ChipSupport.h"
#include "ServiceInternal.h"
#include "VtmapiLock.h"
#include "VtmapiLog.h"

namespace {

// What a dispatch answers for a family it does not serve.
constexpr uint32_t kNotServed = 0xFFFFFFFFu;

bool PartCfgMissing(const void* p, const char* name, const char* text) {
  if (p != nullptr) return false;
  LogMsg(VTMAPI_LOG_DEBUG, "%s() %s\r\n", name, text);
  return true;
}

bool Klp(const ADAPTER_INFO* a) { return (a->flags & VTMAPI_VTMK8YXX_KLPDEVICE) != 0; }

bool NoCheck(const ADAPTER_INFO*) { return true; }

// The temporary diagnostics frame around one chip routine (routines names
// it in the log). before(copy) runs after the device-up test and before the
// mode is entered; false ends the call with *early. route(copy) answers the
// routine's status or kNotServed.
template <typename Route, typename Before>
VTMAPI_STATUS PartCfgFrame(const char* name, uint32_t handle, bool deviceUp, const TempDiag::Routines& routines,
                           Route route, Before before, VTMAPI_STATUS* early) {
  ADAPTER_INFO copy;
  uint32_t inDiag = 0;
  VTMAPI_STATUS s = TempDiag::Check(name, handle, &inDiag, &copy);
  if (s != VTMAPI_OK) return s;
  if (deviceUp && (s = TempDiag::DeviceUp(name, &copy)) != VTMAPI_OK) return s;
  if (!before(&copy)) return *early;
  TempDiag diag(name, handle);
  s = diag.Enter(inDiag != 0);
  if (s != VTMAPI_OK) return s;
  s = route(&copy);
  if (s == kNotServed) {
    LogMsg(VTMAPI_LOG_DEBUG, "%s() not supported NIC card\r\n", name);
    return VTMAPI_NOT_SUPPORTED_NIC;
  }
  return TempDiag::Result(name, TempDiag::Name(&copy, routines), s);
}

template <typename Route>
VTMAPI_STATUS PartCfgFrame(const char* name, uint32_t handle, bool deviceUp, const TempDiag::Routines& routines,
                           Route route) {
  VTMAPI_STATUS unused = VTMAPI_OK;
  return PartCfgFrame(name, handle, deviceUp, routines, route, NoCheck, &unused);
}

// The families of the switch-dependent mode only: one Morvik routine.
template <typename Fn>
VTMAPI_STATUS Morvik(const char* name, uint32_t handle, bool deviceUp, const char* routine, Fn fn) {
  return PartCfgFrame(name, handle, deviceUp, TempDiag::Routines{nullptr, nullptr, routine, nullptr, nullptr},
                      [&](ADAPTER_INFO* a) -> uint32_t {
                        return FamilyOf(a)->Serves(kFamilySwitchDependent) ? fn(a) : kNotServed;
                      });
}

// A family hook's answer, or kNotServed for a family without the hook.
template <typename Hook, typename... Args>
uint32_t ByHook(Hook hook, ADAPTER_INFO* a, Args... args) {
  return hook != nullptr ? hook(a, args...) : kNotServed;
}

}  // namespace

VTMAPI_STATUS VtmapiSetVLANTableCfg(uint32_t handle, Vt_NIC_VLAN_TABLE_CFG* pVlanTable) {
  const char* name = "VtmapiSetVLANTableCfg";
  LogMsg(VTMAPI_LOG_INFO, "Enter %s()\r\n", name);
  if (PartCfgMissing(pVlanTable, name, "pVlanTable=NULL")) return VTMAPI_INVALID_PARAMETER;
  return Morvik(name, handle, true, "SetK8V47NicVLanCfg", [&](ADAPTER_INFO* a) { return SetK8V47NicVLanCfg(a, pVlanTable); });
}

VTMAPI_STATUS VtmapiGetVLANTableCfg(uint32_t handle, Vt_NIC_VLAN_TABLE_CFG* pVlanTable) {
  const char* name = "VtmapiGetVLANTableCfg";
  LogMsg(VTMAPI_LOG_INFO, "Enter %s()\r\n", name);
  if (PartCfgMissing(pVlanTable, name, "pVlanTable=NULL")) return VTMAPI_INVALID_PARAMETER;
  return Morvik(name, handle, true, "GetK8V47NicVLanCfg", [&](ADAPTER_INFO* a) { return GetK8V47NicVLanCfg(a, pVlanTable); });
}

VTMAPI_STATUS VtmapiSetNicPartCfg(uint32_t handle, Vt_NIC_PART_CFG* pNicPart) {
  const char* name = "VtmapiSetNicPartCfg";
  LogMsg(VTMAPI_LOG_INFO, "Enter %s()\r\n", name);
  if (PartCfgMissing(pNicPart, name, "pNicPart=NULL")) return VTMAPI_INVALID_PARAMETER;
  return Morvik(name, handle, true, "SetK8V47NicPartCfg", [&](ADAPTER_INFO* a) { return SetK8V47NicPartCfg(a, pNicPart); });
}

VTMAPI_STATUS VtmapiGetNicPartCfg(uint32_t handle, Vt_NIC_PART_CFG* pNicPart) {
  const char* name = "VtmapiGetNicPartCfg";
  LogMsg(VTMAPI_LOG_INFO, "Enter %s()\r\n", name);
  if (PartCfgMissing(pNicPart, name, "pNicPart=NULL")) return VTMAPI_INVALID_PARAMETER;
  return Morvik(name, handle, true, "GetK8V47NicPartCfg", [&](ADAPTER_INFO* a) { return GetK8V47NicPartCfg(a, pNicPart); });
}

VTMAPI_STATUS VtmapiConfigNicPartMAC(uint32_t handle) {
  const char* name = "VtmapiConfigNicPartMAC";
  LogMsg(VTMAPI_LOG_INFO, "Enter %s()\r\n", name);
  return Morvik(name, handle, true, "ConfigNicPartMAC", [&](ADAPTER_INFO* a) { return ConfigNicPartMAC(a); });
}

VTMAPI_STATUS VtmapiSetK8YXXNicPartCfg(uint32_t handle, Vt_K8YXX_NIC_PART_CFG* pNicPart) {
  const char* name = "VtmapiSetK8YXXNicPartCfg";
  LogMsg(VTMAPI_LOG_INFO, "Enter %s()\r\n", name);
  if (PartCfgMissing(pNicPart, name, "pNicPart=NULL")) return VTMAPI_INVALID_PARAMETER;
  return PartCfgFrame(name, handle, false, TempDiag::Routines{nullptr, nullptr, nullptr, "SetK8YXXNicPartCfg", "SetKLPNicPartCfg"},
                      [&](ADAPTER_INFO* a) -> uint32_t {
    if (!FamilyOf(a)->Serves(kFamilyPortPartitions)) return kNotServed;
    return Klp(a) ? SetKLPNicPartCfg(a, pNicPart) : SetK8YXXNicPartCfg(a, pNicPart);
  });
}

VTMAPI_STATUS VtmapiGetK8YXXNicPartCfg(uint32_t handle, Vt_K8YXX_NIC_PART_CFG* pNicPart) {
  const char* name = "VtmapiGetK8YXXNicPartCfg";
  LogMsg(VTMAPI_LOG_INFO, "Enter %s()\r\n", name);
  if (PartCfgMissing(pNicPart, name, "pNicPart=NULL")) return VTMAPI_INVALID_PARAMETER;
  return PartCfgFrame(name, handle, false, TempDiag::Routines{nullptr, nullptr, nullptr, "GetK8YXXNicPartCfg", "GetKLPNicPartCfg"},
                      [&](ADAPTER_INFO* a) -> uint32_t {
    if (!FamilyOf(a)->Serves(kFamilyPortPartitions)) return kNotServed;
    return Klp(a) ? GetKLPNicPartCfg(a, pNicPart) : GetK8YXXNicPartCfg(a, pNicPart);
  });
}

VTMAPI_STATUS VtmapiSetFLRCfg(uint32_t handle, uint32_t flr) {
  const char* name = "VtmapiSetFLRCfg";
  LogMsg(VTMAPI_LOG_INFO, "Enter %s()\r\n", name);
  return Morvik(name, handle, false, "SetK8V47FLRCfg", [&](ADAPTER_INFO* a) { return SetK8V47FLRCfg(a, flr); });
}

VTMAPI_STATUS VtmapiGetFLRCfg(uint32_t handle, uint32_t* pFLRCfg) {
  const char* name = "VtmapiGetFLRCfg";
  LogMsg(VTMAPI_LOG_INFO, "Enter %s()\r\n", name);
  if (PartCfgMissing(pFLRCfg, name, "pFLRCfg=NULL")) return VTMAPI_INVALID_PARAMETER;
  return Morvik(name, handle, false, "GetK8V47FLRCfg", [&](ADAPTER_INFO* a) { return GetK8V47FLRCfg(a, pFLRCfg); });
}

VTMAPI_STATUS VtmapiGetNivPortProfile(uint32_t handle, Vt_NIV_PORT_PROFILE* pNivProfile) {
  const char* name = "VtmapiGetNivPortProfile";
  LogMsg(VTMAPI_LOG_INFO, "Enter %s()\r\n", name);
  if (PartCfgMissing(pNivProfile, name, "pNivProfile=NULL")) return VTMAPI_INVALID_PARAMETER;
  return Morvik(name, handle, false, "GetNivPortProfile", [&](ADAPTER_INFO* a) { return GetNivPortProfile(a, pNivProfile); });
}

VTMAPI_STATUS VtmapiSetNivCfg(uint32_t handle, Vt_NIV_CFG* pNivCfg) {
  const char* name = "VtmapiSetNivCfg";
  LogMsg(VTMAPI_LOG_INFO, "Enter %s()\r\n", name);
  if (PartCfgMissing(pNivCfg, name, "pNicPart=NULL")) return VTMAPI_INVALID_PARAMETER;
  return Morvik(name, handle, false, "SetK8V47NivCfg", [&](ADAPTER_INFO* a) { return SetK8V47NivCfg(a, pNivCfg); });
}

VTMAPI_STATUS VtmapiGetNivCfg(uint32_t handle, Vt_NIV_CFG* pNivCfg) {
  const char* name = "VtmapiGetNivCfg";
  LogMsg(VTMAPI_LOG_INFO, "Enter %s()\r\n", name);
  if (PartCfgMissing(pNivCfg, name, "pNicPart=NULL")) return VTMAPI_INVALID_PARAMETER;
  return Morvik(name, handle, false, "GetK8V47NivCfg", [&](ADAPTER_INFO* a) { return GetK8V47NivCfg(a, pNivCfg); });
}

VTMAPI_STATUS VtmapiSetExtVPD(uint32_t handle, uint8_t* pBuf, uint32_t uLen) {
  const char* name = "VtmapiSetExtVPD";
  LogMsg(VTMAPI_LOG_INFO, "Enter %s()\r\n", name);
  if (PartCfgMissing(pBuf, name, "pBuf == NULL")) return VTMAPI_INVALID_PARAMETER;
  if (uLen == 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "%s() uLen == 0\r\n", name);
    return VTMAPI_INVALID_PARAMETER;
  }
  if (uLen % 4 != 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "%s() invalid 'uLen' %lu\r\n", name, static_cast<unsigned long>(uLen));
    return VTMAPI_INVALID_PARAMETER;
  }
  return PartCfgFrame(name, handle, false, TempDiag::Routines{"SetK377ExtVpd", nullptr, "SetK8V47ExtVpd", nullptr, nullptr},
                      [&](ADAPTER_INFO* a) -> uint32_t {
    return ByHook(FamilyOf(a)->hooks.ext_vpd_set, a, static_cast<const uint8_t*>(pBuf), uLen);
  });
}

VTMAPI_STATUS VtmapiGetExtVPD(uint32_t handle, uint8_t* pBuf, uint32_t* pLen) {
  const char* name = "VtmapiGetExtVPD";
  LogMsg(VTMAPI_LOG_INFO, "Enter %s()\r\n", name);
  if (PartCfgMissing(pLen, name, "pLen == NULL")) return VTMAPI_INVALID_PARAMETER;
  return PartCfgFrame(name, handle, false, TempDiag::Routines{"GetK377ExtVpd", nullptr, "GetK8V47ExtVpd", nullptr, nullptr},
                      [&](ADAPTER_INFO* a) -> uint32_t {
    return ByHook(FamilyOf(a)->hooks.ext_vpd_get, a, pBuf, pLen);
  });
}

VTMAPI_STATUS VtmapiSetRBXParams(uint32_t handle, Vt_RBX_PARAMS* pRbxParams) {
  const char* name = "VtmapiSetRBXParams";
  LogMsg(VTMAPI_LOG_INFO, "Enter %s()\r\n", name);
  if (PartCfgMissing(pRbxParams, name, "pRbxParams=NULL")) return VTMAPI_INVALID_PARAMETER;
  VTMAPI_STATUS early = VTMAPI_FEATURE_NOT_AVAILABLE;
  auto fcoeCheck = [&](const ADAPTER_INFO* a) {
    if (pRbxParams->boot_prot != kRbxBootProtFcoe) return true;
    if (!FamilyOf(a)->Serves(kFamilyDcbxSriovFcoe)) return false;
    LogMsg(VTMAPI_LOG_INFO, "VtmapiSetRBXParams() Set FCoE Protocol for  [%d] NIC Type \r\n",
           static_cast<int>(a->adapter.nic_type));
    return true;
  };
  return PartCfgFrame(
      name, handle, true,
      TempDiag::Routines{"SetK377RbxCfg", "SetK373RbxCfg", "SetK8V47RbxCfg", "SetK8YXXRbxCfg", "SetKLPRbxCfg"}, [&](ADAPTER_INFO* a) -> uint32_t { return ByHook(FamilyOf(a)->hooks.rbx_set, a, pRbxParams); },
      fcoeCheck, &early);
}

VTMAPI_STATUS VtmapiGetRBXParams(uint32_t handle, Vt_RBX_PARAMS* pRbxParams) {
  const char* name = "VtmapiGetRBXParams";
  LogMsg(VTMAPI_LOG_INFO, "Enter %s()\r\n", name);
  if (PartCfgMissing(pRbxParams, name, "pRbxParams=NULL")) return VTMAPI_INVALID_PARAMETER;
  return PartCfgFrame(name, handle, true,
                      TempDiag::Routines{"GetK377RbxCfg", "GetK373RbxCfg", "GetK8V47RbxCfg", "GetK8YXXRbxCfg", "GetK8YXXKLPRbxCfg"},
                      [&](ADAPTER_INFO* a) -> uint32_t {
    return ByHook(FamilyOf(a)->hooks.rbx_get, a, pRbxParams);
  });
}
