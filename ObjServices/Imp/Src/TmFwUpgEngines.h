// The NVRAM engines join the firmware front end's facade (FwUpgZv2.h) when
// the library starts. Each engine has one registration function; this is
// the one place that calls them, since the front end sits below the engines
// and a static library's self-registering initialisers would be dropped.
#ifndef VTDM_OBJIMP_TM_FWUPG_ENGINES_H
#define VTDM_OBJIMP_TM_FWUPG_ENGINES_H

// Registers every engine's operations with the facade; calling it again
// changes nothing.
void RegisterFwUpgEngines();

#endif
