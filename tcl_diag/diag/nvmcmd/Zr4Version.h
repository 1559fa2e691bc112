// The versions of Zr4 images: the version text each image type carries (in
// an image file or in NVRAM), the boot agent's expansion-ROM components, the
// comparison that decides whether an image may replace the one in NVRAM, and
// the TIM and bundle helpers of the directory listing.
//
// Readers never read beyond the file buffer they are given: a walk that
// would is a failure of that walk.
#ifndef VTDM_NVMCMD_ZR4_VERSION_H
#define VTDM_NVMCMD_ZR4_VERSION_H

#include "Zr4Dir.h"

#include <cstddef>
#include <cstdint>

constexpr uint32_t kRbxSlots = 9;
// What the last version checks found (the boot agent's components, its EFI
// and legacy versions, its size class).
struct rbx_versions_t {
  uint32_t file_versions[kRbxSlots];
  uint32_t nvm_versions[kRbxSlots];
  const char* names[kRbxSlots];
  uint32_t efi_version;
  uint32_t legacy_rbx_version;
  uint32_t size_class;
};
extern rbx_versions_t g_rbx_versions;
// The management firmware version of the last MIM image file checked.
extern int g_mfw_version[4];

// Where an image is read from: a file buffer of `length` bytes, or NVRAM at
// `start` (swap clear unless a form says otherwise).
struct ImageSource {
  bool from_file;
  uint32_t start;
  const uint8_t* file;
  uint32_t length;
};

// The version text of an image of the type ("" when the type has none or the
// image cannot be read), bounded by `size`.
void read_fw_version(const ImageSource& src, uint32_t type, char* text, size_t size);
// The boot agent's expansion-ROM chain: a version and name per slot (the
// given half of g_rbx_versions). 0, or nonzero when a read or the walk fails.
int get_romimg_vers(const ImageSource& src, uint32_t versions[kRbxSlots], const char* names[kRbxSlots]);
// The EFI driver version of the EFI ROM image at `rom` (its length `rom_len`).
int get_new_efi_version(const ImageSource& src, uint32_t rom, uint32_t rom_len, uint32_t* version);
// "RBX" size class of an image of byte_cnt bytes: 1 to 14, 25 above 16 MiB.
uint32_t rbx_size_class(uint32_t byte_cnt);
// A component version as text: "%d.%d.%d.%d" above 0xFFFF, else "%d.%d.%d".
void format_component_version(uint32_t version, char* text, size_t size);
// The legacy RBX and EFI versions of g_rbx_versions and the MIM version.
void get_rbx_efi_mfw_versions_zr4(char* rbx, char* efi, char* mfw, size_t size);

// 0 when the file's version is newer than the NVRAM's by the type's form.
int validate_image_version(uint32_t type, const char* nvm_text, const char* file_text);
// 0 when at least one component of the file's chain is newer and none older.
int validate_rbx_image_version(uint32_t nvm_start, const uint8_t* file, uint32_t length);
// 0 to go on with the image described by h (its data `length` bytes), -1 to
// refuse it; `check` asks for the version comparison.
int check_versions(const image_header* h, const uint8_t* data, uint32_t length, const nvm_dir* dir, bool check);

int get_tim_version_from_mfw(const uint8_t* image, uint32_t length, uint32_t* version);
int get_tim_version(const nvm_dir* dir, uint32_t which, uint32_t* version);
int is_in_mfw_bundle_id(uint32_t type, uint32_t bundle);

#endif
