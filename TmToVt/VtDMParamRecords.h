// Advanced-parameter records of the management C API, shared by the port,
// adapter and function operations: one parameter with its limits and values,
// and one possible value of an enumerated parameter with its description.
// Plain C.
#ifndef VTDM_PARAM_RECORDS_H
#define VTDM_PARAM_RECORDS_H

#include "VtDMApiTypes.h"

typedef enum {
  VtDM_kIntParam = 0,     // an integer between IntMin and IntMax in steps of IntStep
  VtDM_kEnumParam = 1,    // one value of a list, each value with a description
  VtDM_kStringParam = 2,  // a text of at most StrMaxLength characters
} eVtDM_ParamType;

VTDM_PACK_BEGIN

typedef struct VtDM_ADVANCED_PARAM_INFO {
  VtDM_UINT64 Version;  // must be 1
  char Name[256];
  char Description[256];
  char StrCurrentValue[256];
  char StrDefaultValue[256];
  VtDM_UINT64 IntBase;
  VtDM_UINT32 IntMin;
  VtDM_UINT32 IntMax;
  VtDM_UINT32 IntStep;
  VtDM_UINT32 IntCurrentValue;
  VtDM_UINT32 IntDefaultValue;
  VtDM_UINT32 EnumCurrentValue;
  VtDM_UINT32 EnumDefaultValue;
  // Reserved[0]: the number of possible values of the parameter (getters).
  VtDM_UINT32 Reserved[32];
  VtDM_UINT32 StrMaxLength;
  eVtDM_ParamType Type;
  VtDM_UINT8 Padding[4];
} VtDM_ADVANCED_PARAM_INFO;

// One possible value of one named enumerated parameter (older form).
typedef struct VtDM_ENUM_VALUE_DESC_PAIR {
  VtDM_UINT64 Version;
  char ValueDescription[256];
  VtDM_UINT32 Reserved[32];
  VtDM_UINT32 Value;
  VtDM_UINT8 Padding[4];
} VtDM_ENUM_VALUE_DESC_PAIR;

typedef struct VtDM_ENUM_VALUE_DESC_PAIR_V2 {
  VtDM_UINT64 Version;
  char ParamName[256];
  char ValueDescription[256];
  VtDM_UINT8 aReserved[256];
  VtDM_UINT32 Reserved[32];
  VtDM_UINT32 Value;
  VtDM_UINT32 TotalPossibleParamValues;
  VtDM_UINT8 Padding[4];
} VtDM_ENUM_VALUE_DESC_PAIR_V2;

VTDM_PACK_END

VTDM_RECORD_SIZE(VtDM_ADVANCED_PARAM_INFO, 1208);
VTDM_RECORD_SIZE(VtDM_ENUM_VALUE_DESC_PAIR, 400);
VTDM_RECORD_SIZE(VtDM_ENUM_VALUE_DESC_PAIR_V2, 916);

#endif
