// The advanced-parameter records that callers read and write: one
// parameter, and the fixed-size record of an enumerated parameter's choices.
// The interface classes name them in their operations; the implementation
// fills them (TmAdvParams.h).
#ifndef VTDM_TM_ADV_PARAM_TYPES_H
#define VTDM_TM_ADV_PARAM_TYPES_H

#include "TmTypes.h"
#include "TslyString.h"

#include <cstdint>
#include <vector>

// Kind of a parameter (32-bit).
enum eParamType : uint32_t {
  kIntParam = 0,
  kEnumParam = 1,
  kStringParam = 2,
};

// One parameter. Members are copied and destroyed one by one.
struct ADVANCED_PARAM_INFO {
  TslyString Name;         // the key, e.g. JumboPacket
  TslyString Description;  // the display name
  eParamType Type = kIntParam;
  U32 IntMin = 0;
  U32 IntMax = 0;
  U32 IntStep = 0;
  U64 IntBase = 10;  // 10 or 16: the base of the integer's texts
  U32 IntCurrentValue = 0;
  U32 IntDefaultValue = 0;
  std::vector<U32> EnumPossibleValues;           // pairwise with EnumValueDescriptions
  std::vector<TslyString> EnumValueDescriptions;
  U32 EnumCurrentValue = 0;
  U32 EnumDefaultValue = 0;
  U32 StrMaxLength = 0;
  TslyString StrCurrentValue;
  TslyString StrDefaultValue;
};

// A 256-byte NUL-terminated text.
struct Vt_String_256 {
  char String[256];
};

// The choices of one enumerated parameter in fixed-size form.
struct Vt_ENUM_ADVANCED_PARAM_INFO {
  char Name[256];         // NUL-terminated, at most 255 characters
  char Description[256];  // NUL-terminated, at most 255 characters
  eParamType Type = kEnumParam;
  std::vector<U32> EnumPossibleValues;
  std::vector<Vt_String_256> EnumValueDescriptions;
  U32 EnumCurrentValue = 0;
  U32 EnumDefaultValue = 0;
  U32 TotalPossibleParamValues = 0;

  Vt_ENUM_ADVANCED_PARAM_INFO() : Name(), Description() {}
};

#endif
