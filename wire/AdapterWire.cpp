// The adapter records' converters (AdapterWire.h), one row each: W and W_AS
// rows with their wire field (ac a text, i a word, none a nested record),
// the other tags as said below.
#include "AdapterWire.h"

#include <cstring>

#include "WireKinds.h"

// The entry and a function: F(a, kind, n, name, om, oname, wire, wname); a
// VPD keyword or firmware version: F(a, kind, n, name, om, wire, wname). The
// tags of WireKinds.h and these: W_RES (a reserved word), W_ID (the handle,
// carried by the client), W_FILL (a text, read without its fill bytes),
// W_CHILD (a function's first child's address, read from the child when
// the chain has one) and W_CHILD_CLIENT (the same, carried by the client).
#define AE_OUT(a, kind, n, name, om, oname, wire, wname) VTDM_CAT(VTWIRE_OUT_TAG_, wire)(kind, n, name, wname)
#define AE_IN(a, kind, n, name, om, oname, wire, wname) VTDM_CAT(VTWIRE_IN_TAG_, wire)(kind, n, name, wname)
#define KV_OUT(a, kind, n, name, om, wire, wname) VTDM_CAT(VTWIRE_OUT_TAG_, wire)(kind, n, name, wname)
#define KV_IN(a, kind, n, name, om, wire, wname) VTDM_CAT(VTWIRE_IN_TAG_, wire)(kind, n, name, wname)
#define VTWIRE_W_NAME(kind, name, wname) VTWIRE_MEMBER(kind, name)
#define VTWIRE_OUT_VtDM_INTERRUPT_INFO(dst, src) vtwire::InterruptToWire(dst, src, side);
#define VTWIRE_IN_VtDM_INTERRUPT_INFO(dst, src) vtwire::InterruptFromWire(dst, src);
#define VTWIRE_OUT_TAG_W_RES(kind, n, name, wname) w.iReserved[wname] = static_cast<int>(r.name);
#define VTWIRE_IN_TAG_W_RES(kind, n, name, wname) r.name = static_cast<decltype(r.name)>(w.iReserved[wname]);
#define VTWIRE_OUT_TAG_W_ID(kind, n, name, wname) \
  if (side.clientRows) w.iUniqueId = static_cast<int>(r.name);
#define VTWIRE_IN_TAG_W_ID(kind, n, name, wname) \
  if (side.clientRows) r.name = static_cast<decltype(r.name)>(w.iUniqueId);
#define VTWIRE_OUT_TAG_W_FILL VTWIRE_OUT_TAG_W
#define VTWIRE_IN_TAG_W_FILL(kind, n, name, wname) FunctionTextWithoutFill(r.name, w.ac##name, side);
#define VTWIRE_OUT_TAG_W_CHILD(kind, n, name, wname) VTWIRE_OUT_REC(n, w.FI_FIELD wname, r.name)
#define FI_FIELD(field, chain, child) field
#define VTWIRE_IN_TAG_W_CHILD(kind, n, name, wname) FI_IN_CHILD_I(n, name, FI_UNPACK wname)
#define FI_UNPACK(field, chain, child) field, chain, child
#define FI_IN_CHILD_I(n, name, ...) FI_IN_CHILD(n, name, __VA_ARGS__)
#define FI_IN_CHILD(n, name, field, chain, child) \
  VTWIRE_IN_REC(n, r.name, (w.chain != nullptr ? w.chain->child : w.field))
#define VTWIRE_OUT_TAG_W_CHILD_CLIENT(kind, n, name, wname) \
  if (side.clientRows) { VTWIRE_OUT_TAG_W_CHILD(kind, n, name, wname) }
#define VTWIRE_IN_TAG_W_CHILD_CLIENT(kind, n, name, wname) \
  if (side.clientRows) { VTWIRE_IN_TAG_W_CHILD(kind, n, name, wname) }

// The interrupt data: F(a, kind, n, path, view, om, wname).
#define IRQ_OUT(a, kind, n, path, view, om, wname) w.wname = r.path;
#define IRQ_IN(a, kind, n, path, view, om, wname) VTDM_CAT(IRQ_IN_, view)(path, wname)
#define IRQ_IN_ANY(path, wname) r.path = static_cast<decltype(r.path)>(w.wname);
#define IRQ_IN_LINE(path, wname) \
  if (w.iIntType == 0) IRQ_IN_ANY(path, wname)
