// The engine's console helpers: a byte dump of NVRAM contents and the pause
// that waits for one key. Every text goes through the front end's printer.
#ifndef VTDM_ZV2_ZV2_DISPLAY_H
#define VTDM_ZV2_ZV2_DISPLAY_H

#include "NvmInterface.h"

namespace zv2 {

// Prints `count` bytes of `data` as a hexadecimal dump, shown at the
// addresses from `start` on, sixteen to a line with their characters.
void disp_8bit_array(const u8_t* data, u32_t start, u32_t count);
// The word display of "show": it prints nothing.
void disp_32bit_array(const u32_t* data, u32_t start, u32_t count, u8_t flag);
// Prints the message, waits for one key of the current record's console and
// ends the line; the key.
int disp_pause(Tcl_Interp* interp, const char* message);

}  // namespace zv2

#endif
