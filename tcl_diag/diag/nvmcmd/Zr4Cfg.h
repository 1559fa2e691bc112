// Reading and changing a Zr4 adapter's configuration by item code: the show
// and set of option records (FWUPG_CFG_DATA_T; the show code in
// param_value, the set code in option_flag) over the loaded images (see
// Zr4CfgItems.h for the items).
#ifndef VTDM_NVMCMD_ZR4_CFG_H
#define VTDM_NVMCMD_ZR4_CFG_H

#include "Zr4CfgItems.h"

// Shows each record in order (a record of code 0 is skipped; an unknown
// code prints "Unsupported option\n" and ends the show); values read go
// back in the records; no records: the summary. 0, or -1 for a null array.
int Zr4ShowRecords(const Zr4CfgCall& call, FWUPG_CFG_DATA_T* records, uint32_t count);

// Sets each record in order in the call's NVM_CFG1 copy. The status of the
// last record processed; `store` tells whether the copy is to be stored (every
// record processed and the status 0). A stop ends the call with the stopping
// record's failure and nothing to store; -1 for a null array.
int Zr4SetRecords(const Zr4CfgCall& call, FWUPG_CFG_DATA_T* records, uint32_t count, bool all, bool* store);

#endif
