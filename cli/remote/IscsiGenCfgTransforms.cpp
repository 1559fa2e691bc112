// The general configuration's transforms (IscsiGenCfgTransforms.h), expanded
// from its field lists (VtDMIscsiGenCfgFields.h).
#include "IscsiGenCfgTransforms.h"

#include "RecordTransforms.h"

#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace {

// A number from the wire into a record's field: its low-order bits; an
// enumeration takes only the values its type can hold (0 to 3), else 0.
template <class T, class W>
T IscsiGenCfgFromWire(W value) {
  if constexpr (std::is_enum<T>::value)
    return value >= 0 && value <= 3 ? static_cast<T>(value) : static_cast<T>(0);
  else
    return static_cast<T>(value);
}

// clang-format off
// Host API record to wire (r to w).
#define GEN_OUT(a, kind, n, name, wire, wname) VTDM_CAT(GEN_OUT_, wire)(name, wname)
#define GEN_OUT_W(name, wname) w.wname = static_cast<decltype(w.wname)>(r.name);
#define GEN_OUT_W_TEXT(name, wname) gu_CopyText(w.wname, r.name);
#define GEN_OUT_W_V4(name, wname) if (r.IsIPv4 != 0) gu_CopyText(w.wname, r.name);
#define GEN_OUT_W_V4_GW(name, wname) GEN_OUT_W_V4(name, wname)
#define GEN_OUT_W_V6(name, wname) if (r.IsIPv4 == 0) Ipv6Out(w.wname, r.name);
#define GEN_OUT_W_PREFIX(name, wname) w.wname = r.name[0];
#define GEN_OUT_NO_W(name, wname)

// Wire to host API record (w to r); the record is cleared first.
#define GEN_IN(a, kind, n, name, wire, wname) VTDM_CAT(GEN_IN_, wire)(name, wname)
#define GEN_IN_W(name, wname) r.name = IscsiGenCfgFromWire<decltype(r.name)>(w.wname);
#define GEN_IN_W_TEXT(name, wname) gu_CopyText(r.name, w.wname);
#define GEN_IN_W_V4(name, wname) if (w.isIPv4 != 0) gu_CopyText(r.name, w.wname);
#define GEN_IN_W_V4_GW(name, wname) GEN_IN_W_V4(name, wname)
#define GEN_IN_W_V6(name, wname) if (w.isIPv4 == 0) Ipv6In(r.name, w.wname);
#define GEN_IN_W_PREFIX(name, wname) r.name[0] = static_cast<VtDM_UINT8>(w.wname & 0xFF);
#define GEN_IN_NO_W(name, wname)
// clang-format on

void Ipv6Out(GeneralConfigIpv6Address& w, const VtDM_ISCIS_IPV6_ADDR& r) { VTDM_ISCSI_IPV6_ADDR_FIELDS(GEN_OUT, _) }
void Ipv6In(VtDM_ISCIS_IPV6_ADDR& r, const GeneralConfigIpv6Address& w) { VTDM_ISCSI_IPV6_ADDR_FIELDS(GEN_IN, _) }
void IfaceOut(IfaceFileInfo& w, const VtDM_IFACE_FILE_INFO& r) { VTDM_IFACE_FILE_FIELDS(GEN_OUT, _) }
void IfaceIn(VtDM_IFACE_FILE_INFO& r, const IfaceFileInfo& w) { VTDM_IFACE_FILE_FIELDS(GEN_IN, _) }
void Ipv4Out(IscsiIpv4Addresses& w, const VtDM_GENERAL_CFG_IPV4& r) { VTDM_GENERAL_CFG_IPV4_FIELDS(GEN_OUT, _) }
void Ipv4In(VtDM_GENERAL_CFG_IPV4& r, const IscsiIpv4Addresses& w) { VTDM_GENERAL_CFG_IPV4_FIELDS(GEN_IN, _) }
void Ipv6EntryOut(GeneralConfigIpv6Address& w, const VtDM_GENERAL_CFG_IPV6& r) {
  VTDM_GENERAL_CFG_IPV6_FIELDS(GEN_OUT, _)
}
void Ipv6EntryIn(VtDM_GENERAL_CFG_IPV6& r, const GeneralConfigIpv6Address& w) {
  VTDM_GENERAL_CFG_IPV6_FIELDS(GEN_IN, _)
}

size_t EntryCount(const IscsiGeneralConfig& wire) {
  size_t n = 0;
  for (const GeneralConfigEntry* e = wire.CfgEntry; e != nullptr; e = e->next) ++n;
  return n;
}

}  // namespace

void gu_xform_GamIfaceFileInfo_And_RpcIfacFileInfo(GAM_IFACE_FILE_INFO* record, IfaceFileInfo* wire, int toHostApi) {
  if (!gu_XformInputsPresent(record, wire, "gu_xform_GamIfaceFileInfo_And_RpcIfacFileInfo")) return;
  if (toHostApi != 0) {
    memset(record, 0, sizeof *record);
    IfaceIn(*record, *wire);
  } else {
    IfaceOut(*wire, *record);
  }
}

