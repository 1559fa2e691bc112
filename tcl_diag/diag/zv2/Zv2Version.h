// Image versions of the second-generation NVRAM: the version code and text
// of each image kind, in the NVRAM or in an image file, the rule that a new
// version must be newer, and the walk that compares every stored check word
// with the one computed.
//
// An image is handled as the words the NVRAM gives with byte swapping on,
// which are the words of an image file as it lies in memory; a text of an
// image is read from those words as the kind keeps it.
#ifndef VTDM_ZV2_ZV2_VERSION_H
#define VTDM_ZV2_ZV2_VERSION_H

#include "NvmInterface.h"

namespace zv2 {

// How a kind's version code is laid out (major, minor, build).
enum VersionForm {
  kFirmwareForm,  // bits 16..23, 8..15, 0..7: boot code, NCSI, IPMI, UMP
  kBootForm,      // bits 24..31, 16..23, 0..15: iSCSI and FCoE boot, RQK
  kRomForm,       // bits 12..19, 8..11, 0..7: the boot agent's ROM images
};

// The word at offset + 0x1C of an image in the NVRAM, 0xFFFFFFFF when it
// cannot be read.
u32_t fw_ver_code(const _NVM_INTERFACE_& nvm, u32_t offset);
// The version text of an image of kind `kind` (an img_table name): from the
// file image `image` of `image_len` bytes when given, else from the NVRAM at
// `offset`. `out` (of `out_size` bytes, at least 13) is empty on failure.
int fw_ver_string(const _NVM_INTERFACE_& nvm, const u8_t* image, u32_t image_len, u32_t offset, const char* kind,
                  char* out, u32_t out_size);
// The version text of that kind's image in the NVRAM.
int image_ver_str_internal(const _NVM_INTERFACE_& nvm, const char* kind, char* out, u32_t out_size);
// The same through the record of the engine call under way.
int image_ver_str(Tcl_Interp* interp, const char* kind, char* out, u32_t out_size);
// Prints a boot agent's version text, one ROM image kind per line.
void print_rbx_ver_string(const char* text);

// "v7.2.14" with prefix "v" to (7 << 24 | 2 << 16 | 14): 0, else -1.
int ver_str_to_code(const char* text, const char* prefix, u32_t* code);
// 0 when `new_code` is above `nvm_code`; else prints why the upgrade is
// aborted, reports code 35 and gives 1.
int toe_nvm_compare_version(const _NVM_INTERFACE_& nvm, u32_t new_code, u32_t nvm_code, VersionForm form);

// The boot agent's ROM images filed into eight slots by kind: their code
// revisions and names (null for an empty slot), from the file image when
// given (bounded by the NVRAM entry's length and the file's), else from the
// NVRAM. 0, -1 without a boot agent entry, or the status of a failed read.
extern const char* const kRomSlotNames[8];
int get_romimg_vers(const _NVM_INTERFACE_& nvm, u32_t codes[8], const u8_t* image, u32_t image_len, u32_t offset,
                    const char* names[8], u32_t dev);

// The upgrade's version test of an image file of `image_len` bytes for
// img_table row `row`: 0 may be programmed, 1 refused (reported; a version
// that is not newer gives code 35).
int toe_nvm_check_version(const _NVM_INTERFACE_& nvm, int row, const u8_t* image, u32_t image_len);

// Whether the crc command prints its table.
extern bool bPrintOnConsole;
// Every fixed block, the first bootcode and each directory image: 0 when all
// stored check words match, 1 otherwise. Never changes the NVRAM.
int toe_nvm_crc_check(const _NVM_INTERFACE_& nvm);

}  // namespace zv2

#endif
