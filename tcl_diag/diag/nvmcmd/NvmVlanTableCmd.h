// The VLAN table command of the Morvik adapters: creates the VLAN table
// image of the extended directory, or with -reset writes it afresh.
#ifndef VTDM_NVMCMD_NVM_VLAN_TABLE_CMD_H
#define VTDM_NVMCMD_NVM_VLAN_TABLE_CMD_H

#include "NvmInterface.h"

// The creation's status; 60 on an adapter that does not offer the table
// (only the partner's Morvik adapters and the Pembrin editions do).
int tcl_al_nvm_vlant_cmd(ClientData cd, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]);

#endif
