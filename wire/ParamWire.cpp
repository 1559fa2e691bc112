// The parameter records' converters (ParamWire.h), one row each: W, W_AS,
// W_SET and W_CLIENT rows with their wire field (a W row's is its name
// behind its kind's prefix: ac a text, i a word; a U64 travels as its eight
// bytes, a W_CLIENT row as a word), NO_W rows not at all.
#include "ParamWire.h"

#include <cstring>

#include "WireKinds.h"

namespace {

// The direction d (PARAM_OUT_ or PARAM_IN_) is handed to every row.
#define PARAM_ROW(d, kind, n, name, om, wire, wname, ...) VTDM_CAT(PARAM_, wire)(d, kind, name, wname)
#define PARAM_VALUE_ROW(d, kind, n, name, wire, wname) VTDM_CAT(PARAM_, wire)(d, kind, name, wname)
#define PARAM_NO_W(d, kind, name, wname)
#define PARAM_W(d, kind, name, wname) VTDM_CAT(d, kind)(name, VTWIRE_MEMBER(kind, name))
#define PARAM_W_AS(d, kind, name, wname) VTDM_CAT(d, kind)(name, wname)
#define PARAM_W_SET(d, kind, name, wname) VTDM_CAT(d, SET)(name, i##name)
#define PARAM_W_CLIENT(d, kind, name, wname) \
  if (side.clientRows) { VTDM_CAT(d, WORD)(name, i##name) }

// Record to wire (r to w).
#define PARAM_OUT_TEXT(name, wname) vtwire::TextToWire(w.wname, r.name, side);
#define PARAM_OUT_U64(name, wname) vtwire::CounterToWire(w.wname, r.name);
#define PARAM_OUT_WORD(name, wname) w.wname = static_cast<int>(r.name);
#define PARAM_OUT_U32 PARAM_OUT_WORD
#define PARAM_OUT_ENUM PARAM_OUT_WORD
#define PARAM_OUT_SET(name, wname) \
  if (side.clientRows) { PARAM_OUT_WORD(name, wname) }

// Wire to record (w to r): numbers keep their low-order bits.
#define PARAM_IN_TEXT(name, wname) vtwire::TextFromWire(r.name, w.wname, side);
#define PARAM_IN_U64(name, wname) memcpy(&r.name, w.wname, sizeof r.name);
#define PARAM_IN_WORD(name, wname) r.name = static_cast<decltype(r.name)>(w.wname);
#define PARAM_IN_U32 PARAM_IN_WORD
#define PARAM_IN_ENUM PARAM_IN_WORD
#define PARAM_IN_SET PARAM_IN_WORD

}  // namespace

namespace vtwire {

void AdvParamToWire(FunctionParameter& w, const VtDM_ADVANCED_PARAM_INFO& r, const Side& side) {
  VTDM_ADV_PARAM_FIELDS(PARAM_ROW, PARAM_OUT_)
}
void AdvParamFromWire(VtDM_ADVANCED_PARAM_INFO& r, const FunctionParameter& w, const Side& side) {
  VTDM_ADV_PARAM_FIELDS(PARAM_ROW, PARAM_IN_)
}
void ParamValueToWire(ParameterValueDescription& w, const VtDM_ENUM_VALUE_DESC_PAIR& r, const Side& side) {
  VTDM_ENUM_VALUE_FIELDS(PARAM_VALUE_ROW, PARAM_OUT_)
}
void ParamValueFromWire(VtDM_ENUM_VALUE_DESC_PAIR& r, const ParameterValueDescription& w, const Side& side) {
  VTDM_ENUM_VALUE_FIELDS(PARAM_VALUE_ROW, PARAM_IN_)
}
void ParamValueToWire(ParameterValueDescription& w, const VtDM_ENUM_VALUE_DESC_PAIR_V2& r, const Side& side) {
  VTDM_ENUM_VALUE_V2_FIELDS(PARAM_VALUE_ROW, PARAM_OUT_)
}
void ParamValueFromWire(VtDM_ENUM_VALUE_DESC_PAIR_V2& r, const ParameterValueDescription& w, const Side& side) {
  VTDM_ENUM_VALUE_V2_FIELDS(PARAM_VALUE_ROW, PARAM_IN_)
}

}  // namespace vtwire

#undef PARAM_ROW
#undef PARAM_VALUE_ROW
#undef PARAM_NO_W
#undef PARAM_W
#undef PARAM_W_AS
#undef PARAM_W_SET
#undef PARAM_W_CLIENT
#undef PARAM_OUT_TEXT
#undef PARAM_OUT_U64
#undef PARAM_OUT_WORD
#undef PARAM_OUT_U32
#undef PARAM_OUT_ENUM
#undef PARAM_OUT_SET
#undef PARAM_IN_TEXT
#undef PARAM_IN_U64
#undef PARAM_IN_WORD
#undef PARAM_IN_U32
#undef PARAM_IN_ENUM
#undef PARAM_IN_SET
