// The items of a Zr4 adapter's configuration that the show and set entry
// points (Zr4Cfg.h) carry out on the loaded images, one record at a time,
// selected by the record's code (the show code in param_value, the set code
// in option_flag; the two sets of codes are independent).
#ifndef VTDM_NVMCMD_ZR4_CFG_ITEMS_H
#define VTDM_NVMCMD_ZR4_CFG_ITEMS_H

#include "NvmInterface.h"

#include <tcl.h>

#include <cstdint>

// The images of one call: NVM_CFG1 (4,240 bytes) and the META text, or null
// when META could not be loaded (every META access then loads it again and
// fails, so the fixed table answers).
struct Zr4CfgCall {
  Tcl_Interp* interp;
  uint32_t* cfg;
  const char* meta;
};

// Shows one record (code 0 is skipped); false when the show ends here
// ("Unsupported option\n" for an unknown code).
bool Zr4ShowItem(const Zr4CfgCall& call, FWUPG_CFG_DATA_T& record);

// The summary of the configuration, printed (a show of no records).
void Zr4ShowSummary(const Zr4CfgCall& call);

// Sets one record. `status` is the status so far, the result the status
// after the record; `stop` is set when the call ends without storing. `all`
// is the call's, which an option of a JW chip may set for the rest of it.
// A stop fails: its status is the stopping record's (-1 for an unknown code
// or a refused value).
int Zr4SetItem(const Zr4CfgCall& call, FWUPG_CFG_DATA_T& record, bool& all, int status, bool* stop);

#endif
