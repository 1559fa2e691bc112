// dir over the NVRAM of a Zr4 adapter: the images its directory lists, with
// the running and pending marks.
#ifndef VTDM_NVMCMD_NVM_DIR_CMD_H
#define VTDM_NVMCMD_NVM_DIR_CMD_H

#include "NvmInterface.h"

int tcl_al_nvm_dir_cmd(ClientData cd, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]);

#endif
