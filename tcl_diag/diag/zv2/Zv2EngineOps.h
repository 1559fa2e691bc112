// The second-generation engine's operations behind the NVRAM engine facade
// (FwUpgZv2.h). A static library's initialisers are dropped when nothing
// refers to their file, so the engine does not register itself: the library's
// start-up calls RegisterEngineOps (TmFwUpgEngines.h).
#ifndef VTDM_ZV2_ZV2_ENGINE_OPS_H
#define VTDM_ZV2_ZV2_ENGINE_OPS_H

namespace zv2 {

// Hands the facade every operation this engine serves.
void RegisterEngineOps();

}  // namespace zv2

#endif
