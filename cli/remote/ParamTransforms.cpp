#include "ParamTransforms.h"

#include "GamTrace.h"
#include "RecordTransforms.h"

#include <cstring>

void gu_GamAdvParam_And_YxFunParam(GAM_ADVANCED_PARAM_INFO* param, FunctionParameter* wire, int toHostApi) {
  if (!gu_XformInputsPresent(param, wire, "gu_GamAdvParam_And_YxFunParam")) return;
  if (toHostApi) {
    memset(param, 0, sizeof *param);
    param->Version = 1;
    gu_CopyText(param->Name, wire->acName);
    gu_CopyText(param->Description, wire->acDescription);
    gu_CopyText(param->StrCurrentValue, wire->acStrCurrentValue);
    gu_CopyText(param->StrDefaultValue, wire->acStrDefaultValue);
    memcpy(&param->IntBase, wire->iBase, sizeof param->IntBase);
    param->IntMin = wire->iMin;
    param->IntMax = wire->iMax;
    param->IntStep = wire->iStep;
    param->IntCurrentValue = wire->iCurrentValue;
    param->IntDefaultValue = wire->iDefaultValue;
    param->EnumCurrentValue = wire->eCurrentValue;
    param->EnumDefaultValue = wire->eDefaultValue;
    param->StrMaxLength = wire->iStrMaxLength;
    param->Type = static_cast<eVtDM_ParamType>(wire->iType);
    return;
  }
  ParameterValueDescription* values = wire->valueDescription;
  FunctionParameter* next = wire->next;
  memset(wire, 0, sizeof *wire);
  wire->valueDescription = values;
  wire->next = next;
  gu_CopyText(wire->acName, param->Name);
  gu_CopyText(wire->acDescription, param->Description);
  gu_CopyText(wire->acStrCurrentValue, param->StrCurrentValue);
  gu_CopyText(wire->acStrDefaultValue, param->StrDefaultValue);
  memcpy(wire->iBase, &param->IntBase, sizeof wire->iBase);
  wire->iMin = static_cast<int>(param->IntMin);
  wire->iMax = static_cast<int>(param->IntMax);
  wire->iStep = static_cast<int>(param->IntStep);
  wire->iCurrentValue = static_cast<int>(param->IntCurrentValue);
  wire->iDefaultValue = static_cast<int>(param->IntDefaultValue);
  wire->eCurrentValue = static_cast<int>(param->EnumCurrentValue);
  wire->eDefaultValue = static_cast<int>(param->EnumDefaultValue);
  wire->iStrMaxLength = static_cast<int>(param->StrMaxLength);
  wire->iType = static_cast<int>(param->Type);
}

void gu_xform_GamParamValDesc_And_RpcParamValDesc(GAM_ENUM_VALUE_DESC_PAIR* pair, ParameterValueDescription* wire,
                                                  int toHostApi) {
  if (!gu_XformInputsPresent(pair, wire, "gu_xform_GamParamValDesc_And_RpcParamValDesc")) return;
  if (toHostApi) {
    memset(pair, 0, sizeof *pair);
    gu_CopyText(pair->ValueDescription, wire->acDescription);
    pair->Value = static_cast<VtDM_UINT32>(wire->iValue);
    pair->Version = static_cast<VtDM_UINT64>(wire->iVersion);
    return;
  }
  ParameterValueDescription* next = wire->next;
  memset(wire, 0, sizeof *wire);
  wire->next = next;
  gu_CopyText(wire->acDescription, pair->ValueDescription);
  wire->iValue = static_cast<int>(pair->Value);
  wire->iVersion = static_cast<int>(pair->Version);
}

void gu_xform_GamParamValDescV2_And_RpcParamValDesc(GAM_ENUM_VALUE_DESC_PAIR_V2* pair,
                                                    ParameterValueDescription* wire, int toHostApi) {
  if (!gu_XformInputsPresent(pair, wire, "gu_xform_GamParamValDescV2_And_RpcParamValDesc") || !toHostApi) return;
  memset(pair, 0, sizeof *pair);
  gu_CopyText(pair->ValueDescription, wire->acDescription);
  pair->Value = static_cast<VtDM_UINT32>(wire->iValue);
  pair->Version = static_cast<VtDM_UINT64>(wire->iVersion);
}
