// The firmware front end's interpreter: every firmware and NVRAM operation
// runs as a command line in a Tcl interpreter made for that operation
// (CreateInterp) with the firmware command table, evaluated on the selected
// device (ProcessCommand: diagnostics mode, device context, the line, then
// "q"), with its outcome in g_uUpgRetCode.
//
// Safe forms: a command line is a Tcl list of words (SetUpgCommand builds it
// with Tcl_Merge; the commands that build further lines evaluate word lists
// with Tcl_EvalObjv), so a file name or value is always one literal word.
// The interpreter hides exec, open, socket, source, cd and file: the
// engines' own code opens the files it needs.
//
// ProcessCommand and DumpNvram are each one NVRAM operation
// (NvramOperation.h): their EEPROM transfers go as one batch of driver
// requests, with the device's pause taken once at their end.
//
// The status code belongs to one operation: ProcessCommand, DumpNvram and
// the option accessors start it afresh. The "NVRAM written" flag is the
// process's: set by the first successful write, never cleared.
#ifndef VTDM_FWUPG_FWUPG_INTERP_H
#define VTDM_FWUPG_FWUPG_INTERP_H

#include "NvmInterface.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr size_t kUpgCommandSize = 1560;
extern char g_szUpgCommand[kUpgCommandSize];
extern uint32_t g_uUpgRetCode;
extern bool g_bDriverReload;
extern bool g_bNoReset;
extern bool g_bIsInDiag;
extern bool g_bIsEEPROMUpdate;
extern bool g_bIsEEPROMUpdateFailed;
// An NVRAM write succeeded in the command ProcessCommand runs now: only then
// does a failure keep the device in diagnostics mode (a failure after a
// write of an earlier operation leaves it as every other failure does).
extern bool g_bIsEEPROMUpdateInCommand;
extern FWUPG_CFG_DATA_T gcfg_data;

struct _CMD_INFO {
  const char* szCmdName;
  Tcl_ObjCmdProc* pfnCmdFunc;
  const char* szCmdDesc;
};
// The fifteen commands in order, ended by a row of nulls.
extern const _CMD_INFO Cmd_List[];

// A fresh interpreter with the command table; null when none can be made.
Tcl_Interp* CreateInterp();
// Writes the words into g_szUpgCommand as one Tcl list; false (and an
// empty command) when it does not fit.
bool SetUpgCommand(const std::vector<std::string>& words);
// Evaluates g_szUpgCommand on the selected device, then "q".
void ProcessCommand(Tcl_Interp* interp);
// The adapter's NVRAM (type 0) or one of its areas (1 -vpd, 2 -hw_set,
// 3 -mdump, 4 -meta, 5 -iscsi_cfg, 6 -fcoe_cfg) into a file: 0, else 1
// with the status in uFwupgReturnCode.
uint32_t DumpNvram(uint32_t uFwType, const char* szSaveImage, uint32_t& uFwupgReturnCode);

_NVM_INTERFACE_ nvm_interface_internal(Tcl_Interp* interp, void* clientData);
void error_handler(uint32_t code);
void internal_error_handler(uint32_t code);
void printfWrapper(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Each text printfWrapper prints also goes to the sink when one is set (the
// engines' console texts captured byte for byte); null removes it.
typedef void (*PrintfSink)(const char* text);
void SetPrintfWrapperSink(PrintfSink sink);
int CheckCRConMBIUprgade(Tcl_Interp* interp);
bool IsValidHexaDecimalStr(const char* text);
bool _CanUpgradeFW(const struct Vt_ADAPTER_INFO_EX* info);

#endif
