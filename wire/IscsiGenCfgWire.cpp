// The general configuration's converters (IscsiGenCfgWire.h), one row each.
#include "IscsiGenCfgWire.h"

#include <type_traits>

#include "WireTexts.h"

namespace {

// A number from the wire into a record's field: its low-order bits; an
// enumeration takes only the values its type can hold (0 to 3), else 0.
template <class T, class W>
T GenCfgFromWire(W value) {
  if constexpr (std::is_enum<T>::value)
    return value >= 0 && value <= 3 ? static_cast<T>(value) : static_cast<T>(0);
  else
    return static_cast<T>(value);
}

// clang-format off
// Record to wire (r to w).
#define GC_OUT(a, kind, n, name, wire, wname) VTDM_CAT(GC_OUT_, wire)(name, wname)
#define GC_OUT_W(name, wname) w.wname = static_cast<decltype(w.wname)>(r.name);
#define GC_OUT_W_TEXT(name, wname) vtwire::TextToWire(w.wname, r.name, side);
#define GC_OUT_W_V4(name, wname) if (r.IsIPv4 != 0) vtwire::TextToWire(w.wname, r.name, side);
#define GC_OUT_W_V4_GW(name, wname) GC_OUT_W_V4(name, wname)
#define GC_OUT_W_V6(name, wname) if (r.IsIPv4 == 0) GenCfgIpv6AddrToWire(w.wname, r.name, side);
#define GC_OUT_W_PREFIX(name, wname) w.wname = r.name[0];
#define GC_OUT_NO_W(name, wname)

// Wire to record (w to r).
#define GC_IN(a, kind, n, name, wire, wname) VTDM_CAT(GC_IN_, wire)(a, name, wname)
#define GC_IN_W(a, name, wname) r.name = GenCfgFromWire<decltype(r.name)>(w.wname);
#define GC_IN_W_TEXT(a, name, wname) vtwire::TextFromWire(r.name, w.wname, side);
#define GC_IN_W_V4(a, name, wname) if (w.isIPv4 != 0) vtwire::TextFromWire(r.name, w.wname, side);
#define GC_IN_W_V4_GW(a, name, wname) if (a == vtwire::IfaceBorder::kGeneral) GC_IN_W_V4(a, name, wname)
#define GC_IN_W_V6(a, name, wname) if (w.isIPv4 == 0) GenCfgIpv6AddrFromWire(r.name, w.wname, side);
#define GC_IN_W_PREFIX(a, name, wname) r.name[0] = static_cast<VtDM_UINT8>(w.wname & 0xFF);
#define GC_IN_NO_W(a, name, wname)
// clang-format on

void GenCfgIpv6AddrToWire(GeneralConfigIpv6Address& w, const VtDM_ISCIS_IPV6_ADDR& r, const vtwire::Side& side) {
  VTDM_ISCSI_IPV6_ADDR_FIELDS(GC_OUT, _)
}

void GenCfgIpv6AddrFromWire(VtDM_ISCIS_IPV6_ADDR& r, const GeneralConfigIpv6Address& w, const vtwire::Side& side) {
  VTDM_ISCSI_IPV6_ADDR_FIELDS(GC_IN, _)
}

}  // namespace

namespace vtwire {

void IscsiIfaceToWire(IfaceFileInfo& w, const VtDM_IFACE_FILE_INFO& r, const Side& side) {
  VTDM_IFACE_FILE_FIELDS(GC_OUT, _)
}

void IscsiIfaceFromWire(VtDM_IFACE_FILE_INFO& r, const IfaceFileInfo& w, const Side& side, IfaceBorder border) {
  VTDM_IFACE_FILE_FIELDS(GC_IN, border)
}

void GeneralIpv4ToWire(IscsiIpv4Addresses& w, const VtDM_GENERAL_CFG_IPV4& r, const Side& side) {
  VTDM_GENERAL_CFG_IPV4_FIELDS(GC_OUT, _)
}

void GeneralIpv4FromWire(VtDM_GENERAL_CFG_IPV4& r, const IscsiIpv4Addresses& w, const Side& side) {
  VTDM_GENERAL_CFG_IPV4_FIELDS(GC_IN, _)
}

void GeneralIpv6ToWire(GeneralConfigIpv6Address& w, const VtDM_GENERAL_CFG_IPV6& r, const Side& side) {
  VTDM_GENERAL_CFG_IPV6_FIELDS(GC_OUT, _)
}

void GeneralIpv6FromWire(VtDM_GENERAL_CFG_IPV6& r, const GeneralConfigIpv6Address& w, const Side& side) {
  VTDM_GENERAL_CFG_IPV6_FIELDS(GC_IN, _)
}

void GeneralCfgHeaderFromWire(VtDM_ISCSI_GENERAL_CFG_EX_INFO& r, const IscsiGeneralConfig& w) {
  r.MTU = static_cast<VtDM_UINT32>(w.iMTU);
  r.VLANID = static_cast<VtDM_UINT32>(w.iVLANID);
  r.ProcessRouterAdvertisements = w.bProcessRouterAdvertisements ? 1 : 0;
  r.IPv4EnableDHCP = w.bIPv4EnableDHCP ? 1 : 0;
  r.IPv6EnableDHCP = w.bIPv6EnableDHCP ? 1 : 0;
}

void IscsiIfaceNameToWire(IscsiIFaceFileInfo& w, const VtDM_ISCSI_IFACE_INFO& r, const Side& side) {
  TextToWire(w.acFileName, r.ifaceFileName, side);
  TextToWire(w.acVLANId, r.vlanId, side);
}

void IscsiIfaceNameFromWire(VtDM_ISCSI_IFACE_INFO& r, const IscsiIFaceFileInfo& w, const Side& side) {
  TextFromWire(r.ifaceFileName, w.acFileName, side);
  TextFromWire(r.vlanId, w.acVLANId, side);
}

}  // namespace vtwire

#undef GC_OUT
#undef GC_OUT_W
#undef GC_OUT_W_TEXT
#undef GC_OUT_W_V4
#undef GC_OUT_W_V4_GW
#undef GC_OUT_W_V6
#undef GC_OUT_W_PREFIX
#undef GC_OUT_NO_W
#undef GC_IN
#undef GC_IN_W
#undef GC_IN_W_TEXT
#undef GC_IN_W_V4
#undef GC_IN_W_V4_GW
#undef GC_IN_W_V6
#undef GC_IN_W_PREFIX
#undef GC_IN_NO_W
