// The checks that a Morvik (Zr1, Zr1H, Zr2, Zr3) image file fits the upgrade
// option it was given for and the chip it goes to, the new management
// firmware version read from a file, the selected adapter's id test of the
// edition presets, and the version text of a firmware file.
//
// Image files start with the engine's 20-byte header (image_header_t,
// NvmDir.h): little-endian words magic 0x669955AA, version, the image tag,
// image_info (bits 23-16 the chips the image is for) and the byte count of
// the data that follows.
#ifndef VTDM_NVMCMD_MORVIK_IMAGE_FILE_H
#define VTDM_NVMCMD_MORVIK_IMAGE_FILE_H

#include "NvmInterface.h"

// 0 when the tag fits the option; 1 with the Tcl result "Improper file
// format, Not intended for <option> option." otherwise.
int validate_image_type(Tcl_Interp* interp, const char* option, u32_t tag);
// 0 when image_info's chip mask names the selected chip or no chip; 1 (the
// caller skips the image) otherwise, or for a chip outside the four.
int validate_chip(Tcl_Interp* interp, u32_t image_info);
// 0 when the boot agent image of `length` bytes may go to the selected chip;
// 1 otherwise (no ROM signature, a device word outside the image, another
// chip's image).
int verify_rbx_image(Tcl_Interp* interp, const u8_t* data, u32_t length);
// 0 when the file is a sound sequence of NCSI entries with a common image; 1
// with the Tcl result saying why otherwise.
int verify_NCSI_images(Tcl_Interp* interp, u32_t length, const u8_t* data);
// Reads the version of the image of the common table's row `index` into the
// new management firmware version (new_mfw_*) without writing the NVRAM; 0.
int Initialize_Image_Version_Globals(const u8_t* data, u32_t length, u32_t index);
// 0 when the selected adapter has these ids, 1 otherwise. Both words in
// network byte order: vendor id << 16 | device id, subsystem id << 16 |
// subsystem vendor id.
int check_vid_did(Tcl_Interp* interp, u32_t vid_did, u32_t subsys);

// The version text "v<a>.<b>.<c>" of a firmware file by its type code, into
// `out` (at least kFwVerStrSize bytes): 1 when a text was written (or for
// code 15, which has none), 0 otherwise.
constexpr u32_t kFwVerStrSize = 40;
int getFwFileVerStr(_NVM_INTERFACE_ nvm, char* path, u32_t kind, char* out);

#endif
