// The two commands that move whole NVRAM images between the NVRAM and
// files: "dump" writes a range, or the whole NVRAM, into a new file; "prg"
// writes a file's image at an offset, keeping the adapter's identity and
// configuration as its options say. An image's words are big-endian unless
// "-l" asks for host order. A whole image's bootstrap record is brought to
// the addressing of the NVRAM it goes to (page-structured for buffered
// flash) or of the file (as "-a" or "-s" asks) with its check word made
// good.
//
// "prg" takes its bytes from a file only: bytes from a process address given
// as a number ("-mem") are refused. "dump" never replaces or follows an
// existing name.
#ifndef VTDM_ZV2_ZV2_PRG_DUMP_H
#define VTDM_ZV2_ZV2_PRG_DUMP_H

#include "NvmInterface.h"

namespace zv2 {

// The commands' words, the command word first: TCL_OK or TCL_ERROR, texts in
// the interpreter's result, the status code through the error handler.
int toe_nvm_prg_cmd(const _NVM_INTERFACE_& nvm, int objc, Tcl_Obj* const objv[]);
int toe_nvm_dump_cmd(const _NVM_INTERFACE_& nvm, int objc, Tcl_Obj* const objv[]);

}  // namespace zv2

#endif
