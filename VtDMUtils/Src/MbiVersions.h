// The version texts of the images a multi-image package carries, read from
// the image bytes of a region kind: the boot agent's option ROM chain (with
// the versions of its EFI drivers), management firmware, PLDM, iSCSI and
// FCoE boot, the configuration utility, L2, hardware initialisation and PHY
// firmware; and the firmware-information records of the Morvik and Zr4
// families filled from a package's images.
//
// Every read is bounded by the image's length: a ROM chain, an EFI header
// or a PE header that reaches past it ends the walk with status 2 (the text
// stays empty).
#ifndef VTDM_UTILS_MBI_VERSIONS_H
#define VTDM_UTILS_MBI_VERSIONS_H

#include "MbiPackage.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vtdm {
namespace mbi {

// The nine slots of an option ROM chain: legacy, PCI 3.0 with and without a
// CLP entry point, Open Firmware, and the EFI drivers of five machine types.
constexpr uint32_t kRomSlots = 9;

// Words of the image at `offset` (byte_count / 4 little-endian words): 0,
// or 2 for a null image or words outside it.
uint32_t image_read_zr4(uint32_t nvm_addr, const uint8_t* image, uint32_t imageLen, uint32_t offset, uint32_t* out,
                        uint32_t byte_count);
// The EFI ROM image at `start` (ROM length `length` bytes), decompressed
// when it is: MajorImageVersion << 16 + MinorImageVersion of its PE image;
// 0, or 2 with a message on standard output.
uint32_t get_new_efi_version_zr4(uint32_t nic_type, uint32_t nvm_addr, const uint8_t* image, uint32_t imageLen,
                                 uint32_t start, uint32_t length, uint32_t* version);
// Walks the option ROM chain (at most eight images) into the slots.
uint32_t get_romimg_vers_zr4(uint32_t nic_type, uint32_t nvm_addr, const uint8_t* image, uint32_t imageLen,
                             uint32_t vers[kRomSlots], const char* names[kRomSlots]);
// The version text of an image of region kind `type` at `image` into `out`
// (outSize bytes, at least 70, cleared by the caller; always terminated).
void read_fw_version_zr4(uint32_t nic_type, uint32_t type, uint32_t nvm_addr, const uint8_t* image,
                         uint32_t imageLen, char* out, size_t outSize);

// A boot agent text split at its EFI part: the part from the first of "EFI
// x64", "EFI x86", "EFI IPF", "EFI EBC" found goes (after its name) into the
// matching field, the text before it (less its separator) into `rbx`; with
// only "EFI arm64", the text before it; with no EFI part, the whole text.
struct EfiFields {
  char* x64;
  char* x86;
  char* ipf;
  char* ebc;
  size_t size;
};
void SplitBootAgentText(const char* text, char* rbx, size_t rbxSize, const EfiFields& efi);

namespace detail {
// The image of an entry: its bytes from `skip` on, with what is left of it.
inline bool ImageOf(const MonolithicImage& pkg, const ILTEntry& e, uint32_t skip, const uint8_t** at,
                    uint32_t* len) {
  if (skip > e.getImageLength()) return false;
  *at = pkg.data().getData() + e.getImageOffset() + skip;
  *len = e.getImageLength() - skip;
  return true;
}
template <size_t N>
void Put(char (&field)[N], const char* text) {
  const size_t n = strnlen(text, N - 1);
  memcpy(field, text, n);
  field[n] = '\0';
}
}  // namespace detail

// The Morvik family's record (the caller zero-fills it): the package version
// << 8 and, for each image of the table, its version text in the record's
// field. 2 for a null record, else 0.
template <class Info>
uint32_t getK8V47FwInfo(const MonolithicImage& pkg, Info* info, uint32_t nic_type) {
  if (info == nullptr) return 2;
  info->mbi_version = pkg.getVersion() << 8;
  for (const auto& kv : pkg.entries()) {
    const ILTEntry& e = kv.second;
    const uint32_t type = e.getRegionType();
    uint32_t skip = 0;
    switch (type) {
      case kRegionFBOOT: case kRegionIBOOT: case kRegionRQK: skip = 28; break;
      case kRegionMFW: skip = 124; break;
      case kRegionL2T: skip = 20; break;
      case kRegionRBX: skip = 0; break;
      default: continue;
    }
    const uint8_t* at = nullptr;
    uint32_t len = 0;
    if (!detail::ImageOf(pkg, e, skip, &at, &len)) continue;
    char text[128] = {};
    read_fw_version_zr4(nic_type, type, 0, at, len, text, sizeof text);
    switch (type) {
      case kRegionFBOOT: detail::Put(info->fcoe_boot, text); break;
      case kRegionIBOOT: detail::Put(info->iscsib, text); break;
      case kRegionRQK: detail::Put(info->rqk, text); break;
      case kRegionMFW: detail::Put(info->bc2_ver, text); break;
      case kRegionL2T:
        detail::Put(info->l2t_ver, text);
        detail::Put(info->l2c_ver, text);
        detail::Put(info->l2x_ver, text);
        detail::Put(info->l2u_ver, text);
        break;
      default:
        if (text[0] != '\0')
          SplitBootAgentText(text, info->rbx_ver, sizeof info->rbx_ver,
                             EfiFields{info->efi_x64, info->efi_x86, info->efi_ipf, info->efi_ebc, sizeof info->efi_x64});
        break;
    }
  }
  return 0;
}

// The Zr4 family's record (zero-filled by the caller): the package version
// text, the boot agent and hardware initialisation texts, and the
// management firmware's text from its first sub-record of type 3 or 4.
template <class Info>
uint32_t getK8YXXFwInfo(const MonolithicImage& pkg, Info* info, uint32_t nic_type) {
  if (info == nullptr) return 2;
  pkg.getFormatedVersion(info->mbi_ver, sizeof info->mbi_ver);
  for (const auto& kv : pkg.entries()) {
    const ILTEntry& e = kv.second;
    const uint32_t type = e.getRegionType();
    const uint8_t* image = nullptr;
    uint32_t len = 0;
    if (!detail::ImageOf(pkg, e, 0, &image, &len)) continue;
    char text[128] = {};
    if (type == kRegionRBX || type == kRegionINIT_HW) {
      read_fw_version_zr4(nic_type, type, 0, image, len, text, sizeof text);
      detail::Put(type == kRegionRBX ? info->rbx_ver : info->init_hw, text);
    } else if (type == kRegionMFW) {
      // Sub-records from 16 bytes in: a 32-byte header (type at +8, payload
      // length at +24), then the payload.
      uint64_t at = 16;
      uint32_t subType = 0, payload = 0;
      while (at < len && image_read_zr4(0, image, len, static_cast<uint32_t>(at) + 8, &subType, 4) == 0 &&
             image_read_zr4(0, image, len, static_cast<uint32_t>(at) + 24, &payload, 4) == 0) {
        if (subType == 3 || subType == 4) {
          const uint64_t from = at + 32;
          if (from <= len) {
            read_fw_version_zr4(nic_type, type, 0, image + from, static_cast<uint32_t>(len - from), text, sizeof text);
            detail::Put(info->mfw_ver, text + 4);
          }
          break;
        }
        at += 32 + uint64_t{payload};
      }
    }
  }
  return 0;
}

template <class Info>
uint32_t MonolithicImage::getK8V47FwInfo(Info* info, uint32_t nic_type) const {
  return vtdm::mbi::getK8V47FwInfo(*this, info, nic_type);
}

template <class Info>
uint32_t MonolithicImage::getK8YXXFwInfo(Info* info, uint32_t nic_type) const {
  return vtdm::mbi::getK8YXXFwInfo(*this, info, nic_type);
}

}  // namespace mbi
}  // namespace vtdm

#endif
