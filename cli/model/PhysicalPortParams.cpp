// The advanced driver parameters a port shows: the auto-negotiation feature,
// FEC override and force mode, DCBX mode, RoCE priority and the NVM link
// speed, with the rules that hide one behind another.
#include "PhysicalPortImp.h"

#include "AdvConfigSave.h"
#include "CliDebugLog.h"
#include "AdvancedParamFields.h"
#include "CliSync.h"
#include "VendorIds.h"

#include <cstring>
#include <strings.h>

namespace {

constexpr GAM_STATUS kNoParameters = 0x70000001;
// The maker's vendor id and the subsystem vendor id of the ArdentE editions.
constexpr uint32_t kMakerVendorId = vtdm::kVendorPartnerA;
constexpr uint32_t kArdentEVendorId = vtdm::kVendorPartnerC;

bool Named(const char* name, const char* wanted) { return strcasecmp(name, wanted) == 0; }

void SetText(char (&field)[256], const char* text) {
  strncpy(field, text, sizeof field - 1);
  field[sizeof field - 1] = '\0';
}

// The boards on which the auto-negotiation feature is sent switched off.
bool IsRestricted(const GAM_AdapterEntry& e) {
  const bool device = e.DeviceID == 0x1656 || e.DeviceID == 0x165C || e.DeviceID == 0x165E || e.DeviceID == 0x1664;
  return e.VendorID == kMakerVendorId && device && e.SubsystemVendorID == kArdentEVendorId && e.SubsystemID == 0x0245;
}

}  // namespace

bool PhysicalPortImp::IsBriskAnRestricted() { return mAdapterEntry.Version != 0 && IsRestricted(mAdapterEntry); }

PhysicalPortImp::SetAdvancedParamsCall PhysicalPortImp::sSetAdvancedParams = GAM_SetAdvancedParams;

std::vector<GAM_ADVANCED_PARAM_INFO> PhysicalPortImp::ReadPortAdvancedParams(uint32_t handle, uint32_t* count,
                                                                             GAM_STATUS* status) {
  TslyDebugPelorCli::Print(kCliLogInfo, "GAM_GetPortAdvancedParams for function handle %u", handle);
  std::vector<GAM_ADVANCED_PARAM_INFO> out;
  int stage = 0;
  *status = FetchAdvParams(GAM_GetPortAdvancedParams, handle, out, &stage);
  if (*status != 0) {
    TslyDebugPelorCli::Print(kCliLogDebug, stage == 1 ? "GAM_GetiPortAdvancedParams failed(1) with status"
                                                      : "GAM_GetPortAdvancedParams failed(2) with status");
  } else if (out.empty()) {
    *status = kNoParameters;
    TslyDebugPelorCli::Print(kCliLogDebug, "GAM_GetPortAdvancedParams no advanced parameters found");
  } else {
    TslyDebugPelorCli::Print(kCliLogInfo, "GAM_GetiPortAdvancedParams success");
    *count = static_cast<uint32_t>(out.size());
  }
  return out;
}

uint32_t PhysicalPortImp::RefreshAdvParams() {
  ScopedLock lock(&DataObjectImp::mCS);
  mAdvParamsRead = false;
  mAdvParams.clear();
  uint32_t count = 0;
  GAM_STATUS status = 0;
  std::vector<GAM_ADVANCED_PARAM_INFO> read = ReadPortAdvancedParams(GetHandle(), &count, &status);
  if (status != 0) {
    TslyDebugPelorCli::Print(kCliLogDebug,
                             "ReadPortAdvancedParams() call in PhysicalPortImp::RefreshAdvParams()failed return code = "
                             "%lu\r\n",
                             static_cast<unsigned long>(static_cast<uint32_t>(status)));
    return 11;
  }
  uint32_t brisk = 0, nvm = 0;
  for (GAM_ADVANCED_PARAM_INFO& p : read) {
    if (Named(p.Name, "BriskAN")) {
      SetText(p.Name, "BriskAN(TM)");
      SetText(p.Description, "BriskAN(TM)");
      brisk = p.IntCurrentValue;
    } else if (Named(p.Name, "NVM")) {
      nvm = p.EnumCurrentValue;
    }
  }
  if (nvm != 0 && brisk != 0) brisk = 0;
  for (GAM_ADVANCED_PARAM_INFO& p : read) {
    if (Named(p.Name, "BriskAN(TM)")) {
      p.IntCurrentValue = brisk;
      mAdvParams.push_back(p);
    }
    if (brisk != 0 && Named(p.Name, "FECOverride")) mAdvParams.push_back(p);
    if (Named(p.Name, "DCBXMode")) mAdvParams.push_back(p);
    if (Named(p.Name, "RoCE")) mAdvParams.push_back(p);
  }
  if (brisk == 0)
    for (const GAM_ADVANCED_PARAM_INFO& p : read) {
      if (Named(p.Name, "NVM")) mAdvParams.push_back(p);
      if (Named(p.Name, "FECForceMode") && nvm != 0 && nvm != 2 && GetPhysicalType() != 3) mAdvParams.push_back(p);
    }
  mAdvParamsRead = true;
  return 0;
}

