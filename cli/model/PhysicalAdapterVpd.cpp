// An adapter's VPD as label and value texts, and its adapter-level advanced
// driver parameters.
#include "AdvancedParamFields.h"
#include "AdvConfigSave.h"
#include "CliDebugLog.h"
#include "CliSync.h"
#include "PhysicalAdapterImp.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr size_t kLongFieldMax = 4096;

// The segment index written in characters 3 to 5 of a long field's keyword.
int SegmentIndex(const std::string& keyword) { return atoi(keyword.substr(2, 3).c_str()); }

bool IsSimple(const std::string& keyword) { return keyword.size() <= 2 || keyword.size() == 11; }

}  // namespace

TslyStringT<char> PhysicalAdapterImp::GetVPDLabel(const TslyStringT<char>& keyword) {
  if (keyword == "PN") return TslyStringT<char>("Product Number");
  if (keyword == "EC") return TslyStringT<char>("Engineering Change Level");
  if (keyword == "SN") return TslyStringT<char>("Serial Number");
  return keyword;
}

uint32_t PhysicalAdapterImp::GetVPDInfo(std::vector<TslyStringT<char>>& out) {
  ScopedLock lock(&DataObjectImp::mCS);
  uint32_t n = 0;
  GAM_STATUS gs = GAM_GetVPDInfo(GetHandle(), &n, nullptr);
  if (gs != 0) {
    TslyDebugPelorCli::Print(kCliLogDebug,
                             "GAM_GetVPDInfo() call in PhysicalAdapterImp::GetVPDInfo()failed return code = %lu\r\n",
                             static_cast<unsigned long>(static_cast<uint32_t>(gs)));
    return kModelNotFound;
  }
  if (n == 0) {
    TslyDebugPelorCli::Print(kCliLogReread, "PhysicalAdapterImp::GetVPDInfo: VPD count = %d \n ", 0);
    return 0;
  }
  std::vector<GAM_VPD_INFO> records(n);
  std::vector<GAM_VPD_INFO*> pointers(n);
  memset(records.data(), 0, n * sizeof(GAM_VPD_INFO));
  for (uint32_t i = 0; i < n; ++i) pointers[i] = &records[i];
  uint32_t got = n;
  gs = GAM_GetVPDInfo(GetHandle(), &got, pointers.data());
  if (gs != 0) {
    TslyDebugPelorCli::Print(kCliLogDebug,
                             "GAM_GetVPDInfo() call in PhysicalAdapterImp::GetVPDInfo()failed return code = %lu\r\n",
                             static_cast<unsigned long>(static_cast<uint32_t>(gs)));
    return kModelNotFound;
  }
  if (got < n) records.resize(got);
  std::vector<std::string> keys, values;
  for (const GAM_VPD_INFO& r : records) {
    keys.emplace_back(r.VPDTag, strnlen(r.VPDTag, sizeof r.VPDTag));
    values.emplace_back(r.VPDValue, strnlen(r.VPDValue, sizeof r.VPDValue));
  }
  for (size_t s = 0; s < keys.size(); ++s) {
    const std::string& key = keys[s];
    if (IsSimple(key)) {
      out.push_back(GetVPDLabel(TslyStringT<char>(key.c_str())));
      out.push_back(TslyStringT<char>(values[s].c_str()));
      continue;
    }
    if (SegmentIndex(key) > 1) continue;  // only a starting segment assembles its field
    const std::string prefix = key.substr(0, 2);
    // Segments are taken in index order; a scan restarts while an index
    // beyond the expected one was seen, and ends once a pass adds nothing.
    std::string value;
    int expected = SegmentIndex(key);
    for (;;) {
      int ahead = -1;
      bool progressed = false;
      for (size_t r = s; r < keys.size(); ++r) {
        const std::string& k = keys[r];
        if (IsSimple(k) || k.find(prefix) == std::string::npos) continue;
        const int index = SegmentIndex(k);
        if (index == expected || index == expected + 1) {
          value += values[r];
          if (value.size() > kLongFieldMax) value.resize(kLongFieldMax);
          expected = index + 1;
          progressed = true;
        } else if (index > expected) {
          ahead = index;
        }
      }
      if (!(ahead > expected && progressed)) break;
    }
    out.push_back(GetVPDLabel(TslyStringT<char>(prefix.c_str())));
    out.push_back(TslyStringT<char>(value.c_str()));
  }
  return 0;
}

uint32_t PhysicalAdapterImp::RefreshVPD() {
  mVPDList.clear();
  return GetVPDInfo(mVPDList);
}

uint32_t PhysicalAdapterImp::GetVPDList(std::vector<TslyStringT<char>>& out) {
  if (mVPDList.empty()) RefreshVPD();
  out = mVPDList;
  return 0;
}

