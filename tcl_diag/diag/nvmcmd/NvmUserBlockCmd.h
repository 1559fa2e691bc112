// The user block command: creates the user block image (USR_BLK) of a
// Morvik adapter's extended directory, or grows it keeping its words.
#ifndef VTDM_NVMCMD_NVM_USER_BLOCK_CMD_H
#define VTDM_NVMCMD_NVM_USER_BLOCK_CMD_H

#include "NvmInterface.h"

// "-s <size>": a block of zeros; "-f <file>": the file's bytes. 0, or 1
// with the failure as the interpreter result.
int tcl_al_nvm_usrblk_cmd(ClientData cd, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]);

#endif
