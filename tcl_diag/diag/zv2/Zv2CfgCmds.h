// The configuration commands of the "nvm" group: "cfg", the editor of the
// 82 configuration items (interactive, or with the items on its command
// line), which can also write the whole configuration to a file as a
// replayable command; and "rescfg", the iSCSI resource value.
//
// Both are Tcl object commands on the current interface record (see
// Zv2NvmCmds.h). The interactive editor reads its lines from the standard
// input channel; a value "[script]" is evaluated there only: an operator's
// feature of a local session, never done for words that arrive on a
// command line.
#ifndef VTDM_ZV2_ZV2_CFG_CMDS_H
#define VTDM_ZV2_ZV2_CFG_CMDS_H

#include "Zv2Cfg.h"

namespace zv2 {

// cfg ?item=choice ...? ?-otherfn?
int toe_nvm_cfg_cmd(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]);
// rescfg ?item=choice ...?
int toe_nvm_rescfg_cmd(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]);

// Prints the items that apply and the editor's prompt.
void display_cfg(const _NVM_INTERFACE_& nvm, const _nvm_cfg_t* cfg);
// Appends the configuration to `path`: a commented listing and one "nvm
// cfg" command setting every item again. 0, or -1 with the reason in
// `error` (of `error_size` bytes).
int dump_cfg_to_file(const _NVM_INTERFACE_& nvm, const char* path, const _nvm_cfg_t* cfg, char* error,
                     u32_t error_size);

// The front end's Wake-on-LAN switch: item 17 stored and the device
// restarted, unless enabling is refused on this chip and medium (said, 0).
// 1 when the chip or the configuration cannot be read.
int set_wol_cfg(const _NVM_INTERFACE_& nvm, int enable);

// The front end's option write: the option the request's flag names (MAC,
// boot agent, management firmware, Wake-on-LAN, fiber 2.5G, PCIe Gen2, boot
// protocol, L1 entry, Vaux, the VPD's "V0" and "YB") stored and the device
// restarted: 0, or 1 when the chip or the configuration cannot be read, the
// chip has no such option (said), or the VPD read back differs from what
// was written (code 18).
int set_nvm_cfg(const _NVM_INTERFACE_& nvm, _FWUPG_CFG_DATA* request);
// Prints the option group the low half of the request's value selects: 0,
// or 1 for an unknown selector (said) or a configuration that cannot be
// read.
int show_nvm_cfg(const _NVM_INTERFACE_& nvm, _FWUPG_CFG_DATA* request);

}  // namespace zv2

#endif
