// Advanced driver parameters of a PCI function: read from the host through
// the NIC device's static steps, cached until a write or a full re-read,
// written back as a whole list. The read also tells whether the function's
// speed and flow control belong to the chassis switch.
#include <cstring>

#include "AdvConfigSave.h"
#include "CliDebugLog.h"
#include "CliSync.h"
#include "Function.h"
#include "FunctionImp.h"
#include "Ndis.h"
#include "NdisImp.h"

namespace {

// The bit of the "control" parameter that hands speed and flow control to
// the chassis switch, and the function record's bit that allows it.
constexpr uint32_t kControlChassisSw = 0x2;
constexpr uint32_t kSupportedChassisSw = 0x10;

bool ReadsAdvParams(uint32_t adapterType) { return adapterType == 4 || adapterType == 5 || adapterType == 6; }
bool HandsOutAdvParams(uint32_t adapterType) { return adapterType == 0 || adapterType == 5 || adapterType == 6; }

}  // namespace

uint32_t FunctionImp::RefreshAdvParams() {
  ScopedLock lock(&mCS);
  if (!ReadsAdvParams(m_AdapterEntry.AdapterType)) return 0;
  m_AdvParams.clear();
  uint32_t count = 0;
  GAM_STATUS status = 0;
  std::vector<GAM_ADVANCED_PARAM_INFO> read = NdisImp::GAMAPI_GetAdvancedParams(GetHandle(), count, status);
  if (status != 0) {
    TslyDebugPelorCli::Print(4, "GAMAPI_GetAdvancedParams() call in FunctionImp::RefreshAdvParams()failed return code = %lu\r\n",
                             static_cast<unsigned long>(static_cast<uint32_t>(status)));
    m_AdvParamsLoaded = false;
    return 11;
  }
  m_AdvParams = read;
  m_ChassisSwSpeedDuplex = false;
  for (const GAM_ADVANCED_PARAM_INFO& p : m_AdvParams) {
    if (strncmp(p.Name, "control", sizeof p.Name) == 0 && (p.IntCurrentValue & kControlChassisSw) != 0 &&
        (m_FunctionRecord.SupportedFlags & kSupportedChassisSw) != 0)
      m_ChassisSwSpeedDuplex = true;
  }
  m_AdvParamsLoaded = true;
  return 0;
}

uint32_t FunctionImp::GetAdvConfig(std::vector<AdvancedParamInfo>& out) {
  if (!m_AdvParamsLoaded) RefreshAdvParams();
  out.clear();
  if (!HandsOutAdvParams(m_AdapterEntry.AdapterType)) {
    TslyDebugPelorCli::Print(4, "Data Not Supported in FunctionImp::GetAdvConfig()");
    return kModelNotOnThisOS;
  }
  for (GAM_ADVANCED_PARAM_INFO& record : m_AdvParams) {
    AdvancedParamInfo param;
    NdisImp::CopyAdvParam(GetHandle(), param, record, true);
    out.push_back(param);
  }
  return 0;
}

uint32_t FunctionImp::SaveAdvConfig(const std::vector<AdvancedParamInfo>& params, uint32_t& count, bool noRefresh) {
  // A write that needs a restart says so, as the other objects' writes do:
  // the command must not clear the restart flag for it.
  static const AdvSavePolicy kPolicy = {"FunctionImp", false, true, true};
  return ::SaveAdvConfig(
      *this, kPolicy, count == params.size(), noRefresh,
      [&] { return NdisImp::GAMAPI_SetAdvancedParams(GetHandle(), params, count); }, [&] { RefreshAdvParams(); });
}

#define FUNCTION_ADV_FORWARD(call)                                     \
  do {                                                                 \
    FunctionImp* imp = static_cast<FunctionImp*>(GetImp());            \
    return imp != nullptr ? imp->call : static_cast<uint32_t>(kModelNoImp);    \
  } while (0)

uint32_t Function::GetAdvConfig(std::vector<AdvancedParamInfo>& out) { FUNCTION_ADV_FORWARD(GetAdvConfig(out)); }
uint32_t Function::SaveAdvConfig(const std::vector<AdvancedParamInfo>& params, uint32_t& count, bool noRefresh) {
  FUNCTION_ADV_FORWARD(SaveAdvConfig(params, count, noRefresh));
}
bool Function::IsChassisSwSpeedDuplex() {
  FunctionImp* imp = static_cast<FunctionImp*>(GetImp());
  return imp != nullptr && imp->IsChassisSwSpeedDuplex();
}

bool Ndis::IsChassisSwSpeedDuplex() {
  NdisImp* imp = static_cast<NdisImp*>(GetImp());
  if (imp == nullptr || GetHostOSType() != kHostOSWindows) return false;
  DataObject* parent = GetParent();
  return parent != nullptr && Function::IsFunctionKind(parent) && static_cast<Function*>(parent)->IsChassisSwSpeedDuplex();
}

#undef FUNCTION_ADV_FORWARD
