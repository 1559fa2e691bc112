// The advanced-parameter records between the C API's records and the wire's
// FunctionParameter and ParameterValueDescription, expanded from their field
// lists (VtDMParamFields.h). A converter writes only the fields its rows
// carry: the chain links and the value list are the caller's.
#ifndef VTDM_WIRE_PARAM_WIRE_H
#define VTDM_WIRE_PARAM_WIRE_H

#include "VtDMAPI.h"  // the C API before the wire protocol
#include "WireSide.h"
#include "vtlxremote.h"

namespace vtwire {

// The W_SET row (the text's longest length) toward the wire as the side
// says; from the wire always.
void AdvParamToWire(FunctionParameter& w, const VtDM_ADVANCED_PARAM_INFO& r, const Side& side);
void AdvParamFromWire(VtDM_ADVANCED_PARAM_INFO& r, const FunctionParameter& w, const Side& side);
// One possible value in its two forms; the W_CLIENT row as the side says.
void ParamValueToWire(ParameterValueDescription& w, const VtDM_ENUM_VALUE_DESC_PAIR& r, const Side& side);
void ParamValueFromWire(VtDM_ENUM_VALUE_DESC_PAIR& r, const ParameterValueDescription& w, const Side& side);
void ParamValueToWire(ParameterValueDescription& w, const VtDM_ENUM_VALUE_DESC_PAIR_V2& r, const Side& side);
void ParamValueFromWire(VtDM_ENUM_VALUE_DESC_PAIR_V2& r, const ParameterValueDescription& w, const Side& side);

}  // namespace vtwire

#endif