uint32_t PhysicalPortImp::GetAdvConfig(std::vector<AdvancedParamInfo>& out) {
  if (Is1GOnly()) return 0;
  if (!mAdvParamsRead) RefreshAdvParams();
  out.clear();
  for (GAM_ADVANCED_PARAM_INFO& p : mAdvParams) {
    AdvancedParamInfo model;
    ConvertAdvParam(GetHandle(), model, p, true);
    out.push_back(model);
  }
  return 0;
}

uint32_t PhysicalPortImp::SaveAdvConfig(std::vector<AdvancedParamInfo>& params, uint32_t count, bool /*noRefresh*/) {
  static const AdvSavePolicy kPolicy = {"PhysicalPortImp", true, false, false};
  auto write = [&] {
    const bool restricted = IsRestricted(mAdapterEntry);
    uint32_t brisk = 0, nvm = 0;
    for (AdvancedParamInfo& p : params) {
      if (Named(p.Name, "BriskAN(TM)")) {
        SetText(p.Name, "BriskAn");
        SetText(p.Description, "BriskAN(TM)");
        brisk = p.IntCurrentValue;
        if (restricted && brisk != 0) p.IntCurrentValue = 0;
      } else if (Named(p.Name, "NVM")) {
        nvm = p.EnumCurrentValue;
      }
    }
    std::vector<GAM_ADVANCED_PARAM_INFO> records(params.size());
    std::vector<GAM_ADVANCED_PARAM_INFO*> pointers(params.size());
    memset(records.data(), 0, records.size() * sizeof(GAM_ADVANCED_PARAM_INFO));
    for (size_t i = 0; i < params.size(); ++i) {
      AdvancedParamInfo& p = params[i];
      if (brisk != 0 && Named(p.Name, "NVM") && !restricted) p.EnumCurrentValue = 0;
      if (brisk == 0 && Named(p.Name, "FECForceMode") && (nvm == 2 || GetPhysicalType() == 3)) p.EnumCurrentValue = 0;
      ConvertAdvParam(GetHandle(), p, records[i], false);
      pointers[i] = &records[i];
    }
    return sSetAdvancedParams(GetHandle(), count, pointers.data(), 0, 1);
  };
  return ::SaveAdvConfig(*this, kPolicy, count == params.size(), false, write, [&] { RefreshAdvParams(); });
}

uint32_t PhysicalPortImp::GetParamEnum(uint32_t handle, const TslyStringT<char>& name,
                                       std::vector<AdvancedParamEnumValue>& out) {
  ScopedLock lock(&DataObjectImp::mCS);
  GAM_STATUS gs = 0;
  if (!FetchParamEnum(handle, name.GetString(), out, true, &gs)) {
    TslyDebugPelorCli::Print(kCliLogDebug,
                             "PhysicalPortImp::GetParamEnum(): GAM_GetEnumParamValuesDesc() failed with error = %u",
                             static_cast<uint32_t>(gs));
    return kModelNoAnswer;
  }
  return 0;
}

uint32_t PhysicalPortImp::ConvertAdvParam(uint32_t handle, AdvancedParamInfo& model, GAM_ADVANCED_PARAM_INFO& host,
                                          bool toModel) {
  if (toModel) {
    CopyAdvParamFields(host, model);
    if (model.Type == 1 && !Named(model.Name, "ExtendedSpeed"))
      GetParamEnum(handle, TslyStringT<char>(model.Name), model.EnumValues);
  } else {
    CopyAdvParamFields(model, host);
  }
  return 0;
}
