// The extended link status of a PCI function or NIC device in the fixed
// binary layout of the C API. The object model keeps addresses as text; the
// record carries IPv4 addresses as text in the address union (sin_family 2),
// MAC addresses as bytes.
#include "VtCallFrame.h"

#include "HexText.h"
#include "TmFunction.h"
#include "TmNdisDevice.h"
#include "TslyUtils.h"
#include "VtDMLinkStatus.h"

#include <cstring>
#include <string>

namespace {

constexpr const char* kGeneralLinkStatusOp = "Vt_GetLinkStatusExInfo";

// An IPv4 text that parses goes into the union as text; anything else leaves
// the field as the caller gave it.
void CopyIPv4Text(VtDM_IPADDR& out, const TslyString& text, const char* field) {
  VtDM_UINT32 parsed = 0;
  if (!IPv4StrToNum(text.GetString(), parsed)) {
    LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "%s: %s V4 conversion also failed. \n ", kGeneralLinkStatusOp, field);
    return;
  }
  // A dotted quad has at most 15 characters: it and its terminator fit.
  char* dst = reinterpret_cast<char*>(out.addr);
  strncpy(dst, text.GetString(), sizeof out.addr - 1);
  dst[sizeof out.addr - 1] = '\0';
  out.sin_family = 2;
}

// Hex digits two per byte; at most the six bytes of the address are written,
// however long the text.
void GeneralLinkStatusCopyMac(VtDM_MAC& out, const TslyString& text) {
  std::string digits(text.GetString());
  if (digits.size() > 2 * sizeof out.MAC_Address) digits.resize(2 * sizeof out.MAC_Address);
  VtDM_UINT8 bytes[sizeof out.MAC_Address] = {};
  ConvertHexStringToCharArray(digits.c_str(), bytes);
  memcpy(out.MAC_Address, bytes, digits.size() / 2);
}

// The parts, by their lists' om columns.
#define VT_LS_ROW(a, kind, n, name, om, ...) VTDM_CAT(VT_LS_, om)(name)
#define VT_LS_SAME(name) out.name = in.name;
#define VT_LS_ONE(name) out.name = in.name == 1 ? 1 : 0;
#define VT_SAME_ROW(a, kind, n, name, ...) out.name = in.name;

void CopyPart(VtDM_LINK_STATUS& out, const Vt_LINK_STATUS& in) { VTDM_LINK_STATUS_FIELDS(VT_LS_ROW, _) }

#define VT_V6_ROW(a, kind, n, name, om, src, ...) VTDM_CAT(VT_V6_, om)(name, src)
#define VT_V6_SAME(name, src) out.name = in.name;
#define VT_V6_AS(name, src) out.name = static_cast<decltype(out.name)>(in.src);
#define VT_V6_BYTES(name, src)                                                  \
  static_assert(sizeof out.name == sizeof in.name, "records of one width"); \
  memcpy(&out.name, &in.name, sizeof out.name);
#define VT_V6_NONE(name, src)

void CopyPart(VtDM_IP_UNICAST_ADDRESS& out, const IP_UNICAST_ADDRESS& in) {
  VTDM_IP_UNICAST_FIELDS(VT_V6_ROW, _)
}

void CopyPart(VtDM_IP_ADAPTER_GATEWAY_ADDRESS& out, const Vt_IP_ADAPTER_GATEWAY_ADDRESS& in) {
  memset(&out, 0, sizeof out);
  memcpy(&out.Address, &in.Address, sizeof out.Address);
}

// A checksum word keeps the bits its row names.
#define VT_CSUM_ROW(a, kind, n, name, bits, ...) out.name = in.name & VTDM_CAT(VTDM_CSUM_, VTDM_CAT(bits, _BITS));

void CopyPart(VtDM_OFFLOAD_TCP_IP_CHECKSUM& out, const Vt_OFFLOAD_TCP_IP_CHECKSUM& in) {
  VTDM_OFFLOAD_CHECKSUM_FIELDS(VT_CSUM_ROW, _)
}

void CopyPart(VtDM_OFFLOAD_TCP_LARGE_SEND& out, const Vt_OFFLOAD_TCP_LARGE_SEND& in) {
  memset(&out, 0, sizeof out);
  VTDM_OFFLOAD_LSO_FIELDS(VT_SAME_ROW, _)
}

