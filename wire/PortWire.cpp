// The port records' converters (PortWire.h), one row each: a W row with the
// wire's field of the same name behind its kind's prefix (i a word or an
// eight-byte counter, b a flag, ac a text or an eight-byte table, none an
// array), a W_AS row with its wname, the other tags as said below.
#include "PortWire.h"

#include <cstring>

#include "VtDMPortInfoFields.h"
#include "WireKinds.h"

namespace {

// The DCBX lists: F(a, kind, n, name, om, oname, wire, model); the port
// lists and the port record: F(a, kind, n, name, om, oname, wire, wname, ...).
// The tags of WireKinds.h, W_STATUS (the part's status word, carried by the
// client), and the port record's: W_ID (the handle, carried by the client),
// W_RES (a reserved word), W_BYTE (a byte of one), W_LOW (the low 32 bits
// into one, sent by the agent), W_FUNCS (sent as the count of functions, read
// from the chain) and W_FIRST (read from the first function). A read goes by
// the object model's column first: a row it reads but a write never passes
// (O_GET) is read by the client only.
#define PW_DCBX_OUT(a, kind, n, name, om, oname, wire, ...) VTDM_CAT(VTWIRE_OUT_TAG_, wire)(kind, n, name, _)
#define PW_PORT_OUT(a, kind, n, name, om, oname, wire, wname, ...) VTDM_CAT(VTWIRE_OUT_TAG_, wire)(kind, n, name, wname)
#define PW_DCBX_IN(a, kind, n, name, om, oname, wire, ...) VTDM_CAT(PW_IN_OM_, om)(kind, n, name, wire, _)
#define PW_PORT_IN(a, kind, n, name, om, oname, wire, wname, ...) VTDM_CAT(PW_IN_OM_, om)(kind, n, name, wire, wname)
#define PI_OUT(a, kind, n, name, om, oname, wire, wname) PW_PORT_OUT(a, kind, n, name, om, oname, wire, wname, _)
#define PI_IN(a, kind, n, name, om, oname, wire, wname) PW_PORT_IN(a, kind, n, name, om, oname, wire, wname, _)
#define PW_IN_OM_O(kind, n, name, wire, wname) VTDM_CAT(VTWIRE_IN_TAG_, wire)(kind, n, name, wname)
#define PW_IN_OM_NO_OM PW_IN_OM_O
#define PW_IN_OM_O_SINGLE PW_IN_OM_O
#define PW_IN_OM_O_PACK4 PW_IN_OM_O
#define PW_IN_OM_O_PACK2 PW_IN_OM_O
#define PW_IN_OM_O_V2 PW_IN_OM_O
#define PW_IN_OM_O_GET(kind, n, name, wire, wname) \
  if (side.clientRows) { PW_IN_OM_O(kind, n, name, wire, wname) }
#define VTWIRE_W_NAME(kind, name, wname) VTWIRE_MEMBER(kind, name)
#define VTWIRE_MEMBER_U8S(name) ac##name
#define VTWIRE_MEMBER_U32S(name) name
#define VTWIRE_MEMBER_RECS(name) name
#define VTWIRE_OUT_U8S(n, dst, src) memcpy(dst, src, sizeof dst);
#define VTWIRE_IN_U8S VTWIRE_OUT_U8S
#define VTWIRE_OUT_U32S(n, dst, src) \
  for (int i = 0; i < n; ++i) dst[i] = static_cast<int>(src[i]);
#define VTWIRE_IN_U32S(n, dst, src) \
  for (int i = 0; i < n; ++i) dst[i] = static_cast<VtDM_UINT32>(src[i]);
#define VTWIRE_OUT_RECS(n, dst, src) \
  for (int i = 0; i < VTDM_RECS_COUNT n; ++i) vtwire::DcbxAppToWire(dst[i], src[i], side);
#define VTWIRE_IN_RECS(n, dst, src) \
  for (int i = 0; i < VTDM_RECS_COUNT n; ++i) vtwire::DcbxAppFromWire(dst[i], src[i], side);
#define VTWIRE_OUT_TAG_W_STATUS(kind, n, name, wname) \
  if (side.clientRows) w.iStatus = static_cast<int>(r.name);
#define VTWIRE_IN_TAG_W_STATUS(kind, n, name, wname) \
  if (side.clientRows) r.name = static_cast<decltype(r.name)>(w.iStatus);
#define VTWIRE_OUT_TAG_W_ID(kind, n, name, wname) \
  if (side.clientRows) w.iUniqueId = static_cast<int>(r.name);
#define VTWIRE_IN_TAG_W_ID(kind, n, name, wname) \
  if (side.clientRows) r.name = static_cast<VTWIRE_TYPE(r.name)>(w.iUniqueId);
#define VTWIRE_OUT_TAG_W_FUNCS(kind, n, name, wname) w.iNoOfFunctions = static_cast<int>(r.name);
#define VTWIRE_IN_TAG_W_FUNCS(kind, n, name, wname) \
  if (side.clientRows) r.name = PortFunctionCount(w.functions);
#define VTWIRE_OUT_TAG_W_FIRST(kind, n, name, wname)
#define VTWIRE_IN_TAG_W_FIRST(kind, n, name, wname) \
  if (side.clientRows && w.functions != nullptr) r.name = static_cast<VTWIRE_TYPE(r.name)>(w.functions->wname);
#define VTWIRE_OUT_TAG_W_RES(kind, n, name, wname) w.iReserved[wname] = static_cast<int>(r.name);
#define VTWIRE_IN_TAG_W_RES(kind, n, name, wname) r.name = static_cast<VTWIRE_TYPE(r.name)>(w.iReserved[wname]);
#define VTWIRE_OUT_TAG_W_BYTE(kind, n, name, wname) PI_BYTE wname = static_cast<unsigned char>(r.name);
#define PI_BYTE(word, byte) reinterpret_cast<unsigned char*>(&w.iReserved[word])[byte]
#define VTWIRE_IN_TAG_W_BYTE(kind, n, name, wname) r.name = PI_CBYTE wname;
#define PI_CBYTE(word, byte) reinterpret_cast<const unsigned char*>(&w.iReserved[word])[byte]
#define VTWIRE_OUT_TAG_W_LOW(kind, n, name, wname) \
  if (side.agentRows) w.iReserved[wname] = static_cast<int>(static_cast<VtDM_UINT32>(r.name));
#define VTWIRE_IN_TAG_W_LOW(kind, n, name, wname)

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

#undef PW_DCBX_OUT
#undef PW_PORT_OUT
#undef PW_DCBX_IN
#undef PW_PORT_IN
#undef PI_OUT
#undef PI_IN
#undef PW_IN_OM_O
#undef PW_IN_OM_NO_OM
#undef PW_IN_OM_O_SINGLE
#undef PW_IN_OM_O_PACK4
#undef PW_IN_OM_O_PACK2
#undef PW_IN_OM_O_V2
#undef PW_IN_OM_O_GET
#undef VTWIRE_W_NAME
#undef VTWIRE_MEMBER_U8S
#undef VTWIRE_MEMBER_U32S
#undef VTWIRE_MEMBER_RECS
#undef VTWIRE_OUT_U8S
#undef VTWIRE_IN_U8S
#undef VTWIRE_OUT_U32S
#undef VTWIRE_IN_U32S
#undef VTWIRE_OUT_RECS
#undef VTWIRE_IN_RECS
#undef VTWIRE_OUT_TAG_W_STATUS
#undef VTWIRE_IN_TAG_W_STATUS
#undef VTWIRE_OUT_TAG_W_ID
#undef VTWIRE_IN_TAG_W_ID
#undef VTWIRE_OUT_TAG_W_FUNCS
#undef VTWIRE_IN_TAG_W_FUNCS
#undef VTWIRE_OUT_TAG_W_FIRST
#undef VTWIRE_IN_TAG_W_FIRST
#undef VTWIRE_OUT_TAG_W_RES
#undef VTWIRE_IN_TAG_W_RES
#undef VTWIRE_OUT_TAG_W_BYTE
#undef PI_BYTE
#undef VTWIRE_IN_TAG_W_BYTE
#undef PI_CBYTE
#undef VTWIRE_OUT_TAG_W_LOW
#undef VTWIRE_IN_TAG_W_LOW
#undef PW_DEFINE
