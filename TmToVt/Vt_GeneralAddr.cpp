// Address conversions between text and binary form, the text of an address
// record, and the path, kind and parent of any object. The conversions need
// neither a started library nor a host.
#include "VtCallFrame.h"

#include "TmUtility.h"
#include "TslyUtils.h"
#include "VtmapiTypes.h"

#include <cstring>

namespace {
// The text into a caller's 128-byte buffer: at most 127 bytes and the terminator.
void CopyAddrText(VtDM_UINT8* out, const TslyString& text) {
  char* dst = reinterpret_cast<char*>(out);
  strncpy(dst, text.GetString(), VTDM_ADDR_STR_LEN - 1);
  dst[VTDM_ADDR_STR_LEN - 1] = '\0';
}

// The same for object paths (1024 bytes, terminated when shorter).
void CopyPathText(VtDM_UINT8* out, const TslyString& text) {
  strncpy(reinterpret_cast<char*>(out), text.GetString(), VTDM_OBJ_PATH_LEN);
}

bool IsPathKind(eVtDM_ObjectType kind) {
  return (kind >= kVtDM_PhysicalDevice && kind <= kVtDM_VNPort) ||
         (kind >= kVtDM_iSCSISession && kind <= kVtDM_FCoELun);
}
}  // namespace

VtDM_Status Vt_IPv4NumToStr(VtDM_UINT32 uAddr, VtDM_UINT8* strAddr_128) {
  VtTraceIn("Vt_IPv4NumToStr");
  if (uAddr == 0) return VtDM_eBadFirstParams;
  if (strAddr_128 == nullptr) return VtDM_eBadSecondParams;
  TslyString text;
  if (!IPv4NumToStr(uAddr, text)) return VtDM_eIPv4NumToStrFailed;
  CopyAddrText(strAddr_128, text);
  VtTraceOut("Vt_IPv4NumToStr");
  return VtDM_eOk;
}

VtDM_Status Vt_IPv6NumToStr(VtDM_UINT8* addr_16, VtDM_UINT8* strAddr_128) {
  VtTraceIn("Vt_IPv6NumToStr");
  if (addr_16 == nullptr) return VtDM_eBadFirstParams;
  if (strAddr_128 == nullptr) return VtDM_eBadSecondParams;
  TslyString text;
  if (!IPv6NumToStr(addr_16, text)) return VtDM_eIPv6NumToStrFailed;
  CopyAddrText(strAddr_128, text);
  VtTraceOut("Vt_IPv6NumToStr");
  return VtDM_eOk;
}

VtDM_Status Vt_IPv4StrToNum(VtDM_UINT8* strAddr_128, VtDM_UINT32* uAddr) {
  VtTraceIn("Vt_IPv4StrToNum");
  if (strAddr_128 == nullptr) return VtDM_eBadFirstParams;
  VtDM_UINT32 value = 0;
  if (!IPv4StrToNum(reinterpret_cast<const char*>(strAddr_128), value))
    return VtDM_eIPv4StrToNumFailed;
  *uAddr = value;
  VtTraceOut("Vt_IPv4StrToNum");
  return VtDM_eOk;
}

VtDM_Status Vt_IPv6StrToNum(VtDM_UINT8* strAddr_128, VtDM_UINT8* addr_16) {
  VtTraceIn("Vt_IPv6StrToNum");
  if (strAddr_128 == nullptr) return VtDM_eBadFirstParams;
  VtDM_UINT8 value[16] = {};
  if (!IPv6StrToNum(reinterpret_cast<const char*>(strAddr_128), value))
    return VtDM_eIPv6StrToNumFailed;
  memcpy(addr_16, value, sizeof value);
  VtTraceOut("Vt_IPv6StrToNum");
  return VtDM_eOk;
}

VtDM_Status Vt_getIPv6String(VtDM_IP_ADDRESS* pAddr, VtDM_UINT8* strAddr_128) {
  VtTraceIn("Vt_getIPv6String");
  if (pAddr == nullptr) return VtDM_eBadFirstParams;
  if (strAddr_128 == nullptr) return VtDM_eBadSecondParams;
  Vt_IP_ADDRESS copy;
  static_assert(sizeof copy == sizeof *pAddr, "address records of the two layers");
  memcpy(&copy, pAddr, sizeof copy);
  TslyString text = TmUtility::GetIPv6Address(copy);
  if (text.IsEmpty()) return VtDM_eGetIPv6StrFailed;
  CopyAddrText(strAddr_128, text);
  VtTraceOut("Vt_getIPv6String");
  return VtDM_eOk;
}

VtDM_Status Vt_getObjPathAndType(VtDM_UINT32 hash, VtDM_UINT32* type, VtDM_UINT32* parent_type,
                                 VtDM_UINT8* objPath_1024, VtDM_UINT8* parentObjPath_1024) {
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_getObjPathAndType: In. Hash input = %u\n", hash);
  TmHostPtr host = GetTmHost();
  if (!host) return VtDM_eHostNotFound;
  if (objPath_1024 == nullptr) return VtDM_eBadFourthParams;
  if (parentObjPath_1024 == nullptr) return VtDM_eBadFifthParams;
  eVtDM_ObjectType kind = kVtDM_TypeUnknown;
  HandleMgmtStatus rc = OK;
  KzxAutoRefCountObjPtr<TmTslyObj> obj = VtLookupAny(hash, &kind, &rc);
  LINENO_LOG.Print(TSLY_DBG_DEBUG, "getObjPathAndType: getHandleAndType status  = %d hash = %u\n",
                   static_cast<int>(rc), hash);
  if (!obj) {
    LINENO_LOG.Print(TSLY_DBG_DEBUG, "getObjPathAndType: lookupHandle FAILED HASH_NOT_FOUND .\n");
    return VtDM_eHashNotFound;
  }
  if (!IsPathKind(kind)) return VtDM_eInvalidObjType;
  // Every kind answered here has a parent in the tree.
  TmTslyObj* parent = obj->GetParent();
  if (parent == nullptr) return VtDM_eInvalidObjType;
  *type = static_cast<VtDM_UINT32>(kind);
  *parent_type = static_cast<VtDM_UINT32>(parent->GetObjType());
  CopyPathText(objPath_1024, obj->GetObjPath());
  CopyPathText(parentObjPath_1024, parent->GetObjPath());
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "getObjPathAndType: Out.\n");
  return VtDM_eOk;
}