// ---- Advanced parameters ---------------------------------------------------

std::vector<GAM_ADVANCED_PARAM_INFO> PhysicalAdapterImp::GAMAPI_GetAdvancedParams(uint32_t handle, uint32_t* count,
                                                                                  GAM_STATUS* status) {
  TslyDebugPelorCli::Print(kCliLogInfo, "GAM_GetPortAdvancedParams for Adapter handle %u", handle);
  std::vector<GAM_ADVANCED_PARAM_INFO> out;
  int stage = 0;
  *status = FetchAdvParams(GAM_GetAdapterAdvancedParams, handle, out, &stage);
  if (*status != 0) {
    TslyDebugPelorCli::Print(kCliLogDebug, stage == 1 ? "GAM_GetiPortAdvancedParams failed(1) with status"
                                                      : "GAM_GetAdapterAdvancedParams failed(2) with status");
  } else if (out.empty()) {
    *status = 0x70000001;
    TslyDebugPelorCli::Print(kCliLogDebug, "GAM_GetAdapterAdvancedParams no advanced parameters found");
  } else {
    TslyDebugPelorCli::Print(kCliLogInfo, "GAM_GetAdapterAdvancedParams success");
    *count = static_cast<uint32_t>(out.size());
  }
  return out;
}

uint32_t PhysicalAdapterImp::RefreshAdvParams() {
  ScopedLock lock(&DataObjectImp::mCS);
  mAdvParams.clear();
  uint32_t count = 0;
  GAM_STATUS status = 0;
  std::vector<GAM_ADVANCED_PARAM_INFO> read = GAMAPI_GetAdvancedParams(GetHandle(), &count, &status);
  if (status != 0) {
    TslyDebugPelorCli::Print(kCliLogDebug,
                             "GAMAPI_GetAdvancedParams() call in PhysicalAdapterImp::RefreshAdvParams()failed return "
                             "code = %lu\r\n",
                             static_cast<unsigned long>(static_cast<uint32_t>(status)));
    return 11;
  }
  mAdvParams.swap(read);
  return 0;
}

uint32_t PhysicalAdapterImp::CopyAdvParam(uint32_t handle, AdvancedParamInfo& model, GAM_ADVANCED_PARAM_INFO& host,
                                          bool toModel) {
  if (toModel) {
    CopyAdvParamFields(host, model);
    if (model.Type == 1) GetParamEnum(handle, TslyStringT<char>(model.Name), model.EnumValues);
  } else {
    CopyAdvParamFields(model, host);
  }
  return 0;
}

uint32_t PhysicalAdapterImp::GetAdvConfig(std::vector<AdvancedParamInfo>& out) {
  RefreshAdvParams();
  out.clear();
  for (GAM_ADVANCED_PARAM_INFO& p : mAdvParams) {
    AdvancedParamInfo model;
    CopyAdvParam(GetHandle(), model, p, true);
    out.push_back(model);
  }
  return 0;
}

uint32_t PhysicalAdapterImp::GetParamEnum(uint32_t handle, const TslyStringT<char>& name,
                                          std::vector<AdvancedParamEnumValue>& out) {
  ScopedLock lock(&DataObjectImp::mCS);
  GAM_STATUS gs = 0;
  if (!FetchParamEnum(handle, name.GetString(), out, false, &gs)) {
    TslyDebugPelorCli::Print(kCliLogDebug,
                             "PhysicalAdapterImp::GetParamEnum(): GAM_GetEnumParamValuesDesc() failed with error = %u",
                             static_cast<uint32_t>(gs));
    return kModelNoAnswer;
  }
  return 0;
}

uint32_t PhysicalAdapterImp::SaveAdvConfig(std::vector<AdvancedParamInfo>& params, uint32_t* count) {
  static const AdvSavePolicy kPolicy = {"PhysicalAdapterImp", true, false, false};
  auto write = [&] {
    std::vector<GAM_ADVANCED_PARAM_INFO> records(params.size());
    std::vector<GAM_ADVANCED_PARAM_INFO*> pointers(params.size());
    memset(records.data(), 0, records.size() * sizeof(GAM_ADVANCED_PARAM_INFO));
    for (size_t i = 0; i < params.size(); ++i) {
      CopyAdvParam(GetHandle(), params[i], records[i], false);
      pointers[i] = &records[i];
    }
    return GAM_SetAdvancedParams(GetHandle(), *count, pointers.data(), 0, 1);
  };
  return ::SaveAdvConfig(*this, kPolicy, count != nullptr && *count == params.size(), false, write,
                         [&] { RefreshAdvParams(); });
}
