// The image upgrade command of the Morvik and Zr4 adapters (the front end's
// "_upgrade" without "-mbi"): a Tcl object command, reached through the
// facade. On a Zr4 adapter: 0 when the image or bundle was sent, else -1
// with the failure's upgrade status reported through the error handler.
#ifndef VTDM_NVMCMD_ZR4_UPGRADE_CMD_H
#define VTDM_NVMCMD_ZR4_UPGRADE_CMD_H

#include <tcl.h>

int tcl_al_nvm_upgrade_cmd(ClientData cd, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]);

#endif
