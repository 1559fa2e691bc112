#include "RecordTransforms.h"

#include "AdapterWire.h"
#include "GamFormat.h"
#include "GamStatus.h"
#include "GamTrace.h"
#include "TransformSide.h"

#include <cstdlib>
#include <cstring>
#include <type_traits>

bool gu_XformInputsPresent(const void* record, const void* wire, const char* name) {
  if (record != nullptr && wire != nullptr) return true;
  OSSLogMessage(GAM_LOG_WARNING, "%s-Error Null Input structure", name);
  return false;
}

void gu_xform_GAM_Auth_And_YX_HostSecurity(GAM_AUTH_RECORD* auth, YX_HostSecurity* security, int toHostApi) {
  if (auth == nullptr || security == nullptr) {
    OSSLogMessage(GAM_LOG_WARNING, "gu_xform_GAM_Auth_And_YX_HostSecurity-Error Null Input structure");
    return;
  }
  if (toHostApi) {
    memset(auth, 0, sizeof *auth);
    gu_CopyText(auth->UserName, security->acUserName);
    gu_CopyText(auth->Password, security->acPassword);
    memcpy(auth->Settings, security->iSettings, sizeof auth->Settings);
  } else {
    memset(security, 0, sizeof *security);
    gu_CopyText(security->acUserName, auth->UserName);
    gu_CopyText(security->acPassword, auth->Password);
    memcpy(security->iSettings, auth->Settings, sizeof security->iSettings);
  }
}

void gu_xform_GamMAC_And_RpcMac(VtDM_MAC* mac, MACAddress* wire, int toHostApi) {
  if (mac == nullptr || wire == nullptr) return;
  for (int i = 0; i < 6; ++i) {
    if (toHostApi)
      mac->MAC_Address[i] = static_cast<uint8_t>(wire->acbytes[i] & 0xFF);
    else
      wire->acbytes[i] = mac->MAC_Address[i];
  }
}

// The interrupt data: toward the host API the rows of the view that IntType
// names; toward the wire nothing (the wire's interrupt data is cleared).
void gu_xform_GamInterrupt_And_RpcInterrupt(VtDM_INTERRUPT_INFO* info, InterruptInfo* wire, int toHostApi) {
  if (info == nullptr || wire == nullptr) return;
  if (!toHostApi) {
    vtwire::InterruptToWire(*wire, *info, kClientSide);
    return;
  }
  vtwire::InterruptFromWire(*info, *wire);
}

// The adapter entry by the shared converter (wire/AdapterWire.h), in the
// direction t names.
GAM_STATUS gu_XformRpcAdapterInfoToGamAdapterInfo(GAM_AdapterEntry* e, AdapterEntry* w, int t) {
  OSSLogMessage(GAM_LOG_TRACE, "gu_XformRpcAdapterInfoToGamAdapterInfo - Entered");
  if (e == nullptr || w == nullptr) {
    OSSLogMessage(GAM_LOG_WARNING, "gu_XformRpcAdapterInfoToGamAdapterInfo-Error Null Input structure");
    return 0;
  }
  if (t) {
    memset(e, 0, sizeof *e);
    vtwire::AdapterEntryFromWire(*e, *w, kClientSide);
    e->Version = 1;
  } else {
    vtwire::AdapterEntryToWire(*w, *e, kClientSide);
  }
  OSSLogMessage(GAM_LOG_TRACE, "gu_XformRpcAdapterInfoToGamAdapterInfo - Exit rc=0x%x(%s)", 0, gu_ErrorString(0));
  return 0;
}

