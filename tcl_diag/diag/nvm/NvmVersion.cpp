// Image versions and their validation (see NvmVersion.h).
#include "NvmVersion.h"

#include "EfiDecompress.h"
#include "FwUpgInterp.h"
#include "NvmAccess.h"
#include "NvmDir.h"
#include "PciRomHeader.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kNvmVersionTypeRbx = 0x10000000;
constexpr uint32_t kNvmVersionTypeMfw1 = 0x20000003;

const char* const kSlotNames[kNvmRomSlots] = {"legacy RBX", "PCI30_CLP RBX", "PCI30 RBX", "FCODE",    "EFI x86",
                                              "EFI IPF",    "EFI EBC",       "EFI x64",   "EFI arm64"};

bool OneOf(const char* name, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (strcmp(name, n) == 0) return true;
  return false;
}

// Reads `bytes` (a multiple of 4) at `offset` of the image; a buffer's reads
// stay inside its length.
bool NvmVersionRead(const NvmImageRef& image, uint64_t offset, uint32_t* words, uint32_t bytes) {
  if (image.source == 1 && (image.base == 0 || offset + bytes > image.length)) return false;
  if (image.source == 0 && offset + image.base > 0xFFFFFFFFull) return false;
  return common_nvm_read_NVM_or_image(image.source, image.base, static_cast<uint32_t>(offset), words, bytes) == 0;
}

bool Word(const NvmImageRef& image, uint64_t offset, uint32_t* w) { return NvmVersionRead(image, offset & ~3ull, w, 4); }

uint32_t Byte(uint32_t w, int n) { return (w >> (8 * n)) & 0xFF; }

// An image byte: byte (offset mod 4) of the word it lies in.
bool ImageByte(const NvmImageRef& image, uint64_t offset, uint32_t* b) {
  uint32_t w = 0;
  if (!Word(image, offset, &w)) return false;
  *b = Byte(w, static_cast<int>(offset & 3));
  return true;
}

bool Image16(const NvmImageRef& image, uint64_t offset, uint32_t* v) {
  uint32_t lo = 0, hi = 0;
  if (!ImageByte(image, offset, &lo) || !ImageByte(image, offset + 1, &hi)) return false;
  *v = lo | hi << 8;
  return true;
}

// The 16 bytes of the words at 16 to 28, each word most significant byte
// first, up to the first zero.
bool SixteenByteText(const NvmImageRef& image, char* out) {
  uint32_t w[4];
  if (!NvmVersionRead(image, 16, w, sizeof w)) return false;
  char text[17] = {};
  for (int i = 0; i < 16; ++i) text[i] = static_cast<char>(Byte(w[i / 4], 3 - i % 4));
  snprintf(out, kNvmVersionText, "%s", text);
  return true;
}

