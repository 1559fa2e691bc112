// The NVRAM engines' registration (see TmFwUpgEngines.h).
#include "TmFwUpgEngines.h"

#include "NvmChipRoad.h"
#include "NvmCmdOps.h"
#include "NvmEngineOps.h"
#include "Zv2EngineOps.h"

void RegisterFwUpgEngines() {
  zv2::RegisterEngineOps();
  RegisterNvmEngineOps();
  RegisterNvmCmdOps();
  // Chip support's Morvik images are written on the Morvik engine's road.
  RegisterNvmChipRoad();
}
