// The port records' converters (PortWire.h), one row each: a W row with the
// wire's field of the same name behind its kind's prefix (i a word or an
// eight-byte counter, b a flag, ac a text or an eight-byte table, none an
// array), a W_AS row with its wname, W_CLIENT and W_STATUS rows as the side
// says, a NO_W row not at all.
#include "PortWire.h"

#include <cstring>

#include "VtDMPortInfoFields.h"
#include "WireKinds.h"

namespace {

// The DCBX lists: F(a, kind, n, name, om, oname, wire, model); the port
// lists: F(a, kind, n, name, om, oname, wire, wname, model, mname).
#define PW_DCBX_OUT(a, kind, n, name, om, oname, wire, ...) VTDM_CAT(PW_OUT_, wire)(kind, n, name, _)
#define PW_PORT_OUT(a, kind, n, name, om, oname, wire, wname, ...) VTDM_CAT(PW_OUT_, wire)(kind, n, name, wname)
#define PW_DCBX_IN(a, kind, n, name, om, oname, wire, ...) VTDM_CAT(PW_IN_OM_, om)(kind, n, name, wire, _)
#define PW_PORT_IN(a, kind, n, name, om, oname, wire, wname, ...) VTDM_CAT(PW_IN_OM_, om)(kind, n, name, wire, wname)

// Record to wire (r to w).
#define PW_OUT_NO_W(kind, n, name, wname)
#define PW_OUT_W_CLIENT(kind, n, name, wname) \
  if (side.clientRows) { PW_OUT_W(kind, n, name, wname) }
#define PW_OUT_W_STATUS(kind, n, name, wname) \
  if (side.clientRows) w.iStatus = static_cast<int>(r.name);
#define PW_OUT_W(kind, n, name, wname) VTDM_CAT(PW_OUT_W_, kind)(n, name)
#define PW_OUT_W_U64(n, name) vtwire::CounterToWire(w.i##name, r.name);
#define PW_OUT_W_U32(n, name) w.i##name = static_cast<int>(r.name);
#define PW_OUT_W_BOOL(n, name) w.b##name = r.name;
#define PW_OUT_W_TEXT(n, name) vtwire::TextToWire(w.ac##name, r.name, side);
#define PW_OUT_W_U8S(n, name) PortTableToWire(w.ac##name, r.name);
#define PW_OUT_W_U32S(n, name) \
  for (int i = 0; i < n; ++i) w.name[i] = static_cast<int>(r.name[i]);
#define PW_OUT_W_RECS(n, name) \
  for (int i = 0; i < VTDM_RECS_COUNT n; ++i) vtwire::DcbxAppToWire(w.name[i], r.name[i], side);
#define PW_OUT_W_AS(kind, n, name, wname) VTDM_CAT(PW_OUT_AS_, kind)(name, wname)
#define PW_OUT_AS_U32(name, wname) w.wname = static_cast<int>(r.name);
#define PW_OUT_AS_TEXT(name, wname) vtwire::TextToWire(w.wname, r.name, side);

// Wire to record (w to r), by the object model's column first.
#define PW_IN_OM_O(kind, n, name, wire, wname) VTDM_CAT(PW_IN_, wire)(kind, n, name, wname)
#define PW_IN_OM_NO_OM PW_IN_OM_O
#define PW_IN_OM_O_GET(kind, n, name, wire, wname) \
  if (side.clientRows) { PW_IN_OM_O(kind, n, name, wire, wname) }
#define PW_IN_NO_W(kind, n, name, wname)
#define PW_IN_W_CLIENT(kind, n, name, wname) \
  if (side.clientRows) { PW_IN_W(kind, n, name, wname) }
#define PW_IN_W_STATUS(kind, n, name, wname) \
  if (side.clientRows) r.name = static_cast<decltype(r.name)>(w.iStatus);
#define PW_IN_W(kind, n, name, wname) VTDM_CAT(PW_IN_W_, kind)(n, name)
#define PW_IN_W_U64(n, name) r.name = vtwire::CounterFromWire(w.i##name);
#define PW_IN_W_U32(n, name) r.name = static_cast<decltype(r.name)>(w.i##name);
#define PW_IN_W_BOOL(n, name) r.name = static_cast<VtDM_Boolean>(w.b##name);
#define PW_IN_W_TEXT(n, name) vtwire::TextFromWire(r.name, w.ac##name, side);
#define PW_IN_W_U8S(n, name) memcpy(r.name, w.ac##name, sizeof r.name);
#define PW_IN_W_U32S(n, name) \
  for (int i = 0; i < n; ++i) r.name[i] = static_cast<VtDM_UINT32>(w.name[i]);
#define PW_IN_W_RECS(n, name) \
  for (int i = 0; i < VTDM_RECS_COUNT n; ++i) vtwire::DcbxAppFromWire(r.name[i], w.name[i], side);
#define PW_IN_W_AS(kind, n, name, wname) VTDM_CAT(PW_IN_AS_, kind)(name, wname)
#define PW_IN_AS_U32(name, wname) r.name = static_cast<decltype(r.name)>(w.wname);
#define PW_IN_AS_TEXT(name, wname) vtwire::TextFromWire(r.name, w.wname, side);

// An eight-byte table travels byte for byte.
void PortTableToWire(char (&dst)[8], const VtDM_UINT8 (&src)[8]) { memcpy(dst, src, sizeof dst); }

// The port record: F(a, kind, n, name, om, oname, wire, wname). The agent
// sends the functions per port as the functions' count and the low 32 bits
// of a W_LOW row; the client takes the count from the chain, the W_FIRST
// rows from its first function, the handle and the W_CLIENT rows.
#define PI_OUT(a, kind, n, name, om, oname, wire, wname) VTDM_CAT(PI_OUT_, wire)(kind, n, name, wname)
#define PI_OUT_NO_W(kind, n, name, wname)
#define PI_OUT_W(kind, n, name, wname) VTWIRE_OUT(kind, n, w.VTWIRE_MEMBER(kind, name), r.name)
#define PI_OUT_W_CLIENT(kind, n, name, wname) \
  if (side.clientRows) { PI_OUT_W(kind, n, name, wname) }
#define PI_OUT_W_ID(kind, n, name, wname) \
  if (side.clientRows) w.iUniqueId = static_cast<int>(r.name);
#define PI_OUT_W_FUNCS(kind, n, name, wname) w.iNoOfFunctions = static_cast<int>(r.name);
#define PI_OUT_W_FIRST(kind, n, name, wname)
#define PI_OUT_W_RES(kind, n, name, wname) w.iReserved[wname] = static_cast<int>(r.name);
#define PI_OUT_W_BYTE(kind, n, name, wname) PI_BYTE wname = static_cast<unsigned char>(r.name);
#define PI_BYTE(word, byte) reinterpret_cast<unsigned char*>(&w.iReserved[word])[byte]
#define PI_OUT_W_LOW(kind, n, name, wname) \
  if (side.agentRows) w.iReserved[wname] = static_cast<int>(static_cast<VtDM_UINT32>(r.name));
#define PI_IN(a, kind, n, name, om, oname, wire, wname) VTDM_CAT(PI_IN_, wire)(kind, n, name, wname)
#define PI_IN_NO_W(kind, n, name, wname)
#define PI_IN_W(kind, n, name, wname) VTWIRE_IN(kind, n, r.name, w.VTWIRE_MEMBER(kind, name))
#define PI_IN_W_CLIENT(kind, n, name, wname) \
  if (side.clientRows) { PI_IN_W(kind, n, name, wname) }
#define PI_IN_W_ID(kind, n, name, wname) \
  if (side.clientRows) r.name = static_cast<VTWIRE_TYPE(r.name)>(w.iUniqueId);
#define PI_IN_W_FUNCS(kind, n, name, wname) \
  if (side.clientRows) r.name = PortFunctionCount(w.functions);
#define PI_IN_W_FIRST(kind, n, name, wname) \
  if (side.clientRows && w.functions != nullptr) r.name = static_cast<VTWIRE_TYPE(r.name)>(w.functions->wname);
#define PI_IN_W_RES(kind, n, name, wname) r.name = static_cast<VTWIRE_TYPE(r.name)>(w.iReserved[wname]);
#define PI_IN_W_BYTE(kind, n, name, wname) r.name = PI_CBYTE wname;
#define PI_CBYTE(word, byte) reinterpret_cast<const unsigned char*>(&w.iReserved[word])[byte]
#define PI_IN_W_LOW(kind, n, name, wname)

VtDM_UINT32 PortFunctionCount(const Function* f) {
  VtDM_UINT32 count = 0;
  for (; f != nullptr; f = f->next) ++count;
  return count;
}

}  // namespace

