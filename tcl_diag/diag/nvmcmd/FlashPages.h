// The page format of the Morvik adapters' flash parts: the plain NVRAM image
// cut into pages, each full page followed by marker words 0x57105710 (stored
// least significant byte first). The page size follows the NVRAM's size: 256
// bytes with two marker words, or, on an NVRAM of 2 MiB or more, 512 bytes
// with four. A last page shorter than the page size carries no markers.
#ifndef VTDM_NVMCMD_FLASH_PAGES_H
#define VTDM_NVMCMD_FLASH_PAGES_H

#include "NvmInterface.h"

// The page size (256 or 512) of the selected adapter's NVRAM.
u32_t flash_page_size();

// The plain image from flash pages, in place: each page's data kept, the
// marker words after it dropped (a word that is no marker is data). The out
// length is the bytes kept. 0, or 1 with a Tcl result when no memory is
// left (the buffer then unchanged).
int atmel_8B_strip(Tcl_Interp* interp, u8_t* buf, u32_t length, u32_t* out_length);
// Flash pages from the plain image of *length bytes, in place in a buffer of
// `size` bytes; *length becomes the bytes written. 0, or 1 with a Tcl
// result when no memory is left or the grown image would not fit the
// buffer (the buffer then unchanged).
int atmel_8B_append(Tcl_Interp* interp, u8_t* buf, u32_t size, u32_t* length);

#endif
