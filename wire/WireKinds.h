// The usual rule of each kind of a field list (VtDMFields.h) between a
// record's field and its wire member, the same in every converter of this
// folder: a converter's row macro hands its W rows here with the side in
// scope, and keeps macros of its own only for its own tags.
//   VTWIRE_OUT(kind, n, dst, src)  record field src into wire member dst:
//     a text by the side's rule, a number as the wire's word, a 64-bit value
//     as its eight bytes in this host's memory order, a MAC one byte a 16-bit
//     element, a WWN byte for byte
//   VTWIRE_IN(kind, n, dst, src)   wire member src into record field dst:
//     a number narrowed to the field by its low-order bits (a flag too), the
//     rest as above
//   VTWIRE_IN01(kind, n, dst, src) the same, a flag read as 0 or 1
// The records are packed: their numbers are assigned, never bound.
// Private to the converters of this folder.
#ifndef VTDM_WIRE_WIRE_KINDS_H
#define VTDM_WIRE_WIRE_KINDS_H

#include <cstring>
#include <type_traits>

#include "VtDMAPI.h"  // the C API before the wire protocol
#include "WireTexts.h"
#include "vtlxremote.h"

namespace vtwire {

inline void CounterToWire(char (&dst)[8], VtDM_UINT64 value) { memcpy(dst, &value, sizeof value); }
inline VtDM_UINT64 CounterFromWire(const char (&src)[8]) {
  VtDM_UINT64 value = 0;
  memcpy(&value, src, sizeof value);
  return value;
}

inline void MacToWire(MACAddress& dst, const VtDM_MAC& src) {
  for (int k = 0; k < 6; ++k) dst.acbytes[k] = static_cast<short>(src.MAC_Address[k]);
}
inline void MacFromWire(VtDM_MAC& dst, const MACAddress& src) {
  for (int k = 0; k < 6; ++k) dst.MAC_Address[k] = static_cast<VtDM_UINT8>(src.acbytes[k] & 0xFF);
}

}  // namespace vtwire

#define VTWIRE_TYPE(x) std::remove_reference_t<decltype(x)>

// The wire member of a field by the usual naming: ac<name> for a text,
// b<name> for a flag, <name> for a nested record, i<name> for the rest.
#define VTWIRE_MEMBER(kind, name) VTDM_CAT(VTWIRE_MEMBER_, kind)(name)
#define VTWIRE_MEMBER_TEXT(name) ac##name
#define VTWIRE_MEMBER_BOOL(name) b##name
#define VTWIRE_MEMBER_REC(name) name
#define VTWIRE_MEMBER_U64(name) i##name
#define VTWIRE_MEMBER_U32(name) i##name
#define VTWIRE_MEMBER_I32(name) i##name
#define VTWIRE_MEMBER_U16(name) i##name
#define VTWIRE_MEMBER_U8(name) i##name
#define VTWIRE_MEMBER_ENUM(name) i##name

#define VTWIRE_OUT(kind, n, dst, src) VTDM_CAT(VTWIRE_OUT_, kind)(n, dst, src)
#define VTWIRE_OUT_TEXT(n, dst, src) vtwire::TextToWire(dst, src, side);
#define VTWIRE_OUT_U64(n, dst, src) vtwire::CounterToWire(dst, src);
#define VTWIRE_OUT_U32(n, dst, src) dst = static_cast<VTWIRE_TYPE(dst)>(src);
#define VTWIRE_OUT_I32 VTWIRE_OUT_U32
#define VTWIRE_OUT_U16 VTWIRE_OUT_U32
#define VTWIRE_OUT_U8 VTWIRE_OUT_U32
#define VTWIRE_OUT_ENUM VTWIRE_OUT_U32
#define VTWIRE_OUT_BOOL VTWIRE_OUT_U32
#define VTWIRE_OUT_REC(n, dst, src) VTDM_CAT(VTWIRE_OUT_, n)(dst, src)
#define VTWIRE_OUT_VtDM_MAC(dst, src) vtwire::MacToWire(dst, src);
#define VTWIRE_OUT_VtDM_WWN(dst, src) memcpy((dst).acWWN, (src).WWN, sizeof (dst).acWWN);

