// The maximum number of chains per virtual function of a PCI function: the
// advanced parameter "max_chains_per_vf", which only Windows hosts carry.
// The value read is kept until a write.
#include "Function.h"

#include "CliDebugLog.h"

#include <strings.h>

namespace {

constexpr uint32_t kDefaultChainsPerVF = 16;

// The name is matched without regard to case. The pointer returned points into the caller's
// vector, so a change made through it is part of the list saved later, and it holds only while
// that vector is not resized.
AdvancedParamInfo* FindMaxChainsParam(std::vector<AdvancedParamInfo>& params) {
  for (AdvancedParamInfo& p : params)
    if (strcasecmp(p.Name, "max_chains_per_vf") == 0) return &p;
  return nullptr;
}

}  // namespace

uint32_t FunctionImp::GetMaxChainsPerVF(uint32_t& out) {
  if (GetHostOSType() != kHostOSWindows) return kModelNotOnThisOS;
  if (m_MaxChainsLoaded) {
    out = m_MaxChainsPerVF;
    return kModelOk;
  }
  // The default is set before the read: if the read fails, the member holds 16, out is untouched
  // and the loaded flag stays false, so the next call tries again.
  m_MaxChainsPerVF = kDefaultChainsPerVF;
  std::vector<AdvancedParamInfo> params;
  const uint32_t read = GetAdvConfig(params);
  if (read != 0) return read;
  uint32_t status = kModelOk;
  if (AdvancedParamInfo* param = FindMaxChainsParam(params)) {
    m_MaxChainsPerVF = static_cast<uint32_t>(param->IntCurrentValue);
    m_MaxChainsLoaded = true;
    TslyDebugPelorCli::Print(kCliLogInfo, "GetMaxChainsPerVF(): returns max_chains_per_vf = %u", m_MaxChainsPerVF);
  } else {
    TslyDebugPelorCli::Print(kCliLogDebug, "GetMaxChainsPerVF(): max_chains_per_vf param not found!");
    status = kModelNotFound;
  }
  // Without the parameter the caller still receives 16 along with the not-found status.
  out = m_MaxChainsPerVF;
  return status;
}

uint32_t FunctionImp::SetMaxChainsPerVF(uint32_t value) {
  if (GetHostOSType() != kHostOSWindows) return kModelNotOnThisOS;
  if (value == m_MaxChainsPerVF) return kModelOk;
  std::vector<AdvancedParamInfo> params;
  const uint32_t read = GetAdvConfig(params);
  if (read != 0) return read;
  AdvancedParamInfo* param = FindMaxChainsParam(params);
  if (param == nullptr) {
    TslyDebugPelorCli::Print(kCliLogDebug, "SetMaxChainsPerVF(): max_chains_per_vf param not found!");
    return kModelNotFound;
  }
  param->IntCurrentValue = value;
  uint32_t count = static_cast<uint32_t>(params.size());
  const uint32_t status = SaveAdvConfig(params, count, false);
  TslyDebugPelorCli::Print(kCliLogInfo, "SetMaxChainsPerVF() : SaveAdvConfig() call returns es = %u", status);
  // A successful write keeps the value for the equality test above but drops the loaded flag.
  // After 16 is changed to 32, a second request for 32 returns at once, while the next get reads
  // the parameter list again. A failed save leaves both members as they were.
  if (status == kModelOk) {
    m_MaxChainsPerVF = value;
    m_MaxChainsLoaded = false;
  }
  return status;
}

uint32_t Function::GetMaxChainsPerVF(uint32_t& out) { return Imp() == nullptr ? kModelNoImp : Imp()->GetMaxChainsPerVF(out); }
uint32_t Function::SetMaxChainsPerVF(uint32_t value) {
  return Imp() == nullptr ? kModelNoImp : Imp()->SetMaxChainsPerVF(value);
}
