// The field-by-field copy of one advanced parameter between the host API's
// record and the model's record, both ways: the reserved words and the
// enumeration values are not carried; texts stay terminated.
#ifndef VTDM_CLI_MODEL_ADVANCED_PARAM_FIELDS_H
#define VTDM_CLI_MODEL_ADVANCED_PARAM_FIELDS_H

#include "AdvancedParam.h"
#include "HostApi.h"

#include <vector>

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
