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

// An address into its text: the address (88), the caller's buffer (89),
// then convert(text), failed when it does not convert.
template <class Convert>
VtDM_Status ToText(const char* name, bool haveAddr, VtDM_UINT8* strAddr_128, VtDM_Status failed,
                   Convert convert) {
  VtOp op(name);
  TslyString text;
  if (!op.Check(haveAddr, VtDM_eBadFirstParams) ||
      !op.Check(strAddr_128 != nullptr, VtDM_eBadSecondParams) || !op.Check(convert(text), failed))
    return op.Failed();
  CopyAddrText(strAddr_128, text);
  return op.Done();
}

// A text into its address: the text (88), then parse(text), which writes
// the caller's address when the text parses; failed when it does not.
template <class Parse>
VtDM_Status FromText(const char* name, const VtDM_UINT8* strAddr_128, VtDM_Status failed,
                     Parse parse) {
  VtOp op(name);
  if (!op.Check(strAddr_128 != nullptr, VtDM_eBadFirstParams) ||
      !op.Check(parse(reinterpret_cast<const char*>(strAddr_128)), failed))
    return op.Failed();
  return op.Done();
}
}  // namespace

VtDM_Status Vt_IPv4NumToStr(VtDM_UINT32 uAddr, VtDM_UINT8* strAddr_128) {
  return ToText("Vt_IPv4NumToStr", uAddr != 0, strAddr_128, VtDM_eIPv4NumToStrFailed,
                [&](TslyString& text) { return IPv4NumToStr(uAddr, text); });
}

VtDM_Status Vt_IPv6NumToStr(VtDM_UINT8* addr_16, VtDM_UINT8* strAddr_128) {
  return ToText("Vt_IPv6NumToStr", addr_16 != nullptr, strAddr_128, VtDM_eIPv6NumToStrFailed,
                [&](TslyString& text) { return IPv6NumToStr(addr_16, text); });
}

VtDM_Status Vt_IPv4StrToNum(VtDM_UINT8* strAddr_128, VtDM_UINT32* uAddr) {
  return FromText("Vt_IPv4StrToNum", strAddr_128, VtDM_eIPv4StrToNumFailed, [&](const char* t) {
    VtDM_UINT32 value = 0;
    if (!IPv4StrToNum(t, value)) return false;
    *uAddr = value;
    return true;
  });
}

VtDM_Status Vt_IPv6StrToNum(VtDM_UINT8* strAddr_128, VtDM_UINT8* addr_16) {
  return FromText("Vt_IPv6StrToNum", strAddr_128, VtDM_eIPv6StrToNumFailed, [&](const char* t) {
    VtDM_UINT8 value[16] = {};
    if (!IPv6StrToNum(t, value)) return false;
    memcpy(addr_16, value, sizeof value);
    return true;
  });
}

VtDM_Status Vt_getIPv6String(VtDM_IP_ADDRESS* pAddr, VtDM_UINT8* strAddr_128) {
  return ToText("Vt_getIPv6String", pAddr != nullptr, strAddr_128, VtDM_eGetIPv6StrFailed,
                [&](TslyString& text) {
                  Vt_IP_ADDRESS copy;
                  static_assert(sizeof copy == sizeof *pAddr, "address records of the two layers");
                  memcpy(&copy, pAddr, sizeof copy);
                  text = TmUtility::GetIPv6Address(copy);
                  return !text.IsEmpty();
                });
}

VtDM_Status Vt_getObjPathAndType(VtDM_UINT32 hash, VtDM_UINT32* type, VtDM_UINT32* parent_type,
                                 VtDM_UINT8* objPath_1024, VtDM_UINT8* parentObjPath_1024) {
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_getObjPathAndType: In. Hash input = %u\n", hash);
  static const VtLookupRule kRule = {kVtDM_TypeUnknown, VtDM_eHashNotFound, VtLookupTrace::kBare};
  VtOp op("getObjPathAndType", VtOp::kQuiet);
  if (!op.Host() || !op.Check(objPath_1024 != nullptr, VtDM_eBadFourthParams) ||
      !op.Check(parentObjPath_1024 != nullptr, VtDM_eBadFifthParams))
    return op.Failed();
  eVtDM_ObjectType kind = kVtDM_TypeUnknown;
  HandleMgmtStatus rc = OK;
  KzxAutoRefCountObjPtr<TmTslyObj> obj = VtLookupAny(hash, &kind, &rc);
  LINENO_LOG.Print(TSLY_DBG_DEBUG, "getObjPathAndType: getHandleAndType status  = %d hash = %u\n",
                   static_cast<int>(rc), hash);
  if (!op.Found(obj, kRule, hash)) return op.Failed();
  if (!IsPathKind(kind)) return VtDM_eInvalidObjType;
  // Every kind answered here has a parent in the tree.
  TmTslyObj* parent = obj->GetParent();
  if (parent == nullptr) return VtDM_eInvalidObjType;
  *type = static_cast<VtDM_UINT32>(kind);
  *parent_type = static_cast<VtDM_UINT32>(parent->GetObjType());
  CopyPathText(objPath_1024, obj->GetObjPath());
  CopyPathText(parentObjPath_1024, parent->GetObjPath());
  return op.Done();
}