bool VersionText(const NvmImageRef& image, const char* name, char* out) {
  uint32_t w = 0;
  if (strcmp(name, "RBX") == 0) {
    uint32_t v[kNvmRomSlots] = {};
    const char* names[kNvmRomSlots] = {};
    if (common_nvm_get_romimg_vers(image, v, names) != 0) return false;
    std::string text;
    char part[64];
    for (uint32_t s = 0; s < kNvmRomSlots; ++s) {
      if (v[s] == 0) continue;
      if (s == 3)
        snprintf(part, sizeof part, "%s %04x;", kSlotNames[s], v[s]);
      else
        snprintf(part, sizeof part, "%s %d.%d.%d;", kSlotNames[s], (v[s] / 4096) & 0xFF, (v[s] / 256) & 0xF,
                 v[s] & 0xFF);
      text += part;
    }
    if (text.size() > 1) text.pop_back();
    snprintf(out, kNvmVersionText, "%s", text.c_str());
    return true;
  }
  if (OneOf(name, {"ISCSI_B", "ISCSI_B_IPV6", "ISCSI_B_IPV4N6", "I_B_CPRG", "FCOE_B", "FEB_CPRG"})) {
    if (!Word(image, 4, &w)) return false;
    const uint32_t p = w & 0xFFFF;
    uint32_t buf[13];
    if (!NvmVersionRead(image, p & 0xFFFC, buf, sizeof buf)) return false;
    const char* text = reinterpret_cast<const char*>(buf) + (p & 3);
    snprintf(out, kNvmVersionText, "%.*s", static_cast<int>(strnlen(text, sizeof buf - (p & 3))), text);
    return true;
  }
  if (OneOf(name, {"I_B_CFG", "I_B_CFG2", "I_B_CFG3", "I_B_CFG4", "FEB_CFG", "FEB_CFG2", "FEB_CFG3", "FEB_CFG4"})) {
    if (!Word(image, 0, &w)) return false;
    snprintf(out, kNvmVersionText, "v%d.%d", Byte(w, 3), Byte(w, 2));
    return true;
  }
  if (OneOf(name, {"NIC_PRTION", "NIV"})) {
    if (!Word(image, 0, &w)) return false;
    snprintf(out, kNvmVersionText, "Rev%d", Byte(w, 0));
    return true;
  }
  if (OneOf(name, {"NIVPROFILES", "BOOT_CFG_SHADOW", "BDN", "Zr3_WC", "Zr3_PCIE", "Zr3_WC_V2", "Zr3_PCIE_V2",
                   "CFG_SHARED"})) {
    snprintf(out, kNvmVersionText, "N/A");
    return true;
  }
  if (strcmp(name, "MDUMP") == 0) {
    if (!Word(image, 0, &w)) return false;
    snprintf(out, kNvmVersionText, "v%d.%d.%d.%d", Byte(w, 3), Byte(w, 2), Byte(w, 1), Byte(w, 0));
    return true;
  }
  if (OneOf(name, {"L2T", "L2C", "L2X", "L2U"})) {
    if (!Word(image, 0, &w)) return false;
    snprintf(out, kNvmVersionText, "%s %d.%d.%d%s", name, Byte(w, 0), Byte(w, 1), Byte(w, 2) + 256 * Byte(w, 3), "");
    return true;
  }
  if (OneOf(name, {"MODULES_PN", "HW_SET"})) {
    if (!Word(image, 0, &w)) return false;
    snprintf(out, kNvmVersionText, "Rev %d", static_cast<int32_t>(w));
    return true;
  }
  if (strcmp(name, "VPD") == 0) {
    if (!Word(image, 0, &w)) return false;
    snprintf(out, kNvmVersionText, "VPD %d", static_cast<int32_t>(w));
    return true;
  }
  if (strcmp(name, "USR_BLK") == 0) {
    if (!Word(image, 0, &w)) return false;
    const char text[5] = {static_cast<char>(Byte(w, 3)), static_cast<char>(Byte(w, 2)), static_cast<char>(Byte(w, 1)),
                          static_cast<char>(Byte(w, 0)), 0};
    snprintf(out, kNvmVersionText, "%s", text);
    return true;
  }
  if (strcmp(name, "OCNVM") == 0) {
    if (!Word(image, 4, &w)) return false;
    snprintf(out, kNvmVersionText, "OCNVM %d.%d.%d", Byte(w, 0) << 8 | Byte(w, 1), static_cast<int8_t>(Byte(w, 2)),
             static_cast<int8_t>(Byte(w, 3)));
    return true;
  }
  if (strcmp(name, "RQK") == 0) {
    if (!Word(image, 16, &w)) return false;
    snprintf(out, kNvmVersionText, "v%d.%d.%d", static_cast<int8_t>(Byte(w, 0)), static_cast<int8_t>(Byte(w, 1)),
             static_cast<int8_t>(Byte(w, 2)));
    return true;
  }
  if (OneOf(name, {"ISCSI_PERS", "VLAN_TABLE"})) {
    if (!Word(image, 0, &w)) return false;
    snprintf(out, kNvmVersionText, "Rev %d", Byte(w, 0));
    return true;
  }
  // NCSI_CMN and every other kind: the 16-byte text at offset 16.
  return SixteenByteText(image, out);
}

// The image bytes [offset, offset + length) in memory order.
bool ImageBytes(const NvmImageRef& image, uint64_t offset, uint32_t length, std::vector<uint8_t>* out) {
  const uint32_t padded = (length + 3) & ~3u;
  std::vector<uint32_t> words(padded / 4);
  const uint64_t from = offset & ~3ull;
  const uint32_t skew = static_cast<uint32_t>(offset & 3);
  const uint32_t span = (padded + skew + 3) & ~3u;
  words.resize(span / 4);
  if (span != 0 && !NvmVersionRead(image, from, words.data(), span)) return false;
  const uint8_t* b = reinterpret_cast<const uint8_t*>(words.data());
  out->assign(b + skew, b + skew + length);
  return true;
}

