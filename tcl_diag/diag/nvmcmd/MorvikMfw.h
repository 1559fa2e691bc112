// The management firmware (MFW) package rules of the Morvik upgrade flow:
// the pre-scan that lists the package's images which the firmware does not
// replace (so the room check counts them), the removal of a directory MDUMP
// entry (it belongs in the extended directory), and the placement of the
// extended-directory images of a package: MFW1 checks the room and clears
// the old bootcode, NCSI images and the unused SWIM group; a group-A SWIM
// image goes to its group-B row when the shadow group is in use.
#ifndef VTDM_NVMCMD_MORVIK_MFW_H
#define VTDM_NVMCMD_MORVIK_MFW_H

#include "NvmDir.h"

#include <tcl.h>

#include <cstdint>
#include <vector>

struct MorvikMfwState {
  // Tags of the package's images that stay beside the new firmware.
  std::vector<uint32_t> tags;
  uint32_t file_length = 0;
  int room = 0;
  uint32_t active = 0, incoming = 0;
  uint32_t delete_swims = 0, swim_shadow = 0;
};

// The pre-scan of an MFW package of `length` bytes: 0; 1 (code 120 and the
// result text given) when its first image is not MFW1, nothing written.
int morvik_mfw_prescan(Tcl_Interp* interp, const uint8_t* data, uint32_t length, MorvikMfwState* state);

// Programs one extended-directory image (skipped ones count as done) into
// *status: 0 to go on; 1 when the upgrade stops at once (the code reported
// and the result text given), nothing more written.
int morvik_mfw_program_extended(Tcl_Interp* interp, const uint8_t* data, const image_header_t& header,
                                const img_table_t* row, bool validate, bool skip, MorvikMfwState* state,
                                int* status);

#endif
