// The model's records of advanced driver parameters: one parameter as the
// displays and commands see it, with the values of an enumerated one.
// Adapters, ports, functions and NIC devices all hand out these records.
#ifndef VTDM_CLI_MODEL_ADVANCED_PARAM_H
#define VTDM_CLI_MODEL_ADVANCED_PARAM_H

#include <cstdint>
#include <vector>

#include "TslyString.h"
#include "VtDMParamFields.h"

// One value of an enumerated parameter; only ValueDescription and Value are
// filled.
struct AdvancedParamEnumValue {
  uint64_t Version = 0;
  TslyStringT<char> ValueDescription;
  uint32_t Value = 0;
};

// One parameter: the host API's parameter record by its field list's model
// column (an M row as the field of the same name, its Type a word, 1 for an
// enumeration; its reserved words are not carried), then the values of an
// enumeration.
#define MODEL_PARAM_DECL(a, kind, n, name, om, wire, wname, model) VTDM_CAT(MODEL_PARAM_DECL_, model)(kind, n, name)
#define MODEL_PARAM_DECL_NO_M(kind, n, name)
#define MODEL_PARAM_DECL_M(kind, n, name) VTDM_CAT(MODEL_PARAM_DECL_, kind)(n, name)
#define MODEL_PARAM_DECL_TEXT(n, name) char name[n] = {};
#define MODEL_PARAM_DECL_U64(n, name) uint64_t name = 0;
#define MODEL_PARAM_DECL_U32(n, name) uint32_t name = 0;
#define MODEL_PARAM_DECL_ENUM(n, name) uint32_t name = 0;

struct AdvancedParamInfo {
  VTDM_ADV_PARAM_FIELDS(MODEL_PARAM_DECL, _)
  std::vector<AdvancedParamEnumValue> EnumValues;
};

#endif
