// The NVRAM directory and extended directory (see NvmDir.h).
#include "NvmDir.h"

#include "FwUpgInterp.h"
#include "NvmAccess.h"
#include "PciRomHeader.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kEntrySize = 12;
constexpr uint32_t kNvmDirTypeNcsiCmn = 0x20000000;
constexpr uint32_t kNvmDirTypeRbx = 0x10000000;
constexpr uint32_t kTypeRqk = 0x90800003;
constexpr uint32_t kTypeBdn = 0xC0800003;

uint32_t EntryAddr(uint32_t index) { return kNvmDirOffset + kEntrySize * index; }

// A word of a file as it lies in memory; false outside the file.
bool FileWord(const uint8_t* file, uint32_t file_len, uint64_t off, uint32_t* w) {
  if (file == nullptr || off + 4 > file_len) return false;
  memcpy(w, file + off, 4);
  return true;
}

uint16_t NvmDirLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
void PutLe16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace

uint32_t common_nvm_image_table_size() { return kNvmImageTableRows; }

int common_nvm_find_entry_in_image_table(uint32_t type, const img_table_t** row) {
  for (const img_table_t& r : img_table)
    if (r.dir_type == type) {
      if (row != nullptr) *row = &r;
      return 0;
    }
  return -1;
}

int dg_find_image_type(_NVM_INTERFACE_, const char* option, uint32_t tag, uint32_t* type) {
  const bool byOption = option != nullptr && tag == 0;
  const bool byTag = option == nullptr && tag != 0;
  if (!byOption && !byTag) return 0;
  for (const img_table_t& r : img_table)
    if (byOption ? strcmp(r.upgrade_option, option) == 0 : r.file_tag == tag) {
      if (type != nullptr) *type = r.dir_type;
      return 1;
    }
  return 0;
}

int is_swim_image(uint32_t type) {
  const img_table_t* row = nullptr;
  if (common_nvm_find_entry_in_image_table(type, &row) != 0) return 0;
  return strncmp(row->image_name, "SWIM", 4) == 0 ? 1 : 0;
}

int common_nvm_nvm_get_dir_info(uint32_t index, uint32_t* start, uint32_t* length, uint32_t* load_addr,
                                uint32_t* type, uint32_t* load_code) {
  if (index >= kNvmDirEntries) return -6;
  const uint32_t at = EntryAddr(index);
  uint32_t attr = 0;
  if (common_nvm_read_nvram(at + 4, &attr, 4, true) != 0) return -1;
  if (start != nullptr && common_nvm_read_nvram(at + 8, start, 4, true) != 0) return -1;
  if (load_addr != nullptr && common_nvm_read_nvram(at, load_addr, 4, true) != 0) return -1;
  if (type != nullptr) *type = attr & kNvmTypeMask;
  if (load_code != nullptr) *load_code = attr & kNvmLoadCodeMask;
  if (length != nullptr) *length = attr & kNvmLengthMask;
  return 0;
}

int common_nvm_nvm_find_dir_entry(uint32_t type, uint32_t* index, uint32_t* start) {
  if (type >= kNvmTypeBc1) {
    if (type == kNvmTypeBc1 && start != nullptr && common_nvm_read_nvram(12, start, 4, true) != 0)
      printfWrapper(
          "warning: could not read BC1 previous NVM start address from bootstrap. version validation might "
          "fail.");
    return -1;
  }
  uint32_t i = 0;
  for (; i < kNvmDirEntries; ++i) {
    uint32_t attr = 0;
    if (common_nvm_read_nvram(EntryAddr(i) + 4, &attr, 4, true) != 0) {
      if (index != nullptr) *index = i;
      return -1;
    }
    if ((attr & kNvmLengthMask) == 0 || (attr & kNvmTypeMask) != type) continue;
    if (index != nullptr) *index = i;
    if (start != nullptr && common_nvm_read_nvram(EntryAddr(i) + 8, start, 4, true) != 0)
      printfWrapper(
          "warning: could not read image previous NVM start address from bootstrap. version validation might "
          "fail.");
    return 0;
  }
  if (index != nullptr) *index = i;
  return -1;
}

int common_nvm_find_empty_entry(uint32_t* index) {
  for (uint32_t i = 0; i < kNvmDirEntries; ++i) {
    uint32_t attr = 0;
    if (common_nvm_read_nvram(EntryAddr(i) + 4, &attr, 4, true) != 0) return -1;
    if ((attr & kNvmLengthMask) != 0) continue;
    *index = i;
    return 0;
  }
  return -1;
}

