// The storage and iSCSI records' converters (StorageWire.h), one row each
// by the wire column of its list: W rows by their kind (a text by the side's
// rule, a word as an int, a flag, a 64-bit value as its eight bytes, a WWN
// byte for byte, a MAC one byte a 16-bit element), ID, HOST, W_TREE, CLIENT
// and AGENT rows as the place and the side say, BYTES rows as the value's
// memory, address rows by the program's conversions, PORTAL rows by the
// portal's converters with the session rule.
#include "StorageWire.h"

#include <cstring>

#include "WireKinds.h"

namespace {

// Record to wire (r to w).
#define ST_OUT(a, kind, n, name, wire, wname, ...) VTDM_CAT(VTWIRE_OUT_TAG_, wire)(kind, n, name, wname)
#define VTWIRE_W_NAME(kind, name, wname) wname
#define VTWIRE_OUT_TAG_W_TREE(kind, n, name, wname) \
  if (place.tree) { VTWIRE_OUT_TAG_W(kind, n, name, wname) }
#define VTWIRE_OUT_TAG_HOST(kind, n, name, wname) \
  if (place.hostLevel) { VTWIRE_OUT_TAG_W(kind, n, name, wname) }
#define VTWIRE_OUT_TAG_ID(kind, n, name, wname) w.wname = static_cast<int>(place.handle);
#define VTWIRE_OUT_TAG_BYTES(kind, n, name, wname) StorageBytesToWire(w.wname, r.name);
#define VTWIRE_OUT_TAG_V4TEXT(kind, n, name, wname) addresses.v4Text(w.wname, r.name);
#define VTWIRE_OUT_TAG_V6(kind, n, name, wname) addresses.v6ToWire(w.wname, r.name);
#define VTWIRE_OUT_TAG_PORTAL(kind, n, name, wname) \
  vtwire::PortalToWire(w.wname, r.name, side, vtwire::PortalPlace::kInside, addresses);

// Wire to record (w to r).
#define ST_IN(a, kind, n, name, wire, wname, ...) VTDM_CAT(ST_IN_, wire)(kind, n, name, wname)
#define ST_IN_NO_W(kind, n, name, wname)
#define ST_IN_VERSION(kind, n, name, wname) r.name = 1;
#define ST_IN_AGENT(kind, n, name, wname) \
  if (side.agentRows) { ST_IN_W(kind, n, name, wname) }
#define ST_IN_CLIENT ST_IN_W
#define ST_IN_W_TREE ST_IN_W
#define ST_IN_HOST ST_IN_W
#define ST_IN_ID ST_IN_W
#define ST_IN_BYTES(kind, n, name, wname) r.name = StorageValueOf<decltype(r.name)>(w.wname);
#define ST_IN_V4TEXT(kind, n, name, wname) r.name = addresses.textNumber(w.wname);
#define ST_IN_V6(kind, n, name, wname) addresses.v6FromWire(r.name, w.wname);
#define ST_IN_PORTAL(kind, n, name, wname) vtwire::PortalFromWire(r.name, w.wname, side, addresses);
#define ST_IN_W(kind, n, name, wname) VTWIRE_IN01(kind, n, r.name, w.wname)

// A value's bytes as they lie in memory, either way, through a copy.
template <size_t N, class T>
void StorageBytesToWire(char (&dst)[N], T value) {
  static_assert(sizeof(T) == N, "a field of the value's width");
  memcpy(dst, &value, N);
}
template <class T, size_t N>
T StorageValueOf(const char (&src)[N]) {
  static_assert(sizeof(T) == N, "a field of the value's width");
  T value;
  memcpy(&value, src, N);
  return value;
}

}  // namespace

namespace vtwire {

#define ST_DEFINE(R, W, list)                                                                           \
  void StorageToWire(W& w, const R& r, [[maybe_unused]] const Side& side,                              \
                     [[maybe_unused]] const StoragePlace& place,                                        \
                     [[maybe_unused]] const PortalAddresses& addresses) {                               \
    list(ST_OUT, _)                                                                                     \
  }                                                                                                     \
  void StorageFromWire(R& r, const W& w, [[maybe_unused]] const Side& side,                            \
                       [[maybe_unused]] const PortalAddresses& addresses) {                             \
    list(ST_IN, _)                                                                                      \
  }
VTWIRE_STORAGE_RECORDS(ST_DEFINE)

}  // namespace vtwire

#undef ST_OUT
#undef VTWIRE_W_NAME
#undef VTWIRE_OUT_TAG_W_TREE
#undef VTWIRE_OUT_TAG_HOST
#undef VTWIRE_OUT_TAG_ID
#undef VTWIRE_OUT_TAG_BYTES
#undef VTWIRE_OUT_TAG_V4TEXT
#undef VTWIRE_OUT_TAG_V6
#undef VTWIRE_OUT_TAG_PORTAL
#undef ST_IN
#undef ST_IN_NO_W
#undef ST_IN_VERSION
#undef ST_IN_AGENT
#undef ST_IN_CLIENT
#undef ST_IN_W_TREE
#undef ST_IN_HOST
#undef ST_IN_ID
#undef ST_IN_BYTES
#undef ST_IN_V4TEXT
#undef ST_IN_V6
#undef ST_IN_PORTAL
#undef ST_IN_W
#undef ST_DEFINE
