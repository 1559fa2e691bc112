// The programming command of the Morvik adapters of the Zr3 generation (the
// front end's "_prg"): a whole NVRAM image file, plain or in flash page
// format, written at an NVRAM offset, keeping what its options ask to keep
// (MAC addresses, configuration, serial number, VPD ...), then the images a
// whole image lacks on some editions added. On any other adapter it does
// nothing.
#ifndef VTDM_NVMCMD_PRG_CMD_H
#define VTDM_NVMCMD_PRG_CMD_H

#include <tcl.h>

// A Tcl object command reached through the facade: 0 on success (or on an
// adapter that is not Zr3), else 1; the messages in the Tcl result.
int tcl_al_nvm_prg_cmd(ClientData cd, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]);

#endif
