#include "RecordTransforms.h"

#include "GamFormat.h"
#include "GamStatus.h"
#include "GamTrace.h"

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

#define GU_TYPE(field) std::remove_reference_t<decltype(field)>

// A field of a host API record and its wire field, in the direction t names.
// The record's fields are packed, so they are assigned, never bound.
#define GU_CARRY(gam, wire, t)                       \
  do {                                               \
    if (t)                                           \
      gam = static_cast<GU_TYPE(gam)>(wire);         \
    else                                             \
      wire = static_cast<GU_TYPE(wire)>(gam);        \
  } while (0)
#define GU_CARRY_TEXT(gam, wire, t) \
  do {                              \
    if (t)                          \
      gu_CopyText(gam, wire);       \
    else                            \
      gu_CopyText(wire, gam);       \
  } while (0)

// The interrupt data by its field list (VtDMAdapterFields.h): toward the host
// API the rows of the view that IntType names; toward the wire nothing (the
// wire's interrupt data is cleared).
#define GU_IRQ_ROW(a, kind, n, path, view, om, wname) VTDM_CAT(GU_IRQ_, view)(path, wname)
#define GU_IRQ_ANY(path, wname) info->path = static_cast<decltype(info->path)>(wire->wname);
#define GU_IRQ_LINE(path, wname) \
  if (wire->iIntType == 0) GU_IRQ_ANY(path, wname)
#define GU_IRQ_MSI(path, wname) \
  if (wire->iIntType != 0) GU_IRQ_ANY(path, wname)

void gu_xform_GamInterrupt_And_RpcInterrupt(VtDM_INTERRUPT_INFO* info, InterruptInfo* wire, int toHostApi) {
  if (info == nullptr || wire == nullptr) return;
  if (!toHostApi) {
    memset(wire, 0, sizeof *wire);
    return;
  }
  memset(info, 0, sizeof *info);
  VTDM_INTERRUPT_INFO_FIELDS(GU_IRQ_ROW, _)
}

// The adapter entry by its field list's wire column (VtDMAdapterFields.h), in
// the direction t names: W, W_AS, W_RES, W_CLIENT and W_ID rows with their
// wire field (ac a text, i a word, none a nested record), NO_W rows not at
// all.
#define GU_AE_ROW(a, kind, n, name, om, oname, wire, wname) VTDM_CAT(GU_AE_, wire)(kind, n, name, wname)
#define GU_AE_W(kind, n, name, wname) VTDM_CAT(GU_AE_W_, kind)(n, name)
#define GU_AE_W_CLIENT GU_AE_W
#define GU_AE_W_TEXT(n, name) GU_CARRY_TEXT(e->name, w->ac##name, t);
#define GU_AE_W_U32(n, name) GU_CARRY(e->name, w->i##name, t);
#define GU_AE_W_ENUM GU_AE_W_U32
#define GU_AE_W_REC(n, name) VTDM_CAT(GU_AE_REC_, n)(name, name)
#define GU_AE_W_AS(kind, n, name, wname) VTDM_CAT(GU_AE_AS_, kind)(n, name, wname)
#define GU_AE_AS_U32(n, name, wname) GU_CARRY(e->name, w->wname, t);
#define GU_AE_AS_ENUM GU_AE_AS_U32
#define GU_AE_AS_REC(n, name, wname) VTDM_CAT(GU_AE_REC_, n)(name, wname)
#define GU_AE_REC_VtDM_MAC(name, wname) gu_xform_GamMAC_And_RpcMac(&e->name, &w->wname, t);
#define GU_AE_REC_VtDM_INTERRUPT_INFO(name, wname) gu_xform_GamInterrupt_And_RpcInterrupt(&e->name, &w->wname, t);
#define GU_AE_W_RES(kind, n, name, wname) GU_CARRY(e->name, w->iReserved[wname], t);
#define GU_AE_W_ID(kind, n, name, wname) GU_CARRY(e->name, w->iUniqueId, t);
#define GU_AE_NO_W(kind, n, name, wname)