uint32_t NvmVersionLe16(const std::vector<uint8_t>& d, size_t at) { return d[at] | d[at + 1] << 8; }
uint32_t Le32(const std::vector<uint8_t>& d, size_t at) {
  return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<uint32_t>(d[at + 3]) << 24;
}

// The MinorImageVersion of a PE/COFF image; false when it is none.
bool PeVersion(const std::vector<uint8_t>& d, uint32_t* version) {
  if (d.size() < 0x40 || NvmVersionLe16(d, 0) != 0x5A4D) return false;
  const uint64_t pe = Le32(d, 0x3C);
  if (pe + 0x48 > d.size() || Le32(d, pe) != 0x00004550) return false;
  const uint32_t magic = NvmVersionLe16(d, pe + 0x18);
  if (magic != 0x10B && magic != 0x20B) return false;
  *version = NvmVersionLe16(d, pe + 0x46);
  return true;
}

}  // namespace

void common_nvm_fw_ver_string(const NvmImageRef& image, const char* name, char* out) {
  if (out == nullptr) return;
  out[0] = '\0';
  if (name == nullptr || !VersionText(image, name, out)) out[0] = '\0';
}

bool common_nvm_efi_unpack(uint32_t compression, std::vector<uint8_t>* data) {
  if (compression == 0) return true;
  try {
    uint32_t dstSize = 0, scratchSize = 0;
    if (EfiGetInfo(data->data(), static_cast<uint32_t>(data->size()), &dstSize, &scratchSize) != 0) {
      printfWrapper("Failed to uncompress EFI!\n");
      return false;
    }
    std::vector<uint8_t> plain(dstSize), scratch(scratchSize);
    if (EfiDecompress(data->data(), static_cast<uint32_t>(data->size()), plain.data(), dstSize, scratch.data(),
                      scratchSize) != 0) {
      printfWrapper("Failed to uncompress EFI!\n");
      return false;
    }
    data->swap(plain);
  } catch (const std::bad_alloc&) {
    printfWrapper("Can't allocate memory!\n");
    return false;
  }
  return true;
}

int common_nvm_get_new_efi_version(const NvmImageRef& image, uint32_t offset, uint32_t length, uint32_t* version) {
  uint32_t w0 = 0, w4 = 0, wc = 0, w14 = 0;
  if (!Word(image, offset, &w0) || !Word(image, uint64_t{offset} + 4, &w4) || (w0 & 0xFFFF) != 0xAA55 ||
      w4 != 0x0EF1) {
    printfWrapper("invalid EFI image\n");
    return -1;
  }
  if (!Word(image, uint64_t{offset} + 0x0C, &wc) || !Word(image, uint64_t{offset} + 0x14, &w14)) return -1;
  const uint32_t compression = wc & 0xFFFF, efiOffset = w14 >> 16;
  // The driver lies inside its ROM image.
  if (efiOffset >= length) {
    printfWrapper("invalid EFI image\n");
    return -1;
  }
  std::vector<uint8_t> data;
  try {
    if (!ImageBytes(image, uint64_t{offset} + efiOffset, length - efiOffset, &data)) return -1;
  } catch (const std::bad_alloc&) {
    printfWrapper("Can't allocate memory!\n");
    return -1;
  }
  if (!common_nvm_efi_unpack(compression, &data)) return -1;
  if (!PeVersion(data, version)) {
    printfWrapper("invalid EFI image\n");
    return -1;
  }
  return 0;
}

