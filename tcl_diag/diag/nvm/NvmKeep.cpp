// Keeping configuration across a whole-image write (see NvmKeep.h).
#include "NvmKeep.h"

#include "NvmAccess.h"
#include "NvmDir.h"
#include "VpdInfo.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t kNvmKeepPathStride = 1768;
constexpr uint32_t kNvmKeepVpdStart = 1344, kNvmKeepVpdBytes = 256;

uint32_t Paths() { return COMMON_NVM_IS_Zr1x() ? 1 : 2; }

void Store(uint8_t* image, uint32_t len, uint32_t off, uint32_t value, bool swap) {
  if (uint64_t{off} + 4 > len) return;
  if (swap) value = __builtin_bswap32(value);
  memcpy(image + off, &value, 4);
}

void ReverseWords(uint8_t* bytes, uint32_t count) {
  for (uint32_t off = 0; off + 4 <= count; off += 4) std::reverse(bytes + off, bytes + off + 4);
}

bool Load(const uint8_t* image, uint32_t len, uint64_t off, uint32_t* value, bool swap) {
  if (off + 4 > len) return false;
  memcpy(value, image + off, 4);
  if (swap) *value = __builtin_bswap32(*value);
  return true;
}

// Copies NVRAM words [from, from + bytes) into the image where they lie
// below its end, skipping the words `skip` says.
int CopyWords(uint32_t from, uint32_t bytes, uint32_t len, uint8_t* image, bool swap,
              bool (*skip)(uint32_t rel) = nullptr) {
  if (from >= len) return 0;
  for (uint32_t rel = 0; rel < bytes && from + rel + 4 <= len; rel += 4) {
    if (skip != nullptr && skip(rel)) continue;
    uint32_t w = 0;
    const int rc = common_nvm_read_nvram(from + rel, &w, 4, true);
    if (rc != 0) return rc;
    Store(image, len, from + rel, w, swap);
  }
  return 0;
}

bool MacWord(uint32_t rel) { return rel >= 16 && rel <= 36; }

struct BootSlot {
  uint32_t type;
  bool extended;
};

BootSlot SlotOf(uint32_t f, bool iscsi) {
  static const BootSlot kIscsi[4] = {{0xC0000000, false}, {0x50000000, false}, {0x80000001, true}, {0x90000001, true}};
  static const BootSlot kFcoe[4] = {{0x10000001, true}, {0x30000001, true}, {0x60000001, true}, {0x70000001, true}};
  return (iscsi ? kIscsi : kFcoe)[f < 4 ? f : 0];
}

}  // namespace

int common_nvm_keep_nvm_config(uint32_t len, uint8_t* image, bool swap) {
  for (uint32_t k = 0; k < Paths(); ++k) {
    const uint32_t up = k * kNvmKeepPathStride;
    int rc = CopyWords(1104 + up, 240, len, image, swap);
    if (rc == 0) rc = CopyWords(260 + up, 40, len, image, swap);
    for (uint32_t port = 0; port < 2 && rc == 0; ++port)
      rc = CopyWords(300 + up + 400 * port, 400, len, image, swap, MacWord);
    if (rc != 0) return rc;
  }
  return 0;
}

int common_nvm_keep_mac(uint32_t offset, uint32_t len, uint8_t* image, bool swap) {
  if (offset >= len || offset < 4) return 0;
  uint32_t lower = 0, upper = 0;
  int rc = common_nvm_read_nvram(offset, &lower, 4, true);
  if (rc == 0) rc = common_nvm_read_nvram(offset - 4, &upper, 4, true);
  if (rc != 0) return rc;
  if (lower == 0xFFFFFFFF && upper == 0xFFFFFFFF) lower = upper = 0;
  Store(image, len, offset, lower, swap);
  Store(image, len, offset - 4, upper, swap);
  return 0;
}

