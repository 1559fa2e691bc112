// The maintenance commands of the "nvm" command group: words of the NVRAM
// read, shown, written and filled; the image directory listed, queried and
// emptied; check words verified and repaired; the group's help text.
//
// Each command is a Tcl object command that works on the current interface
// record (nvm_interface) and its device ("DEV" of "::toe"); its words start
// with the command's own name. The result is a Tcl status, 0 or 1, with the
// command's text in the interpreter's result and, where the command says,
// an upgrade status code through the record's error handler.
#ifndef VTDM_ZV2_ZV2_NVM_CMDS_H
#define VTDM_ZV2_ZV2_NVM_CMDS_H

#include "NvmInterface.h"

namespace zv2 {

// read addr ?nbytes?
int toe_nvm_read_cmd(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]);
// show ?addr? ?nbytes?
int toe_nvm_show_cmd(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]);
// write addr value-or-byte-list
int toe_nvm_write_cmd(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]);
// fill addr bytecount value|inc|addr
int toe_nvm_fill_cmd(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]);
// dir ?-delete? ?entry?
int toe_nvm_dir_cmd(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]);
// crc ?-no_print? | ?-fix? entry
int toe_nvm_crc_cmd(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]);

// The display memory of "show": where the last display started and how many
// bytes it showed.
extern u32_t old_offset, old_length;

// The group's help text at `buf` (which must hold it) for `pos` 0: 0 and
// its length in *len; 0xFFFFFFFF for any other position.
int toe_nvm_what_cb(char* buf, void* arg, unsigned pos, unsigned* len);

}  // namespace zv2

#endif
