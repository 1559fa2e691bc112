// Writing images into the Morvik NVRAM: the core routine that writes a
// buffer at an NVRAM address in blocks of at most 1,024 bytes (its check
// word appended when asked), the image manipulation that flattens a
// sectioned boot image and gives an image its load address, and the
// recording of an extended-directory entry.
//
// A write at address 0 is a whole NVRAM image: before it is written it takes
// over what the flags keep of the NVRAM (VPD serial number and engineering
// change, configuration blocks, MAC addresses, iSCSI and FCoE boot
// configuration), and afterwards the NVRAM's partition and NIV images are
// restored.
#ifndef VTDM_NVM_NVM_PROGRAM_H
#define VTDM_NVM_NVM_PROGRAM_H

#include "NvmDir.h"

#include <cstdint>

constexpr uint32_t PRG_FLAG_SWAP_BYTES = 0x001;
constexpr uint32_t PRG_FLAG_APPEND_CRC = 0x002;
constexpr uint32_t PRG_FLAG_FORCE_MAC = 0x004;
constexpr uint32_t PRG_FLAG_KEEP_CONFIG = 0x010;
constexpr uint32_t PRG_FLAG_FORCE_ISCSI_BOOT_CFG = 0x020;
constexpr uint32_t PRG_FLAG_KEEP_EC = 0x040;
constexpr uint32_t PRG_FLAG_KEEP_SN = 0x080;
constexpr uint32_t PRG_FLAG_KEEP_PARTITIONS = 0x100;
constexpr uint32_t PRG_FLAG_PAD_ALIGN8 = 0x200;
constexpr uint32_t PRG_FLAG_FORCE_FCOE_BOOT_CFG = 0x400;
constexpr uint32_t PRG_FLAG_FORCE_NIV = 0x800;

constexpr uint32_t kNvmProgramBlock = 1024;

// Writes `byte_cnt` bytes (padded with zeros to 4, or 8 with
// PRG_FLAG_PAD_ALIGN8) at `addr`, the check word behind them with
// PRG_FLAG_APPEND_CRC; with PRG_FLAG_SWAP_BYTES the buffer holds big-endian
// words, else word values. The caller's buffer is not changed. 0, -1 (a
// failed write or restoration), -2
// without memory, or the failure of a keeping step (nothing written); the
// out count (0 first) grows by the bytes written.
int common_nvm_program_nvm(const uint8_t* image, uint32_t byte_cnt, uint32_t addr, uint32_t flags,
                           uint32_t* written = nullptr);

// One section record of a sectioned boot image: its byte offset in the file
// (0: no section), its load address and its length in bytes.
struct DIR_ENTRY {
  uint32_t offset, load, length;
};
// Copies a section to its place in the flat image (its load address less
// the image's); a section at offset 0 or loaded below the image is skipped.
// The caller has checked that the section lies inside file and flat image.
void _common_nvm_nvm_copy_fw_data(const DIR_ENTRY* section, const uint8_t* file, uint8_t* flat, uint32_t base);

// The load address of an image and, for a sectioned boot image (magic
// 0x45901011), its flat copy (in *image and *allocated, which the caller
// frees with delete[], and *byte_cnt). A boot agent image (RBX) gets the
// selected port's PCI ids in its ROM headers. 0, -1, -2.
int common_nvm_perform_image_manipulation(uint8_t** image, uint8_t** allocated, uint32_t type, uint32_t load_code,
                                          uint32_t* load_addr, uint32_t* byte_cnt);

// Records an image in the extended directory (its entry replaced, or a new
// last one) and rewrites the extended directory where there is room for it,
// directory entry 15 following. The load code is given in its attribute
// bits (0x0F000000). 0 or -1.
int common_nvm_nvm_update_extended_dir_image(extended_dir_image_t* dir, uint32_t type, uint32_t length,
                                             uint32_t start, uint32_t load_addr, uint32_t prev_length,
                                             uint32_t load_code);

// Programs one image kind of the table (its row) into the extended
// directory: the installed and new versions shown, a version not newer than
// the installed one refused with upgrade error 35 unless the check is off,
// room found, the image written with its check word and its entry recorded.
// FEB_CFG goes into each of the adapter's FEB_CFG slots. With
// `version_only` only the new version is read (for MFW1 into the version
// being installed). A failed image manipulation stops the programming.
// The caller's buffer is not changed. 0 or -1.
int common_nvm_prog_image_in_extended_dir(const uint8_t* image, uint32_t byte_cnt, const img_table_t* row,
                                          uint8_t check_version, uint8_t quiet, uint8_t delete_swim,
                                          uint8_t version_only);

// Programs one image kind into the directory (BC1 behind the bootstrap
// record): versions shown and checked as above, an ISCSI_B image from v7 on
// removing an installed I_B_CPRG image, room found, the image written with
// its check word and its entry recorded; a boot agent image (RBX) also puts
// its ROM size code into each function's port feature configuration before
// its entry is recorded. 0 or -1.
int common_nvm_prog_image_by_idx(const uint8_t* image, uint32_t byte_cnt, const img_table_t* row,
                                 uint8_t check_version);

// The empty images some OEM editions need: BDN (36,864 bytes) on the
// Ardent editions, BOOT_CFG_SHADOW (12,288 bytes) on the Corrin ones.
void add_bdn_image();
void add_shadow_corrin_ncsi_image();

#endif