uint32_t common_nvm_check_word(const uint32_t* words, uint32_t byte_cnt) {
  uint32_t crc = 0xFFFFFFFF;
  common_nvm_compute_crc(reinterpret_cast<const uint8_t*>(words), byte_cnt, 0, &crc);
  return ~__builtin_bswap32(crc);
}

int common_nvm_update_dir_entry(uint32_t index, uint32_t start, uint32_t length, uint32_t load_addr, uint32_t type,
                                uint32_t load_code) {
  if (index >= kNvmDirEntries) return -1;
  uint32_t entry[3] = {load_addr,
                       (type & kNvmTypeMask) | (load_code & kNvmLoadCodeMask) | (length & kNvmLengthMask), start};
  if (common_nvm_write_nvram(EntryAddr(index), entry, sizeof entry, true) != 0) return -1;
  uint32_t computed = 0, stored = 0;
  if (common_nvm_compute_image_crc(kNvmDirOffset, kNvmDirCrcOffset + 4 - kNvmDirOffset, &computed, &stored) != 0)
    return -1;
  if (computed == stored) return 0;
  return common_nvm_write_nvram(kNvmDirCrcOffset, &computed, 4, true) == 0 ? 0 : -1;
}

int common_nvm_update_bootstrap(uint32_t load_addr, uint32_t length, uint32_t flash_addr) {
  uint32_t rec[5] = {length == 0 ? 0 : kNvmBootstrapSignature, load_addr, length / 4,
                     common_nvm_xlate_flash_phy_addr(flash_addr), 0};
  rec[4] = common_nvm_check_word(rec, 16);
  return common_nvm_write_nvram(0, rec, sizeof rec, true);
}

int common_nvm_compute_image_crc(uint32_t addr, uint32_t length, uint32_t* computed, uint32_t* stored) {
  if (length % 4 != 0 || length < 4) return -1;
  std::vector<uint32_t> buf;
  try {
    buf.resize(length / 4);
  } catch (...) {
    return -2;
  }
  if (common_nvm_read_nvram(addr, buf.data(), length, true) != 0) return -1;
  if (computed != nullptr) *computed = common_nvm_check_word(buf.data(), length - 4);
  if (stored != nullptr) *stored = buf.back();
  return 0;
}

int common_nvm_nvm_parse_extended_dir_image(uint32_t start, uint32_t length, extended_dir_image_t* dir) {
  // Only the record's 776 bytes are ever used: the read is held to them.
  const uint32_t want = (length < sizeof *dir ? length : static_cast<uint32_t>(sizeof *dir)) & ~3u;
  if (dir == nullptr || want < 8) return -1;
  std::vector<uint8_t> buf(want);
  if (common_nvm_dump_nvm_into_buf(buf.data(), true, want, start) != 0) return -1;
  uint32_t raw;
  memcpy(&raw, buf.data(), 4);
  const uint32_t count = __builtin_bswap32(raw);
  // More entries than the record holds, or than the image's length covers,
  // cannot be read.
  if (count > kNvmExtDirMaxImages || 8 + kEntrySize * count > want) return -1;
  memcpy(dir, buf.data(), want);
  dir->no_images = __builtin_bswap32(dir->no_images);
  dir->total_byte_cnt = __builtin_bswap32(dir->total_byte_cnt);
  for (uint32_t i = 0; i < count; ++i) {
    code_entry_t& e = dir->extended_dir_images[i];
    e.sram_start_addr = __builtin_bswap32(e.sram_start_addr);
    e.code_attribute = __builtin_bswap32(e.code_attribute);
    e.nvm_start_addr = __builtin_bswap32(e.nvm_start_addr);
  }
  return 0;
}

int common_nvm_nvm_find_extended_dir_entry(uint32_t type, const extended_dir_image_t* dir, int* index,
                                           uint32_t* start, uint32_t* load_addr, uint32_t* length,
                                           uint32_t* load_code) {
  if (index != nullptr) *index = -1;
  if (dir == nullptr) return -1;
  const uint32_t count = dir->no_images < kNvmExtDirMaxImages ? dir->no_images : kNvmExtDirMaxImages;
  for (uint32_t i = 0; i < count; ++i) {
    const code_entry_t& e = dir->extended_dir_images[i];
    if ((e.code_attribute & kNvmTypeMask) != type) continue;
    if (index != nullptr) *index = static_cast<int>(i);
    if (start != nullptr) *start = e.nvm_start_addr;
    if (load_addr != nullptr) *load_addr = e.sram_start_addr;
    if (length != nullptr) *length = e.code_attribute & kNvmLengthMask;
    if (load_code != nullptr) *load_code = e.code_attribute & kNvmLoadCodeMask;
    return 0;
  }
  return -1;
}