int common_nvm_get_romimg_vers(const NvmImageRef& image, uint32_t versions[kNvmRomSlots],
                               const char* names[kNvmRomSlots]) {
  for (uint32_t s = 0; s < kNvmRomSlots; ++s) names[s] = kSlotNames[s];
  uint64_t at = 0;
  for (uint32_t n = 0; n < kNvmRomSlots; ++n) {
    uint32_t pcids = 0, w8 = 0, code = 0, indicator = 0, units = 0, rev = 0, structRev = 0;
    if (!ImageByte(image, at + offsetof(exp_rom_hdr_t, PCIdsOffset), &pcids) || !Word(image, at + 8, &w8)) return -1;
    const uint64_t pci = at + pcids;
    if (!ImageByte(image, pci + offsetof(pci_rom_hdr_t, CodeType), &code) ||
        !ImageByte(image, pci + offsetof(pci_rom_hdr_t, Indicator), &indicator) ||
        !Image16(image, pci + offsetof(pci_rom_hdr_t, ImageLength), &units) ||
        !Image16(image, pci + offsetof(pci_rom_hdr_t, ImageRev), &rev) ||
        !ImageByte(image, pci + offsetof(pci_rom_hdr_t, StructRev), &structRev))
      return -1;
    if (code == 0) {
      if (structRev == 0) {
        versions[0] = rev;
      } else if (structRev == 3) {
        uint32_t clp = 0;
        if (!Image16(image, pci + 0x1A, &clp)) return -1;
        versions[clp != 0 ? 1 : 2] = rev;
      } else {
        printfWrapper("invalid RBX type\n");
      }
    } else if (code == 1) {
      versions[3] = (rev & 0xFF) << 8 | rev >> 8;
    } else if (code == 3) {
      uint32_t v = 0;
      if (common_nvm_get_new_efi_version(image, static_cast<uint32_t>(at), units * 512, &v) != 0) return -1;
      if (v == 0) v = rev;
      const uint32_t machine = w8 >> 16;
      const int slot = machine == 0x14C ? 4 : machine == 0x200 ? 5 : machine == 0xEBC ? 6 : machine == 0x8664 ? 7
                       : machine == 0xAA64 ? 8 : -1;
      if (slot < 0)
        printfWrapper("invalid EFI type\n");
      else
        versions[slot] = v;
    }
    if ((indicator & 0x80) != 0) return 0;
    // An image of no length before the last would be read forever.
    if (units == 0) return -1;
    at += uint64_t{units} * 512;
  }
  return 0;
}

int common_nvm_read_rbx_efi_versions(char* rbx, char* efi) {
  rbx[0] = '\0';
  uint32_t index = 0, start = 0;
  if (common_nvm_nvm_find_dir_entry(kNvmVersionTypeRbx, &index, &start) != 0) return -1;
  uint32_t v[kNvmRomSlots] = {};
  const char* names[kNvmRomSlots];
  common_nvm_get_romimg_vers(NvmImageRef{0, start, 0}, v, names);
  for (uint32_t s : {0u, 1u, 2u})
    if (v[s] != 0) snprintf(rbx, kNvmVersionText, "%d.%d.%d", (v[s] / 4096) & 0xFF, (v[s] / 256) & 0xF, v[s] & 0xFF);
  for (uint32_t s : {4u, 5u, 6u, 7u})
    if (v[s] != 0) snprintf(efi, kNvmVersionText, "%d.%d.%d", (v[s] / 4096) & 0xFF, (v[s] / 256) & 0xF, v[s] & 0xFF);
  return 0;
}

int common_nvm_read_mfw_version(char* out) {
  out[0] = '\0';
  int found = 0, index = -1;
  uint32_t start = 0, length = 0;
  if (common_nvm_nvm_find_image_in_extended_dir(&found, kNvmVersionTypeMfw1, &start, &length, &index) != 0 || found == 0)
    return -1;
  char text[kNvmVersionText];
  common_nvm_fw_ver_string(NvmImageRef{0, start, 0}, "MFW1", text);
  const char* blank = strchr(text, ' ');
  snprintf(out, kNvmVersionText, "%s", blank == nullptr ? "" : blank + 1);
  return 0;
}

int common_nvm_get_bc_ver(uint32_t* version) {
  const _NVM_INTERFACE_* nvm = gpIZv2Nvm;
  if (nvm == nullptr || nvm->m_td_read_reg32 == nullptr) return -1;
  uint32_t base = 0;
  if (nvm->m_td_read_reg32(nvm->m_current_dev_index, 0xA2B4, &base) != 0) return -1;
  return nvm->m_td_read_reg32(nvm->m_current_dev_index, base + 8, version) == 0 ? 0 : -1;
}

int64_t common_nvm_fw_ver_code(uint32_t start) {
  uint32_t w = 0;
  if (common_nvm_read_nvram(start + 28, &w, 4, true) != 0) return -1;
  return w;
}

