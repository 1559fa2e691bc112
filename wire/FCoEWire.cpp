// The FCoE records' converters (FCoEWire.h), one row each: a W or W_AS row
// with its wire field (ac a text, i a word or an eight-byte counter, b a
// flag, none a MAC address or WWN), W_ID and W_CLIENT rows and W_SECRET rows
// as the side says, W_EACH rows entry by entry, NO_W rows not at all.
#include "FCoEWire.h"

#include <cstring>

#include "WireKinds.h"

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
#define FC_OUT_W(kind, n, name, wname) VTWIRE_OUT(kind, n, w.VTWIRE_MEMBER(kind, name), r.name)
#define FC_OUT_W_AS(kind, n, name, wname) VTDM_CAT(FC_OUT_AS_, kind)(n, name, wname)
#define FC_OUT_AS_REC(n, name, wname) VTWIRE_OUT_REC(n, w.wname, r.name)
#define FC_OUT_AS_U8S(n, name, wname) vtwire::TextToWire(w.wname, r.name, side);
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
#define FC_IN_W(kind, n, name, wname) VTWIRE_IN(kind, n, r.name, w.VTWIRE_MEMBER(kind, name))
#define FC_IN_W_AS(kind, n, name, wname) VTDM_CAT(FC_IN_AS_, kind)(n, name, wname)
#define FC_IN_AS_REC(n, name, wname) VTWIRE_IN_REC(n, r.name, w.wname)
#define FC_IN_AS_U8S(n, name, wname) vtwire::TextFromWire(r.name, w.wname, side);
#define FC_IN_W_EACH(kind, n, name, wname) \
  for (int k = 0; k < VTDM_RECS_COUNT n; ++k) vtwire::FCoEBootSourceFromWire(r.name[k], w.wname[k], side);

}  // namespace

namespace vtwire {

#define FC_DEFINE(Name, R, W, list)                                                       \
  void Name##ToWire(W& w, const R& r, [[maybe_unused]] const Side& side) { list(FC_OUT, _) } \
  void Name##FromWire(R& r, const W& w, [[maybe_unused]] const Side& side) { list(FC_IN, _) }
VTWIRE_FCOE_RECORDS(FC_DEFINE)

}  // namespace vtwire

#undef FC_DEFINE
#undef FC_OUT
#undef FC_OUT_NO_W
#undef FC_OUT_W_ID
#undef FC_OUT_W_CLIENT
#undef FC_OUT_W_SECRET
#undef FC_OUT_W
#undef FC_OUT_W_AS
#undef FC_OUT_AS_REC
#undef FC_OUT_AS_U8S
#undef FC_OUT_W_EACH
#undef FC_IN
#undef FC_IN_NO_W
#undef FC_IN_W_ID
#undef FC_IN_W_CLIENT
#undef FC_IN_W_SECRET
#undef FC_IN_W
#undef FC_IN_W_AS
#undef FC_IN_AS_REC
#undef FC_IN_AS_U8S
#undef FC_IN_W_EACH
