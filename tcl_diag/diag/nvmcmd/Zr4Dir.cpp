// The Zr4 directory, image loading and the image header (see Zr4Dir.h).
#include "Zr4Dir.h"

#include "FwUpgInterp.h"
#include "NvmAccess.h"
#include "NvmCmdContext.h"
#include "NvmCmdFile.h"
#include "OndlDebug.h"

#include <cstring>

namespace {

constexpr uint32_t kDirHead = 12;
constexpr uint32_t kEntryBytes = sizeof(nvm_dir_image_t);
// Copies with more entries are never taken as the active one.
constexpr uint32_t kActiveMaxImages = 149;

uint32_t CopyBase(uint32_t copy) { return kZr4DirCopy0 + kZr4DirCopyStep * copy; }
uint32_t DirBytes(uint32_t n) { return kDirHead + kEntryBytes * n; }

uint32_t Reverse(uint32_t v) { return v >> 24 | (v >> 8 & 0xFF00) | (v << 8 & 0xFF0000) | v << 24; }

}  // namespace

void compute_crc_from_buf(const uint32_t* buffer, uint32_t byte_cnt, uint32_t* crc) {
  uint32_t c = 0xFFFFFFFF;
  common_nvm_compute_crc(reinterpret_cast<const uint8_t*>(buffer), byte_cnt, 0, &c);
  *crc = ~Reverse(c);
}

int nvm_compute_crc(uint32_t addr, uint32_t byte_cnt, uint32_t* crc) {
  uint32_t* buf = static_cast<uint32_t*>(os_if_zalloc(byte_cnt));
  if (buf == nullptr) {
    printfWrapper("Failed to alloc memory - compute_crc");
    LOG_LINENO.Print(ONDL_DBG_ERROR, "Failed to alloc memory - compute_crc");
    return -1;
  }
  common_nvm_read_nvram(addr, buf, byte_cnt, false);
  compute_crc_from_buf(buf, byte_cnt, crc);
  os_if_free(buf);
  return 0;
}

int init_nvm_dir(nvm_dir* dir) {
  memset(dir, 0, sizeof *dir);
  dir->seq = 1;
  dir->num_images = 1;
  dir->code_images[0] = {kZr4Dir1, kZr4DirCopy0, DirBytes(1) + 4, 0, 0};
  return 0;
}

int validate_dir(uint32_t copy, uint32_t num_images) {
  const uint32_t base = CopyBase(copy);
  uint32_t calc = 0, stored = 0;
  if (nvm_compute_crc(base, DirBytes(num_images), &calc) != 0) return -1;
  if (common_nvm_read_nvram(base + DirBytes(num_images), &stored, 4, false) != 0) return -1;
  if (calc != stored) {
    FwUpgZv2LogMsg(pFwUpgLogFile, "Calc DIR crc 0x%X not equal to org dir CRC 0x%x\n", calc, stored);
    return -1;
  }
  return 0;
}

int secure_nvm_dir(uint32_t copy, nvm_dir* dir) {
  const uint32_t base = CopyBase(copy);
  uint32_t* words = reinterpret_cast<uint32_t*>(dir);
  if (common_nvm_read_nvram(base, words, 32, false) != 0) {
    printfWrapper("Failed reading dir header.");
    return -1;
  }
  const uint32_t n = dir->num_images;
  if (n == 0 || n > kZr4DirMaxImages) {
    printfWrapper("Invalid number of images %d read for dir\n", static_cast<int>(n));
    return -1;
  }
  if (common_nvm_read_nvram(base + kDirHead, words + kDirHead / 4, n * kEntryBytes + 4, false) != 0) {
    printfWrapper("Failed reading dir images");
    return -1;
  }
  uint32_t calc = 0;
  compute_crc_from_buf(words, DirBytes(n), &calc);
  const uint32_t stored = words[DirBytes(n) / 4];
  if (calc != stored) {
    printfWrapper("Invalid DIR CRC (calc 0x%X, read 0x%X)\n", calc, stored);
    return -1;
  }
  return 0;
}

int get_active_dir(uint32_t* copy, uint32_t* next_mfw) {
  *copy = 0;
  *next_mfw = 0;
  if (g_use_dump_files) return -1;
  struct Head {
    int32_t seq;
    uint32_t num_images;
    bool candidate;
  } heads[2];
  for (uint32_t c = 0; c < 2; ++c) {
    uint32_t words[8] = {};
    const bool read = common_nvm_read_nvram(CopyBase(c), words, sizeof words, false) == 0;
    heads[c].seq = static_cast<int32_t>(words[0]);
    heads[c].num_images = words[1];
    // A sequence number of 0xFFFFFFFE or 0xFFFFFFFF is erased flash.
    heads[c].candidate = read && (words[0] & 0xFFFFFFFE) != 0xFFFFFFFE && words[1] <= kActiveMaxImages;
  }
  const uint32_t order[2] = {heads[0].seq >= heads[1].seq ? 0u : 1u, heads[0].seq >= heads[1].seq ? 1u : 0u};
  for (uint32_t c : order) {
    if (!heads[c].candidate || validate_dir(c, heads[c].num_images) != 0) continue;
    *copy = c;
    *next_mfw = static_cast<uint32_t>(heads[c].seq) & 1;
    return 0;
  }
  return -1;
}

int alloc_and_get_nvm_dir(nvm_dir** dir, uint32_t* copy, uint32_t* next_mfw) {
  *dir = static_cast<nvm_dir*>(os_if_zalloc(kZr4DirBytes));
  if (*dir == nullptr) return -1;
  uint32_t c = 0, next = 0;
  if (get_active_dir(&c, &next) == 0) {
    if (copy != nullptr) *copy = c;
    if (next_mfw != nullptr) *next_mfw = next;
    return secure_nvm_dir(c, *dir);
  }
  if (!g_use_dump_files) printfWrapper("DIR was not found. Allocating new nvm dir\n");
  if (g_use_dump_files) {
    if (copy != nullptr) *copy = 0;
    if (next_mfw != nullptr) *next_mfw = 0;
  }
  return init_nvm_dir(*dir);
}

