// The NVRAM engines' registration (see TmFwUpgEngines.h).
#include "TmFwUpgEngines.h"

#include "Zv2EngineOps.h"

void RegisterFwUpgEngines() {
  zv2::RegisterEngineOps();
}