GAM_STATUS gu_RpcHostInfoToGamHostInfo(int32_t* cell, GAM_HostInfo* info) {
  OSSLogMessage(GAM_LOG_TRACE, "gu_RpcHostInfoToGamHostInfo - Entered");
  if (info == nullptr) return GAM_STATUS_INVALID_PARAMETER;
  HostInfo wire;
  memset(&wire, 0, sizeof wire);
  RpcStatusBlock block;
  memset(&block, 0, sizeof block);
  const GAM_STATUS status = gu_RpcGetHostInfo(cell, &block, &wire);
  memset(info, 0, sizeof *info);
  info->Version = 1;
  gu_CopyText(info->HostName, wire.acName);
  gu_CopyText(info->HostVersion, wire.acVersion);
  gu_CopyText(info->SystemGUID, wire.acSystemGUID);
  info->Handle = wire.iUniqueId;
  info->Type = wire.iType;
  info->Platform = wire.iPlatform;
  char agentVersion[257];
  gu_CopyText(agentVersion, wire.acAgentVer);
  memcpy(info->AgentVersion, agentVersion, sizeof agentVersion);
  OSSLogMessage(GAM_LOG_TRACE, "gu_RpcHostInfoToGamHostInfo - HostInfo:");
  OSSLogMessage(GAM_LOG_TRACE, "  HostName: %s", info->HostName);
  OSSLogMessage(GAM_LOG_TRACE, "gu_RpcHostInfoToGamHostInfo - Exit rc=0x%x(%s)", status, gu_ErrorString(status));
  return status;
}

GAM_STATUS gu_RpcSystemInfoToGamSystemInfo(int32_t* cell, GAM_SystemInfo* info) {
  OSSLogMessage(GAM_LOG_TRACE, "gu_RpcSystemInfoToGamSystemInfo - Entered");
  if (info == nullptr) return GAM_STATUS_INVALID_PARAMETER;
  GetSystemInfoResponse wire;
  memset(&wire, 0, sizeof wire);
  RpcStatusBlock block;
  memset(&block, 0, sizeof block);
  const GAM_STATUS status = gu_RpcGetSystemInfo(cell, &block, &wire);
  memset(info, 0, sizeof *info);
  info->IsAdmin = static_cast<VtDM_Boolean>(wire.IsAdmin);
  info->OperatingSystem = static_cast<VtDM_UINT16>(wire.OperatingSystem);
  info->Architecture = static_cast<VtDM_UINT16>(wire.Architecture);
  if (wire.OperatingSystem == 0) {
    info->Win.MajorVersion = wire.Win.MajorVersion;
    info->Win.MinorVersion = wire.Win.MinorVersion;
    info->Win.BuildNumber = wire.Win.BuildNumber;
    info->Win.PlatformId = wire.Win.PlatformId;
    info->Win.ServicePackMajor = static_cast<VtDM_UINT16>(wire.Win.ServicePackMajor);
    info->Win.ServicePackMinor = static_cast<VtDM_UINT16>(wire.Win.ServicePackMinor);
    info->Win.SuiteMask = static_cast<VtDM_UINT16>(wire.Win.SuiteMask);
    info->Win.ProductType = static_cast<VtDM_UINT8>(wire.Win.ProductType);
  } else {
    info->Linux.ProductType = wire.Linux.ProductType;
    info->Linux.MajorVersion = wire.Linux.MajorVersion;
    info->Linux.MinorVersion = wire.Linux.MinorVersion;
  }
  OSSLogMessage(GAM_LOG_TRACE, "gu_RpcSystemInfoToGamSystemInfo - Exit rc=0x%x(%s)", status, gu_ErrorString(status));
  return status;
}

namespace {

// The frame of both: the null check, the cleared target, the rows, and the
// host API record's version.
template <class G, class W>
void CarryListRecord(const char* name, G* info, W* wire, int t, void (*toHostApi)(G&, const W&, const vtwire::Side&),
                     void (*toWire)(W&, const G&, const vtwire::Side&)) {
  if (info == nullptr || wire == nullptr) {
    OSSLogMessage(GAM_LOG_WARNING, "%s-Error Null Input structure", name);
    return;
  }
  if (t)
    memset(info, 0, sizeof *info);
  else
    memset(wire, 0, sizeof *wire);
  if (t)
    toHostApi(*info, *wire, kClientSide);
  else
    toWire(*wire, *info, kClientSide);
  if (t) info->Version = 1;
}

}  // namespace

