// The model's records of advanced driver parameters: one parameter as the
// displays and commands see it, with the values of an enumerated one.
// Adapters, ports, functions and NIC devices all hand out these records.
#ifndef VTDM_CLI_MODEL_ADVANCED_PARAM_H
#define VTDM_CLI_MODEL_ADVANCED_PARAM_H

#include <cstdint>
#include <vector>

#include "TslyString.h"

// One value of an enumerated parameter; only ValueDescription and Value are
// filled.
struct AdvancedParamEnumValue {
  uint64_t Version = 0;
  TslyStringT<char> ValueDescription;
  uint32_t Value = 0;
};

// One parameter: the host API's parameter record field by field (its
// reserved words are not carried), then the values of an enumeration.
struct AdvancedParamInfo {
  uint64_t Version = 0;
  char Name[256] = {};
  char Description[256] = {};
  char StrCurrentValue[256] = {};
  char StrDefaultValue[256] = {};
  uint64_t IntBase = 0;
  uint32_t IntMin = 0;
  uint32_t IntMax = 0;
  uint32_t IntStep = 0;
  uint32_t IntCurrentValue = 0;
  uint32_t IntDefaultValue = 0;
  uint32_t EnumCurrentValue = 0;
  uint32_t EnumDefaultValue = 0;
  uint32_t StrMaxLength = 0;
  uint32_t Type = 0;  // 1: an enumeration
  std::vector<AdvancedParamEnumValue> EnumValues;
};

#endif
