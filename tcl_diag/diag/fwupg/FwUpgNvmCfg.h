// The firmware front end's selected device and its NVRAM configuration
// options by number.
//
// A caller selects a NIC by copying its two records into g_AdapterInfoEx and
// g_TslyAdapterInfoEx before it asks for an option; the front end acts on the
// NIC whose device-access handle is in g_AdapterInfoEx.adap_info.handle. The
// globals are process-wide and take no lock: one management operation at a
// time.
//
// The option reads and writes hand the records of the tool's "cfg -show #<n>"
// (show code 0x10) and "cfg <n>=<v>" (set code 0x4000) to the NVRAM engine
// facade's show_nvm_cfg_zr4 and set_nvm_cfg_zr4 (set_nvm_cfg_zr4_klp for a
// KLP adapter) on the selected NIC, inside its diagnostics mode, without an
// interpreter.
#ifndef VTDM_FWUPG_FWUPG_NVM_CFG_H
#define VTDM_FWUPG_FWUPG_NVM_CFG_H

#include "NvmInterface.h"  // FWUPG_CFG_DATA_T
#include "VtmapiApi.h"  // Vt_ADAPTER_INFO_EX, Vt_TSLY_ADAPTER_INFO_EX

#include <cstdint>

extern Vt_ADAPTER_INFO_EX g_AdapterInfoEx;
extern Vt_TSLY_ADAPTER_INFO_EX g_TslyAdapterInfoEx;
// True once the front end has initialised the Tcl library in this process
// (CreateInterp). The library is never finalised: it serves every host the
// process builds, one after the other.
extern bool g_TclInitialized;


// Reads option `option` of the selected NIC into *value: 0, or 1 for a null
// value (nothing is run, code 2), or when the engine's status or the return
// code (neither 0 nor 95) says it failed: diagnostics mode cannot be entered
// (14), the option cannot be read (4).
int GetNvmCfgOptionByNumber(int option, int* value);

// Writes option `option` of the selected NIC: true when the engine succeeds
// and the return code is 0 or 95. The write never resets the NIC, bNoReset
// or not.
bool SetNvmCfgOptionByNumber(bool bNoReset, int option, int value);

#endif
