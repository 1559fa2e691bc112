// One field of a VPD image shown by name, as the NVRAM commands print a
// Morvik adapter's V0 or serial number.
#ifndef VTDM_FWUPG_VPD_SHOW_H
#define VTDM_FWUPG_VPD_SHOW_H

#include "NvmInterface.h"

// Prints "VPD (<name>): <data>\n" to the debug log for each read-only field
// of that name with data, up to "RV" or byte 512 of the VPD (which starts
// with its ID string tag), then, when a writable area starts at byte 512,
// "VPD (<name>): <data>" for each of its fields of that name up to "RW".
// Nothing is read past `size` bytes; nothing is printed for data without
// its ID string tag.
void dg_show_vpd_info(const u8_t* image, u32_t size, const char* name);

#endif
