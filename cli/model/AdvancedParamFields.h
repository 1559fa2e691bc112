// The copy of one advanced parameter between the host API's record and the
// model's record, both ways, and from one host record into another, by the
// field list's model column: the M rows; texts end at their terminator (at
// the latest in the last byte) and are zero-filled behind it.
#ifndef VTDM_CLI_MODEL_ADVANCED_PARAM_FIELDS_H
#define VTDM_CLI_MODEL_ADVANCED_PARAM_FIELDS_H

#include "AdvancedParam.h"
#include "HostApi.h"

#include <cstring>
#include <vector>

#define MODEL_PARAM_CARRY(a, kind, n, name, om, wire, wname, model) VTDM_CAT(MODEL_PARAM_CARRY_, model)(kind, name)
#define MODEL_PARAM_CARRY_NO_M(kind, name)
#define MODEL_PARAM_CARRY_M(kind, name) VTDM_CAT(MODEL_PARAM_CARRY_, kind)(name)
#define MODEL_PARAM_CARRY_TEXT(name) CarryParamText(to.name, from.name);
#define MODEL_PARAM_CARRY_U64(name) to.name = static_cast<decltype(to.name)>(from.name);
#define MODEL_PARAM_CARRY_U32 MODEL_PARAM_CARRY_U64
#define MODEL_PARAM_CARRY_ENUM MODEL_PARAM_CARRY_U64

template <size_t N>
void CarryParamText(char (&to)[N], const char (&from)[N]) {
  const size_t n = strnlen(from, N - 1);
  memcpy(to, from, n);
  memset(to + n, 0, N - n);
}

template <class From, class To>
void CarryAdvParam(const From& from, To& to) {
  VTDM_ADV_PARAM_FIELDS(MODEL_PARAM_CARRY, _)
}

void CopyAdvParamFields(const GAM_ADVANCED_PARAM_INFO& from, AdvancedParamInfo& to);
void CopyAdvParamFields(const AdvancedParamInfo& from, GAM_ADVANCED_PARAM_INFO& to);

// The two-call read of a parameter list (count first, then zeroed records of
// Version 1). stage tells which call failed: 1 or 2; 0 when both answered.
typedef GAM_STATUS (*AdvParamListCall)(uint32_t handle, uint32_t* count, GAM_ADVANCED_PARAM_INFO** params);
GAM_STATUS FetchAdvParams(AdvParamListCall call, uint32_t handle, std::vector<GAM_ADVANCED_PARAM_INFO>& out,
                          int* stage);

// The values of one enumerated parameter through the value-description call:
// the pairs named as the parameter (ignoring case), optionally without those
// described "unknown". False when a call fails (its status in *status) or the
// host has no value (*status 0); out is then left as it was.
bool FetchParamEnum(uint32_t handle, const char* name, std::vector<AdvancedParamEnumValue>& out, bool dropUnknown,
                    GAM_STATUS* status);

#endif
