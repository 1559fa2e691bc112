// Advanced driver parameters of a NIC device: read as a list from the host,
// handed out as model records with the values of enumerated ones, and
// written back as a whole list. The PCI function reads its own parameters
// through the same static steps.
#include "NdisImp.h"

#include <cstring>
#include <memory>

#include "AdvConfigSave.h"
#include "AdvancedParamFields.h"
#include "CliDebugLog.h"
#include "CliSync.h"

namespace {

// Host API records, zeroed with Version 1, and the pointer array the count
// protocol takes.
template <class R>
struct RecordArray {
  std::vector<R> records;
  std::vector<R*> pointers;
  explicit RecordArray(uint32_t n) : records(n), pointers(n) {
    memset(records.data(), 0, n * sizeof(R));
    for (uint32_t i = 0; i < n; ++i) {
      records[i].Version = 1;
      pointers[i] = &records[i];
    }
  }
};

}  // namespace

std::vector<GAM_ADVANCED_PARAM_INFO> NdisImp::GAMAPI_GetAdvancedParams(uint32_t handle, uint32_t& count,
                                                                       GAM_STATUS& status) {
  std::vector<GAM_ADVANCED_PARAM_INFO> result;
  TslyDebugPelorCli::Print(1, "GAM_GetAdvancedParams for function handle %u", handle);
  uint32_t n = 0;
  status = GAM_GetAdvancedParams(handle, &n, nullptr);
  if (status != 0) {
    TslyDebugPelorCli::Print(4, "GAM_GetAdvancedParams failed(1) with status %d", static_cast<int>(status));
    return result;
  }
  if (n == 0) {
    status = static_cast<GAM_STATUS>(0x70000001);
    TslyDebugPelorCli::Print(4, "GAM_GetAdvancedParams no advanced parameters found");
    return result;
  }
  RecordArray<GAM_ADVANCED_PARAM_INFO> array(n);
  uint32_t filled = n;
  status = GAM_GetAdvancedParams(handle, &filled, array.pointers.data());
  if (status != 0) {
    TslyDebugPelorCli::Print(4, "GAM_GetAdvancedParams failed(2) with status %d", static_cast<int>(status));
    return result;
  }
  TslyDebugPelorCli::Print(1, "GAM_GetAdvancedParams success");
  // The list may have shrunk between the two calls: only filled records count.
  if (filled > n) filled = n;
  count = filled;
  result.assign(array.records.begin(), array.records.begin() + filled);
  return result;
}

uint32_t NdisImp::GetParamEnum(uint32_t handle, const Text& name, std::vector<AdvancedParamEnumValue>& out) {
  ScopedLock lock(&mCS);
  uint32_t n = 0;
  GAM_STATUS st = GAM_GetEnumParamValuesDesc(handle, name.GetString(), &n, nullptr);
  if (st != 0 || n == 0) {
    TslyDebugPelorCli::Print(4, "NdisImp::GetParamEnum(): GAM_GetEnumParamValuesDesc() failed with error = %u",
                             static_cast<unsigned>(st));
    return kModelNoAnswer;
  }
  RecordArray<GAM_ENUM_VALUE_DESC_PAIR> array(n);
  uint32_t filled = n;
  st = GAM_GetEnumParamValuesDesc(handle, name.GetString(), &filled, array.pointers.data());
  if (st != 0) {
    TslyDebugPelorCli::Print(4, "NdisImp::GetParamEnum(): GAM_GetEnumParamValuesDesc() failed with error = %u",
                             static_cast<unsigned>(st));
    return kModelNoAnswer;
  }
  if (filled > n) filled = n;
  out.clear();
  for (uint32_t i = 0; i < filled; ++i) {
    AdvancedParamEnumValue value;
    const GAM_ENUM_VALUE_DESC_PAIR& r = array.records[i];
    value.ValueDescription = Text(std::string(r.ValueDescription, strnlen(r.ValueDescription, sizeof r.ValueDescription)));
    value.Value = r.Value;
    out.push_back(value);
  }
  return 0;
}

uint32_t NdisImp::CopyAdvParam(uint32_t handle, AdvancedParamInfo& model, GAM_ADVANCED_PARAM_INFO& host,
                               bool toModel) {
  if (toModel) {
    CopyAdvParamFields(host, model);
    // An enumeration whose values cannot be read keeps an empty list.
    if (model.Type == 1) GetParamEnum(handle, Text(model.Name), model.EnumValues);
  } else {
    CopyAdvParamFields(model, host);
  }
  return 0;
}

uint32_t NdisImp::RefreshAdvParams() {
  ScopedLock lock(&mCS);
  m_ParamsLoaded = false;
  m_Params.clear();
  uint32_t count = 0;
  GAM_STATUS status = 0;
  m_Params = GAMAPI_GetAdvancedParams(GetHandle(), count, status);
  if (status != 0) {
    TslyDebugPelorCli::Print(
        4, "GAMAPI_GetAdvancedParams() call in NdisImp::RefreshAdvParams()failed return code = %lu\r\n",
        static_cast<unsigned long>(static_cast<uint32_t>(status)));
    m_Params.clear();
    return 11;
  }
  m_ParamsLoaded = true;
  return 0;
}

uint32_t NdisImp::GetAdvConfig(std::vector<AdvancedParamInfo>& out) {
  if (!m_ParamsLoaded) RefreshAdvParams();
  out.clear();
  for (GAM_ADVANCED_PARAM_INFO& record : m_Params) {
    AdvancedParamInfo param;
    CopyAdvParam(GetHandle(), param, record, true);
    out.push_back(param);
  }
  return 0;
}

GAM_STATUS NdisImp::GAMAPI_SetAdvancedParams(uint32_t handle, const std::vector<AdvancedParamInfo>& params,
                                             uint32_t count) {
  std::vector<GAM_ADVANCED_PARAM_INFO> records(params.size());
  std::vector<GAM_ADVANCED_PARAM_INFO*> pointers(params.size());
  if (!records.empty()) memset(records.data(), 0, records.size() * sizeof(GAM_ADVANCED_PARAM_INFO));
  for (size_t i = 0; i < params.size(); ++i) {
    AdvancedParamInfo copy = params[i];
    CopyAdvParam(handle, copy, records[i], false);
    pointers[i] = &records[i];
  }
  return GAM_SetAdvancedParams(handle, count, pointers.empty() ? nullptr : pointers.data(), 0, 1);
}

uint32_t NdisImp::SaveAdvConfig(const std::vector<AdvancedParamInfo>& params, uint32_t& count, bool skipRefresh) {
  static const AdvSavePolicy kPolicy = {"NdisImp", true, true, false};
  return ::SaveAdvConfig(
      *this, kPolicy, count == params.size(), skipRefresh,
      [&] { return GAMAPI_SetAdvancedParams(GetHandle(), params, count); },
      [&] {
        RefreshAdvParams();
        // A parameter can change what the device's own record shows (the
        // MTU of a jumbo packet size): the next read of it asks the host.
        m_Info.Valid = 0;
      });
}
