// The maximum number of chains per virtual function of a PCI function: the
// advanced parameter "max_chains_per_vf", which only Windows hosts carry.
#include "Function.h"

#include "CliDebugLog.h"

#include <strings.h>

uint32_t Function::SetMaxChainsPerVF(uint32_t value) {
  if (GetImp() == nullptr) return kModelNoImp;
  if (GetHostOSType() != kHostOSWindows) return kModelNotOnThisOS;
  std::vector<AdvancedParamInfo> params;
  const uint32_t read = GetAdvConfig(params);
  if (read != 0) return read;
  for (AdvancedParamInfo& p : params) {
    if (strcasecmp(p.Name, "max_chains_per_vf") != 0) continue;
    p.IntCurrentValue = value;
    uint32_t count = static_cast<uint32_t>(params.size());
    const uint32_t status = SaveAdvConfig(params, count, false);
    TslyDebugPelorCli::Print(kCliLogInfo, "SetMaxChainsPerVF() : SaveAdvConfig() call returns es = %u", status);
    return status;
  }
  TslyDebugPelorCli::Print(kCliLogDebug, "SetMaxChainsPerVF(): max_chains_per_vf param not found!");
  return kModelNotFound;
}
