// Writing images into the second-generation NVRAM: a buffer at an NVRAM
// offset with its check word, and an image programmed as the kind of an
// image-table row, with its directory entry, its room and the follow-up its
// kind needs.
#ifndef VTDM_ZV2_ZV2_PROGRAM_H
#define VTDM_ZV2_ZV2_PROGRAM_H

#include "NvmInterface.h"

#include <vector>

namespace zv2 {

// program_nvm flags.
constexpr u32_t kPrgBigEndian = 0x1, kPrgAppendCrc = 0x2, kPrgForceMac = 0x4, kPrgKeepCfg = 0x10,
                kPrgNoChipCheck = 0x20, kPrgForceSmbus = 0x40, kPrgMatchIds = 0x80;

// Writes `length` bytes (rounded up to whole words) of `data` at `offset`,
// with the check word behind them when asked (`data` then has 4 spare bytes
// after the rounded length). At offset 0 (a whole NVRAM image) the
// adapter's own ids, configuration words, MAC addresses and SMBus address
// are carried from the NVRAM into the image first, as the flags say.
// 0, or -1 / 1 on failure (reported); *written gets the bytes written.
int program_nvm(const _NVM_INTERFACE_& nvm, u8_t* data, u32_t length, u32_t offset, u32_t flags, u32_t* written);
// Keeps the NVRAM's iSCSI (row 5) or FCoE (row 17) boot configuration
// blocks, of both ports on a dual-port chip, in a whole NVRAM image about to
// be programmed; its words are big-endian when `big`.
void preserve_ib_feb_cfg(const _NVM_INTERFACE_& nvm, std::vector<u8_t>* image, int row, u32_t dev_no, bool big);
// Whether a version-2 image header (words: magic, version, type,
// image_info, byte count) suits the selected chip and medium: 1 its type is
// in the skip list, 0 it suits, -1 refused (reported).
int check_file_header(const _NVM_INTERFACE_& nvm, const u32_t header[5], const u32_t* skip, u32_t skip_count);
// Gives each ROM image of a boot agent of `length` bytes the adapter's
// vendor and device ids (a legacy image's checksum byte made good): 0, or
// -1 for a chain that is not a known boot agent's.
int update_rbx_hdr(u8_t* rom, u32_t length, u32_t vid, u32_t did);
// 1 when the boot agent carries an embedded configuration utility directory
// with entries, else 0.
int rqk_is_embedded(const u8_t* rom, u32_t length);
// Whether the images of an image file fit into the NVRAM beside the images
// already there (*fits 1 or 0): 0, or 1 for a raw file whose image option
// names no kind.
int image_fit(const _NVM_INTERFACE_& nvm, const u8_t* file, u32_t length, const char* option, const u32_t* skip,
              u32_t skip_count, int* fits);
// Programs an image as the kind of img_table row `row`: 0, or 1 (reported).
int prog_image_by_idx(const _NVM_INTERFACE_& nvm, const u8_t* data, u32_t length, int row);
// The same by directory type; 1 when no row has it.
int nvm_program_image_internal(const _NVM_INTERFACE_& nvm, const u8_t* data, u32_t length, u32_t type);
int nvm_program_image(Tcl_Interp* interp, const u8_t* data, u32_t length, u32_t type);

}  // namespace zv2

#endif
