// The CRC-32 every check word of the second-generation NVRAM is made with,
// and the check of a region that ends in one.
#ifndef VTDM_ZV2_ZV2_CRC_H
#define VTDM_ZV2_ZV2_CRC_H

#include "NvmInterface.h"

namespace zv2 {

// Continues the running CRC-32 (reflected polynomial 0xEDB88320, no final
// complement: the engine seeds 0xFFFFFFFF) over `length` bytes taken as
// 32-bit words, each fed from its most significant byte down, after a byte
// swap when `swap` is non-zero. 0.
int compute_crc(Tcl_Interp* interp, const u8_t* buf, u32_t length, u32_t swap, u32_t* crc);
// The form a running CRC is stored in: complemented, its bytes end for end.
u32_t crc_stored_form(u32_t crc);
// The region of `size` bytes at `offset`: the stored form of the CRC of all
// but its last word, and that last word; 0, or -1 (size not a multiple of 4,
// device not located, a failed read).
int compute_image_crc(const _NVM_INTERFACE_& nvm, u32_t offset, u32_t size, u32_t* crc, u32_t* stored);

}  // namespace zv2

#endif
