// The boot configuration's converters (IscsiBootWire.h), one row each.
#include "IscsiBootWire.h"

#include <cstring>

#include "WireKinds.h"

namespace {

constexpr VtDM_UINT16 kBootFamilyIPv4 = 2;
constexpr VtDM_UINT16 kBootFamilyIPv6 = 23;

// The first address's family gives the wire's type.
void BootAddressType(IscsiBootCfg& w, const VtDM_IPADDR& first) {
  if (first.sin_family == kBootFamilyIPv4)
    w.ipAddress.wType = 0;
  else if (first.sin_family == kBootFamilyIPv6)
    w.ipAddress.wType = 1;
}

// Record to wire, one row each.
#define BOOT_OUT(a, kind, n, name, wire, wname, ...) VTDM_CAT(BOOT_OUT_, wire)(n, name, wname)
#define BOOT_OUT_W(n, name, wname) w.wname = r.name;
#define BOOT_OUT_W_TEXT(n, name, wname) vtwire::TextToWire(w.wname, r.name, side);
#define BOOT_OUT_W_SECRET(n, name, wname) \
  if (side.secretsOut) vtwire::TextToWire(w.wname, r.name, side);
#define BOOT_OUT_W_SET(n, name, wname)
#define BOOT_OUT_W_FIRST(n, name, wname) w.wname = static_cast<int>(r.name[0]);
#define BOOT_OUT_W_ADDR(n, name, wname) \
  address(w.wname, r.name, #name);      \
  if (&w.wname == &w.ipAddress) BootAddressType(w, r.name);
#define BOOT_OUT_W_MAC(n, name, wname) vtwire::MacToWire(w.wname, r.name);
#define BOOT_OUT_W_MPIO(n, name, wname) BootMpioToWire(w, r.name);
#define BOOT_OUT_W_SOURCES(n, name, wname) \
  for (int k = 0; k < 2; ++k) BootSourceToWire(w.wname[k], r.name[k], side);
#define BOOT_OUT_W_VERSION(n, name, wname)
#define BOOT_OUT_NO_W(n, name, wname)

// Wire to record, one row each: numbers keep their low-order bits.
#define BOOT_IN(a, kind, n, name, wire, wname, ...) VTDM_CAT(BOOT_IN_, wire)(n, name, wname)
#define BOOT_IN_W(n, name, wname) r.name = static_cast<decltype(r.name)>(w.wname);
#define BOOT_IN_W_TEXT(n, name, wname) vtwire::TextFromWire(r.name, w.wname, side);
#define BOOT_IN_W_SECRET(n, name, wname) vtwire::TextFromWire(r.name, w.wname, side);
#define BOOT_IN_W_SET(n, name, wname) r.name = static_cast<decltype(r.name)>(w.wname);
#define BOOT_IN_W_FIRST(n, name, wname) r.name[0] = static_cast<VtDM_UINT32>(w.wname);
#define BOOT_IN_W_ADDR(n, name, wname) address(r.name, w.wname, w.ipAddress.wType, #name);
#define BOOT_IN_W_MAC(n, name, wname) vtwire::MacFromWire(r.name, w.wname);
#define BOOT_IN_W_MPIO(n, name, wname) BootMpioFromWire(r.name, w);
#define BOOT_IN_W_SOURCES(n, name, wname) \
  for (int k = 0; k < 2; ++k) BootSourceFromWire(r.name[k], w.wname[k], side);
#define BOOT_IN_W_VERSION(n, name, wname) r.name = 1;
#define BOOT_IN_NO_W(n, name, wname)

void BootSourceToWire(IscsiBootSourceInfo& w, const VtDM_ISCSI_BOOT_SOURCE_INFO& r, const vtwire::Side& side) {
  VTDM_ISCSI_BOOT_SOURCE_FIELDS(BOOT_OUT, _)
}
void BootMpioToWire(IscsiBootCfg& w, const VtDM_ISCSI_BOOT_MPIO_INFO& r) { VTDM_ISCSI_BOOT_MPIO_FIELDS(BOOT_OUT, _) }
void BootSourceFromWire(VtDM_ISCSI_BOOT_SOURCE_INFO& r, const IscsiBootSourceInfo& w, const vtwire::Side& side) {
  VTDM_ISCSI_BOOT_SOURCE_FIELDS(BOOT_IN, _)
}
void BootMpioFromWire(VtDM_ISCSI_BOOT_MPIO_INFO& r, const IscsiBootCfg& w) { VTDM_ISCSI_BOOT_MPIO_FIELDS(BOOT_IN, _) }

}  // namespace

namespace vtwire {

void IscsiBootCfgToWire(IscsiBootCfg& w, const VtDM_ISCSI_BOOT_CFG_INFO& r, const Side& side,
                        BootAddressToWire address) {
  memset(&w, 0, sizeof w);
  VTDM_ISCSI_BOOT_CFG_FIELDS(BOOT_OUT, _)
}

void IscsiBootCfgFromWire(VtDM_ISCSI_BOOT_CFG_INFO& r, const IscsiBootCfg& w, const Side& side,
                          BootAddressFromWire address) {
  memset(&r, 0, sizeof r);
  VTDM_ISCSI_BOOT_CFG_FIELDS(BOOT_IN, _)
}

}  // namespace vtwire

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
