// The version texts of the images in a multi-image package (see
// MbiVersions.h).
#include "MbiVersions.h"

#include "EfiDecompress.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace vtdm {
namespace mbi {

namespace {

constexpr uint32_t kRead = 2;  // status of a read outside the image or of a bad EFI image
constexpr int kMaxRomImages = 8;

const char* const kSlotNames[kRomSlots] = {"legacy RBX", "PCI30_CLP RBX", "PCI30 RBX", "FCODE", "EFI x86",
                                           "EFI IPF",    "EFI EBC",       "EFI x64",   "EFI arm64"};

// A little-endian word or half-word; false outside the image.
bool MbiVersionsLe32(const uint8_t* image, uint32_t imageLen, uint64_t at, uint32_t* v) {
  if (image == nullptr || at > imageLen || imageLen - at < 4) return false;
  *v = static_cast<uint32_t>(image[at]) | image[at + 1] << 8 | image[at + 2] << 16 |
       static_cast<uint32_t>(image[at + 3]) << 24;
  return true;
}
bool MbiVersionsLe16(const uint8_t* image, uint32_t imageLen, uint64_t at, uint32_t* v) {
  if (image == nullptr || at > imageLen || imageLen - at < 2) return false;
  *v = static_cast<uint32_t>(image[at]) | image[at + 1] << 8;
  return true;
}

// Appends to the text in `out`, cut to its size.
void Append(char* out, size_t outSize, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
void Append(char* out, size_t outSize, const char* fmt, ...) {
  const size_t used = strnlen(out, outSize);
  if (used + 1 >= outSize) return;
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(out + used, outSize - used, fmt, ap);
  va_end(ap);
}

// The PE image's version: MajorImageVersion << 16 + MinorImageVersion; 2
// when it is no PE image.
uint32_t PeVersion(const uint8_t* pe, uint32_t len, uint32_t* version) {
  uint32_t mz = 0, lfanew = 0, sig = 0, magic = 0, major = 0, minor = 0;
  if (!MbiVersionsLe16(pe, len, 0, &mz) || mz != 0x5A4D || !MbiVersionsLe32(pe, len, 60, &lfanew) || !MbiVersionsLe32(pe, len, lfanew, &sig) ||
      sig != 0x00004550 || !MbiVersionsLe16(pe, len, uint64_t{lfanew} + 24, &magic) || (magic != 0x010B && magic != 0x020B) ||
      !MbiVersionsLe16(pe, len, uint64_t{lfanew} + 24 + 44, &major) || !MbiVersionsLe16(pe, len, uint64_t{lfanew} + 24 + 46, &minor)) {
    printf("invalid EFI image\n");
    return kRead;
  }
  *version = (major << 16) + minor;
  return 0;
}

}  // namespace

uint32_t image_read_zr4(uint32_t, const uint8_t* image, uint32_t imageLen, uint32_t offset, uint32_t* out,
                        uint32_t byte_count) {
  if (image == nullptr) return kRead;
  for (uint32_t i = 0; i < byte_count / 4; ++i)
    if (!MbiVersionsLe32(image, imageLen, uint64_t{offset} + 4 * i, &out[i])) return kRead;
  return 0;
}

uint32_t get_new_efi_version_zr4(uint32_t, uint32_t, const uint8_t* image, uint32_t imageLen, uint32_t start,
                                 uint32_t length, uint32_t* version) {
  uint32_t sig = 0, efiSig = 0, compression = 0, headerWord = 0;
  if (!MbiVersionsLe16(image, imageLen, start, &sig) || sig != 0xAA55 || !MbiVersionsLe32(image, imageLen, uint64_t{start} + 4, &efiSig) ||
      efiSig != 0x0EF1 || !MbiVersionsLe32(image, imageLen, uint64_t{start} + 0x0C, &compression) ||
      !MbiVersionsLe32(image, imageLen, uint64_t{start} + 0x14, &headerWord)) {
    printf("invalid EFI image\n");
    return kRead;
  }
  compression &= 0xFFFF;
  const uint64_t efiStart = uint64_t{start} + (headerWord >> 16);
  if (efiStart >= imageLen) {
    printf("invalid EFI image\n");
    return kRead;
  }
  // The ROM's bytes from the EFI image on, never past the package image.
  const uint8_t* src = image + efiStart;
  const uint32_t avail = static_cast<uint32_t>(imageLen - efiStart);
  const uint32_t srcLen = length < avail ? length : avail;
  if (compression == 0) return PeVersion(src, avail, version);
  uint32_t dstSize = 0, scratchSize = 0;
  if (EfiGetInfo(src, srcLen, &dstSize, &scratchSize) != kEfiSuccess || dstSize > kEfiExtractMax) {
    printf("Failed to uncompress EFI!\n");
    return kRead;
  }
  std::unique_ptr<uint8_t, void (*)(void*)> dst(static_cast<uint8_t*>(malloc(dstSize == 0 ? 1 : dstSize)), free);
  std::unique_ptr<uint8_t, void (*)(void*)> scratch(static_cast<uint8_t*>(malloc(scratchSize)), free);
  if (dst == nullptr || scratch == nullptr) {
    printf("Can't allocate memory!\n");
    return kRead;
  }
  if (EfiDecompress(src, srcLen, dst.get(), dstSize, scratch.get(), scratchSize) != kEfiSuccess) {
    printf("Failed to uncompress EFI!\n");
    return kRead;
  }
  return PeVersion(dst.get(), dstSize, version);
}

uint32_t get_romimg_vers_zr4(uint32_t nic_type, uint32_t nvm_addr, const uint8_t* image, uint32_t imageLen,
                             uint32_t vers[kRomSlots], const char* names[kRomSlots]) {
  for (uint32_t i = 0; i < kRomSlots; ++i) {
    vers[i] = 0;
    names[i] = nullptr;
  }
  auto set = [&](uint32_t slot, uint32_t v) {
    vers[slot] = v;
    names[slot] = kSlotNames[slot];
  };
  uint64_t s = 0;
  uint32_t v = 0;
  for (int n = 0; n < kMaxRomImages; ++n) {
    uint32_t w18 = 0, w08 = 0, w14 = 0, w10 = 0, w0c = 0, w18p = 0;
    if (!MbiVersionsLe32(image, imageLen, s + 0x18, &w18)) return kRead;
    const uint64_t p = s + (w18 & 0xFF);
    if (!MbiVersionsLe32(image, imageLen, s + 0x08, &w08) || !MbiVersionsLe32(image, imageLen, p + 0x14, &w14) ||
        !MbiVersionsLe32(image, imageLen, p + 0x10, &w10) || !MbiVersionsLe32(image, imageLen, p + 0x0C, &w0c))
      return kRead;
    const uint32_t machine = w08 >> 16, codeType = w14 & 0xFF, units = w10 & 0xFFFF, codeRev = w10 >> 16;
    const uint32_t revision = w0c & 0xFF;
    const bool last = (w14 & 0x8000) != 0;
    uint32_t clp = 0;
    if (revision == 3) {
      if (!MbiVersionsLe32(image, imageLen, p + 0x18, &w18p)) return kRead;
      clp = w18p >> 16;
    }
    if (codeType == 0) {
      if (revision == 0) {
        set(0, codeRev);
      } else if (revision == 3) {
        set(clp != 0 ? 1 : 2, codeRev);
      } else {
        for (uint32_t slot = 0; slot < 3; ++slot) {
          vers[slot] = 0;
          names[slot] = "RBX";
        }
      }
    } else if (codeType == 1) {
      set(3, codeRev);
    } else if (codeType == 3) {
      for (uint32_t slot = 4; slot < kRomSlots; ++slot) set(slot, 0);
      if (nic_type == 6) {
        uint32_t st = get_new_efi_version_zr4(nic_type, nvm_addr, image, imageLen, static_cast<uint32_t>(s),
                                              units * 512, &v);
        if (st != 0) return st;
      }
      if (v == 0) v = codeRev;
      switch (machine) {
        case 0x014C: set(4, v); break;
        case 0x0200: set(5, v); break;
        case 0x0EBC: set(6, v); break;
        case 0x8664: set(7, v); break;
        case 0xAA64: set(8, v); break;
        default: printf("invalid EFI type\n"); break;
      }
    }
    if (last) break;
    s += uint64_t{units} * 512;
  }
  return 0;
}

void read_fw_version_zr4(uint32_t nic_type, uint32_t type, uint32_t nvm_addr, const uint8_t* image, uint32_t imageLen,
                         char* out, size_t outSize) {
  if (out == nullptr || outSize == 0) return;
  uint32_t w = 0;
  switch (type) {
    case kRegionMFW: {
      // The 16 bytes as four byte-reversed words, four zero bytes behind.
      memset(out, 0, outSize < 20 ? outSize : 20);
      for (uint32_t i = 0; i < 4; ++i) {
        if (!MbiVersionsLe32(image, imageLen, 4 * i, &w)) {
          out[0] = '\0';
          return;
        }
        const uint32_t r = __builtin_bswap32(w);
        if (4 * i + 4 <= outSize) memcpy(out + 4 * i, &r, 4);
      }
      out[outSize - 1] = '\0';
      return;
    }
    case kRegionPLDM:
      out[0] = '\0';
      if (MbiVersionsLe32(image, imageLen, 8, &w))
        snprintf(out, outSize, "PLDM %d.%d.%d.%d", w >> 24, (w >> 16) & 0xFF, (w >> 8) & 0xFF, w & 0xFF);
      return;
    case kRegionRBX: {
      out[0] = '\0';
      uint32_t vers[kRomSlots];
      const char* names[kRomSlots];
      if (get_romimg_vers_zr4(nic_type, nvm_addr, image, imageLen, vers, names) != 0) return;
      for (uint32_t i = 0; i < kRomSlots; ++i) {
        const uint32_t v = vers[i];
        if (v == 0) continue;
        const char* name = names[i] != nullptr ? names[i] : kSlotNames[i];
        if (v > 0xFFFF)
          Append(out, outSize, "%s %d.%d.%d.%d;", name, (v >> 16) & 0xF, (v >> 12) & 0xF, (v >> 8) & 0xF, v & 0xFF);
        else
          Append(out, outSize, "%s %d.%d.%d;", name, (v >> 12) & 0xFF, (v >> 8) & 0xF, v & 0xFF);
      }
      const size_t len = strlen(out);
      if (len > 0) out[len - 1] = '\0';
      return;
    }
    case kRegionFBOOT:
    case kRegionIBOOT:
      if (image != nullptr && imageLen >= 4) Append(out, outSize, "v%d.%d.%d", image[1], image[2], image[3]);
      return;
    case kRegionRQK: {
      const size_t used = strnlen(out, outSize);
      size_t i = 0;
      for (; image != nullptr && i < imageLen && image[i] != 0 && used + i + 1 < outSize; ++i)
        out[used + i] = static_cast<char>(image[i]);
      out[used + i] = '\0';
      if (outSize > 7) out[7] = '\0';
      return;
    }
    case kRegionL2T:
      if (image != nullptr && imageLen >= 3) Append(out, outSize, "L2T %d.%d.%d", image[0], image[1], image[2]);
      return;
    case kRegionINIT_HW: {
      uint32_t at = 0;
      if (MbiVersionsLe32(image, imageLen, 0, &at) && MbiVersionsLe32(image, imageLen, uint64_t{at} + 4, &w)) {
        const uint8_t* b = image + at + 4;
        Append(out, outSize, "%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
      }
      return;
    }
    case kRegionPHY:
      if (image != nullptr && imageLen >= 4) Append(out, outSize, "%d.%d.%d.%d", image[0], image[1], image[2], image[3]);
      return;
    default:
      out[0] = '\0';
      return;
  }
}

void SplitBootAgentText(const char* text, char* rbx, size_t rbxSize, const EfiFields& efi) {
  struct Part {
    const char* name;
    char* field;
    size_t size;
  } const parts[] = {{"EFI x64", efi.x64, efi.size},
                     {"EFI x86", efi.x86, efi.size},
                     {"EFI IPF", efi.ipf, efi.size},
                     {"EFI EBC", efi.ebc, efi.size}};
  auto before = [&](const char* q) {
    const size_t n = q > text ? static_cast<size_t>(q - text) - 1 : 0;
    snprintf(rbx, rbxSize, "%.*s", static_cast<int>(n), text);
  };
  for (const Part& part : parts) {
    const char* q = strstr(text, part.name);
    if (q == nullptr) continue;
    before(q);
    const size_t len = strlen(text);
    const size_t from = static_cast<size_t>(q - text) + 8;
    snprintf(part.field, part.size, "%s", from < len ? text + from : "");
    return;
  }
  const char* arm = strstr(text, "EFI arm64");
  if (arm != nullptr) {
    before(arm);
    return;
  }
  snprintf(rbx, rbxSize, "%s", text);
}

void ILTEntry::read_fw_version_zr4(uint32_t nic_type, uint32_t type, uint32_t nvm_addr, const uint8_t* image,
                                   uint32_t imageLen, char* out, size_t outSize) {
  mbi::read_fw_version_zr4(nic_type, type, nvm_addr, image, imageLen, out, outSize);
}

uint32_t ILTEntry::get_romimg_vers_zr4(uint32_t nic_type, uint32_t nvm_addr, const uint8_t* image, uint32_t imageLen,
                                       uint32_t vers[kRomSlots], const char* names[kRomSlots]) {
  return mbi::get_romimg_vers_zr4(nic_type, nvm_addr, image, imageLen, vers, names);
}

uint32_t ILTEntry::get_new_efi_version_zr4(uint32_t nic_type, uint32_t nvm_addr, const uint8_t* image,
                                           uint32_t imageLen, uint32_t start, uint32_t length, uint32_t* version) {
  return mbi::get_new_efi_version_zr4(nic_type, nvm_addr, image, imageLen, start, length, version);
}

uint32_t ILTEntry::image_read_zr4(uint32_t nvm_addr, const uint8_t* image, uint32_t imageLen, uint32_t offset,
                                  uint32_t* out, uint32_t byte_count) {
  return mbi::image_read_zr4(nvm_addr, image, imageLen, offset, out, byte_count);
}

}  // namespace mbi
}  // namespace vtdm
