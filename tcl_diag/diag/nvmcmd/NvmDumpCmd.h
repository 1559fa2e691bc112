// dump: an NVRAM range, the whole NVRAM or one image into a new file; on a
// Zr4 adapter binary or as boot-configuration text, on a Morvik adapter in
// either word order, plain or in flash pages.
#ifndef VTDM_NVMCMD_NVM_DUMP_CMD_H
#define VTDM_NVMCMD_NVM_DUMP_CMD_H

#include "NvmInterface.h"

int tcl_al_nvm_dump_cmd(ClientData cd, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]);
// The Morvik form: 0, or 1 (a failure's text, if any, as the result).
int morvik_dump_cmd(Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]);
// Reads byte_cnt bytes at addr in pieces of 4096 bytes, pausing 2 ms after
// each, then the rest: 0, or 1 at the first failed read.
int common_nvm_read_nvram_wrapper(uint32_t addr, uint32_t* buffer, uint32_t byte_cnt, bool swapBytes);

#endif
