#include "ParamTransforms.h"

#include "GamTrace.h"
#include "RecordTransforms.h"

#include <cstring>

// The parameter records by their field lists' wire column, in the direction
// a names: W, W_AS, W_SET and W_CLIENT rows with their wire field (a W row's
// is its name behind its kind's prefix: ac a text, i a word; a U64 travels as
// its eight bytes, a W_CLIENT row as a word), NO_W rows not at all.
#define GU_PARAM_ROW(a, kind, n, name, om, wire, wname, ...) VTDM_CAT(GU_PARAM_, wire)(a, kind, name, wname)
#define GU_VALUE_ROW(a, kind, n, name, wire, wname) VTDM_CAT(GU_PARAM_, wire)(a, kind, name, wname)
#define GU_PARAM_NO_W(a, kind, name, wname)
#define GU_PARAM_W(a, kind, name, wname) VTDM_CAT(a, kind)(name, VTDM_CAT(GU_PARAM_PREFIX_, kind)(name))
#define GU_PARAM_W_SET GU_PARAM_W
#define GU_PARAM_W_CLIENT(a, kind, name, wname) VTDM_CAT(a, WORD)(name, i##name)
#define GU_PARAM_W_AS(a, kind, name, wname) VTDM_CAT(a, kind)(name, wname)
#define GU_PARAM_PREFIX_TEXT(name) ac##name
#define GU_PARAM_PREFIX_U32(name) i##name
#define GU_PARAM_PREFIX_ENUM(name) i##name

// Toward the host API.
#define GU_TO_HOST_TEXT(name, wname) gu_CopyText(g->name, w->wname);
#define GU_TO_HOST_U64(name, wname) memcpy(&g->name, w->wname, sizeof g->name);
#define GU_TO_HOST_WORD(name, wname) g->name = static_cast<decltype(g->name)>(w->wname);
#define GU_TO_HOST_U32 GU_TO_HOST_WORD
#define GU_TO_HOST_ENUM GU_TO_HOST_WORD

// Toward the agent.
#define GU_TO_WIRE_TEXT(name, wname) gu_CopyText(w->wname, g->name);
#define GU_TO_WIRE_U64(name, wname) memcpy(w->wname, &g->name, sizeof w->wname);
#define GU_TO_WIRE_WORD(name, wname) w->wname = static_cast<int>(g->name);
#define GU_TO_WIRE_U32 GU_TO_WIRE_WORD
#define GU_TO_WIRE_ENUM GU_TO_WIRE_WORD

void gu_GamAdvParam_And_YxFunParam(GAM_ADVANCED_PARAM_INFO* g, FunctionParameter* w, int toHostApi) {
  if (!gu_XformInputsPresent(g, w, "gu_GamAdvParam_And_YxFunParam")) return;
  if (toHostApi) {
    memset(g, 0, sizeof *g);
    g->Version = 1;
    VTDM_ADV_PARAM_FIELDS(GU_PARAM_ROW, GU_TO_HOST_)
    return;
  }
  ParameterValueDescription* values = w->valueDescription;
  FunctionParameter* next = w->next;
  memset(w, 0, sizeof *w);
  w->valueDescription = values;
  w->next = next;
  VTDM_ADV_PARAM_FIELDS(GU_PARAM_ROW, GU_TO_WIRE_)
}

void gu_xform_GamParamValDesc_And_RpcParamValDesc(GAM_ENUM_VALUE_DESC_PAIR* g, ParameterValueDescription* w,
                                                  int toHostApi) {
  if (!gu_XformInputsPresent(g, w, "gu_xform_GamParamValDesc_And_RpcParamValDesc")) return;
  if (toHostApi) {
    memset(g, 0, sizeof *g);
    VTDM_ENUM_VALUE_FIELDS(GU_VALUE_ROW, GU_TO_HOST_)
    return;
  }
  ParameterValueDescription* next = w->next;
  memset(w, 0, sizeof *w);
  w->next = next;
  VTDM_ENUM_VALUE_FIELDS(GU_VALUE_ROW, GU_TO_WIRE_)
}

void gu_xform_GamParamValDescV2_And_RpcParamValDesc(GAM_ENUM_VALUE_DESC_PAIR_V2* g, ParameterValueDescription* w,
                                                    int toHostApi) {
  if (!gu_XformInputsPresent(g, w, "gu_xform_GamParamValDescV2_And_RpcParamValDesc") || !toHostApi) return;
  memset(g, 0, sizeof *g);
  VTDM_ENUM_VALUE_V2_FIELDS(GU_VALUE_ROW, GU_TO_HOST_)
}

#undef GU_PARAM_ROW
#undef GU_VALUE_ROW
#undef GU_PARAM_NO_W
#undef GU_PARAM_W
#undef GU_PARAM_W_SET
#undef GU_PARAM_W_CLIENT
#undef GU_PARAM_W_AS
#undef GU_PARAM_PREFIX_TEXT
#undef GU_PARAM_PREFIX_U32
#undef GU_PARAM_PREFIX_ENUM
#undef GU_TO_HOST_TEXT
#undef GU_TO_HOST_U64
#undef GU_TO_HOST_WORD
#undef GU_TO_HOST_U32
#undef GU_TO_HOST_ENUM
#undef GU_TO_WIRE_TEXT
#undef GU_TO_WIRE_U64
#undef GU_TO_WIRE_WORD
#undef GU_TO_WIRE_U32
#undef GU_TO_WIRE_ENUM