int common_nvm_nvm_find_image_in_extended_dir(int* found, uint32_t type, uint32_t* start, uint32_t* length,
                                              int* index) {
  *found = 0;
  uint32_t dirType = 0;
  if (common_nvm_nvm_get_dir_info(kNvmExtDirEntry, start, length, nullptr, &dirType, nullptr) != 0 ||
      dirType != kNvmTypeExtDir)
    return 0;
  extended_dir_image_t dir;
  memset(&dir, 0, sizeof dir);
  if (common_nvm_nvm_parse_extended_dir_image(*start, *length, &dir) != 0) return -1;
  uint32_t s = 0, l = 0;
  int i = -1;
  if (common_nvm_nvm_find_extended_dir_entry(type, &dir, &i, &s, nullptr, &l, nullptr) == 0) {
    *found = 1;
    *start = s;
    *length = l;
  }
  if (index != nullptr) *index = i;
  return 0;
}

int common_nvm_get_image_in_extended_dir_info(const char* name, uint32_t* start, uint32_t* length,
                                              const img_table_t** row) {
  if (name == nullptr) return -1;
  const img_table_t* match = nullptr;
  for (const img_table_t& r : img_table)
    if (strstr(r.image_name, name) != nullptr) {
      match = &r;
      break;
    }
  if (match == nullptr) return -1;
  if (row != nullptr) *row = match;
  int found = 0, index = -1;
  uint32_t s = 0, l = 0;
  if (common_nvm_nvm_find_image_in_extended_dir(&found, match->dir_type, &s, &l, &index) != 0 || found == 0)
    return -1;
  *start = s;
  *length = l;
  return 0;
}

int isDirEntryThereInFile(const uint8_t* file, uint32_t file_len, uint32_t type) {
  for (uint32_t i = 0; i < kNvmDirEntries; ++i) {
    uint32_t attr = 0, start = 0;
    if (!FileWord(file, file_len, EntryAddr(i) + 4, &attr)) return 0;
    if ((attr & kNvmTypeMask) == type) return 1;
    if ((attr & kNvmTypeMask) != kNvmTypeExtDir || !FileWord(file, file_len, EntryAddr(i) + 8, &start)) continue;
    uint32_t count = 0;
    if (!FileWord(file, file_len, start, &count)) continue;
    if (count > kNvmExtDirMaxImages) count = kNvmExtDirMaxImages;
    for (uint32_t k = 0; k < count; ++k) {
      uint32_t a = 0;
      if (!FileWord(file, file_len, uint64_t{start} + 8 + kEntrySize * k + 4, &a)) break;
      if ((a & kNvmTypeMask) == type) return 1;
    }
  }
  return 0;
}

namespace {

bool NvmDirInDirectory(uint32_t type) {
  uint32_t index = 0;
  return common_nvm_nvm_find_dir_entry(type, &index) == 0;
}

bool InExtended(uint32_t type) {
  int found = 0, index = -1;
  uint32_t start = 0, length = 0;
  return common_nvm_nvm_find_image_in_extended_dir(&found, type, &start, &length, &index) == 0 && found != 0;
}

}  // namespace

int dg_doNCSIMatch(const uint8_t* file, uint32_t file_len) {
  return NvmDirInDirectory(kNvmDirTypeNcsiCmn) == (isDirEntryThereInFile(file, file_len, kNvmDirTypeNcsiCmn) != 0) ? 1 : 0;
}

int dg_doRBXMatch(const uint8_t* file, uint32_t file_len) {
  return NvmDirInDirectory(kNvmDirTypeRbx) == (isDirEntryThereInFile(file, file_len, kNvmDirTypeRbx) != 0) ? 1 : 0;
}

int dg_doRQKMatch(const uint8_t* file, uint32_t file_len) {
  return InExtended(kTypeRqk) == (isDirEntryThereInFile(file, file_len, kTypeRqk) != 0) ? 1 : 0;
}

int dg_doImageTypeMatch(const uint8_t* file, uint32_t file_len, uint32_t type) {
  return type == kTypeRqk ? dg_doRQKMatch(file, file_len) : 0;
}