#define VTWIRE_IN(kind, n, dst, src) VTDM_CAT(VTWIRE_IN_, kind)(n, dst, src)
#define VTWIRE_IN_TEXT(n, dst, src) vtwire::TextFromWire(dst, src, side);
#define VTWIRE_IN_U64(n, dst, src) dst = vtwire::CounterFromWire(src);
#define VTWIRE_IN_U32(n, dst, src) dst = static_cast<VTWIRE_TYPE(dst)>(src);
#define VTWIRE_IN_I32 VTWIRE_IN_U32
#define VTWIRE_IN_U16 VTWIRE_IN_U32
#define VTWIRE_IN_U8 VTWIRE_IN_U32
#define VTWIRE_IN_ENUM VTWIRE_IN_U32
#define VTWIRE_IN_BOOL VTWIRE_IN_U32
#define VTWIRE_IN_REC(n, dst, src) VTDM_CAT(VTWIRE_IN_, n)(dst, src)
#define VTWIRE_IN_VtDM_MAC(dst, src) vtwire::MacFromWire(dst, src);
#define VTWIRE_IN_VtDM_WWN(dst, src) memcpy((dst).WWN, (src).acWWN, sizeof (dst).WWN);

#define VTWIRE_IN01(kind, n, dst, src) VTDM_CAT(VTWIRE_IN01_, kind)(n, dst, src)
#define VTWIRE_IN01_TEXT VTWIRE_IN_TEXT
#define VTWIRE_IN01_U64 VTWIRE_IN_U64
#define VTWIRE_IN01_U32 VTWIRE_IN_U32
#define VTWIRE_IN01_I32 VTWIRE_IN_U32
#define VTWIRE_IN01_U16 VTWIRE_IN_U32
#define VTWIRE_IN01_U8 VTWIRE_IN_U32
#define VTWIRE_IN01_ENUM VTWIRE_IN_U32
#define VTWIRE_IN01_BOOL(n, dst, src) dst = static_cast<VTWIRE_TYPE(dst)>((src) != 0);
#define VTWIRE_IN01_REC VTWIRE_IN_REC

// The tags every list means alike at the wire, for a converter whose record
// is r and whose wire record is w, with the side in scope. Its row macro
// dispatches to VTWIRE_OUT_TAG_<tag>(kind, n, name, wname) and
// VTWIRE_IN_TAG_<tag>(...), names the wire member of its W rows with
// VTWIRE_W_NAME(kind, name, wname), and defines the tags of its own under the
// same prefixes (and #undefs them, and VTWIRE_W_NAME, at its end).
//   NO_W                not carried
//   VERSION             not carried; read as 1
//   W                   by the kind, the member VTWIRE_W_NAME names
//   W_AS                by the kind, the member wname
//   W_CLIENT, CLIENT    as W, carried by the client only: the agent leaves
//                       the member to its caller or at 0, and reads nothing
//   W_AGENT, AGENT      as W, carried by the agent only
#define VTWIRE_OUT_TAG_NO_W(kind, n, name, wname)
#define VTWIRE_OUT_TAG_VERSION VTWIRE_OUT_TAG_NO_W
#define VTWIRE_OUT_TAG_W(kind, n, name, wname) VTWIRE_OUT(kind, n, w.VTWIRE_W_NAME(kind, name, wname), r.name)
#define VTWIRE_OUT_TAG_W_AS(kind, n, name, wname) VTWIRE_OUT(kind, n, w.wname, r.name)
#define VTWIRE_OUT_TAG_W_CLIENT(kind, n, name, wname) \
  if (side.clientRows) { VTWIRE_OUT_TAG_W(kind, n, name, wname) }
#define VTWIRE_OUT_TAG_CLIENT VTWIRE_OUT_TAG_W_CLIENT
#define VTWIRE_OUT_TAG_W_AGENT(kind, n, name, wname) \
  if (side.agentRows) { VTWIRE_OUT_TAG_W(kind, n, name, wname) }
#define VTWIRE_OUT_TAG_AGENT VTWIRE_OUT_TAG_W_AGENT
#define VTWIRE_IN_TAG_NO_W(kind, n, name, wname)
#define VTWIRE_IN_TAG_VERSION(kind, n, name, wname) r.name = 1;
#define VTWIRE_IN_TAG_W(kind, n, name, wname) VTWIRE_IN(kind, n, r.name, w.VTWIRE_W_NAME(kind, name, wname))
#define VTWIRE_IN_TAG_W_AS(kind, n, name, wname) VTWIRE_IN(kind, n, r.name, w.wname)
#define VTWIRE_IN_TAG_W_CLIENT(kind, n, name, wname) \
  if (side.clientRows) { VTWIRE_IN_TAG_W(kind, n, name, wname) }
#define VTWIRE_IN_TAG_CLIENT VTWIRE_IN_TAG_W_CLIENT
#define VTWIRE_IN_TAG_W_AGENT(kind, n, name, wname) \
  if (side.agentRows) { VTWIRE_IN_TAG_W(kind, n, name, wname) }
#define VTWIRE_IN_TAG_AGENT VTWIRE_IN_TAG_W_AGENT

#endif
