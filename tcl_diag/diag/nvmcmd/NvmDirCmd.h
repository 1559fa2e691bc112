// dir over the NVRAM: on a Zr4 adapter the images its directory lists, with
// the running and pending marks; on a Morvik adapter the bootstrap's first
// bootcode and the images of the directory and the extended directory with
// their versions; on either, one entry of the Morvik layout shown or deleted.
#ifndef VTDM_NVMCMD_NVM_DIR_CMD_H
#define VTDM_NVMCMD_NVM_DIR_CMD_H

#include "NvmInterface.h"

#include <string>

int tcl_al_nvm_dir_cmd(ClientData cd, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]);

// The Morvik listing, printed whole; 0, or 1 with the failure as the result.
int morvik_dir_list(Tcl_Interp* interp);
// dir with an entry name, or -delete and an entry name: 0, also when the
// entry is missing (the text then is the result); 1 for a usage error or an
// unreadable extended directory.
int nvm_dir_entry_cmd(Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]);
// Appends a boot agent version text, its ';'-separated pieces (nine at most)
// one a line, the first ending the row and the others right-aligned below
// it; the number of characters appended.
int print_rbx_ver_string(const char* version, std::string* out);

#endif