int dg_doFCOEMatch(const uint8_t* file, uint32_t file_len) {
  for (uint32_t type : {0x20000001u, 0x10000001u, 0x30000001u, 0x60000001u, 0x70000001u})
    if (InExtended(type) != (isDirEntryThereInFile(file, file_len, type) != 0)) return 0;
  return 1;
}

int active_swim_image(uint32_t type, uint32_t start, uint32_t expected) {
  if (is_swim_image(type) == 0) return 0;
  uint32_t w = 0;
  return common_nvm_read_nvram(start + 32, &w, 4, true) == 0 && w == expected ? 1 : 0;
}

int fixed_offset_image(uint32_t type, uint32_t start, uint32_t expected) {
  return active_swim_image(type, start, expected) != 0 || type == kTypeBdn ? 1 : 0;
}

int common_nvm_is_bcv_image_type(const uint8_t* image, uint32_t image_len) {
  return image != nullptr && image_len > 16 && image[16] == 0xBC ? 1 : 0;
}

int common_nvm_nvm_is_legacy_iscsi_image(const image_header_t* header) {
  return header != nullptr && (header->type == 0x6C706269 || header->type == 0x70636269) ? 0 : -1;
}

int common_nvm_update_rbx_hdr(uint8_t* image, uint32_t image_len, uint16_t vendor, uint16_t device) {
  static const uint16_t kDevices[] = {0x163D, 0x163E, 0x163F, 0x164E, 0x164F, 0x1650, 0x1651,
                                      0x1652, 0x1662, 0x1663, 0x168A, 0x168D, 0x168E, 0x16A1,
                                      0x16A2, 0x16A4, 0x16A5, 0x16AB, 0x16AE};
  uint64_t at = 0;
  for (;;) {
    // The ROM header (up to its PnP offset) and its PCI data structure (up to
    // its indicator) must lie inside the image.
    if (image == nullptr || at + offsetof(exp_rom_hdr_t, PnPehOffset) + 2 > image_len) return -1;
    uint8_t* rom = image + at;
    if (NvmDirLe16(rom + offsetof(exp_rom_hdr_t, Signature)) != 0xAA55) {
      printfWrapper("Error: Invalid Expansion ROM (incorrect header signature).\n");
      return -1;
    }
    const uint16_t pcids = NvmDirLe16(rom + offsetof(exp_rom_hdr_t, PCIdsOffset));
    if (pcids == 0) {
      printfWrapper("Error: ROM hdr exists, but no ROM image\n");
      return -1;
    }
    if (at + pcids + offsetof(pci_rom_hdr_t, Indicator) + 1 > image_len) return -1;
    uint8_t* pci = rom + pcids;
    const uint16_t vid = NvmDirLe16(pci + offsetof(pci_rom_hdr_t, VendorID)),
                   did = NvmDirLe16(pci + offsetof(pci_rom_hdr_t, DeviceID)),
                   units = NvmDirLe16(pci + offsetof(pci_rom_hdr_t, ImageLength));
    const uint8_t codeType = pci[offsetof(pci_rom_hdr_t, CodeType)], indicator = pci[offsetof(pci_rom_hdr_t, Indicator)];
    bool known = vid == 0x1E6B || vid == 0x1E6C;
    if (known) {
      known = false;
      for (uint16_t d : kDevices) known = known || d == did;
    }
    if (!known) {
      printfWrapper("Error: Unknown image with DID 0x%04x & VID 0x%04x\n", did, vid);
      return -1;
    }
    if (vid != vendor || did != device) {
      printfWrapper("Updating PCI ROM header with Vendor ID = 0x%04x Device ID = 0x%04x\n", vendor, device);
      PutLe16(pci + offsetof(pci_rom_hdr_t, VendorID), vendor);
      PutLe16(pci + offsetof(pci_rom_hdr_t, DeviceID), device);
      if (codeType == 0) {
        const uint64_t size = uint64_t{rom[offsetof(exp_rom_hdr_t, Size)]} * 512;
        if (at + size > image_len) return -1;
        rom[offsetof(exp_rom_hdr_t, Cksum)] = 0;
        uint8_t sum = 0;
        for (uint64_t k = 0; k < size; ++k) sum = static_cast<uint8_t>(sum + rom[k]);
        rom[offsetof(exp_rom_hdr_t, Cksum)] = static_cast<uint8_t>(0u - sum);
      }
    }
    if ((indicator & 0x80) != 0) return 0;
    // An image of no length before the last one would be walked forever.
    if (units == 0) return -1;
    at += uint64_t{units} * 512;
  }
}