namespace vtwire {

void PortInfoToWire(PortInfo& w, const VtDM_PORTINFO& r, const Side& side) { VTDM_PORT_INFO_FIELDS(PI_OUT, _) }
void PortInfoFromWire(VtDM_PORTINFO& r, const PortInfo& w, const Side& side) { VTDM_PORT_INFO_FIELDS(PI_IN, _) }

#define PW_DEFINE(Name, R, W, list, out, in)                                          \
  void Name##ToWire(W& w, const R& r, [[maybe_unused]] const Side& side) { list(out, _) } \
  void Name##FromWire(R& r, const W& w, [[maybe_unused]] const Side& side) { list(in, _) }
VTWIRE_PORT_RECORDS(PW_DEFINE)

}  // namespace vtwire

#undef PW_DEFINE
#undef PW_DCBX_OUT
#undef PW_PORT_OUT
#undef PW_DCBX_IN
#undef PW_PORT_IN
#undef PW_OUT_NO_W
#undef PW_OUT_W_CLIENT
#undef PW_OUT_W_STATUS
#undef PW_OUT_W
#undef PW_OUT_W_U64
#undef PW_OUT_W_U32
#undef PW_OUT_W_BOOL
#undef PW_OUT_W_TEXT
#undef PW_OUT_W_U8S
#undef PW_OUT_W_U32S
#undef PW_OUT_W_RECS
#undef PW_OUT_W_AS
#undef PW_OUT_AS_U32
#undef PW_OUT_AS_TEXT
#undef PW_IN_OM_O
#undef PW_IN_OM_NO_OM
#undef PW_IN_OM_O_GET
#undef PW_IN_NO_W
#undef PW_IN_W_CLIENT
#undef PW_IN_W_STATUS
#undef PW_IN_W
#undef PW_IN_W_U64
#undef PW_IN_W_U32
#undef PW_IN_W_BOOL
#undef PW_IN_W_TEXT
#undef PW_IN_W_U8S
#undef PW_IN_W_U32S
#undef PW_IN_W_RECS
#undef PW_IN_W_AS
#undef PW_IN_AS_U32
#undef PW_IN_AS_TEXT
#undef PI_OUT
#undef PI_OUT_NO_W
#undef PI_OUT_W
#undef PI_OUT_W_CLIENT
#undef PI_OUT_W_ID
#undef PI_OUT_W_FUNCS
#undef PI_OUT_W_FIRST
#undef PI_OUT_W_RES
#undef PI_OUT_W_BYTE
#undef PI_BYTE
#undef PI_OUT_W_LOW
#undef PI_IN
#undef PI_IN_NO_W
#undef PI_IN_W
#undef PI_IN_W_CLIENT
#undef PI_IN_W_ID
#undef PI_IN_W_FUNCS
#undef PI_IN_W_FIRST
#undef PI_IN_W_RES
#undef PI_IN_W_BYTE
#undef PI_CBYTE
#undef PI_IN_W_LOW
