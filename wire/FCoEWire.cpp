// The FCoE records' converters (FCoEWire.h), one row each: a W or W_AS row
// with its wire field (ac a text, i a word or an eight-byte counter, b a
// flag, none a MAC address or WWN), W_ID and W_CLIENT rows and W_SECRET rows
// as the side says, W_EACH rows entry by entry, NO_W rows not at all.
#include "FCoEWire.h"

#include <cstring>

#include "WireTexts.h"

namespace {

// Record to wire (r to w).
#define FC_OUT(a, kind, n, name, wire, wname, ...) VTDM_CAT(FC_OUT_, wire)(kind, n, name, wname)
#define FC_OUT_NO_W(kind, n, name, wname)
#define FC_OUT_W_ID(kind, n, name, wname) \
  if (side.clientRows) w.wname = static_cast<decltype(w.wname)>(r.name);
#define FC_OUT_W_CLIENT(kind, n, name, wname) \
  if (side.clientRows) { FC_OUT_W(kind, n, name, wname) }
#define FC_OUT_W_SECRET(kind, n, name, wname) \
  if (side.secretsOut) { FC_OUT_W(kind, n, name, wname) }
#define FC_OUT_W(kind, n, name, wname) VTDM_CAT(FC_OUT_W_, kind)(n, name)
#define FC_OUT_W_TEXT(n, name) vtwire::TextToWire(w.ac##name, r.name, side);
#define FC_OUT_W_U64(n, name) FCoECounterToWire(w.i##name, r.name);
#define FC_OUT_W_U32(n, name) w.i##name = static_cast<int>(r.name);
#define FC_OUT_W_U16 FC_OUT_W_U32
#define FC_OUT_W_U8 FC_OUT_W_U32
#define FC_OUT_W_ENUM FC_OUT_W_U32
#define FC_OUT_W_BOOL(n, name) w.b##name = r.name;
#define FC_OUT_W_REC(n, name) VTDM_CAT(FC_OUT_, n)(w.name, r.name)
#define FC_OUT_W_AS(kind, n, name, wname) VTDM_CAT(FC_OUT_AS_, kind)(n, name, wname)
#define FC_OUT_AS_REC(n, name, wname) VTDM_CAT(FC_OUT_, n)(w.wname, r.name)
#define FC_OUT_AS_U8S(n, name, wname) vtwire::TextToWire(w.wname, r.name, side);
#define FC_OUT_VtDM_MAC(o, i) \
  for (int k = 0; k < 6; ++k) o.acbytes[k] = static_cast<short>(i.MAC_Address[k]);
#define FC_OUT_VtDM_WWN(o, i) memcpy(o.acWWN, i.WWN, sizeof o.acWWN);
#define FC_OUT_W_EACH(kind, n, name, wname) \
  for (int k = 0; k < VTDM_RECS_COUNT n; ++k) vtwire::FCoEBootSourceToWire(w.wname[k], r.name[k], side);

// Wire to record (w to r): every value narrowed to the record's width by its
// low-order bits.
#define FC_IN(a, kind, n, name, wire, wname, ...) VTDM_CAT(FC_IN_, wire)(kind, n, name, wname)
#define FC_IN_NO_W(kind, n, name, wname)
#define FC_IN_W_ID(kind, n, name, wname) \
  if (side.clientRows) r.name = static_cast<decltype(r.name)>(w.wname);
#define FC_IN_W_CLIENT(kind, n, name, wname) \
  if (side.clientRows) { FC_IN_W(kind, n, name, wname) }
#define FC_IN_W_SECRET FC_IN_W
#define FC_IN_W(kind, n, name, wname) VTDM_CAT(FC_IN_W_, kind)(n, name)
#define FC_IN_W_TEXT(n, name) vtwire::TextFromWire(r.name, w.ac##name, side);
#define FC_IN_W_U64(n, name) r.name = FCoECounterFromWire(w.i##name);
#define FC_IN_W_U32(n, name) r.name = static_cast<decltype(r.name)>(w.i##name);
#define FC_IN_W_U16 FC_IN_W_U32
#define FC_IN_W_U8 FC_IN_W_U32
#define FC_IN_W_ENUM FC_IN_W_U32
#define FC_IN_W_BOOL(n, name) r.name = static_cast<VtDM_Boolean>(w.b##name & 0xFF);
#define FC_IN_W_REC(n, name) VTDM_CAT(FC_IN_, n)(r.name, w.name)
#define FC_IN_W_AS(kind, n, name, wname) VTDM_CAT(FC_IN_AS_, kind)(n, name, wname)
#define FC_IN_AS_REC(n, name, wname) VTDM_CAT(FC_IN_, n)(r.name, w.wname)
#define FC_IN_AS_U8S(n, name, wname) vtwire::TextFromWire(r.name, w.wname, side);
#define FC_IN_VtDM_MAC(o, i) \
  for (int k = 0; k < 6; ++k) o.MAC_Address[k] = static_cast<VtDM_UINT8>(i.acbytes[k] & 0xFF);
#define FC_IN_VtDM_WWN(o, i) memcpy(o.WWN, i.acWWN, sizeof o.WWN);
#define FC_IN_W_EACH(kind, n, name, wname) \
  for (int k = 0; k < VTDM_RECS_COUNT n; ++k) vtwire::FCoEBootSourceFromWire(r.name[k], w.wname[k], side);

// A 64-bit counter travels as its eight bytes in this host's memory order.
// The counter is returned, not written through a reference: the records are
// packed, and a counter field may sit at an address no reference may name.
void FCoECounterToWire(char (&dst)[8], VtDM_UINT64 value) { memcpy(dst, &value, sizeof value); }
VtDM_UINT64 FCoECounterFromWire(const char (&src)[8]) {
  VtDM_UINT64 value = 0;
  memcpy(&value, src, sizeof value);
  return value;
}

}  // namespace

