// The firmware front end's selected device and its NVRAM configuration
// options by number.
//
// A caller selects a NIC by copying its two records into g_AdapterInfoEx and
// g_TslyAdapterInfoEx before it asks for an option; the front end acts on the
// NIC whose device-access handle is in g_AdapterInfoEx.adap_info.handle. The
// globals are process-wide and take no lock: one management operation at a
// time.
//
// The option reads and writes run the tool's "cfg -show #<n>" and
// "cfg [-noreset] <n>=<v>" command lines in a fresh interpreter on the
// selected NIC (inside its diagnostics mode), which reach the options through
// the NVRAM engine facade.
#ifndef VTDM_FWUPG_FWUPG_NVM_CFG_H
#define VTDM_FWUPG_FWUPG_NVM_CFG_H

#include "NvmInterface.h"  // FWUPG_CFG_DATA_T
#include "VtmapiApi.h"  // Vt_ADAPTER_INFO_EX, Vt_TSLY_ADAPTER_INFO_EX

#include <cstdint>

extern Vt_ADAPTER_INFO_EX g_AdapterInfoEx;
extern Vt_TSLY_ADAPTER_INFO_EX g_TslyAdapterInfoEx;
// True once the front end has initialised the Tcl library in this process
// (CreateInterp); the host finalizes Tcl at its destruction when it is set
// and clears it, so that a later interpreter initialises Tcl again.
extern bool g_TclInitialized;


// Reads option `option` of the selected NIC into *value: 0, or 1 for a null
// value (nothing is run, code 2), when no interpreter can be made, or when
// the command's return code is neither 0 nor 95 (diagnostics mode cannot be
// entered, the option cannot be read).
int GetNvmCfgOptionByNumber(int option, int* value);

// Writes option `option` of the selected NIC: true when the command's return
// code is 0 or 95. bNoReset adds "-noreset"; the write never resets the NIC.
bool SetNvmCfgOptionByNumber(bool bNoReset, int option, int value);

#endif
