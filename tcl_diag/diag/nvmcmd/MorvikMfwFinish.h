// What a Morvik upgrade does once its images are in: after a management
// firmware package ("-mfw") the edition presets set the options some
// adapters need with the new firmware.
#ifndef VTDM_NVMCMD_MORVIK_MFW_FINISH_H
#define VTDM_NVMCMD_MORVIK_MFW_FINISH_H

#include <tcl.h>

// The Morvik edition presets, in their order; their statuses do not change
// the upgrade's result.
void morvik_mfw_presets(Tcl_Interp* interp);

#endif
