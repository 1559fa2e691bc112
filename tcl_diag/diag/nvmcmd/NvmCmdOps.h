// The Morvik and Zr4 NVRAM commands behind the firmware front end's facade
// (FwUpgZv2.h). The host's start-up registers them with the engines'
// operations (ObjServices' RegisterFwUpgEngines).
#ifndef VTDM_NVMCMD_NVM_CMD_OPS_H
#define VTDM_NVMCMD_NVM_CMD_OPS_H

// Fills the facade's table with the command set's operations; calling it
// again changes nothing.
void RegisterNvmCmdOps();

#endif
