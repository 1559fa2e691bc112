// What every Morvik and Zr4 NVRAM command shares about its device: the
// identity the front end put into the interpreter's "::toe" array, the
// dump-file mode in which the Zr4 configuration images travel through the
// driver's dump files, and the console and log outputs of the commands.
//
// The commands run one at a time in a process, under the facade's guard
// (FwUpgZv2.h); the dump-file state is process-wide.
#ifndef VTDM_NVMCMD_NVM_CMD_CONTEXT_H
#define VTDM_NVMCMD_NVM_CMD_CONTEXT_H

#include "DebugDump.h"
#include "NvmInterface.h"
#include "PrintMsg.h"

#include <cstdint>
#include <string>

// Dump-file mode: set while the configuration images are read from and
// written to the driver's dump files (element 0 NVM_CFG1, 1 DEFAULT_CFG,
// 2 META, 3 MDUMP); g_is_in_upgrade while a package upgrade owns the files.
extern bool g_use_dump_files;
extern bool g_is_in_upgrade;
extern parsed_file_names g_parsed_file_names;

// Fills each given output from "::toe" VID, DID, SVID, SSID (an output whose
// element is missing stays as it was); 0.
int get_4part_pci_ids(Tcl_Interp* interp, uint32_t* vid, uint32_t* did, uint32_t* svid, uint32_t* ssid);
// The running management firmware version and bundle ("::toe"
// RUNNING_MFW_VER, ACTIVE_BUNDLE); each is 0xFFFFFFFF until read. -1 when
// one is missing (the bundle then untouched when the version is), else 0.
int get_running_mfw(Tcl_Interp* interp, uint32_t* version, uint32_t* bundle);
// 1 when the environment names Vt_ENABLE_PLDM (any value), else 0.
int force_pldm_env();

// One printf-formatted line of a listing or text file (at most 255
// characters).
std::string nvm_cmd_line(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The command set's tool log, on its stream: the message is discarded.
extern void* pFwUpgLogFile;
void FwUpgZv2LogMsg(void* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Reports a failure's upgrade status code through the current record's
// error handler, when it has one.
void ReportNvmCmdError(uint32_t code);
// The current record's flush callback, when it has one.
void FlushNvmCmdOutput();

#endif