void CopyPart(VtDM_OFFLOAD_TCP_CONNECTION& out, const Vt_OFFLOAD_TCP_CONNECTION& in) {
  VTDM_OFFLOAD_TCP_CONN_FIELDS(VT_SAME_ROW, _)
}

void CopyPart(VtDM_TCP_CONNECTION_OFFLOAD& out, const Vt_TCP_CONNECTION_OFFLOAD& in) {
  memset(&out, 0, sizeof out);
  VTDM_TCP_CONN_OFFLOAD_FIELDS(VT_SAME_ROW, _)
}

void CopyWhole(VtDM_TASK_OFFLOAD& out, const Vt_TASK_OFFLOAD& in) {
  // The two records hold the same words in the same order; the source adds
  // its leading valid word.
  static_assert(sizeof(Vt_TASK_OFFLOAD) == sizeof(VtDM_TASK_OFFLOAD) + sizeof(uint32_t),
                "task offload records");
  memset(&out, 0, sizeof out);
  memcpy(&out, reinterpret_cast<const char*>(&in) + sizeof in.valid, sizeof out);
}

#define VT_LSX_ROW(a, kind, n, name, om, src, ...) VTDM_CAT(VT_LSX_, om)(name, src)
#define VT_LSX_SAME(name, src) out.name = in.name;
#define VT_LSX_BIT(name, src) out.name = in.name != 0 ? 1 : 0;
#define VT_LSX_IPV4(name, src) CopyIPv4Text(out.name, in.src, #name);
#define VT_LSX_MAC(name, src) GeneralLinkStatusCopyMac(out.name, in.src);
#define VT_LSX_PART(name, src) CopyPart(out.name, in.name);
#define VT_LSX_WHOLE(name, src) CopyWhole(out.name, in.name);
#define VT_LSX_NO_OM(name, src)

void Fill(VtDM_LINK_STATUS_EX_INFO& out, const LINK_STATUS_EX& in) {
  VTDM_LINK_STATUS_EX_FIELDS(VT_LSX_ROW, _)
}

}  // namespace

VtDM_Status Vt_getLinkStatusExInfo(VtDM_UINT32 nObjHash, VtDM_LINK_STATUS_EX_INFO* pInfo) {
  static const VtLookupRule kRule = {kVtDM_TypeUnknown, VtDM_eInvalidHashForGetLinkStatus,
                                     VtLookupTrace::kNone};
  VtOp op(kGeneralLinkStatusOp, VtOp::kQuiet);
  if (!op.Check(pInfo != nullptr, VtDM_eBadSecondParams) || !op.Host()) return op.Failed();
  eVtDM_ObjectType kind = kVtDM_TypeUnknown;
  HandleMgmtStatus rc = OK;
  KzxAutoRefCountObjPtr<TmTslyObj> obj = VtLookupAny(nObjHash, &kind, &rc);
  LINENO_LOG.Print(TSLY_DBG_DEBUG, "%s: getHandleAndType status  = %d hash = %u\n", kGeneralLinkStatusOp,
                   static_cast<int>(rc), nObjHash);
  if (!op.Found(obj && (kind == kVtDM_Function || kind == kVtDM_NDIS), kRule, nObjHash))
    return op.Failed();
  LINK_STATUS_EX status;
  VtDM_UINT32 code = kind == kVtDM_Function
                         ? static_cast<TmFunction*>(obj.p)->GetLinkStatusExInfo(status)
                         : static_cast<TmNdisDevice*>(obj.p)->GetLinkStatusExInfo(status);
  if (code != 0) return getVtDMStatusCode(code);
  if (!op.Version(pInfo->version == 1)) return op.Failed();
  Fill(*pInfo, status);
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT,
                   "%s: linkStatusEx.link_status.link_status %d. hash %u \n ", kGeneralLinkStatusOp,
                   static_cast<int>(status.link_status.link_status), nObjHash);
  return op.Done();
}

#undef VT_LS_ROW
#undef VT_LS_SAME
#undef VT_LS_ONE
#undef VT_SAME_ROW
#undef VT_V6_ROW
#undef VT_V6_SAME
#undef VT_V6_AS
#undef VT_V6_BYTES
#undef VT_V6_NONE
#undef VT_CSUM_ROW
#undef VT_LSX_ROW
#undef VT_LSX_SAME
#undef VT_LSX_BIT
#undef VT_LSX_IPV4
#undef VT_LSX_MAC
#undef VT_LSX_PART
#undef VT_LSX_WHOLE
#undef VT_LSX_NO_OM