int common_nvm_keep_iscsi_fcoe_boot_config(uint32_t len, uint8_t* image, bool swap, uint8_t iscsi) {
  const int functions = dg_number_of_morvik_functions();
  for (int f = 0; f < functions; ++f) {
    const BootSlot slot = SlotOf(static_cast<uint32_t>(f), iscsi != 0);
    uint32_t start = 0, length = 0;
    uint64_t fileStart = 0, fileLength = 0;
    bool found = false;
    if (!slot.extended) {
      uint32_t index = 0;
      if (common_nvm_nvm_find_dir_entry(slot.type, &index, &start) != 0) return 0;
      uint32_t attr = 0;
      if (common_nvm_nvm_get_dir_info(index, nullptr, &length, nullptr, nullptr, nullptr) != 0) return -1;
      for (uint32_t i = 0; i < kNvmDirEntries && !found; ++i) {
        uint32_t s = 0;
        if (!Load(image, len, 20 + 12 * i + 4, &attr, swap) || !Load(image, len, 20 + 12 * i + 8, &s, swap)) return 0;
        if ((attr & kNvmLengthMask) == 0 || (attr & kNvmTypeMask) != slot.type) continue;
        found = true;
        fileStart = s;
        fileLength = attr & kNvmLengthMask;
      }
    } else {
      int hasExt = 0, index = -1;
      uint32_t extStart = 0, extLength = 0;
      if (common_nvm_nvm_find_image_in_extended_dir(&hasExt, slot.type, &extStart, &extLength, &index) != 0) return -1;
      uint32_t type15 = 0;
      if (common_nvm_nvm_get_dir_info(kNvmExtDirEntry, nullptr, nullptr, nullptr, &type15, nullptr) != 0 ||
          type15 != kNvmTypeExtDir || hasExt == 0)
        return 0;
      start = extStart;
      length = extLength;
      // The image's own extended directory.
      uint64_t extAt = 0;
      for (uint32_t i = 0; i < kNvmDirEntries; ++i) {
        uint32_t attr = 0, s = 0;
        if (!Load(image, len, 20 + 12 * i + 4, &attr, swap) || !Load(image, len, 20 + 12 * i + 8, &s, swap)) break;
        if ((attr & kNvmLengthMask) == 0 || (attr & kNvmTypeMask) != kNvmTypeExtDir) continue;
        extAt = s;
        break;
      }
      if (extAt == 0) continue;
      uint32_t count = 0;
      if (!Load(image, len, extAt, &count, swap)) continue;
      if (count > kNvmExtDirMaxImages) count = kNvmExtDirMaxImages;
      for (uint32_t k = 0; k < count && !found; ++k) {
        uint32_t attr = 0, s = 0;
        if (!Load(image, len, extAt + 8 + 12 * k + 4, &attr, swap) || !Load(image, len, extAt + 8 + 12 * k + 8, &s, swap))
          break;
        if ((attr & kNvmTypeMask) != slot.type) continue;
        found = true;
        fileStart = s;
        fileLength = attr & kNvmLengthMask;
      }
    }
    if (!found || fileStart + fileLength >= len || fileLength != length) return 0;
    for (uint32_t rel = 0; rel < (length + 3) / 4 * 4; rel += 4) {
      uint32_t w = 0;
      if (common_nvm_read_nvram(start + rel, &w, 4, true) != 0) return -1;
      Store(image, len, static_cast<uint32_t>(fileStart) + rel, w, swap);
    }
  }
  return 0;
}

int common_nvm_keep_vpd_fields(uint32_t len, uint8_t* image, bool swap, bool keep_sn, bool keep_ec) {
  if (len <= kNvmKeepVpdStart || (!keep_sn && !keep_ec)) return 0;
  // Both areas are parsed as word values in memory, the NVRAM's as a read
  // with the swap flag gives them, the image's reversed first when swap is
  // set.
  vpd::media_vpd_t nvram, own;
  const int rc = common_nvm_read_nvram(kNvmKeepVpdStart, reinterpret_cast<uint32_t*>(nvram.bytes), kNvmKeepVpdBytes, true);
  if (rc != 0) return rc;
  memset(own.bytes, 0, kNvmKeepVpdBytes);
  const uint32_t inside = len - kNvmKeepVpdStart < kNvmKeepVpdBytes ? len - kNvmKeepVpdStart : kNvmKeepVpdBytes;
  memcpy(own.bytes, image + kNvmKeepVpdStart, inside);
  if (swap) ReverseWords(own.bytes, kNvmKeepVpdBytes);
  vpd::_vpd_info_t kept, fresh;
  if (vpd::get_vpd_info(&kept, &nvram, 0) != 0) return 0;
  if (vpd::get_vpd_info(&fresh, &own, 1) != 0) return 0;
  if (keep_sn && kept.serial_num[0] != '\0') snprintf(fresh.serial_num, sizeof fresh.serial_num, "%s", kept.serial_num);
  if (keep_ec && kept.eng_change[0] != '\0') snprintf(fresh.eng_change, sizeof fresh.eng_change, "%s", kept.eng_change);
  vpd::set_vpd_info(&fresh, &own);
  if (swap) ReverseWords(own.bytes, kNvmKeepVpdBytes);
  memcpy(image + kNvmKeepVpdStart, own.bytes, inside);
  return 0;
}
