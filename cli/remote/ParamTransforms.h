// Transforms of the advanced driver parameters and the value descriptions of
// an enumerated parameter between the host API's records and the agent's.
#ifndef VTDM_CLI_PARAM_TRANSFORMS_H
#define VTDM_CLI_PARAM_TRANSFORMS_H

#include "GamRecords.h"
#include "RemoteDispatch.h"

// Both directions; toward the agent the record's list links are kept.
void gu_GamAdvParam_And_YxFunParam(GAM_ADVANCED_PARAM_INFO* param, FunctionParameter* wire, int toHostApi);
void gu_xform_GamParamValDesc_And_RpcParamValDesc(GAM_ENUM_VALUE_DESC_PAIR* pair, ParameterValueDescription* wire,
                                                  int toHostApi);
// Toward the host API; the caller fills ParamName.
void gu_xform_GamParamValDescV2_And_RpcParamValDesc(GAM_ENUM_VALUE_DESC_PAIR_V2* pair,
                                                    ParameterValueDescription* wire, int toHostApi);

#endif
