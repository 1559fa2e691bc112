// Advanced-parameter records of the management C API, shared by the port,
// adapter and function operations: one parameter with its limits and values,
// and one possible value of an enumerated parameter with its description.
// Plain C.
#ifndef VTDM_PARAM_RECORDS_H
#define VTDM_PARAM_RECORDS_H

#include "VtDMApiTypes.h"
#include "VtDMParamFields.h"

typedef enum {
  VtDM_kIntParam = 0,     // an integer between IntMin and IntMax in steps of IntStep
  VtDM_kEnumParam = 1,    // one value of a list, each value with a description
  VtDM_kStringParam = 2,  // a text of at most StrMaxLength characters
} eVtDM_ParamType;

VTDM_PACK_BEGIN

// One parameter; Version must be 1. Reserved[0]: the number of possible
// values of the parameter (getters).
typedef struct VtDM_ADVANCED_PARAM_INFO {
  VTDM_ADV_PARAM_FIELDS(VTDM_ROW_DECL, _)
} VtDM_ADVANCED_PARAM_INFO;

// One possible value of one named enumerated parameter (older form).
typedef struct VtDM_ENUM_VALUE_DESC_PAIR {
  VTDM_ENUM_VALUE_FIELDS(VTDM_ROW_DECL, _)
} VtDM_ENUM_VALUE_DESC_PAIR;

typedef struct VtDM_ENUM_VALUE_DESC_PAIR_V2 {
  VTDM_ENUM_VALUE_V2_FIELDS(VTDM_ROW_DECL, _)
} VtDM_ENUM_VALUE_DESC_PAIR_V2;

VTDM_PACK_END

VTDM_RECORD_SIZE(VtDM_ADVANCED_PARAM_INFO, 1208);
VTDM_RECORD_SIZE(VtDM_ENUM_VALUE_DESC_PAIR, 400);
VTDM_RECORD_SIZE(VtDM_ENUM_VALUE_DESC_PAIR_V2, 916);

#endif
