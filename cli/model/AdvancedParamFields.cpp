// The copy of one advanced parameter between its two forms.
#include "AdvancedParamFields.h"

#include <cstring>
#include <strings.h>

void CopyAdvParamFields(const GAM_ADVANCED_PARAM_INFO& from, AdvancedParamInfo& to) { CarryAdvParam(from, to); }

void CopyAdvParamFields(const AdvancedParamInfo& from, GAM_ADVANCED_PARAM_INFO& to) { CarryAdvParam(from, to); }

GAM_STATUS FetchAdvParams(AdvParamListCall call, uint32_t handle, std::vector<GAM_ADVANCED_PARAM_INFO>& out,
                          int* stage) {
  out.clear();
  *stage = 1;
  uint32_t n = 0;
  GAM_STATUS status = call(handle, &n, nullptr);
  if (status != 0 || n == 0) return status;
  std::vector<GAM_ADVANCED_PARAM_INFO> records(n);
  std::vector<GAM_ADVANCED_PARAM_INFO*> pointers(n);
  memset(records.data(), 0, n * sizeof(GAM_ADVANCED_PARAM_INFO));
  for (uint32_t i = 0; i < n; ++i) {
    records[i].Version = 1;
    pointers[i] = &records[i];
  }
  *stage = 2;
  uint32_t got = n;
  status = call(handle, &got, pointers.data());
  if (status != 0) return status;
  // A list that shrank between the two calls holds only what was written.
  if (got < n) records.resize(got);
  for (GAM_ADVANCED_PARAM_INFO& r : records) {
    r.Name[sizeof r.Name - 1] = '\0';
    r.Description[sizeof r.Description - 1] = '\0';
  }
  out.swap(records);
  *stage = 0;
  return 0;
}

bool FetchParamEnum(uint32_t handle, const char* name, std::vector<AdvancedParamEnumValue>& out, bool dropUnknown,
                    GAM_STATUS* status) {
  uint32_t n = 0;
  *status = GAM_GetEnumParamValuesDesc_V2(handle, name, &n, nullptr);
  if (*status != 0 || n == 0) return false;
  std::vector<GAM_ENUM_VALUE_DESC_PAIR_V2> pairs(n);
  std::vector<GAM_ENUM_VALUE_DESC_PAIR_V2*> pointers(n);
  memset(pairs.data(), 0, n * sizeof(GAM_ENUM_VALUE_DESC_PAIR_V2));
  for (uint32_t i = 0; i < n; ++i) {
    pairs[i].Version = 1;
    pointers[i] = &pairs[i];
  }
  uint32_t got = n;
  *status = GAM_GetEnumParamValuesDesc_V2(handle, name, &got, pointers.data());
  if (*status != 0) return false;
  if (got < n) pairs.resize(got);
  out.clear();
  for (GAM_ENUM_VALUE_DESC_PAIR_V2& pair : pairs) {
    pair.ParamName[sizeof pair.ParamName - 1] = '\0';
    pair.ValueDescription[sizeof pair.ValueDescription - 1] = '\0';
    if (strcasecmp(pair.ParamName, name) != 0) continue;
    if (dropUnknown && strcasecmp(pair.ValueDescription, "unknown") == 0) continue;
    AdvancedParamEnumValue value;
    value.ValueDescription = pair.ValueDescription;
    value.Value = pair.Value;
    out.push_back(value);
  }
  return true;
}
