// The user block, a free-form block of user data kept as a directory image
// of type 0xA0000000 ("USR_BLK"), and the VPD display command.
#ifndef VTDM_ZV2_ZV2_USER_BLOCK_H
#define VTDM_ZV2_ZV2_USER_BLOCK_H

#include "NvmInterface.h"

namespace zv2 {

constexpr u32_t kUserBlockType = 0xA0000000;

// A new user block of `size` bytes of `data` with its check word: 0, or 1
// (code 25 no free entry, 27 no room, 70 programming failed).
int create_user_block(const _NVM_INTERFACE_& nvm, u8_t* data, u32_t size);
// usrblk byte_cnt: creates the block or grows it keeping its data.
int toe_nvm_usrblk_cmd(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]);
// Prints the VPD fields of the configuration.
int toe_nvm_vpd_show_cmd(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]);
// The VPD's "MN" and "V0" texts of device `dev` (each buffer 17 bytes, or
// null): 0, or the status of the failed read.
int nvm_get_vpd_info(u32_t dev, u8_t* mn_text, u8_t* v0_text);

}  // namespace zv2

#endif
