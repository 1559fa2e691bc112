// crc over the NVRAM: on a Zr4 adapter the check word of every image the
// directory lists, or of one image, which -fix rewrites; on a Morvik adapter
// those of the fixed regions and of every image, or of one, which -fix
// rewrites; and the check of the configuration images that a package
// upgrade runs first.
#ifndef VTDM_NVMCMD_NVM_CRC_CMD_H
#define VTDM_NVMCMD_NVM_CRC_CMD_H

#include "NvmInterface.h"

#include <cstdint>

// True, with the interpreter result reset and 147 handed to the error
// handler, when the adapter's driver says it offers no NVRAM access (a test
// that fails lets the command go on).
bool refuse_without_nvram_access(Tcl_Interp* interp);

int tcl_al_nvm_crc_cmd(ClientData cd, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]);

// The Morvik form: the table (print off: nothing printed) or one entry.
int morvik_crc_cmd(Tcl_Interp* interp, int objc, Tcl_Obj* const objv[], bool print);
// The Morvik table of the first four regions, BC1 and the directory's
// images: 0, or 1 with "Failed to access NVM." when the NVRAM cannot be
// read. Neither form reports a mismatch as a status.
int tcl_al_nvm_crc_check(Tcl_Interp* interp);
// Programs the default VPD fields into a Morvik VPD area never programmed.
void program_default_morvik_vpd();

// Bits of perform_crc_check's mask: the image whose check word is wrong.
enum : uint32_t { kCrcBadCfg = 1, kCrcBadDefaultCfg = 2, kCrcBadVpd = 4, kCrcBadMeta = 8 };
// 0 or the directory's read status with the mask filled; 1 when the driver
// offers no NVRAM access, 2 without a mask.
int perform_crc_check(Tcl_Interp* interp, uint32_t* mask);

#endif
