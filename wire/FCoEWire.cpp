// The FCoE records' converters (FCoEWire.h), one row each: a W or W_AS row
// with its wire field (ac a text, i a word or an eight-byte counter, b a
// flag, none a MAC address or WWN), the other tags as said below.
#include "FCoEWire.h"

#include <cstring>

#include "WireKinds.h"

namespace {

// The tags of WireKinds.h (a W row's member by the usual naming, a W_AS
// row's an eight-byte tag as a text) and these: W_ID (the handle the object
// was asked for, carried by the client), W_SECRET (a CHAP secret: sent as
// the side says, always read) and W_EACH (nested records, entry by entry).
// From the wire every value is narrowed to the record's width by its
// low-order bits.
#define FC_OUT(a, kind, n, name, wire, wname, ...) VTDM_CAT(VTWIRE_OUT_TAG_, wire)(kind, n, name, wname)
#define FC_IN(a, kind, n, name, wire, wname, ...) VTDM_CAT(VTWIRE_IN_TAG_, wire)(kind, n, name, wname)
#define VTWIRE_W_NAME(kind, name, wname) VTWIRE_MEMBER(kind, name)
#define VTWIRE_OUT_U8S(n, dst, src) vtwire::TextToWire(dst, src, side);
#define VTWIRE_IN_U8S(n, dst, src) vtwire::TextFromWire(dst, src, side);
#define VTWIRE_OUT_TAG_W_ID(kind, n, name, wname) \
  if (side.clientRows) w.wname = static_cast<decltype(w.wname)>(r.name);
#define VTWIRE_IN_TAG_W_ID(kind, n, name, wname) \
  if (side.clientRows) r.name = static_cast<decltype(r.name)>(w.wname);
#define VTWIRE_OUT_TAG_W_SECRET(kind, n, name, wname) \
  if (side.secretsOut) { VTWIRE_OUT_TAG_W(kind, n, name, wname) }
#define VTWIRE_IN_TAG_W_SECRET VTWIRE_IN_TAG_W
#define VTWIRE_OUT_TAG_W_EACH(kind, n, name, wname) \
  for (int k = 0; k < VTDM_RECS_COUNT n; ++k) vtwire::FCoEBootSourceToWire(w.wname[k], r.name[k], side);
#define VTWIRE_IN_TAG_W_EACH(kind, n, name, wname) \
  for (int k = 0; k < VTDM_RECS_COUNT n; ++k) vtwire::FCoEBootSourceFromWire(r.name[k], w.wname[k], side);

}  // namespace

namespace vtwire {

#define FC_DEFINE(Name, R, W, list)                                                       \
  void Name##ToWire(W& w, const R& r, [[maybe_unused]] const Side& side) { list(FC_OUT, _) } \
  void Name##FromWire(R& r, const W& w, [[maybe_unused]] const Side& side) { list(FC_IN, _) }
VTWIRE_FCOE_RECORDS(FC_DEFINE)

}  // namespace vtwire

#undef FC_OUT
#undef FC_IN
#undef VTWIRE_W_NAME
#undef VTWIRE_OUT_U8S
#undef VTWIRE_IN_U8S
#undef VTWIRE_OUT_TAG_W_ID
#undef VTWIRE_IN_TAG_W_ID
#undef VTWIRE_OUT_TAG_W_SECRET
#undef VTWIRE_IN_TAG_W_SECRET
#undef VTWIRE_OUT_TAG_W_EACH
#undef VTWIRE_IN_TAG_W_EACH
#undef FC_DEFINE
