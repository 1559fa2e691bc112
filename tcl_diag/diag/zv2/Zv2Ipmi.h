// The IPMI configuration block of the second-generation NVRAM (directory
// type 0x70000000, 552 bytes): its check word, creation, settings byte and
// the load address of its image.
#ifndef VTDM_ZV2_ZV2_IPMI_H
#define VTDM_ZV2_ZV2_IPMI_H

#include "NvmInterface.h"

namespace zv2 {

constexpr u32_t kIpmiBlockLength = 552;
constexpr u32_t kIpmiSettingsAt = 213;
constexpr u32_t kIpmiCheckAt = 548;

// The IPMI configuration image's load address by the IPMI firmware's
// version code.
u32_t ipmi_cfg_table_location(Tcl_Interp* interp, u32_t version);
// The check word of a block as read (bytes 0 to 547), in the form it is
// stored at 548 (host order).
u32_t ipmi_block_crc(const u8_t* block);
// Writes a new block; the status of programming it.
int ipmi_create_cfg(Tcl_Interp* interp);
// The block read into `block` (created first when missing): 0, or 1.
int ipmi_read_block(Tcl_Interp* interp, u8_t block[kIpmiBlockLength]);
// Checks the block's check word: 0 intact (*computed, *stored set), 1
// mismatch; with `fix` a mismatching block is programmed with the computed
// word (the result is then that of programming). -1 when it cannot be read.
int ipmi_check_crc(Tcl_Interp* interp, bool fix, u32_t* computed, u32_t* stored);

}  // namespace zv2

#endif
