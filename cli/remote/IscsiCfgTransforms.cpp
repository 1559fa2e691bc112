// The iSCSI configuration's transforms (IscsiCfgTransforms.h), expanded from
// the boot configuration's field lists (VtDMIscsiBootFields.h).
#include "IscsiCfgTransforms.h"

#include "GamFormat.h"
#include "RecordTransforms.h"

#include <cstring>

namespace {

constexpr VtDM_UINT16 kFamilyIPv4 = 2;
constexpr VtDM_UINT16 kFamilyIPv6 = 23;

// Toward the wire: the address's text by its own family; the first address
// also gives the type.
void AddressOut(IPAddress& out, const VtDM_IPADDR& in, bool first) {
  if (in.sin_family == kFamilyIPv4) {
    if (in.addr_ipv4 != 0) gu_IPv4NumToStr(in.addr_ipv4, out.acIPAddress, sizeof out.acIPAddress);
    if (first) out.wType = 0;
  } else if (in.sin_family == kFamilyIPv6) {
    gu_IPv6NumToStr(in.addr_ipv6, out.acIPv6Str, sizeof out.acIPv6Str);
    if (first) out.wType = 1;
  }
}

// Toward the host API: the text of the type the first address gives; an
// empty or unreadable text leaves the address zero with its family.
void AddressIn(VtDM_IPADDR& out, const IPAddress& in, short type) {
  memset(&out, 0, sizeof out);
  char text[65] = {};
  if (type == 0) {
    gu_CopyText(text, in.acIPAddress);
    out.sin_family = kFamilyIPv4;
    uint32_t number = 0;
    if (text[0] != '\0' && gu_IPv4StrToNum(&number, text) == 0) out.addr_ipv4 = number;
  } else {
    gu_CopyText(text, in.acIPv6Str);
    out.sin_family = kFamilyIPv6;
    if (text[0] != '\0') gu_IPv6StrToNum(out.addr_ipv6, text);
  }
}

#define BOOT_OUT(a, kind, n, name, wire, wname, ...) VTDM_CAT(BOOT_OUT_, wire)(n, name, wname)
#define BOOT_OUT_W(n, name, wname) w.wname = r.name;
#define BOOT_OUT_W_TEXT(n, name, wname) gu_CopyText(w.wname, r.name);
#define BOOT_OUT_W_SECRET(n, name, wname) gu_CopyText(w.wname, r.name);
#define BOOT_OUT_W_SET(n, name, wname)
#define BOOT_OUT_W_FIRST(n, name, wname) w.wname = static_cast<int>(r.name[0]);
#define BOOT_OUT_W_ADDR(n, name, wname) AddressOut(w.wname, r.name, &w.wname == &w.ipAddress);
#define BOOT_OUT_W_MAC(n, name, wname) gu_xform_GamMAC_And_RpcMac(const_cast<VtDM_MAC*>(&r.name), &w.wname, 0);
#define BOOT_OUT_W_MPIO(n, name, wname) MpioOut(w, r.name);
#define BOOT_OUT_W_SOURCES(n, name, wname) \
  for (int k = 0; k < 2; ++k) SourceOut(w.wname[k], r.name[k]);
#define BOOT_OUT_W_VERSION(n, name, wname)
#define BOOT_OUT_NO_W(n, name, wname)

#define BOOT_IN(a, kind, n, name, wire, wname, ...) VTDM_CAT(BOOT_IN_, wire)(n, name, wname)
#define BOOT_IN_W(n, name, wname) r.name = static_cast<decltype(r.name)>(w.wname);
#define BOOT_IN_W_TEXT(n, name, wname) gu_CopyText(r.name, w.wname);
#define BOOT_IN_W_SECRET(n, name, wname) gu_CopyText(r.name, w.wname);
#define BOOT_IN_W_SET(n, name, wname) r.name = static_cast<decltype(r.name)>(w.wname);
#define BOOT_IN_W_FIRST(n, name, wname) r.name[0] = static_cast<VtDM_UINT32>(w.wname);
#define BOOT_IN_W_ADDR(n, name, wname) AddressIn(r.name, w.wname, w.ipAddress.wType);
#define BOOT_IN_W_MAC(n, name, wname) gu_xform_GamMAC_And_RpcMac(&r.name, const_cast<MACAddress*>(&w.wname), 1);
#define BOOT_IN_W_MPIO(n, name, wname) MpioIn(r.name, w);
#define BOOT_IN_W_SOURCES(n, name, wname) \
  for (int k = 0; k < 2; ++k) SourceIn(r.name[k], w.wname[k]);
#define BOOT_IN_W_VERSION(n, name, wname) r.name = 1;
#define BOOT_IN_NO_W(n, name, wname)

void SourceOut(IscsiBootSourceInfo& w, const VtDM_ISCSI_BOOT_SOURCE_INFO& r) {
  VTDM_ISCSI_BOOT_SOURCE_FIELDS(BOOT_OUT, _)
}
void MpioOut(IscsiBootCfg& w, const VtDM_ISCSI_BOOT_MPIO_INFO& r) { VTDM_ISCSI_BOOT_MPIO_FIELDS(BOOT_OUT, _) }
void SourceIn(VtDM_ISCSI_BOOT_SOURCE_INFO& r, const IscsiBootSourceInfo& w) {
  VTDM_ISCSI_BOOT_SOURCE_FIELDS(BOOT_IN, _)
}
void MpioIn(VtDM_ISCSI_BOOT_MPIO_INFO& r, const IscsiBootCfg& w) { VTDM_ISCSI_BOOT_MPIO_FIELDS(BOOT_IN, _) }

}  // namespace

void gu_xform_GamIscsiBootCfg_And_RpcIscsiBootCfg(GAM_ISCSI_BOOT_CFG_INFO* record, IscsiBootCfg* wire,
                                                  int toHostApi) {
  if (!gu_XformInputsPresent(record, wire, "gu_xform_GamIscsiBootSI_And_RpcIscsiBootSI")) return;
  if (toHostApi != 0) {
    GAM_ISCSI_BOOT_CFG_INFO& r = *record;
    const IscsiBootCfg& w = *wire;
    memset(&r, 0, sizeof r);
    VTDM_ISCSI_BOOT_CFG_FIELDS(BOOT_IN, _)
  } else {
    const GAM_ISCSI_BOOT_CFG_INFO& r = *record;
    IscsiBootCfg& w = *wire;
    memset(&w, 0, sizeof w);
    VTDM_ISCSI_BOOT_CFG_FIELDS(BOOT_OUT, _)
  }
}

#undef BOOT_OUT
#undef BOOT_OUT_W
#undef BOOT_OUT_W_TEXT
#undef BOOT_OUT_W_SECRET
#undef BOOT_OUT_W_SET
#undef BOOT_OUT_W_FIRST
#undef BOOT_OUT_W_ADDR
#undef BOOT_OUT_W_MAC
#undef BOOT_OUT_W_MPIO
#undef BOOT_OUT_W_SOURCES
#undef BOOT_OUT_W_VERSION
#undef BOOT_OUT_NO_W
#undef BOOT_IN
#undef BOOT_IN_W
#undef BOOT_IN_W_TEXT
#undef BOOT_IN_W_SECRET
#undef BOOT_IN_W_SET
#undef BOOT_IN_W_FIRST
#undef BOOT_IN_W_ADDR
#undef BOOT_IN_W_MAC
#undef BOOT_IN_W_MPIO
#undef BOOT_IN_W_SOURCES
#undef BOOT_IN_W_VERSION
#undef BOOT_IN_NO_W
