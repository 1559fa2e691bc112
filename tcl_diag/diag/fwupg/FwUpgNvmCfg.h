// The firmware front end's selected device and its NVRAM configuration
// options, by number or by name.
//
// A caller selects a NIC by copying its two records into g_AdapterInfoEx and
// g_TslyAdapterInfoEx before it asks for an option; the front end acts on the
// NIC whose device-access handle is in g_AdapterInfoEx.adap_info.handle. The
// globals are process-wide and take no lock: one management operation at a
// time.
//
// The option accessors by number or name run the front end's own "cfg"
// command lines ("cfg -show #<n>", "cfg -show <name>", "cfg <n>=<v>")
// through ProcessCommand, so they end as every command does: after an NVRAM
// write earlier in the process their "q" reports 95 (reboot required), which
// counts as success. The list forms (...Ex) hand their records to the
// engine facade's Zr4 option calls inside the NIC's diagnostics mode.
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


// Writes the records' options (set) or reads them into the records (get)
// on the selected NIC: 0, or 1 for a null array or a count of 0 (code 2),
// when diagnostics mode or an interpreter cannot be had, or when the status
// is not 0 (the setter also takes 95).
int SetNvmCfgOptionsByNumberEx(FWUPG_CFG_DATA_T* options, int count);
int GetNvmCfgOptionsByNumberEx(FWUPG_CFG_DATA_T* options, int count);

// Reads one option by number or by name ("fec_force_mode", "fec_an_mode",
// "briskan") into *value: 0, or 1 for a null value or name (code 2), when
// no interpreter can be made or the return code is neither 0 nor 95.
int GetNvmCfgOptionByNumber(int option, int* value);
int GetNvmCfgOptionByName(const char* name, int* value);
// Reads each option into its value in one interpreter: 0 when every one was
// read; an option that fails leaves its value as it was and the others are
// still read.
int GetNvmCfgOptionsByNumber(const int* options, int* values, int count);

// Writes option `option` of the selected NIC: true when the return code is
// 0 or 95. "-noreset" follows the option word when asked, where the
// command does not read it: the end of the command decides the reset.
bool SetNvmCfgOptionByNumber(bool bNoReset, int option, int value);

// The whole file in a new buffer the caller frees (delete[]); null when the
// file cannot be opened or read.
char* ReadBinFileIntoBuffer(const char* file);

#endif
