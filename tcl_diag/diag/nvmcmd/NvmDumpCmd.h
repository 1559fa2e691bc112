// dump on a Zr4 adapter: an NVRAM range, the whole NVRAM or one image into a
// new file, binary or as boot-configuration text.
#ifndef VTDM_NVMCMD_NVM_DUMP_CMD_H
#define VTDM_NVMCMD_NVM_DUMP_CMD_H

#include "NvmInterface.h"

int tcl_al_nvm_dump_cmd(ClientData cd, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]);

#endif
