// Writing images into the NVRAM (see NvmProgram.h).
#include "NvmProgram.h"

#include "NvmAccess.h"
#include "NvmGlue.h"
#include "NvmRoom.h"
#include "OndlDebug.h"

#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr uint32_t kSupportedFlags = PRG_FLAG_SWAP_BYTES | PRG_FLAG_APPEND_CRC | PRG_FLAG_PAD_ALIGN8;
constexpr uint32_t kSectionedMagic = 0x45901011;
constexpr uint32_t kSectionedHeader = 88;
constexpr uint32_t kSections = 6;
constexpr uint32_t kTypeRbx = 0x10000000;

uint32_t HostWord(const uint8_t* p) {
  uint32_t w;
  memcpy(&w, p, 4);
  return w;
}

// The NVRAM offset of the selected port's first configuration word (its PCI
// ids): port n of path p at n x 400 + 2068 (path 1) or + 300 (path 0).
int PortIdsOffset(uint32_t* offset) {
  uint32_t port = 0;
  if (common_nvm_get_port_num(&port) != 0) return -1;
  *offset = port * 400 + (DG_PATH_NUM() != 0 ? 2068 : 300);
  return 0;
}

}  // namespace

int common_nvm_program_nvm(const uint8_t* image, uint32_t byte_cnt, uint32_t addr, uint32_t flags,
                           uint32_t* written) {
  if (written != nullptr) *written = 0;
  if (addr == 0 || (flags & ~kSupportedFlags) != 0 || image == nullptr) {
    LogLineno(__FILE__, __LINE__).Print(4, "Programming at %u with flags 0x%x is not done by this engine", addr, flags);
    return -1;
  }
  const uint32_t align = (flags & PRG_FLAG_PAD_ALIGN8) != 0 ? 8 : 4;
  const uint64_t padded = (uint64_t{byte_cnt} + align - 1) / align * align;
  if (padded + 4 > 0xFFFFFFFFull) return -1;
  uint32_t len = static_cast<uint32_t>(padded);
  std::vector<uint32_t> copy;
  try {
    copy.assign(len / 4 + 1, 0);
  } catch (const std::bad_alloc&) {
    return -2;
  }
  memcpy(copy.data(), image, byte_cnt);
  uint32_t crc = 0xFFFFFFFF;
  if ((flags & PRG_FLAG_APPEND_CRC) != 0)
    common_nvm_compute_crc(reinterpret_cast<const uint8_t*>(copy.data()), len, flags & PRG_FLAG_SWAP_BYTES, &crc);
  if ((flags & PRG_FLAG_SWAP_BYTES) != 0)
    for (uint32_t i = 0; i < len / 4; ++i) copy[i] = __builtin_bswap32(copy[i]);
  if ((flags & PRG_FLAG_APPEND_CRC) != 0) {
    copy[len / 4] = ~__builtin_bswap32(crc);
    len += 4;
  }
  // Blocks of 1,024 bytes, then what is left (nothing when the length is a
  // multiple of the block: no write of 0 bytes reaches the device).
  uint8_t* bytes = reinterpret_cast<uint8_t*>(copy.data());
  if (len > kNvmProgramBlock) {
    uint32_t off = 0;
    for (; off <= len - kNvmProgramBlock; off += kNvmProgramBlock)
      if (common_nvm_write_nvram(addr + off, reinterpret_cast<uint32_t*>(bytes + off), kNvmProgramBlock, true) != 0)
        return -1;
    if (len % kNvmProgramBlock != 0 &&
        common_nvm_write_nvram(addr + off, reinterpret_cast<uint32_t*>(bytes + off), len % kNvmProgramBlock, true) != 0)
      return -1;
  } else if (common_nvm_write_nvram(addr, copy.data(), len, true) != 0) {
    return -1;
  }
  if (written != nullptr) *written += len;
  return 0;
}