namespace {

struct Parsed {
  bool ok = true;        // the text gave what the kind needs
  bool unchecked = false;  // the kind is never checked
  uint64_t code = 0;
};

uint64_t Code(int a, int b, int c, int d) {
  return static_cast<uint64_t>(static_cast<uint32_t>(a)) * 0x1000000ull +
         static_cast<uint64_t>(static_cast<uint32_t>(b)) * 0x10000ull +
         static_cast<uint64_t>(static_cast<uint32_t>(c)) * 0x100ull + static_cast<uint32_t>(d);
}

// Four numbers of the first form, else three of the second.
Parsed FourOrThree(const char* text, const char* four, const char* three) {
  Parsed p;
  int a = 0, b = 0, c = 0, d = 0;
  if (sscanf(text, four, &a, &b, &c, &d) == 4) {
    p.code = Code(a, b, c, d);
  } else if (sscanf(text, three, &a, &b, &c) == 3) {
    p.code = Code(a, b, c, 0);
  } else {
    p.ok = false;
  }
  return p;
}

Parsed Three(const char* text, const char* form) {
  Parsed p;
  int a = 0, b = 0, c = 0;
  p.ok = sscanf(text, form, &a, &b, &c) == 3;
  p.code = Code(a, b, c, 0);
  return p;
}

Parsed ParseVersion(const char* name, const char* text, bool installed) {
  const size_t len = strlen(text);
  const char first = text[0], fifth = len > 4 ? text[4] : '\0', sixth = len > 5 ? text[5] : '\0';
  Parsed p;
  int a = 0, b = 0, c = 0;
  char ch = 0;
  if (strcmp(name, "IPMI") == 0) return Three(text, sixth == 'D' ? "IPMI D%d.%d.%d" : "IPMI %d.%d.%d");
  if (OneOf(name, {"L2T", "L2U", "L2C", "L2X"})) return Three(text, (std::string(name) + " %d.%d.%d").c_str());
  if (OneOf(name, {"NCSI_CMN", "NCSI_ELIB"})) {
    p.ok = sscanf(text, "NCSI%c %d.%d.%d", &ch, &a, &b, &c) == 4;
    p.code = Code(a, b, c, 0);
    return p;
  }
  if (strcmp(name, "BC1") == 0) {
    if (installed && first == 's') return Three(text, "s2p %d.%d.%d.");
    if (fifth == 'D') return Three(text, first == 'B' ? "BC1 D%d.%d.%d" : "bc1 D%d.%d.%d");
    if (installed && strncmp(text, "MFW", 3) == 0) return FourOrThree(text, "MFW1 %d.%d.%d.%d", "MFW1 %d.%d.%d");
    p = Three(text, "BC1 %d.%d.%d");
    return p.ok ? p : Three(text, "bc1 %d.%d.%d");
  }
  if (strcmp(name, "BC2") == 0) {
    const bool upper = first == 'B';
    return Three(text, fifth == 'D' ? (upper ? "BC2 D%d.%d.%d" : "bc2 D%d.%d.%d") : (upper ? "BC2 %d.%d.%d" : "bc2 %d.%d.%d"));
  }
  for (int n = 1; n <= 12; ++n) {
    const std::string swim = "SWIM" + std::to_string(n);
    if (swim == name) return FourOrThree(text, (swim + " %d.%d.%d.%d").c_str(), (swim + " %d.%d.%d").c_str());
  }
  if (OneOf(name, {"ISCSI_B", "I_B_CPRG", "FCOE_B"})) return Three(text, first == 'v' ? "v%d.%d.%d" : "%d.%d.%d");
  if (OneOf(name, {"I_B_CFG", "I_B_CFG2", "I_B_CFG3", "I_B_CFG4", "FEB_CFG"})) {
    p.ok = sscanf(text, "v%d.%d", &b, &c) == 2;
    p.code = Code(0, b, c, 0);
    return p;
  }
  if (OneOf(name, {"NIC_PRTION", "NIV"}) || (strcmp(name, "RQK") == 0 && first != 'v')) {
    p.ok = sscanf(text, "Rev%d", &c) == 1;
    p.code = Code(0, 0, c, 0);
    return p;
  }
  if (strcmp(name, "RQK") == 0) return Three(text, "v%d.%d.%d");
  if (strcmp(name, "CFG_SHARED") == 0) {
    p.ok = strcmp(text, "N/A") == 0;
    return p;
  }
  if (strcmp(name, "MFW1") == 0) return FourOrThree(text, "MFW1 %d.%d.%d.%d", "MFW1 %d.%d.%d");
  if (OneOf(name, {"MFW2", "MFW2_A"})) return FourOrThree(text, "MFW2 %d.%d.%d.%d", "MFW2 %d.%d.%d");
  if (strcmp(name, "OCNVM") == 0) return FourOrThree(text, "OCNVM %d.%d.%d.%d", "OCNVM %d.%d.%d");
  if (OneOf(name, {"Zr3_WC", "Zr3_WC_V2", "Zr3_PCIE", "Zr3_PCIE_V2"})) p.unchecked = true;
  // Any other kind is not parsed: both codes 0.
  return p;
}

std::string ToeText(const char* name) {
  if (gpIZv2Nvm == nullptr || gpIZv2Nvm->m_tcl_interp == nullptr) return "";
  const char* v = Tcl_GetVar2(gpIZv2Nvm->m_tcl_interp, "::toe", name, TCL_GLOBAL_ONLY);
  return v == nullptr ? "" : v;
}

void SlotParts(uint32_t v, int* a, int* b, int* c) {
  *a = static_cast<int>((v / 4096) & 0xFF);
  *b = static_cast<int>((v / 256) & 0xF);
  *c = static_cast<int>(v & 0xFF);
}

}  // namespace

