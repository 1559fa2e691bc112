// The Zr4 NVRAM directory as the command set reads it: two copies, at
// 0x2000 and 0x3000, the one with the higher (signed) sequence number and a
// good check word active; the images it lists, one configuration image
// loaded from NVRAM or from a driver dump file, and the 32-byte image header
// that precedes every image sent to the management firmware.
//
// Directory words are used as common_nvm_read_nvram returns them with the
// swap flag clear. 0 is success, -1 failure.
#ifndef VTDM_NVMCMD_ZR4_DIR_H
#define VTDM_NVMCMD_ZR4_DIR_H

#include "NvmInterface.h"
#include "Zr4ImageTable.h"

#include <cstdint>

struct nvm_dir_image_t {
  uint32_t image_type;
  uint32_t nvm_start_addr;   // NVRAM byte address
  uint32_t len;              // bytes
  uint32_t sram_start_addr;
  uint32_t sram_run_addr;
};

constexpr uint32_t kZr4DirBytes = 4096;
constexpr uint32_t kZr4DirMaxImages = 204;  // 12 + 204 × 20 + 4 = 4,096
constexpr uint32_t kZr4DirCopy0 = 0x2000;
constexpr uint32_t kZr4DirCopyStep = 0x1000;

// One directory copy as it lies in a 4,096-byte buffer; the check word
// follows the last entry (num_images), at crc_room only when it is full.
struct nvm_dir {
  int32_t seq;  // bit 0: the management firmware bundle that runs next
  uint32_t num_images;
  uint32_t reserved;
  nvm_dir_image_t code_images[kZr4DirMaxImages];
  uint32_t crc_room;
};
static_assert(sizeof(nvm_dir) == kZr4DirBytes, "a directory copy fills its buffer");

// The header of an image sent in a secure upgrade (little-endian words).
struct image_header {
  uint32_t magic;       // 0x669955AA
  uint32_t version;     // 3 (1 and 2 are older forms)
  uint32_t type;        // Zr4 image type
  uint32_t image_info;  // 0x400000, 0x200000 on Vk7 adapters
  uint32_t start_addr;
  uint32_t run_addr;
  uint32_t byte_cnt;    // image length, a multiple of 4
  uint32_t image;       // the first data word
};
static_assert(sizeof(image_header) == 32, "the header is 32 bytes");
constexpr uint32_t kImageHeaderMagic = 0x669955AA;
constexpr uint32_t kBundleMagic = 0xBDBDBDBD;

enum upgrade_type_e : uint32_t { kUpgradeBundle = 0, kUpgradeSingleImage = 1 };

// The directory's check word of the first byte_cnt bytes (a multiple of 4)
// of the buffer: CRC-32 over each word's bytes from the most significant
// down, its bytes reversed, complemented.
void compute_crc_from_buf(const uint32_t* buffer, uint32_t byte_cnt, uint32_t* crc);
// The same over NVRAM bytes; -1 when no buffer can be had.
int nvm_compute_crc(uint32_t addr, uint32_t byte_cnt, uint32_t* crc);

// A fresh directory: sequence 1, one entry describing itself (DIR1 at
// 0x2000, 36 bytes).
int init_nvm_dir(nvm_dir* dir);
// 0 when the stored check word of copy `copy` with `num_images` entries
// matches.
int validate_dir(uint32_t copy, uint32_t num_images);
// Reads copy `copy` into the 4,096-byte buffer and checks it.
int secure_nvm_dir(uint32_t copy, nvm_dir* dir);
// The active copy and its next-bundle bit; -1 (both 0) when none is valid
// or in dump-file mode.
int get_active_dir(uint32_t* copy, uint32_t* next_mfw);
// A new 4,096-byte buffer (freed by the caller with os_if_free) with the
// active copy, or a fresh directory when none is valid: the status of
// secure_nvm_dir, or 0 for a fresh one; -1 (no buffer) without memory.
int alloc_and_get_nvm_dir(nvm_dir** dir, uint32_t* copy, uint32_t* next_mfw);
int find_image_by_type_in_dir(const nvm_dir* dir, uint32_t type, uint32_t* index);
int find_image_by_name_in_dir(const nvm_dir* dir, const char* name, uint32_t* index);
// Start and length of the first entry of the type; a null directory is read
// for the call.
int nvm_find_image(uint32_t type, uint32_t* start, uint32_t* length, const nvm_dir* dir);
// One configuration image (NVM_CFG1, DEFAULT_CFG, META, ISCSI_CFG, FCOE_CFG,
// VPD) into a new zero-filled buffer (the caller frees it); in dump-file
// mode NVM_CFG1, DEFAULT_CFG and META from their dump files. 0, or nonzero
// with the buffer null.
int nvm_load_image(Tcl_Interp* interp, uint32_t type, uint32_t** buffer, uint32_t* start, uint32_t* length);
// Source 0: byte_cnt bytes of NVRAM at base + offset (swap clear); else
// byte_cnt / 4 words of the image at offset. -1 for a null image.
int image_read(uint8_t source, uint32_t base, const uint8_t* image, uint32_t offset, uint32_t* buffer,
               uint32_t byte_cnt);

// The header that describes the data: a bundle and an image that carries its
// own header are their own (an older header form is brought to version 3 in
// place); otherwise `header` (32 bytes, zeroed by the caller) is filled for
// the table row. Null for no data, a count of 0 or no header buffer.
image_header* create_image_header(uint8_t* data, uint32_t byte_cnt, const zr4_image_table_t* row,
                                  upgrade_type_e kind, image_header* header);

// 1 when the Zr4 directory lists a boot agent (RBX) image.
int util_hasPXE_zr4();

#endif
