// The second-generation NVRAM as the engine sees it: the fixed blocks at its
// start, the bootstrap record, the sixteen-entry image directory with its
// check word, the image kinds, the translation between linear and
// page-structured flash addresses, and the search for room that may move
// images down to make it.
//
// Every routine reaches the device only through the interface record it is
// given (NvmInterface.h), with the device index of element "DEV" of "::toe"
// and each word byte-swapped into its value (the NVRAM holds a word most
// significant byte first). Results: 0 success unless a routine says
// otherwise; a failure puts a text into the interpreter's result and hands
// its status to the record's error handler.
#ifndef VTDM_ZV2_ZV2_LAYOUT_H
#define VTDM_ZV2_ZV2_LAYOUT_H

#include "NvmInterface.h"

#include <cstdint>

namespace zv2 {

// The NVRAM map.
constexpr u32_t kBootstrapOffset = 0x000;
constexpr u32_t kBootstrapLength = 0x14;
constexpr u32_t kBootstrapMagic = 0x669955AA;
constexpr u32_t kDirOffset = 0x014;
constexpr u32_t kDirLength = 0xEC;
constexpr u32_t kDirEntries = 16;
constexpr u32_t kDirEntryLength = 12;
constexpr u32_t kSparePartOffset = 0x0E8;
constexpr u32_t kDirCrcOffset = 0x0FC;
constexpr u32_t kImageArea = 0x600;

// code_attribute of a directory entry.
constexpr u32_t kTypeMask = 0xF0000001;
constexpr u32_t kAgentMask = 0x0F000000;
constexpr u32_t kLengthMask = 0x00FFFFFC;
// The bootstrap image's own type: never listed in the directory.
constexpr u32_t kBootstrapType = 0xF0000000;

// An image kind: the name commands print and take, the upgrade option that
// selects it ("" for none), the execution environment its entry gets, its
// directory type and the type word of an image file's header.
struct _image_map_t {
  const char* name;
  const char* opt;
  u32_t agent;
  u32_t type;
  u32_t hdr_type;
};
constexpr int kImageKinds = 21;
extern const _image_map_t img_table[kImageKinds];

// Execution environments by index (code_attribute bits 27..24).
constexpr int kExecEnvs = 10;
extern const char* const exec_env_name[kExecEnvs];

// The fixed blocks that carry a check word in their last four bytes.
struct _block_t {
  const char* name;
  u32_t offset;
  u32_t length;
  u32_t flag;
};
constexpr int kFixedBlocks = 4;
extern const _block_t block_table[kFixedBlocks];

// The image file header (words in host order, the image bytes follow).
constexpr u32_t kImageFileMagic = 0x669955AA;
// First word of a sectioned processor firmware image.
constexpr u32_t kSectionedMagic = 0x45901011;

// The device index ("DEV" of "::toe"): 0, else -1 after error 7 and
// "Failed to locate device." when `report`.
int locate_device(const _NVM_INTERFACE_& nvm, u32_t* dev, bool report = true);
// Reports a failure: the text appended to the interpreter's result and the
// status handed to the error handler.
void report_error(const _NVM_INTERFACE_& nvm, u32_t code, const char* text);

// NVRAM size in bytes ("NVM_SIZE"), 0 when missing.
u32_t nvm_size(Tcl_Interp* interp);
// Linear to page-structured and back, for buffered flash of 264-byte pages
// ("NVM_TYPE" "BUFFERED") or when forced; other parts address linearly.
u32_t xlate_flash_phy_addr(const _NVM_INTERFACE_& nvm, u32_t dev, u32_t addr, u8_t force);
u32_t xlate_flash_virt_addr(const _NVM_INTERFACE_& nvm, u32_t dev, u32_t addr, u8_t force);

// The first entry in use whose type key is `type`: 0 and its index, -1 (no
// report) for a type at or above the bootstrap's, a device not located, a
// failed read or no match.
int nvm_find_dir_entry_internal(const _NVM_INTERFACE_& nvm, u32_t type, u32_t* index);
// The first free entry (length bits zero): 0 and its index, -1 otherwise.
int find_empty_entry(const _NVM_INTERFACE_& nvm, u32_t* index);
// Entry `index` described through the non-null outputs; 0 or -1.
int nvm_get_dir_info_internal(const _NVM_INTERFACE_& nvm, u32_t index, u32_t* nvm_start, u32_t* length,
                              u32_t* sram_start, u32_t* type, u32_t* agent);
// Writes entry `index` and repairs the directory's check word; 0 or -1.
int update_dir_entry(const _NVM_INTERFACE_& nvm, u32_t index, u32_t nvm_start, u32_t length, u32_t sram_start,
                     u32_t type, u32_t agent);
// Writes the bootstrap record for a first bootcode of `length` bytes loaded
// at `sram_start` and held at linear `nvm_offset` (an empty record for
// length 0); 0, or 1.
int update_bootstrap(const _NVM_INTERFACE_& nvm, u32_t sram_start, u32_t length, u32_t nvm_offset);

// 1 when the NVRAM holds `needed` more bytes for an image of `type` (the
// images of that type about to be replaced not counted), else 0.
int enough_room(const _NVM_INTERFACE_& nvm, u32_t type, u32_t needed);
// 0 and a linear start where `size` bytes and a check word fit, images moved
// down where no gap is large enough; 1 when there is no room.
int find_room(const _NVM_INTERFACE_& nvm, u32_t type, u32_t size, u32_t* start);

// The word-aligned span covering [offset, offset + length) into `buf`, each
// word in network order when asked; 0, or 1 (a failed read may have left
// part of the span in `buf`).
int nvm_dump_nvm_internal(const _NVM_INTERFACE_& nvm, u8_t* buf, u32_t to_network_order, u32_t length,
                          u32_t offset, u32_t* length_out);

// Whether the directory holds the images of that function: 1, else 0.
int util_hasPXE(const _NVM_INTERFACE_& nvm);
int util_hasNCSI(const _NVM_INTERFACE_& nvm);
int util_hasUMP(const _NVM_INTERFACE_& nvm);
int util_hasIPMI(const _NVM_INTERFACE_& nvm);

// The span a sectioned firmware image loads into, 0 when `image` is not one
// (or its descriptors lie beyond `length`).
u32_t fw_size(const u8_t* image, u32_t length);

// A word at buf + offset, big-endian or in host order.
u32_t u32_from_array(u8_t big_endian, const u8_t* buf, u32_t offset);
void u32_to_array(u8_t big_endian, u8_t* buf, u32_t offset, u32_t value);
// Byte-reverses each of the nbytes / 4 words.
void swap_bytes(u32_t* words, u32_t nbytes);

// The same look-ups through the current record (the interpreter unused).
int nvm_find_dir_entry(Tcl_Interp* interp, u32_t type, u32_t* index);
int nvm_get_dir_info(Tcl_Interp* interp, u32_t index, u32_t* nvm_start, u32_t* length, u32_t* sram_start,
                     u32_t* type, u32_t* agent);
int nvm_dump_nvm(Tcl_Interp* interp, u8_t* buf, u32_t to_network_order, u32_t length, u32_t offset,
                 u32_t* length_out);

}  // namespace zv2

#endif