int common_nvm_perform_image_manipulation(uint8_t** image, uint8_t** allocated, uint32_t type, uint32_t load_code,
                                          uint32_t* load_addr, uint32_t* byte_cnt) {
  if (image == nullptr || *image == nullptr || byte_cnt == nullptr || load_addr == nullptr) return -1;
  uint8_t* img = *image;
  const uint32_t n = *byte_cnt;
  if (n >= 4 && HostWord(img) == kSectionedMagic) {
    if (n < kSectionedHeader) return -1;
    struct Section {
      uint32_t offset, load, length;
    } s[kSections];
    for (uint32_t i = 0; i < kSections; ++i)
      s[i] = {HostWord(img + 16 + 12 * i), HostWord(img + 20 + 12 * i), HostWord(img + 24 + 12 * i)};
    const uint32_t base = s[0].load;
    uint32_t hi = 0;
    for (uint32_t i = 1; i < kSections; ++i)
      if (s[i].load > s[hi].load) hi = i;
    const uint64_t flat = uint64_t{s[hi].load} - base + s[hi].length;
    if (s[hi].load < base || flat > kNvmLengthMask) return -1;
    const bool withFive = HostWord(img + 4) != 0;
    // Every section copied must lie inside the file and the flat image.
    for (uint32_t i = 0; i < kSections; ++i) {
      if (s[i].offset == 0 || s[i].load < base || (i == 5 && !withFive)) continue;
      if (uint64_t{s[i].offset} + s[i].length > n || uint64_t{s[i].load} - base + s[i].length > flat) return -1;
    }
    uint8_t* out = new (std::nothrow) uint8_t[flat + 4];
    if (out == nullptr) return -2;
    memset(out, 0, flat + 4);
    for (uint32_t i = 0; i < kSections; ++i) {
      if (s[i].offset == 0 || s[i].load < base || (i == 5 && !withFive)) continue;
      memcpy(out + (s[i].load - base), img + s[i].offset, s[i].length);
    }
    *image = out;
    if (allocated != nullptr) *allocated = out;
    *byte_cnt = static_cast<uint32_t>(flat);
    *load_addr = base;
    return 0;
  }
  switch (load_code) {
    case 3: *load_addr = 0x1C0000; break;
    case 4: *load_addr = 0x240000; break;
    case 5: *load_addr = 0x2C0000; break;
    case 6: *load_addr = 0x340000; break;
    default: *load_addr = 0x8000010; break;
  }
  for (uint32_t t : {0x30000000u, 0xB0000001u, 0xC0000001u, 0xF0000003u, 0x00800003u, 0xA0000003u})
    if (type == t) *load_addr = 0;
  if (type != kTypeRbx) return 0;
  *load_addr = 0;
  uint32_t offset = 0, ids = 0;
  if (PortIdsOffset(&offset) != 0 || common_nvm_read_nvram(offset, &ids, 4, true) != 0) return -1;
  return common_nvm_update_rbx_hdr(img, n, static_cast<uint16_t>(ids >> 16), static_cast<uint16_t>(ids)) == 0 ? 0
                                                                                                              : -1;
}

int common_nvm_nvm_update_extended_dir_image(extended_dir_image_t* dir, uint32_t type, uint32_t length,
                                             uint32_t start, uint32_t load_addr, uint32_t prev_length,
                                             uint32_t load_code) {
  if (dir == nullptr) return -1;
  uint32_t place = 0;
  if (common_nvm_find_room(kNvmTypeExtDir, sizeof(extended_dir_image_t), dir, start, length, &place) != 0) return -1;
  // The search refreshed the record from the NVRAM (images may have moved).
  int index = -1;
  const bool listed = common_nvm_nvm_find_extended_dir_entry(type, dir, &index, nullptr, nullptr, nullptr, nullptr) == 0;
  if (!listed) {
    if (dir->no_images >= kNvmExtDirMaxImages) return -1;
    index = static_cast<int>(dir->no_images++);
  }
  dir->total_byte_cnt = dir->total_byte_cnt - prev_length + ((length + 3) & ~3u);
  code_entry_t& e = dir->extended_dir_images[index];
  e.sram_start_addr = load_addr;
  e.nvm_start_addr = (start + 3) & ~3u;
  e.code_attribute = (type & kNvmTypeMask) | ((length + 3) & kNvmLengthMask) | (load_code & kNvmLoadCodeMask);
  uint32_t written = 0;
  if (common_nvm_program_nvm(reinterpret_cast<const uint8_t*>(dir), sizeof *dir, place, PRG_FLAG_APPEND_CRC,
                             &written) != 0)
    return -1;
  return common_nvm_update_dir_entry(kNvmExtDirEntry, place, written, 0, kNvmTypeExtDir, 0x01000000) == 0 ? 0 : -1;
}