void gu_xform_GamIscsiIfaceInfo_And_RpcIscsiIfaceInfo(GAM_ISCSI_IFACE_INFO* record, IscsiIFaceFileInfo* wire,
                                                      int toHostApi) {
  if (!gu_XformInputsPresent(record, wire, "gu_xform_GamIscsiIfaceInfo_And_RpcIscsiIfaceInfo")) return;
  if (toHostApi != 0) {
    memset(record, 0, sizeof *record);
    gu_CopyText(record->ifaceFileName, wire->acFileName);
    gu_CopyText(record->vlanId, wire->acVLANId);
  } else {
    gu_CopyText(wire->acFileName, record->ifaceFileName);
    gu_CopyText(wire->acVLANId, record->vlanId);
  }
}

size_t gu_IscsiGenCfgSize(size_t count) {
  const size_t head = offsetof(VtDM_ISCSI_GENERAL_CFG_EX_INFO, CfgEntry);
  return head + count * sizeof(VtDM_GENERAL_CFG_ENTRY);
}

int gu_xform_GamIscsiGenCfg_And_RpcIscsiGenCfg(GAM_ISCSI_GENERAL_CFG_EX_INFO* record, IscsiGeneralConfig* wire,
                                               int toHostApi, size_t capacity) {
  if (!gu_XformInputsPresent(record, wire, "gu_xform_GamIscsiGenCfg_And_RpcIscsiGenCfg")) return 0;
  if (toHostApi != 0) {
    const size_t n = EntryCount(*wire);
    if (n > 0xFFFF || gu_IscsiGenCfgSize(n) > capacity) return 0;
    memset(record, 0, gu_IscsiGenCfgSize(n));
    record->MTU = static_cast<VtDM_UINT32>(wire->iMTU);
    record->VLANID = static_cast<VtDM_UINT32>(wire->iVLANID);
    record->ProcessRouterAdvertisements = wire->bProcessRouterAdvertisements ? 1 : 0;
    record->IPv4EnableDHCP = wire->bIPv4EnableDHCP ? 1 : 0;
    record->IPv6EnableDHCP = wire->bIPv6EnableDHCP ? 1 : 0;
    record->CfgEntryCount = static_cast<VtDM_UINT16>(n);
    size_t k = 0;
    for (const GeneralConfigEntry* w = wire->CfgEntry; w != nullptr; w = w->next, ++k) {
      VtDM_GENERAL_CFG_ENTRY& e = record->CfgEntry[k];
      // An entry of another type keeps only a type the library ignores.
      if (w->iEntryType == VtDM_kIPV4Type) {
        e.EntryType = VtDM_kIPV4Type;
        Ipv4In(e.IPv4Cfg, w->IPv4Cfg);
      } else if (w->iEntryType == VtDM_kIPV6Type) {
        e.EntryType = VtDM_kIPV6Type;
        Ipv6EntryIn(e.IPv6Cfg, w->IPv6Cfg);
      } else if (w->iEntryType == VtDM_kIfaceType) {
        e.EntryType = VtDM_kIfaceType;
        IfaceIn(e.IfaceCfg, w->IfaceCfg);
      }
    }
    return 1;
  }
  wire->iMTU = static_cast<int>(record->MTU);
  wire->iVLANID = static_cast<int>(record->VLANID);
  wire->bProcessRouterAdvertisements = record->ProcessRouterAdvertisements != 0;
  wire->bIPv4EnableDHCP = record->IPv4EnableDHCP != 0;
  wire->bIPv6EnableDHCP = record->IPv6EnableDHCP != 0;
  wire->iCfgEntryCount = 0;
  wire->CfgEntry = nullptr;
  GeneralConfigEntry** tail = &wire->CfgEntry;
  for (VtDM_UINT16 k = 0; k < record->CfgEntryCount; ++k) {
    const VtDM_GENERAL_CFG_ENTRY& e = record->CfgEntry[k];
    auto* w = static_cast<GeneralConfigEntry*>(calloc(1, sizeof(GeneralConfigEntry)));
    if (w == nullptr) break;
    int type = 0;
    memcpy(&type, &e.EntryType, sizeof type);  // the caller's number, as given
    w->iEntryType = type;
    if (type == VtDM_kIPV4Type)
      Ipv4Out(w->IPv4Cfg, e.IPv4Cfg);
    else if (type == VtDM_kIPV6Type)
      Ipv6EntryOut(w->IPv6Cfg, e.IPv6Cfg);
    else if (type == VtDM_kIfaceType)
      IfaceOut(w->IfaceCfg, e.IfaceCfg);
    *tail = w;
    tail = &w->next;
    ++wire->iCfgEntryCount;
  }
  return 1;
}

void gu_FreeIscsiGenCfgEntries(IscsiGeneralConfig* wire) {
  if (wire == nullptr) return;
  while (GeneralConfigEntry* e = wire->CfgEntry) {
    wire->CfgEntry = e->next;
    free(e);
  }
  wire->iCfgEntryCount = 0;
}

#undef GEN_OUT
#undef GEN_OUT_W
#undef GEN_OUT_W_TEXT
#undef GEN_OUT_W_V4
#undef GEN_OUT_W_V4_GW
#undef GEN_OUT_W_V6
#undef GEN_OUT_W_PREFIX
#undef GEN_OUT_NO_W
#undef GEN_IN
#undef GEN_IN_W
#undef GEN_IN_W_TEXT
#undef GEN_IN_W_V4
#undef GEN_IN_W_V4_GW
#undef GEN_IN_W_V6
#undef GEN_IN_W_PREFIX
#undef GEN_IN_NO_W
