// The NVRAM layout of the Morvik and Zr4 adapters as the engine reads and
// rewrites it: the bootstrap record at 0 (the first bootcode, BC1), the
// directory of sixteen entries at 20 with its check word at 252, the
// extended directory image named by directory entry 15 (type 0xE0000000),
// the image type table's lookups, the agreement checks between a firmware
// file and the NVRAM, the boot agent ROM header update and the per-port
// configuration words of the Morvik NVRAM.
//
// Words are the values common_nvm_read_nvram gives with the swap flag set.
// A region's check word is the complement of the byte-reversed CRC
// (common_nvm_compute_crc, swap clear, seed 0xFFFFFFFF) of its other words.
// Every count, length and offset read from the NVRAM or a file is bounded
// before it indexes anything. 0 success, -1 failure.
#ifndef VTDM_NVM_NVM_DIR_H
#define VTDM_NVM_NVM_DIR_H

#include "NvmImageTable.h"
#include "NvmInterface.h"

#include <cstdint>

constexpr uint32_t kNvmDirOffset = 20;
constexpr uint32_t kNvmDirEntries = 16;
constexpr uint32_t kNvmDirCrcOffset = 252;
constexpr uint32_t kNvmExtDirEntry = 15;
constexpr uint32_t kNvmExtDirMaxImages = 64;
constexpr uint32_t kNvmTypeMask = 0xF0800003;
constexpr uint32_t kNvmLoadCodeMask = 0x0F000000;
constexpr uint32_t kNvmLengthMask = 0x007FFFFC;
constexpr uint32_t kNvmTypeBc1 = 0xF0000000;
constexpr uint32_t kNvmTypeExtDir = 0xE0000000;
constexpr uint32_t kNvmBootstrapSignature = 0x669955AA;

struct code_entry_t {
  uint32_t sram_start_addr;
  uint32_t code_attribute;
  uint32_t nvm_start_addr;
};

struct dir_t {
  code_entry_t code[kNvmDirEntries];
  uint32_t unused[5];
  uint8_t spare_part_num[20];
  uint32_t crc;
};

struct extended_dir_image_t {
  uint32_t no_images;
  uint32_t total_byte_cnt;
  code_entry_t extended_dir_images[kNvmExtDirMaxImages];
};
static_assert(sizeof(extended_dir_image_t) == 776, "the extended directory image is 776 bytes");

// The image file header: magic, version, type tag, image info, byte count.
struct image_header_t {
  uint32_t magic;
  uint32_t version;
  uint32_t type;
  uint32_t image_info;
  uint32_t byte_cnt;
};
typedef image_header_t _image_header_t;

// Image type table.
uint32_t common_nvm_image_table_size();
// 0 and the first row of the type; -1 when none.
int common_nvm_find_entry_in_image_table(uint32_t type, const img_table_t** row);
// With an option text and tag 0 the row whose option equals it, with no
// text and a tag the row whose file tag equals it: 1 and its type, else 0.
int dg_find_image_type(_NVM_INTERFACE_ nvm, const char* option, uint32_t tag, uint32_t* type);
// 1 for the 24 SWIM types.
int is_swim_image(uint32_t type);

// Directory. -6 for an index of 16 or more; the attribute word is always read.
int common_nvm_nvm_get_dir_info(uint32_t index, uint32_t* start, uint32_t* length, uint32_t* load_addr,
                                uint32_t* type, uint32_t* load_code);
// The first entry in use (length not 0) of the type; -1 when none, on a
// failed read and for any type from 0xF0000000 (BC1's start then comes from
// the bootstrap). The index is left at 16 when the type is not found.
int common_nvm_nvm_find_dir_entry(uint32_t type, uint32_t* index, uint32_t* start = nullptr);
int common_nvm_find_empty_entry(uint32_t* index);
// Writes the entry and, when it changed, the directory's check word.
int common_nvm_update_dir_entry(uint32_t index, uint32_t start, uint32_t length, uint32_t load_addr, uint32_t type,
                                uint32_t load_code);
int common_nvm_update_bootstrap(uint32_t load_addr, uint32_t length, uint32_t flash_addr);
// The check word computed over a region and the one stored as its last
// word: 0, -1 (length not a multiple of 4 or below 4, failed read), -2.
int common_nvm_compute_image_crc(uint32_t addr, uint32_t length, uint32_t* computed, uint32_t* stored);
// The check word of word values (complement of the byte-reversed CRC).
uint32_t common_nvm_check_word(const uint32_t* words, uint32_t byte_cnt);

// Extended directory.
int common_nvm_nvm_parse_extended_dir_image(uint32_t start, uint32_t length, extended_dir_image_t* dir);
int common_nvm_nvm_find_extended_dir_entry(uint32_t type, const extended_dir_image_t* dir, int* index,
                                           uint32_t* start, uint32_t* load_addr, uint32_t* length,
                                           uint32_t* load_code);
int common_nvm_nvm_find_image_in_extended_dir(int* found, uint32_t type, uint32_t* start, uint32_t* length,
                                              int* index);
int common_nvm_get_image_in_extended_dir_info(const char* name, uint32_t* start, uint32_t* length,
                                              const img_table_t** row);

// Agreement of a complete NVRAM image file (in memory, words as they lie,
// `file_len` bytes; what lies outside it is absent) with the NVRAM: 1 agree.
int isDirEntryThereInFile(const uint8_t* file, uint32_t file_len, uint32_t type);
int dg_doNCSIMatch(const uint8_t* file, uint32_t file_len);
int dg_doRBXMatch(const uint8_t* file, uint32_t file_len);
int dg_doRQKMatch(const uint8_t* file, uint32_t file_len);
int dg_doImageTypeMatch(const uint8_t* file, uint32_t file_len, uint32_t type);
int dg_doFCOEMatch(const uint8_t* file, uint32_t file_len);

// Images.
int active_swim_image(uint32_t type, uint32_t start, uint32_t expected);
int fixed_offset_image(uint32_t type, uint32_t start, uint32_t expected);
int common_nvm_is_bcv_image_type(const uint8_t* image, uint32_t image_len);
int common_nvm_nvm_is_legacy_iscsi_image(const image_header_t* header);
// Gives every ROM image of the chain the vendor and device id; 0 or -1.
int common_nvm_update_rbx_hdr(uint8_t* image, uint32_t image_len, uint16_t vendor, uint16_t device);

#endif