namespace vtwire {

void FCoEInfoToWire(FCoEFunction& w, const VtDM_FCOE_R_INFO& r, [[maybe_unused]] const Side& side) {
  VTDM_FCOE_INFO_FIELDS(FC_OUT, _)
}
void FCoEInfoFromWire(VtDM_FCOE_R_INFO& r, const FCoEFunction& w, [[maybe_unused]] const Side& side) {
  VTDM_FCOE_INFO_FIELDS(FC_IN, _)
}
void VNPortToWire(VNPort& w, const VtDM_VNPORT_R_INFO& r, [[maybe_unused]] const Side& side) {
  VTDM_VNPORT_FIELDS(FC_OUT, _)
}
void VNPortFromWire(VtDM_VNPORT_R_INFO& r, const VNPort& w, [[maybe_unused]] const Side& side) {
  VTDM_VNPORT_FIELDS(FC_IN, _)
}
void FCoEStatsToWire(FCoEStats& w, const VtDM_FCOE_HBA_STATISTICS& r, [[maybe_unused]] const Side& side) {
  VTDM_FCOE_STATS_FIELDS(FC_OUT, _)
}
void FCoEStatsFromWire(VtDM_FCOE_HBA_STATISTICS& r, const FCoEStats& w, [[maybe_unused]] const Side& side) {
  VTDM_FCOE_STATS_FIELDS(FC_IN, _)
}
void FCoEGeneralCfgToWire(FCoEGeneralConfig& w, const VtDM_FCOE_GENERAL_CFG_INFO& r,
                          [[maybe_unused]] const Side& side) {
  VTDM_FCOE_GENERAL_CFG_FIELDS(FC_OUT, _)
}
void FCoEGeneralCfgFromWire(VtDM_FCOE_GENERAL_CFG_INFO& r, const FCoEGeneralConfig& w,
                            [[maybe_unused]] const Side& side) {
  VTDM_FCOE_GENERAL_CFG_FIELDS(FC_IN, _)
}
void FCoEBootSourceToWire(FCoEBootSourceInfo& w, const VtDM_FCOE_BOOT_SOURCE_INFO& r,
                          [[maybe_unused]] const Side& side) {
  VTDM_FCOE_BOOT_SOURCE_FIELDS(FC_OUT, _)
}
void FCoEBootSourceFromWire(VtDM_FCOE_BOOT_SOURCE_INFO& r, const FCoEBootSourceInfo& w,
                            [[maybe_unused]] const Side& side) {
  VTDM_FCOE_BOOT_SOURCE_FIELDS(FC_IN, _)
}
void FCoEBootCfgToWire(FCoEBootConfigInfo& w, const VtDM_FCOE_BOOT_CFG_INFO& r, [[maybe_unused]] const Side& side) {
  VTDM_FCOE_BOOT_CFG_FIELDS(FC_OUT, _)
}
void FCoEBootCfgFromWire(VtDM_FCOE_BOOT_CFG_INFO& r, const FCoEBootConfigInfo& w, [[maybe_unused]] const Side& side) {
  VTDM_FCOE_BOOT_CFG_FIELDS(FC_IN, _)
}

}  // namespace vtwire

#undef FC_OUT
#undef FC_OUT_NO_W
#undef FC_OUT_W_ID
#undef FC_OUT_W_CLIENT
#undef FC_OUT_W_SECRET
#undef FC_OUT_W
#undef FC_OUT_W_TEXT
#undef FC_OUT_W_U64
#undef FC_OUT_W_U32
#undef FC_OUT_W_U16
#undef FC_OUT_W_U8
#undef FC_OUT_W_ENUM
#undef FC_OUT_W_BOOL
#undef FC_OUT_W_REC
#undef FC_OUT_W_AS
#undef FC_OUT_AS_REC
#undef FC_OUT_AS_U8S
#undef FC_OUT_VtDM_MAC
#undef FC_OUT_VtDM_WWN
#undef FC_OUT_W_EACH
#undef FC_IN
#undef FC_IN_NO_W
#undef FC_IN_W_ID
#undef FC_IN_W_CLIENT
#undef FC_IN_W_SECRET
#undef FC_IN_W
#undef FC_IN_W_TEXT
#undef FC_IN_W_U64
#undef FC_IN_W_U32
#undef FC_IN_W_U16
#undef FC_IN_W_U8
#undef FC_IN_W_ENUM
#undef FC_IN_W_BOOL
#undef FC_IN_W_REC
#undef FC_IN_W_AS
#undef FC_IN_AS_REC
#undef FC_IN_AS_U8S
#undef FC_IN_VtDM_MAC
#undef FC_IN_VtDM_WWN
#undef FC_IN_W_EACH
