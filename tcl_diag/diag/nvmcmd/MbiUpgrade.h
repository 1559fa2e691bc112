// The multi-image package upgrade of a Zr4 adapter: the package version
// against the one its NVRAM records (forced mode, the downgrade block of
// some editions), one upgrade command per image in package order, and the
// package version recorded in the configuration images afterwards.
#ifndef VTDM_NVMCMD_MBI_UPGRADE_H
#define VTDM_NVMCMD_MBI_UPGRADE_H

#include <tcl.h>

// Words: "_upgrade" "-mbi" file, or "_upgrade" "-F" "-mbi" file. 0 on
// success, else nonzero; upgrade status codes through the error handler.
int tcl_al_nvm_mbi_upgrade_cmd(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]);

// True when the environment variable "DO_DOWNGRADE_ERVATH" is set (any
// value): the downgrade block is overridden.
bool downgrade_override_env();

#endif