void gu_xform_GamVPDInfo_And_RpcVPDInfo(GAM_VPD_INFO* info, VPDInfo* wire, int t) {
  CarryListRecord("gu_xform_GamVPDInfo_And_RpcVPDInfo", info, wire, t, vtwire::VpdFromWire, vtwire::VpdToWire);
}

void gu_xform_GamFWInfo_And_RpcFWInfo(GAM_FIRMWARE_INFO* info, FirmwareInfo* wire, int t) {
  CarryListRecord("gu_xform_GamFWInfo_And_RpcFWInfo", info, wire, t, vtwire::FirmwareFromWire,
                  vtwire::FirmwareToWire);
}

void gu_xform_gamWWN_And_RpcMac(VtDM_WWN* wwn, WWN* wire, int toHostApi) {
  if (wwn == nullptr || wire == nullptr) return;
  static_assert(sizeof wwn->WWN == sizeof wire->acWWN, "eight-byte names");
  if (toHostApi)
    memcpy(wwn->WWN, wire->acWWN, sizeof wwn->WWN);
  else
    memcpy(wire->acWWN, wwn->WWN, sizeof wire->acWWN);
}

void gu_CopyStatWord(void* dest, const void* src, size_t length) {
  if (dest != nullptr && src != nullptr && length != 0) memcpy(dest, src, length);
}

void gu_DetermineTypeGamIPAddr(const uint8_t* bytes, int* result) {
  if (bytes == nullptr || result == nullptr) {
    OSSLogMessage(GAM_LOG_WARNING, "gu_DetermineTypeGamIPAddr-Error Null Input structure");
    return;
  }
  char text[64] = {};
  gu_IPv6NumToStr(bytes, text, sizeof text);
  const size_t n = strnlen(text, sizeof text);
  *result = n > 0 && !(n >= 2 && text[n - 2] == ':' && text[n - 1] == ':') ? 1 : 0;
}

void gu_FreeIfValid(void* pointer) {
  if (pointer == nullptr) return;
  if (static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer)) == 0xCCCCCCCCu) return;
  free(pointer);
}

int gu_ClearFillBytes(size_t length, void* buffer) {
  auto* bytes = static_cast<uint8_t*>(buffer);
  for (size_t i = 0; bytes != nullptr && i < length; ++i)
    if (bytes[i] == 0xCC) bytes[i] = 0;
  return 0;
}

void gu_SafeFree(void** variable) {
  if (variable == nullptr || *variable == nullptr) return;
  const uint32_t low = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(*variable));
  if (low == 0xCCCCCCCCu || low == 0xFFFFFFFFu) return;
  free(*variable);
  *variable = nullptr;
}

void gu_xform_GamFunctionInfo_And_RpcFunctionInfo(GAM_FunctionInfo* f, Function* w, int t) {
  if (f == nullptr || w == nullptr) {
    OSSLogMessage(GAM_LOG_WARNING, "gu_xform_GamFunctionInfo_And_RpcFunctionInfo-Error Null Input structure");
    return;
  }
  if (t)
    memset(f, 0, sizeof *f);
  else
    memset(w, 0, sizeof *w);
  if (t)
    vtwire::FunctionInfoFromWire(*f, *w, kClientSide);
  else
    vtwire::FunctionInfoToWire(*w, *f, kClientSide);
  if (t) f->Version = 1;
}

void gu_GamPhyDisks_And_YxPhyDisks(GAM_PHYSICAL_DISK_INFO* disk, PhysicalDiskInfo* wire, int toHostApi) {
  if (disk == nullptr || wire == nullptr) {
    OSSLogMessage(GAM_LOG_WARNING, "gu_GamPhyDisks_And_YxPhyDisks-Error Null Input structure");
    return;
  }
  if (!toHostApi) {
    memset(wire, 0, sizeof *wire);
    return;
  }
  memset(disk, 0, sizeof *disk);
  gu_CopyText(disk->Name, wire->acVpd83Id);
  disk->Value1 = static_cast<VtDM_UINT64>(wire->iVpd83IdSize);
  disk->Value2 = static_cast<VtDM_UINT64>(wire->iDriveNumber);
}

