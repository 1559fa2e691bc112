// The advanced-parameter records: one parameter with its limits and values,
// and one possible value of an enumerated parameter in its two forms, one row
// a field in record order (VtDMFields.h says how lists are used).
#ifndef VTDM_PARAM_FIELDS_H
#define VTDM_PARAM_FIELDS_H

#include "VtDMFields.h"

// VtDM_ADVANCED_PARAM_INFO (GAM_ADVANCED_PARAM_INFO):
//   F(a, kind, n, name, om, wire, wname, model)
// om: the object model's ADVANCED_PARAM_INFO, field of the same name:
//     OM        both ways (an ENUM read back as the number the caller wrote)
//     OM_TEXT   a text: filled; read back when not empty
//     OM_VALUE  a text value: filled and read back (when not empty) only where
//               every member crosses (the driver's parameters)
//     OM_LIMIT  filled; read back only where every member crosses
//     OM_COUNT  its first word filled with the number of possible values of
//               the parameter; not read back
//     NO_OM     not in the object model's record
// wire: the agent's FunctionParameter:
//     W         the field of the same name behind its kind's prefix (ac a text,
//               i a word), both ways; the agent logs it
//     W_AS      wname (a U64 as its eight bytes), both ways; the agent logs it
//     W_SET     i<name>: carried by the client both ways and read by the
//               agent from a set request; the agent's reply leaves it zero
//     NO_W      not carried
// model: the command line model's AdvancedParamInfo:
//     M         the field of the same name (an ENUM as a word)
//     NO_M      not held
// clang-format off
#define VTDM_ADV_PARAM_FIELDS(F, a) \
  F(a, U64,  _,               Version,          NO_OM,    NO_W,  _,             M)    \
  F(a, TEXT, 256,             Name,             OM_TEXT,  W,     _,             M)    \
  F(a, TEXT, 256,             Description,      OM_TEXT,  W,     _,             M)    \
  F(a, TEXT, 256,             StrCurrentValue,  OM_VALUE, W,     _,             M)    \
  F(a, TEXT, 256,             StrDefaultValue,  OM_VALUE, W,     _,             M)    \
  F(a, U64,  _,               IntBase,          OM,       W_AS,  iBase,         M)    \
  F(a, U32,  _,               IntMin,           OM,       W_AS,  iMin,          M)    \
  F(a, U32,  _,               IntMax,           OM,       W_AS,  iMax,          M)    \
  F(a, U32,  _,               IntStep,          OM,       W_AS,  iStep,         M)    \
  F(a, U32,  _,               IntCurrentValue,  OM,       W_AS,  iCurrentValue, M)    \
  F(a, U32,  _,               IntDefaultValue,  OM,       W_AS,  iDefaultValue, M)    \
  F(a, U32,  _,               EnumCurrentValue, OM,       W_AS,  eCurrentValue, M)    \
  F(a, U32,  _,               EnumDefaultValue, OM,       W_AS,  eDefaultValue, M)    \
  F(a, U32S, 32,              Reserved,         OM_COUNT, NO_W,  _,             NO_M) \
  F(a, U32,  _,               StrMaxLength,     OM_LIMIT, W_SET, _,             M)    \
  F(a, ENUM, eVtDM_ParamType, Type,             OM,       W,     _,             M)    \
  F(a, U8S,  4,               Padding,          NO_OM,    NO_W,  _,             NO_M)
// clang-format on

// VtDM_ENUM_VALUE_DESC_PAIR (GAM_ENUM_VALUE_DESC_PAIR) and
// VtDM_ENUM_VALUE_DESC_PAIR_V2 (GAM_ENUM_VALUE_DESC_PAIR_V2), one possible
// value of a named enumerated parameter, filled by the object model from its
// lists of values and descriptions:
//   F(a, kind, n, name, wire, wname)
// wire: the agent's ParameterValueDescription:
//     W         i<name>, written by the agent, read by the client
//     W_AS      wname, written by the agent, read by the client
//     W_CLIENT  i<name>, carried by the client (a U64 as a word); the agent
//               leaves it unfilled
//     NO_W      not carried (the client's caller names the parameter)
// clang-format off
#define VTDM_ENUM_VALUE_FIELDS(F, a) \
  F(a, U64,  _,   Version,          W_CLIENT, _)             \
  F(a, TEXT, 256, ValueDescription, W_AS,     acDescription) \
  F(a, U32S, 32,  Reserved,         NO_W,     _)             \
  F(a, U32,  _,   Value,            W,        _)             \
  F(a, U8S,  4,   Padding,          NO_W,     _)

#define VTDM_ENUM_VALUE_V2_FIELDS(F, a) \
  F(a, U64,  _,   Version,                  W_CLIENT, _)             \
  F(a, TEXT, 256, ParamName,                NO_W,     _)             \
  F(a, TEXT, 256, ValueDescription,         W_AS,     acDescription) \
  F(a, U8S,  256, aReserved,                NO_W,     _)             \
  F(a, U32S, 32,  Reserved,                 NO_W,     _)             \
  F(a, U32,  _,   Value,                    W,        _)             \
  F(a, U32,  _,   TotalPossibleParamValues, NO_W,     _)             \
  F(a, U8S,  4,   Padding,                  NO_W,     _)
// clang-format on

#endif
