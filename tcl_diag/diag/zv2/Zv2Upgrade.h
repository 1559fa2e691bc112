// The second-generation engine's upgrade command ("_upgrade"): one image
// file, raw or a run of headed images, programmed into the selected
// adapter's NVRAM with the kind, chip, medium, room and version checks, the
// boot configuration blocks already in the NVRAM kept (an iSCSI block
// converted between its layouts where the new boot code needs it), and the
// IPMI configuration image created or re-pointed after IPMI firmware.
#ifndef VTDM_ZV2_ZV2_UPGRADE_H
#define VTDM_ZV2_ZV2_UPGRADE_H

#include "NvmInterface.h"

namespace zv2 {

// The command's words, the command word first: TCL_OK or TCL_ERROR, texts in
// the interpreter's result, the status code through the record's error
// handler. Any image refused after others were programmed fails the
// command with its code; the images already programmed stay.
int toe_nvm_upgrade_cmd(const _NVM_INTERFACE_& nvm, int objc, Tcl_Obj* const objv[]);

}  // namespace zv2

#endif
