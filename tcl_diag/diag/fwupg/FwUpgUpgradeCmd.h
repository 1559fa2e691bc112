// The firmware command "upgrade": programs one image file into the selected
// adapter's NVRAM. It reads its options, has the image filter check the file
// against the adapter, saves the NVRAM of second-generation and Morvik
// adapters to the save file first, hands the engine command "_upgrade" to the
// adapter family's engine, and restores the saved NVRAM when the upgrade
// fails or leaves checksum errors.
//
// The engine command line is a list of words (one literal word per file
// name, whatever it holds); a name longer than the engines' 520-byte texts
// is refused, never cut. A caller that takes files from outside (the agent's
// upload) names its upload folder first: image and save names outside it are
// refused before anything runs.
#ifndef VTDM_FWUPG_FWUPG_UPGRADE_CMD_H
#define VTDM_FWUPG_FWUPG_UPGRADE_CMD_H

#include "FwupgFilter.h"

#include <string>
#include <vector>

// Tcl code 0 success, 1 failure with the status in g_uUpgRetCode.
int FWUPG_Upgrade_Cmd(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]);

// The image kind an option word names (any case); kUnknownFw for others.
FwupgZv2::eFwFileType GetFwFileType(const char* option);

// The FCoE boot code's sub-option: "-cp" for both force flags, "-c" for
// force-configuration, "-p" for force-program, put into the engine command
// line right after its last "-feb"; nothing without a flag (or a "-feb").
void SetFcoeCmdOption(std::vector<std::string>& line, bool bCfg, bool bCfgPrg);

// Before a package goes into an adapter whose NVRAM shows a checksum error:
// on the Ardent editions listed, with a Zr4 package version 8.35 to 8.37,
// the iSCSI and FCoE configuration blocks are read and written back, which
// writes their check words anew. Failures are only traced.
void FixArdentStorageBlocks();

// Programs a saved NVRAM dump back as the whole NVRAM when it is a dump of
// the selected adapter; the file is removed afterwards. The Tcl code of the
// program command, 1 (with the filter's code) when the file is not such a
// dump.
int DoRestoreWithDumpFile(Tcl_Interp* interp, const char* szSaveFile);

// The folder that image and save names must lie in (after "." and ".."
// and symbolic links of their folders); empty: no confinement. Process-wide,
// like the rest of the front end's state: one operation at a time.
void SetUpgradeFolder(const std::string& folder);
// True when `name` lies inside the upgrade folder (always when none is set).
bool IsInUpgradeFolder(const std::string& name);

#endif
