// The firmware front end's selected device and its NVRAM configuration
// options by number.
//
// A caller selects a NIC by copying its two records into g_AdapterInfoEx and
// g_TslyAdapterInfoEx before it asks for an option; the front end acts on the
// NIC whose device-access handle is in g_AdapterInfoEx.adap_info.handle. The
// globals are process-wide and take no lock: one management operation at a
// time.
//
// Only what the object model needs of the front end lives here so far: the
// option reads and writes of the tool's "cfg -show #<n>" and "cfg <n>=<v>"
// commands, done directly through the Zr4 chip support (Zr4NvmCfg.h) on the
// selected NIC's port, inside the NIC's diagnostics mode. The tool's
// interpreter and the rest of the command set come with the front end.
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
// value (nothing is run), when diagnostics mode cannot be entered, or when the
// option cannot be read.
int GetNvmCfgOptionByNumber(int option, int* value);

// Writes option `option` of the selected NIC: true when written. bNoReset
// only keeps the tool from asking for a reboot, which the result does not
// report either way.
bool SetNvmCfgOptionByNumber(bool bNoReset, int option, int value);

#endif
