// The Morvik and Zr4 engine's operations behind the firmware front end's
// facade (FwUpgZv2.h): the extended directory look-up, which function
// images the directory holds, and whether an NVRAM dump about to be
// restored lists the same images as the adapter. The host's start-up registers them with the other engines'
// (ObjServices' RegisterFwUpgEngines).
#ifndef VTDM_NVM_NVM_ENGINE_OPS_H
#define VTDM_NVM_NVM_ENGINE_OPS_H

// Fills the facade's table with the engine's operations; calling it again
// changes nothing.
void RegisterNvmEngineOps();

#endif