GAM_STATUS gu_XformRpcAdapterInfoToGamAdapterInfo(GAM_AdapterEntry* e, AdapterEntry* w, int t) {
  OSSLogMessage(GAM_LOG_TRACE, "gu_XformRpcAdapterInfoToGamAdapterInfo - Entered");
  if (e == nullptr || w == nullptr) {
    OSSLogMessage(GAM_LOG_WARNING, "gu_XformRpcAdapterInfoToGamAdapterInfo-Error Null Input structure");
    return 0;
  }
  if (t) memset(e, 0, sizeof *e);
  VTDM_ADAPTER_ENTRY_FIELDS(GU_AE_ROW, _)
  if (t) e->Version = 1;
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

// A keyword or firmware record by its field list's wire column
// (VtDMAdapterFields.h), in the direction t names; the record it fills is
// cleared first.
#define GU_KV_ROW(a, kind, n, name, om, wire, wname) VTDM_CAT(GU_KV_, wire)(kind, name, wname)
#define GU_KV_W_AS(kind, name, wname) VTDM_CAT(GU_KV_AS_, kind)(name, wname)
#define GU_KV_AS_TEXT(name, wname) GU_CARRY_TEXT(info->name, wire->wname, t);
#define GU_KV_AS_ENUM(name, wname) GU_CARRY(info->name, wire->wname, t);
#define GU_KV_NO_W(kind, name, wname)

namespace {

// The frame of both: the null check, the cleared target, the rows, and the
// host API record's version.
template <class G, class W, class Rows>
void CarryListRecord(const char* name, G* info, W* wire, int t, Rows rows) {
  if (info == nullptr || wire == nullptr) {
    OSSLogMessage(GAM_LOG_WARNING, "%s-Error Null Input structure", name);
    return;
  }
  if (t)
    memset(info, 0, sizeof *info);
  else
    memset(wire, 0, sizeof *wire);
  rows();
  if (t) info->Version = 1;
}

}  // namespace

void gu_xform_GamVPDInfo_And_RpcVPDInfo(GAM_VPD_INFO* info, VPDInfo* wire, int t) {
  CarryListRecord("gu_xform_GamVPDInfo_And_RpcVPDInfo", info, wire, t,
                  [&] { VTDM_VPD_INFO_FIELDS(GU_KV_ROW, _) });
}

void gu_xform_GamFWInfo_And_RpcFWInfo(GAM_FIRMWARE_INFO* info, FirmwareInfo* wire, int t) {
  CarryListRecord("gu_xform_GamFWInfo_And_RpcFWInfo", info, wire, t,
                  [&] { VTDM_FIRMWARE_INFO_FIELDS(GU_KV_ROW, _) });
}

void gu_xform_gamWWN_And_RpcMac(VtDM_WWN* wwn, WWN* wire, int toHostApi) {
  if (wwn == nullptr || wire == nullptr) return;
  static_assert(sizeof wwn->WWN == sizeof wire->acWWN, "eight-byte names");
  if (toHostApi)
    memcpy(wwn->WWN, wire->acWWN, sizeof wwn->WWN);
  else
    memcpy(wire->acWWN, wwn->WWN, sizeof wire->acWWN);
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

// The function record by its field list's wire column
// (VtDMFunctionInfoFields.h), in the direction t names: each row but NO_W
// with its wire field (ac a text, i a word, b a flag, none an address or
// name); toward the host API a W_FILL text without its fill bytes and a
// W_CHILD address or name from the first child of its chain, where there is
// one.
#define GU_FI_ROW(a, kind, n, name, om, oname, wire, wname) VTDM_CAT(GU_FI_, wire)(kind, n, name, wname)
#define GU_FI_W(kind, n, name, wname) VTDM_CAT(GU_FI_W_, kind)(n, name)
#define GU_FI_W_CLIENT GU_FI_W
#define GU_FI_W_TEXT(n, name) GU_CARRY_TEXT(f->name, w->ac##name, t);
#define GU_FI_W_U32(n, name) GU_CARRY(f->name, w->i##name, t);
#define GU_FI_W_U16 GU_FI_W_U32
#define GU_FI_W_ENUM GU_FI_W_U32
#define GU_FI_W_BOOL(n, name) GU_CARRY(f->name, w->b##name, t);
#define GU_FI_W_AS(kind, n, name, wname) GU_CARRY(f->name, w->wname, t);
#define GU_FI_W_ID(kind, n, name, wname) GU_CARRY(f->name, w->iUniqueId, t);
#define GU_FI_W_FILL(kind, n, name, wname) \
  if (t)                                   \
    TextWithoutFill(f->name, w->ac##name); \
  else                                     \
    gu_CopyText(w->ac##name, f->name);
#define GU_FI_W_CHILD(kind, n, name, wname) GU_FI_CHILD_I(n, name, GU_FI_UNPACK wname)
#define GU_FI_W_CHILD_CLIENT GU_FI_W_CHILD
#define GU_FI_UNPACK(field, chain, child) field, chain, child
#define GU_FI_CHILD_I(n, name, ...) GU_FI_CHILD(n, name, __VA_ARGS__)
#define GU_FI_CHILD(n, name, field, chain, child) \
  VTDM_CAT(GU_FI_CHILD_, n)(&f->name, t && w->chain != nullptr ? &w->chain->child : &w->field, t);
#define GU_FI_CHILD_VtDM_MAC gu_xform_GamMAC_And_RpcMac
#define GU_FI_CHILD_VtDM_WWN gu_xform_gamWWN_And_RpcMac
#define GU_FI_NO_W(kind, n, name, wname)

namespace {

template <size_t D, size_t S>
void TextWithoutFill(char (&dest)[D], const char (&wire)[S]) {
  char text[S];
  memcpy(text, wire, sizeof text);
  gu_ClearFillBytes(sizeof text, text);
  gu_CopyText(dest, text);
}

}  // namespace

void gu_xform_GamFunctionInfo_And_RpcFunctionInfo(GAM_FunctionInfo* f, Function* w, int t) {
  if (f == nullptr || w == nullptr) {
    OSSLogMessage(GAM_LOG_WARNING, "gu_xform_GamFunctionInfo_And_RpcFunctionInfo-Error Null Input structure");
    return;
  }
  if (t)
    memset(f, 0, sizeof *f);
  else
    memset(w, 0, sizeof *w);
  VTDM_FUNCTION_INFO_FIELDS(GU_FI_ROW, _)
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

#undef GU_TYPE
#undef GU_CARRY
#undef GU_CARRY_TEXT
#undef GU_IRQ_ROW
#undef GU_IRQ_ANY
#undef GU_IRQ_LINE
#undef GU_IRQ_MSI
#undef GU_AE_ROW
#undef GU_AE_W
#undef GU_AE_W_CLIENT
#undef GU_AE_W_TEXT
#undef GU_AE_W_U32
#undef GU_AE_W_ENUM
#undef GU_AE_W_REC
#undef GU_AE_W_AS
#undef GU_AE_AS_U32
#undef GU_AE_AS_ENUM
#undef GU_AE_AS_REC
#undef GU_AE_REC_VtDM_MAC
#undef GU_AE_REC_VtDM_INTERRUPT_INFO
#undef GU_AE_W_RES
#undef GU_AE_W_ID
#undef GU_AE_NO_W
#undef GU_KV_ROW
#undef GU_KV_W_AS
#undef GU_KV_AS_TEXT
#undef GU_KV_AS_ENUM
#undef GU_KV_NO_W
#undef GU_FI_ROW
#undef GU_FI_W
#undef GU_FI_W_CLIENT
#undef GU_FI_W_TEXT
#undef GU_FI_W_U32
#undef GU_FI_W_U16
#undef GU_FI_W_ENUM
#undef GU_FI_W_BOOL
#undef GU_FI_W_AS
#undef GU_FI_W_ID
#undef GU_FI_W_FILL
#undef GU_FI_W_CHILD
#undef GU_FI_W_CHILD_CLIENT
#undef GU_FI_UNPACK
#undef GU_FI_CHILD_I
#undef GU_FI_CHILD
#undef GU_FI_CHILD_VtDM_MAC
#undef GU_FI_CHILD_VtDM_WWN
#undef GU_FI_NO_W