int find_image_by_type_in_dir(const nvm_dir* dir, uint32_t type, uint32_t* index) {
  *index = 0;
  const uint32_t n = dir->num_images < kZr4DirMaxImages ? dir->num_images : kZr4DirMaxImages;
  for (uint32_t i = 0; i < n; ++i) {
    if (dir->code_images[i].image_type == type) {
      *index = i;
      return 0;
    }
  }
  return -1;
}

int find_image_by_name_in_dir(const nvm_dir* dir, const char* name, uint32_t* index) {
  uint32_t type = 0;
  if (image_name_2_type(name, &type) != 0) return -1;
  return find_image_by_type_in_dir(dir, type, index);
}

int nvm_find_image(uint32_t type, uint32_t* start, uint32_t* length, const nvm_dir* dir) {
  nvm_dir* own = nullptr;
  if (dir == nullptr) {
    const int s = alloc_and_get_nvm_dir(&own, nullptr, nullptr);
    if (s != 0) {
      os_if_free(own);
      return s;
    }
    dir = own;
  }
  uint32_t index = 0;
  int rc = find_image_by_type_in_dir(dir, type, &index);
  if (rc == 0) {
    *start = dir->code_images[index].nvm_start_addr;
    *length = dir->code_images[index].len;
  }
  os_if_free(own);
  return rc;
}

int nvm_load_image(Tcl_Interp* interp, uint32_t type, uint32_t** buffer, uint32_t* start, uint32_t* length) {
  *buffer = nullptr;
  *start = 0;
  *length = 0;
  if (g_use_dump_files) {
    const char* name = type == kZr4NvmCfg1 ? g_parsed_file_names.name[0]
                       : type == kZr4DefaultCfg ? g_parsed_file_names.name[1]
                       : type == kZr4Meta       ? g_parsed_file_names.name[2]
                                                : nullptr;
    if (name != nullptr && name[0] == '\0') name = nullptr;  // no dump file of that image: 2
    LOG_LINENO.Print(ONDL_DBG_INFO, "Use the dumped file to upgrade");
    uint8_t* data = nullptr;
    const int s = image_file_open(interp, name, &data, length);
    *buffer = reinterpret_cast<uint32_t*>(data);
    return s;
  }
  switch (type) {
    case kZr4NvmCfg1: case kZr4DefaultCfg: case kZr4Meta: case kZr4IscsiCfg: case kZr4FcoeCfg: case kZr4Vpd: break;
    default: return -1;
  }
  nvm_dir* dir = nullptr;
  uint32_t at = 0, len = 0;
  int rc = -1;
  if (alloc_and_get_nvm_dir(&dir, nullptr, nullptr) == 0 && nvm_find_image(type, &at, &len, dir) == 0 && len != 0) {
    uint32_t* data = static_cast<uint32_t*>(os_if_zalloc((len + 3) & ~3u));
    if (data != nullptr) {
      rc = common_nvm_read_nvram(at, data, len, false);
      if (rc != 0) {
        LOG_LINENO.Print(ONDL_DBG_ERROR, "Unable to read firmware from NVM");
        os_if_free(data);
      } else {
        *buffer = data;
        *start = at;
        *length = len;
        LOG_LINENO.Print(ONDL_DBG_INFO, "offset (%u), length (%u)", at, len);
      }
    }
  }
  os_if_free(dir);
  return rc;
}

int image_read(uint8_t source, uint32_t base, const uint8_t* image, uint32_t offset, uint32_t* buffer,
               uint32_t byte_cnt) {
  if (source == 0) return common_nvm_read_nvram(base + offset, buffer, byte_cnt, false);
  if (image == nullptr) return -1;
  memcpy(buffer, image + offset, byte_cnt / 4 * 4);
  return 0;
}

image_header* create_image_header(uint8_t* data, uint32_t byte_cnt, const zr4_image_table_t* row,
                                  upgrade_type_e kind, image_header* header) {
  if (data == nullptr || byte_cnt == 0) {
    LOG_LINENO.Print(ONDL_DBG_ERROR, "create_image_header(), invalid parameters!!");
    return nullptr;
  }
  if (kind == kUpgradeBundle) return reinterpret_cast<image_header*>(data);
  uint32_t first = 0;
  memcpy(&first, data, byte_cnt < 4 ? byte_cnt : 4);
  if (first == kImageHeaderMagic && byte_cnt >= sizeof(image_header)) {
    LOG_LINENO.Print(ONDL_DBG_INFO, "Image already includes a header!!");
    image_header* own = reinterpret_cast<image_header*>(data);
    if (own->version <= 2) {
      own->type >>= 21;
      own->version = 3;
    }
    return own;
  }
  LOG_LINENO.Print(ONDL_DBG_INFO, "Image does not include a header, create a header for it!!");
  if (header == nullptr || row == nullptr) return nullptr;
  header->byte_cnt = (byte_cnt + 3) & ~3u;
  header->magic = kImageHeaderMagic;
  header->type = row->type;
  header->image_info = COMMON_NVM_IS_Zr4_Vk7() ? 0x200000 : 0x400000;
  header->version = 3;
  header->start_addr = 0;
  header->run_addr = 0;
  return header;
}

int util_hasPXE_zr4() {
  uint32_t start = 0, length = 0;
  return nvm_find_image(kZr4Rbx, &start, &length, nullptr) == 0 ? 1 : 0;
}
