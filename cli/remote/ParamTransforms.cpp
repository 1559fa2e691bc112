// The parameter transforms (ParamTransforms.h): the shared converters of the
// parameter records (wire/ParamWire.h) with the client's side.
#include "ParamTransforms.h"

#include "ParamWire.h"
#include "RecordTransforms.h"
#include "TransformSide.h"

#include <cstring>

void gu_GamAdvParam_And_YxFunParam(GAM_ADVANCED_PARAM_INFO* g, FunctionParameter* w, int toHostApi) {
  if (!gu_XformInputsPresent(g, w, "gu_GamAdvParam_And_YxFunParam")) return;
  if (toHostApi) {
    memset(g, 0, sizeof *g);
    g->Version = 1;
    vtwire::AdvParamFromWire(*g, *w, kClientSide);
    return;
  }
  ParameterValueDescription* values = w->valueDescription;
  FunctionParameter* next = w->next;
  memset(w, 0, sizeof *w);
  w->valueDescription = values;
  w->next = next;
  vtwire::AdvParamToWire(*w, *g, kClientSide);
}

void gu_xform_GamParamValDesc_And_RpcParamValDesc(GAM_ENUM_VALUE_DESC_PAIR* g, ParameterValueDescription* w,
                                                  int toHostApi) {
  if (!gu_XformInputsPresent(g, w, "gu_xform_GamParamValDesc_And_RpcParamValDesc")) return;
  if (toHostApi) {
    memset(g, 0, sizeof *g);
    vtwire::ParamValueFromWire(*g, *w, kClientSide);
    return;
  }
  ParameterValueDescription* next = w->next;
  memset(w, 0, sizeof *w);
  w->next = next;
  vtwire::ParamValueToWire(*w, *g, kClientSide);
}

void gu_xform_GamParamValDescV2_And_RpcParamValDesc(GAM_ENUM_VALUE_DESC_PAIR_V2* g, ParameterValueDescription* w,
                                                    int toHostApi) {
  if (!gu_XformInputsPresent(g, w, "gu_xform_GamParamValDescV2_And_RpcParamValDesc") || !toHostApi) return;
  memset(g, 0, sizeof *g);
  vtwire::ParamValueFromWire(*g, *w, kClientSide);
}
