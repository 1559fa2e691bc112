// The portal's converters (PortalWire.h), one row each by the wire column of
// its field list: W rows as words, NO_W rows not at all, the HBA, V6, PV4 and
// PISV4 rows by the side and the program's address conversions.
#include "PortalWire.h"

#include <cstring>

#include "VtDMStorageFields.h"

namespace {

// Record to wire.
#define PORTAL_OUT(a, kind, n, name, wire, wname) VTDM_CAT(PORTAL_OUT_, wire)(name, wname)
#define PORTAL_OUT_NO_W(name, wname)
#define PORTAL_OUT_W(name, wname) w.wname = static_cast<int>(r.name);
#define PORTAL_OUT_HBA(name, wname) PortalHbaToWire(w.wname, r.name, side, place);
#define PORTAL_OUT_V6(name, wname) addresses.v6ToWire(w.wname, r.name);
#define PORTAL_OUT_PV4(name, wname) \
  w.wname = static_cast<int>(r.name); \
  addresses.v4Text(w.acIPv4Str, r.name);
#define PORTAL_OUT_PISV4(name, wname)                                               \
  w.wname = side.clientRows ? r.name != 0                                           \
                            : w.acIPv4Str[0] != '\0' || (place == vtwire::PortalPlace::kInside && r.name != 0);

// Wire to record.
#define PORTAL_IN(a, kind, n, name, wire, wname) VTDM_CAT(PORTAL_IN_, wire)(name, wname)
#define PORTAL_IN_NO_W(name, wname)
#define PORTAL_IN_W(name, wname) r.name = static_cast<decltype(r.name)>(w.wname);
#define PORTAL_IN_HBA(name, wname)                                              \
  static_assert(sizeof r.name >= sizeof w.wname, "the wider field");           \
  memcpy(r.name, w.wname, sizeof w.wname);
#define PORTAL_IN_V6(name, wname) addresses.v6FromWire(r.name, w.wname);
#define PORTAL_IN_PV4(name, wname) \
  r.name = w.wname != 0 ? static_cast<VtDM_UINT32>(w.wname) : addresses.textNumber(w.acIPv4Str);
#define PORTAL_IN_PISV4(name, wname) r.name = static_cast<decltype(r.name)>(w.wname != 0);

// The HBA instance name toward the wire: the agent's stand-alone portal takes
// at most 255 bytes and a terminator, every other the first 256 bytes.
void PortalHbaToWire(char (&dst)[256], const char (&src)[512], const vtwire::Side& side,
                     vtwire::PortalPlace place) {
  memset(dst, 0, sizeof dst);
  if (side.texts == vtwire::TextRule::kAgent && place == vtwire::PortalPlace::kStandAlone)
    memcpy(dst, src, strnlen(src, sizeof dst - 1));
  else
    memcpy(dst, src, sizeof dst);
}

}  // namespace

namespace vtwire {

void PortalToWire(IscsiPortalInfo& w, const VtDM_PORTAL_R_INFO& r, const Side& side, PortalPlace place,
                  const PortalAddresses& addresses) {
  VTDM_PORTAL_FIELDS(PORTAL_OUT, _)
}

void PortalFromWire(VtDM_PORTAL_R_INFO& r, const IscsiPortalInfo& w, const Side& side,
                    const PortalAddresses& addresses) {
  (void)side;
  VTDM_PORTAL_FIELDS(PORTAL_IN, _)
}

}  // namespace vtwire

#undef PORTAL_OUT
#undef PORTAL_OUT_NO_W
#undef PORTAL_OUT_W
#undef PORTAL_OUT_HBA
#undef PORTAL_OUT_V6
#undef PORTAL_OUT_PV4
#undef PORTAL_OUT_PISV4
#undef PORTAL_IN
#undef PORTAL_IN_NO_W
#undef PORTAL_IN_W
#undef PORTAL_IN_HBA
#undef PORTAL_IN_V6
#undef PORTAL_IN_PV4
#undef PORTAL_IN_PISV4
