// Image versions of the Morvik and Zr4 NVRAM: the version text of each image
// kind, the slot versions of a boot agent ROM chain (legacy, PCI 3.0, FCode
// and EFI drivers, the EFI ones from the PE/COFF header of the possibly
// compressed driver), the running bootcode and management firmware
// versions, and the check that a new version may replace the installed one.
//
// A reader takes its image from the NVRAM (source 0, at an NVRAM start,
// read with the swap flag set) or from a file buffer in memory (source 1,
// its words as they lie); the word at offset k is the word so read, and byte
// n of a word its n-th least significant byte. A file buffer's length bounds
// every read of it.
#ifndef VTDM_NVM_NVM_VERSION_H
#define VTDM_NVM_NVM_VERSION_H

#include <cstdint>
#include <vector>

constexpr uint32_t kNvmRomSlots = 9;
constexpr uint32_t kNvmVersionText = 50;  // 49 characters and the end

// The image (source 0: NVRAM start; 1: buffer address and its length).
struct NvmImageRef {
  uint8_t source;
  uint64_t base;
  uint32_t length;  // bytes of a buffer; not used for the NVRAM
};

// The version text of an image kind (a table name); empty when a read fails.
void common_nvm_fw_ver_string(const NvmImageRef& image, const char* name, char* out);
// The nine slot versions and names of a ROM chain; the OR of the read
// statuses (0 success).
int common_nvm_get_romimg_vers(const NvmImageRef& image, uint32_t versions[kNvmRomSlots],
                               const char* names[kNvmRomSlots]);
// The EFI driver version of the EFI ROM image at `offset` of `length` bytes.
int common_nvm_get_new_efi_version(const NvmImageRef& image, uint32_t offset, uint32_t length, uint32_t* version);
// An EFI driver image unpacked in place when `compression` is not 0 (the
// EFI variant of the format); false, after "Failed to uncompress EFI!" (or
// "Can't allocate memory!"), when it cannot be.
bool common_nvm_efi_unpack(uint32_t compression, std::vector<uint8_t>* data);
// The installed boot agent's versions: RBX "a.b.c" of slots 0 to 2, EFI of
// slots 4 to 7 (the last present slot of each group); -1 without an RBX.
int common_nvm_read_rbx_efi_versions(char* rbx, char* efi);
// The management firmware version (MFW1's text after its name); -1 without.
int common_nvm_read_mfw_version(char* out);
// The running bootcode version from the device's shared memory.
int common_nvm_get_bc_ver(uint32_t* version);
// The word at offset 28 of the image at an NVRAM start, or -1.
int64_t common_nvm_fw_ver_code(uint32_t start);

// 0 when the new version may be written, -1 when the upgrade is refused
// (with the messages the user sees).
int common_nvm_image_version_validation(const char* name, const char* installed, const char* offered);
int common_nvm_image_rbx_version_validation(uint32_t installedStart, const NvmImageRef& offered);

#endif
