// The Morvik flow of the image upgrade command: a file of images, each in
// its 20-byte append header (or one bare image), programmed one by one into
// the adapter's directory or extended directory, with the package-level
// filters (iSCSI boot kind, chip revision, OEM-only images, FCoE boot
// sub-options) deciding which images are skipped.
#ifndef VTDM_NVMCMD_MORVIK_UPGRADE_H
#define VTDM_NVMCMD_MORVIK_UPGRADE_H

#include <tcl.h>

// 0 when every image was programmed, else 1; messages in the interpreter's
// result, upgrade status codes through the current record's error handler.
int morvik_upgrade_cmd(Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]);

#endif