int common_nvm_image_version_validation(const char* name, const char* installed, const char* offered) {
  const Parsed old = ParseVersion(name, installed, true);
  const Parsed neu = ParseVersion(name, offered, false);
  if (old.unchecked) return 0;
  if (!old.ok || !neu.ok) {
    printfWrapper("File has an invalid version string. Upgrade aborted for image: %s\n", name);
    return -1;
  }
  const std::string rev = ToeText("CHIP_REV");
  long did = 0;
  const std::string didText = ToeText("DID");
  if (!didText.empty()) did = strtol(didText.c_str(), nullptr, 0);
  if (rev == "A0" && did == 0x164E && neu.code >= 0x04020000) {
    printfWrapper("ERROR: Bootcode version 4.2.0 and above do not support chip revision A0\n");
    printfWrapper("Upgrade aborted for image %s\n", name);
    return -1;
  }
  if (rev == "A0" && (did == 0x1662 || did == 0x1663 || did == 0x1651 || did == 0x1652) && neu.code >= 0x06040000) {
    printfWrapper("ERROR: Bootcode version 6.4.0 and above do not support K8V49 chip rev A0\n");
    printfWrapper("Upgrade aborted for image %s\n", name);
    return -1;
  }
  if (old.code < neu.code) return 0;
  if (old.code == neu.code)
    printfWrapper("Given version(%s) is same as NVRAM version(%s). \nUpgrade aborted for image %s.\n", offered,
                  installed, name);
  else
    printfWrapper("Given version(%s) is older than NVRAM version(%s). \nUpgrade aborted for image %s.\n", offered,
                  installed, name);
  printfWrapper("Please use \"-F\" option to force upgrade.\n");
  return -1;
}

int common_nvm_image_rbx_version_validation(uint32_t installedStart, const NvmImageRef& offered) {
  uint32_t neu[kNvmRomSlots] = {}, old[kNvmRomSlots] = {};
  const char* names[kNvmRomSlots];
  if (common_nvm_get_romimg_vers(offered, neu, names) != 0 ||
      common_nvm_get_romimg_vers(NvmImageRef{0, installedStart, 0}, old, names) != 0) {
    printfWrapper("RBX upgrade error.\n");
    return -1;
  }
  uint32_t equal = 0, same = 0;
  bool remembered = false;
  int a, b, c, x, y, z;
  for (uint32_t s = 0; s < kNvmRomSlots; ++s) {
    if (neu[s] == old[s]) {
      ++equal;
      if (neu[s] != 0 && !remembered) {
        same = s;
        remembered = true;
      }
      continue;
    }
    if (neu[s] > old[s]) continue;
    if (neu[s] != 0) {
      SlotParts(neu[s], &a, &b, &c);
      SlotParts(old[s], &x, &y, &z);
      printfWrapper("Given version (%d.%d.%d) is older than NVRAM version(%d.%d.%d). Upgrade aborted for image %s.\n",
                    a, b, c, x, y, z, names[s]);
    } else {
      printfWrapper("This \"nvm upgrade\" operation involves removal of %s.\n", names[s]);
    }
    printfWrapper("Please use \"-F\" option to force downgrade.\n");
    return -1;
  }
  if (equal < kNvmRomSlots) return 0;
  SlotParts(neu[same], &a, &b, &c);
  SlotParts(old[same], &x, &y, &z);
  printfWrapper("Given version (%d.%d.%d) is same as NVRAM version(%d.%d.%d). Upgrade aborted for image %s.\n", a, b,
                c, x, y, z, names[same]);
  printfWrapper("Please use \"-F\" option to force upgrade.\n");
  return -1;
}
