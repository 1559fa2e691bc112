// The "ipmi" command and its editor: the IPMI link settings of the IPMI
// configuration block (speed, duplex, pause capability, auto-negotiation)
// shown, changed and stored, and the block's check word verified or
// repaired. No command table registers it.
#ifndef VTDM_ZV2_ZV2_IPMI_CMD_H
#define VTDM_ZV2_ZV2_IPMI_CMD_H

#include "Zv2Ipmi.h"

namespace zv2 {

// The settings byte: bits 0..2 link speed, 5 duplex, 6 pause capability,
// 7 auto-negotiation.
struct _ipmi_cfg_t {
  u8_t bits;
};
constexpr u32_t kIpmiOptions = 5;  // 0 is a placeholder
extern const char* const ipmi_msg[kIpmiOptions];
extern const char* const ipmi_default_values[kIpmiOptions];

// The settings of the block (created when missing): 0, or 1.
int load_ipmi_cfg(Tcl_Interp* interp, _ipmi_cfg_t* cfg);
// The settings into the block with its new check word: 1 when the block
// cannot be found or created, else the status of programming it.
int store_ipmi_cfg(Tcl_Interp* interp, const _ipmi_cfg_t* cfg);
// The option's value as its name, or as a number when `numeric`; null for an
// option other than 1 to 4. The text lives in a buffer shared by all calls.
const char* extract_ipmi_cfg_value(const _ipmi_cfg_t* cfg, u32_t option, u8_t numeric);
// Sets the option from `text` (a decimal number): 0, or 1 for a value out of
// range (the settings unchanged); other options change nothing.
int update_ipmi_cfg_value(Tcl_Interp* interp, _ipmi_cfg_t* cfg, u32_t option, const char* text);
// Prints the options and the editor's prompt.
void display_ipmi_cfg(Tcl_Interp* interp, const _ipmi_cfg_t* cfg);

// ipmi cfg ?item=choice ...? | ipmi crc ?-fix?
int toe_ipmi_cmd(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]);
int toe_ipmi_cfg_cmd(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]);
int toe_ipmi_crc_cmd(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]);
// The command's help text at `buf` for `pos` 0: 0 and its length in *len;
// 0xFFFFFFFF for any other position.
int toe_ipmi_what_cb(char* buf, void* arg, u32_t pos, u32_t* len);

}  // namespace zv2

#endif
