// Image files of the engine's commands: the size of a file, its bytes read
// whole, an NVRAM image written to a new file, and the change between plain
// NVRAM images and images laid out in the 264-byte pages of buffered flash
// (every full 256-byte block followed by the pad word 0x57095709 twice).
//
// A file's size comes from the file system, never from a script built from
// its name. A written file is always a new one: an existing name, a link
// included, is refused, and the file is created exclusively.
#ifndef VTDM_ZV2_ZV2_FILE_H
#define VTDM_ZV2_ZV2_FILE_H

#include "NvmInterface.h"

namespace zv2 {

// 0 and *size of the regular file at `path`; non-zero (and *size as it was)
// when there is none, when it is not a regular file or when it holds more
// than 32 bits can count.
int get_file_size(const u8_t* path, u32_t* size);
// Up to `len` bytes of the file into `buf`, *read the count: 0, or 1 when the
// file cannot be opened or read.
int read_bin_file(const _NVM_INTERFACE_& nvm, const u8_t* path, u8_t* buf, u32_t len, u32_t* read);
// `len` bytes of `buf` into a new file, *written the count (when given): 0,
// or 1 when the name exists or the write fails.
int write_bin_file(const _NVM_INTERFACE_& nvm, const u8_t* path, const u8_t* buf, u32_t len, u32_t* written);

// The pad word behind each full block of a page-form image.
constexpr u32_t kPagePad = 0x57095709;
// The first *count bytes of `buf` into page form in place (`buf_len` bytes
// of room); *count becomes the new length. 0, or 1 when the room is short.
int Append8bytes(const _NVM_INTERFACE_& nvm, u8_t* buf, u32_t buf_len, u32_t* count);
// Page form back to a plain image in place: each full block is kept and up
// to two pad words behind it dropped; *count the length left. 0.
int Strip8bytes(const _NVM_INTERFACE_& nvm, u8_t* buf, u32_t len, u32_t* count);

// Switches the engine to device `dev` with the command "device <dev>
// -no_display" in the record's interpreter (its result reset first); the
// outcome is not used: an interpreter without a "device" command stays
// where it is.
void exec_dev(const _NVM_INTERFACE_& nvm, u32_t dev);

}  // namespace zv2

#endif