#define IRQ_IN_MSI(path, wname) \
  if (w.iIntType != 0) IRQ_IN_ANY(path, wname)

namespace {

// A text of the wire without its fill bytes (0xCC).
template <size_t N, size_t M>
void FunctionTextWithoutFill(char (&dst)[N], const char (&src)[M], const vtwire::Side& side) {
  char text[M];
  memcpy(text, src, sizeof text);
  for (char& c : text)
    if (static_cast<unsigned char>(c) == 0xCC) c = 0;
  vtwire::TextFromWire(dst, text, side);
}

}  // namespace

namespace vtwire {

void AdapterEntryToWire(AdapterEntry& w, const VtDM_AdapterEntry& r, const Side& side) {
  VTDM_ADAPTER_ENTRY_FIELDS(AE_OUT, _)
}
void AdapterEntryFromWire(VtDM_AdapterEntry& r, const AdapterEntry& w, const Side& side) {
  VTDM_ADAPTER_ENTRY_FIELDS(AE_IN, _)
}
void InterruptToWire(InterruptInfo& w, const VtDM_INTERRUPT_INFO& r, const Side& side) {
  if (!side.agentRows) {
    memset(&w, 0, sizeof w);
    return;
  }
  VTDM_INTERRUPT_INFO_FIELDS(IRQ_OUT, _)
}
void InterruptFromWire(VtDM_INTERRUPT_INFO& r, const InterruptInfo& w) {
  memset(&r, 0, sizeof r);
  VTDM_INTERRUPT_INFO_FIELDS(IRQ_IN, _)
}
void FunctionInfoToWire(Function& w, const VtDM_FUNCTION_R_INFO& r, const Side& side) {
  VTDM_FUNCTION_INFO_FIELDS(AE_OUT, _)
}
void FunctionInfoFromWire(VtDM_FUNCTION_R_INFO& r, const Function& w, const Side& side) {
  VTDM_FUNCTION_INFO_FIELDS(AE_IN, _)
}
void VpdToWire(VPDInfo& w, const VtDM_VPD_INFO& r, const Side& side) { VTDM_VPD_INFO_FIELDS(KV_OUT, _) }
void VpdFromWire(VtDM_VPD_INFO& r, const VPDInfo& w, const Side& side) { VTDM_VPD_INFO_FIELDS(KV_IN, _) }
void FirmwareToWire(FirmwareInfo& w, const VtDM_FIRMWARE_INFO& r, const Side& side) {
  VTDM_FIRMWARE_INFO_FIELDS(KV_OUT, _)
}
void FirmwareFromWire(VtDM_FIRMWARE_INFO& r, const FirmwareInfo& w, const Side& side) {
  VTDM_FIRMWARE_INFO_FIELDS(KV_IN, _)
}

}  // namespace vtwire

#undef AE_OUT
#undef AE_IN
#undef KV_OUT
#undef KV_IN
#undef VTWIRE_W_NAME
#undef VTWIRE_OUT_VtDM_INTERRUPT_INFO
#undef VTWIRE_IN_VtDM_INTERRUPT_INFO
#undef VTWIRE_OUT_TAG_W_RES
#undef VTWIRE_IN_TAG_W_RES
#undef VTWIRE_OUT_TAG_W_ID
#undef VTWIRE_IN_TAG_W_ID
#undef VTWIRE_OUT_TAG_W_FILL
#undef VTWIRE_IN_TAG_W_FILL
#undef VTWIRE_OUT_TAG_W_CHILD
#undef FI_FIELD
#undef VTWIRE_IN_TAG_W_CHILD
#undef FI_UNPACK
#undef FI_IN_CHILD_I
#undef FI_IN_CHILD
#undef VTWIRE_OUT_TAG_W_CHILD_CLIENT
#undef VTWIRE_IN_TAG_W_CHILD_CLIENT
#undef IRQ_OUT
#undef IRQ_IN
#undef IRQ_IN_ANY
#undef IRQ_IN_LINE
#undef IRQ_IN_MSI
