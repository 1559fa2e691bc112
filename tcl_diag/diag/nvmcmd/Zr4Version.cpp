// Zr4 image versions and their comparison (see Zr4Version.h).
#include "Zr4Version.h"

#include "FwUpgInterp.h"
#include "NvmAccess.h"
#include "NvmCmdContext.h"
#include "NvmCmdFile.h"
#include "NvmVersion.h"
#include "OndlDebug.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

rbx_versions_t g_rbx_versions = {};
int g_mfw_version[4] = {};

namespace {

enum class Order { kAsStored, kSwapped };

// n bytes (a multiple of 4) at offset `at` of the image into `out`; with
// kSwapped each word byte-reversed (a big-endian word of a file, an NVRAM
// read with the swap flag). False beyond the file or on a failed read.
bool Zr4VersionRead(const ImageSource& src, uint32_t at, void* out, uint32_t n, Order order) {
  if (src.from_file) {
    if (src.file == nullptr || at > src.length || n > src.length - at) return false;
    memcpy(out, src.file + at, n);
    if (order == Order::kSwapped) {
      uint32_t* w = static_cast<uint32_t*>(out);
      for (uint32_t i = 0; i < n / 4; ++i) w[i] = __builtin_bswap32(w[i]);
    }
    return true;
  }
  return common_nvm_read_nvram(src.start + at, static_cast<uint32_t*>(out), n, order == Order::kSwapped) == 0;
}

bool Zr4VersionWord(const ImageSource& src, uint32_t at, uint32_t* w, Order order = Order::kAsStored) {
  return Zr4VersionRead(src, at, w, 4, order);
}

// A 16-bit or 8-bit field of the image (little-endian) through word reads.
bool Half(const ImageSource& src, uint32_t at, uint32_t* v) {
  uint32_t w = 0;
  if (!Zr4VersionWord(src, at & ~3u, &w)) return false;
  if ((at & 3u) == 3) {
    uint32_t next = 0;
    if (!Zr4VersionWord(src, (at & ~3u) + 4, &next)) return false;
    *v = (w >> 24) | (next & 0xFF) << 8;
    return true;
  }
  *v = (w >> ((at & 3u) * 8)) & 0xFFFF;
  return true;
}
bool Byte(const ImageSource& src, uint32_t at, uint32_t* v) {
  uint32_t w = 0;
  if (!Zr4VersionWord(src, at & ~3u, &w)) return false;
  *v = (w >> ((at & 3u) * 8)) & 0xFF;
  return true;
}

// Sixteen bytes of text stored as four big-endian words.
void Text16(const ImageSource& src, uint32_t at, char* text, size_t size) {
  uint32_t words[5] = {};
  if (!Zr4VersionRead(src, at, words, 16, Order::kSwapped)) return;
  snprintf(text, size, "%s", reinterpret_cast<const char*>(words));
}

uint32_t Pack4(int a, int b, int c, int d) {
  return static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(b) << 16 | static_cast<uint32_t>(c) << 8 |
         static_cast<uint32_t>(d);
}

constexpr const char* kSlotNames[kRbxSlots] = {"legacy RBX", "PCI30_CLP RBX", "PCI30 RBX", "FCODE", "EFI x86",
                                               "EFI IPF",    "EFI EBC",       "EFI x64",   "EFI arm64"};
constexpr uint32_t kEfiMachines[5] = {0x014C, 0x0200, 0x0EBC, 0x8664, 0xAA64};
constexpr uint32_t kMaxRomImages = 9;

// The version of an EFI driver in its PE image: MajorImageVersion << 16 |
// MinorImageVersion; false when the image is not a PE image.
bool PeVersion(const std::vector<uint8_t>& pe, uint32_t* version) {
  auto at16 = [&pe](size_t i) { return static_cast<uint32_t>(pe[i] | pe[i + 1] << 8); };
  if (pe.size() < 64 || pe[0] != 'M' || pe[1] != 'Z') return false;
  const uint32_t lfanew = at16(60) | at16(62) << 16;
  const size_t opt = static_cast<size_t>(lfanew) + 24;
  if (lfanew > pe.size() || opt + 48 > pe.size()) return false;
  if (memcmp(&pe[lfanew], "PE\0\0", 4) != 0) return false;
  const uint32_t magic = at16(opt);
  if (magic != 0x10B && magic != 0x20B) return false;
  *version = at16(opt + 44) << 16 | at16(opt + 46);
  return true;
}

}  // namespace

void format_component_version(uint32_t v, char* text, size_t size) {
  if (v > 0xFFFF)
    snprintf(text, size, "%u.%u.%u.%u", v >> 16 & 0xF, v >> 12 & 0xF, v >> 8 & 0xF, v & 0xFF);
  else
    snprintf(text, size, "%u.%u.%u", v >> 12 & 0xFF, v >> 8 & 0xF, v & 0xFF);
}

uint32_t rbx_size_class(uint32_t byte_cnt) {
  for (uint32_t c = 11; c <= 24; ++c)
    if ((1u << c) >= byte_cnt) return c - 10;
  return 25;
}

int get_new_efi_version(const ImageSource& src, uint32_t rom, uint32_t rom_len, uint32_t* version) {
  if (!src.from_file) {
    uint32_t start = 0, length = 0, stored = 0;
    if (nvm_find_image(kZr4NvmCfg1, &start, &length, nullptr) == 0 && length >= 152 &&
        common_nvm_read_nvram(start + 148, &stored, 4, false) == 0 && stored != 0) {
      *version = stored;
      return 0;
    }
  }
  uint32_t sig = 0, efiSig = 0, compression = 0, imageAt = 0;
  if (!Zr4VersionWord(src, rom, &sig) || (sig & 0xFFFF) != 0xAA55 || !Zr4VersionWord(src, rom + 4, &efiSig) || efiSig != 0x00000EF1 ||
      !Half(src, rom + 12, &compression) || !Half(src, rom + 22, &imageAt) || imageAt >= rom_len) {
    printfWrapper("invalid EFI image\n");
    return -1;
  }
  // The ROM image whole, from the file or from NVRAM.
  std::vector<uint8_t> romBytes((rom_len + 3) & ~3u);
  if (!Zr4VersionRead(src, rom, romBytes.data(), static_cast<uint32_t>(romBytes.size()), Order::kAsStored)) {
    printfWrapper("invalid EFI image\n");
    return -1;
  }
  std::vector<uint8_t> pe(romBytes.begin() + imageAt, romBytes.begin() + rom_len);
  if (!common_nvm_efi_unpack(compression, &pe)) return -1;
  if (!PeVersion(pe, version)) {
    printfWrapper("invalid EFI image\n");
    return -1;
  }
  g_rbx_versions.efi_version = *version;
  return 0;
}

int get_romimg_vers(const ImageSource& src, uint32_t versions[kRbxSlots], const char* names[kRbxSlots]) {
  uint32_t at = 0;
  for (uint32_t n = 0; n < kMaxRomImages; ++n) {
    uint32_t pciPtr = 0, indicator = 0, code = 0, units = 0, level = 0, rev = 0, clp = 0, machine = 0;
    if (!Byte(src, at + 24, &pciPtr)) return -1;
    const uint32_t pci = at + pciPtr;
    if (!Byte(src, pci + 21, &indicator) || !Byte(src, pci + 20, &code) || !Half(src, pci + 16, &units) ||
        !Half(src, pci + 18, &level) || !Byte(src, pci + 12, &rev) || (rev == 3 && !Half(src, pci + 26, &clp)))
      return -1;
    const uint32_t length = units * 512;
    if (code == 0) {
      if (rev == 0 || rev == 3) {
        const uint32_t slot = rev == 0 ? 0 : clp != 0 ? 1 : 2;
        versions[slot] = level;
        names[slot] = kSlotNames[slot];
        if (rev == 3) g_rbx_versions.legacy_rbx_version = level;
      } else {
        for (uint32_t s = 0; s < 3; ++s) versions[s] = 0, names[s] = "RBX";
      }
    } else if (code == 1) {
      versions[3] = level;
      names[3] = kSlotNames[3];
    } else if (code == 3) {
      for (uint32_t s = 4; s < kRbxSlots; ++s) versions[s] = 0, names[s] = kSlotNames[s];
      uint32_t efi = 0;
      if (get_new_efi_version(src, at, length, &efi) != 0) return -1;
      if (efi == 0) efi = level;
      if (!Half(src, at + 10, &machine)) return -1;
      bool known = false;
      for (uint32_t m = 0; m < 5; ++m)
        if (kEfiMachines[m] == machine) versions[4 + m] = efi, known = true;
      if (!known) printfWrapper("invalid EFI type\n");
    }
    if (indicator & 0x80) return 0;
    if (length == 0) return -1;  // a chain that does not advance
    at += length;
  }
  return 0;
}

void read_fw_version(const ImageSource& src, uint32_t type, char* text, size_t size) {
  if (size == 0) return;
  text[0] = '\0';
  uint32_t w = 0;
  switch (type) {
    case kZr4Tim1: case kZr4Tim2: case kZr4Mim1: case kZr4Mim2: case kZr4OptModules: case kZr4HwSet:
    case kZr4Recovery:
      Text16(src, 0, text, size);
      return;
    case kZr4Lim: case kZr4Rqk:
      Text16(src, 16, text, size);
      return;
    case kZr4Rbx: {
      uint32_t* half = src.from_file ? g_rbx_versions.file_versions : g_rbx_versions.nvm_versions;
      memset(half, 0, sizeof g_rbx_versions.file_versions);
      if (get_romimg_vers(src, half, g_rbx_versions.names) != 0) return;
      std::string all;
      for (uint32_t s = 0; s < kRbxSlots; ++s) {
        if (half[s] == 0) continue;
        char v[32];
        format_component_version(half[s], v, sizeof v);
        all += std::string(g_rbx_versions.names[s] != nullptr ? g_rbx_versions.names[s] : "") + " " + v + ";";
      }
      if (!all.empty()) all.pop_back();
      snprintf(text, size, "%s", all.c_str());
      return;
    }
    case kZr4InitHw: {
      uint32_t n = 0;
      if (!Zr4VersionWord(src, 0, &n) || n > 0xFFFFFFF0u || !Zr4VersionWord(src, n + 4, &w)) return;
      snprintf(text, size, "%u.%u.%u.%u", w & 0xFF, w >> 8 & 0xFF, w >> 16 & 0xFF, w >> 24);
      return;
    }
    case kZr4EthPhy1: case kZr4EthPhy2:
      if (!Zr4VersionWord(src, 0, &w, src.from_file ? Order::kSwapped : Order::kAsStored)) return;
      snprintf(text, size, "%u.%u.%u.%u", w >> 24, w >> 16 & 0xFF, w >> 8 & 0xFF, w & 0xFF);
      return;
    case kZr4IscsiCfg: case kZr4FcoeCfg:
      if (!Zr4VersionWord(src, 0, &w)) return;
      snprintf(text, size, "%s %u.%u", type == kZr4IscsiCfg ? "ISCSI_CFG" : "FCOE_CFG", w >> 8 & 0xFF, w & 0xFF);
      return;
    case kZr4Pldm:
      if (!Zr4VersionWord(src, 8, &w)) return;
      snprintf(text, size, "PLDM %u.%u.%u.%u", w >> 24, w >> 16 & 0xFF, w >> 8 & 0xFF, w & 0xFF);
      return;
    case 15: case 23:
      if (!Zr4VersionWord(src, 0, &w)) return;
      snprintf(text, size, "PCIE_FW 0x%x", w);
      return;
    default:
      return;
  }
}

int validate_image_version(uint32_t type, const char* nvm_text, const char* file_text) {
  const char* form = nullptr;
  int fields = 4;
  switch (type) {
    case kZr4Tim1: case kZr4Tim2: form = "TIM %d.%d.%d.%d"; break;
    case kZr4Mim1: case kZr4Mim2: form = "MIM %d.%d.%d.%d"; break;
    case kZr4Lim: form = "LIM %d.%d.%d.%d"; break;
    case kZr4Recovery: form = "RCVR %d.%d.%d.%d"; break;
    case kZr4IscsiCfg: form = "ISCSI_CFG %d.%d", fields = 2; break;
    case kZr4FcoeCfg: form = "FCOE_CFG %d.%d", fields = 2; break;
    case 8: case 9: case 13: case 14: case 15: case 18: case 21: case 22: case 23: case 24: case 32: case 33: case 38:
      return 0;
    default: break;
  }
  int n[4] = {}, f[4] = {};
  if (form != nullptr) {
    sscanf(nvm_text, form, &n[0], &n[1], &n[2], &n[3]);
    sscanf(file_text, form, &f[0], &f[1], &f[2], &f[3]);
    if (fields == 2) n[2] = n[3] = f[2] = f[3] = 0;
  }
  return Pack4(f[0], f[1], f[2], f[3]) > Pack4(n[0], n[1], n[2], n[3]) ? 0 : -1;
}

int validate_rbx_image_version(uint32_t nvm_start, const uint8_t* file, uint32_t length) {
  memset(g_rbx_versions.file_versions, 0, sizeof g_rbx_versions.file_versions);
  memset(g_rbx_versions.nvm_versions, 0, sizeof g_rbx_versions.nvm_versions);
  for (const char*& name : g_rbx_versions.names) name = nullptr;
  const ImageSource fromFile = {true, 0, file, length}, fromNvm = {false, nvm_start, nullptr, 0};
  if (get_romimg_vers(fromFile, g_rbx_versions.file_versions, g_rbx_versions.names) != 0 ||
      get_romimg_vers(fromNvm, g_rbx_versions.nvm_versions, g_rbx_versions.names) != 0) {
    printfWrapper("RBX upgrade error.\n");
    return -1;
  }
  const uint32_t* fv = g_rbx_versions.file_versions;
  const uint32_t* nv = g_rbx_versions.nvm_versions;
  auto name = [](uint32_t s) { return g_rbx_versions.names[s] != nullptr ? g_rbx_versions.names[s] : kSlotNames[s]; };
  uint32_t equal = 0, reported = 0;
  char f[32], n[32];
  for (uint32_t s = 0; s < kRbxSlots; ++s) {
    if (fv[s] == nv[s]) {
      ++equal;
      if (reported == 0 && s > 0 && fv[s] != 0) reported = s;
    }
    if (fv[s] >= nv[s]) continue;
    format_component_version(fv[s], f, sizeof f);
    format_component_version(nv[s], n, sizeof n);
    if (fv[s] == 0)
      printfWrapper("This \"nvm upgrade\" operation involves removal of %s.\n", name(s));
    else
      printfWrapper("Given version (%s) is older than NVRAM version(%s). Upgrade aborted for image %s.\n", f, n, name(s));
    printfWrapper("Please use \"-F\" option to force downgrade.\n");
    return -1;
  }
  if (equal == kRbxSlots) {
    format_component_version(fv[reported], f, sizeof f);
    format_component_version(nv[reported], n, sizeof n);
    printfWrapper("Given version (%s) is same as NVRAM version(%s). Upgrade aborted for image %s.\n", f, n,
                  name(reported));
    printfWrapper("Please use \"-F\" option to force upgrade.\n");
    return -1;
  }
  return 0;
}

int check_versions(const image_header* h, const uint8_t* data, uint32_t length, const nvm_dir* dir, bool check) {
  char name[32] = "";
  find_image_name_by_type(h->type, name);
  switch (h->type) {
    case kZr4NvmCfg1: case kZr4Meta: case kZr4Pk: case kZr4CrashDump: case kZr4MfwTrace1: case kZr4MfwTrace2:
    case kZr4DefaultCfg: case 49: case 50: case 51:
      check = false;
      break;
    default: break;
  }
  char nvmText[128] = "", fileText[128] = "";
  uint32_t index = 0;
  const bool present = find_image_by_type_in_dir(dir, get_alt_image_type(0xFF, h->type), &index) == 0;
  const uint32_t start = present ? dir->code_images[index].nvm_start_addr : 0;
  if (present) read_fw_version({false, start, nullptr, 0}, h->type, nvmText, sizeof nvmText);
  read_fw_version({true, 0, data, length}, h->type, fileText, sizeof fileText);
  if (h->type == kZr4Rbx) g_rbx_versions.size_class = rbx_size_class(h->byte_cnt);
  if (h->type == kZr4Mim1 || h->type == kZr4Mim2)
    sscanf(fileText, "MIM %d.%d.%d.%d", &g_mfw_version[0], &g_mfw_version[1], &g_mfw_version[2], &g_mfw_version[3]);
  if (!present) {
    if (!g_use_dump_files) printfWrapper("First time programming %s image version %s.\n", name, fileText);
    else if (h->type != kZr4NvmCfg1) printfWrapper("Now programming %s image\n", name);
    return 0;
  }
  if (check) {
    const int refused = h->type == kZr4Rbx ? validate_rbx_image_version(start, data, length)
                                           : validate_image_version(h->type, nvmText, fileText);
    if (refused == 0) return 0;
    if (h->type == kZr4Lim)
      printfWrapper("Avoiding LIM upgrade\n");
    else if (h->type != kZr4Rbx)
      printfWrapper("Upgrading %s image aborted! Given version %s is not newer than NVM version %s!\n", name, fileText,
                    nvmText);
    return -1;
  }
  switch (h->type) {
    case kZr4NvmCfg1: break;
    case kZr4DefaultCfg: case kZr4Meta: case kZr4Vpd: case kZr4Pk: case kZr4CrashDump: case kZr4MfwTrace1:
    case kZr4MfwTrace2:
      printfWrapper("Upgrading %s image.\n", name);
      break;
    default:
      printfWrapper("Upgrading %s image from version %s to version %s.\n", name, nvmText, fileText);
  }
  return 0;
}

int get_tim_version_from_mfw(const uint8_t* image, uint32_t length, uint32_t* version) {
  const ImageSource src = {true, 0, image, length};
  for (uint64_t at = 16; at + 32 <= length;) {
    uint32_t type = 0, len = 0;
    if (!Zr4VersionWord(src, static_cast<uint32_t>(at) + 8, &type) || !Zr4VersionWord(src, static_cast<uint32_t>(at) + 24, &len)) break;
    if (type == 1) {
      char text[32] = "";
      uint32_t words[5] = {};
      if (!Zr4VersionRead(src, static_cast<uint32_t>(at) + 32, words, 16, Order::kSwapped)) return -1;
      snprintf(text, sizeof text, "%s", reinterpret_cast<const char*>(words));
      int a = 0, b = 0, c = 0, d = 0;
      sscanf(text, "TIM %d.%d.%d.%d", &a, &b, &c, &d);
      *version = Pack4(a, b, c, d);
      return 0;
    }
    at += uint64_t{len} + 32;
  }
  return -1;
}

int get_tim_version(const nvm_dir* dir, uint32_t which, uint32_t* version) {
  if (which > 1) return 1;
  uint32_t index = 0;
  if (find_image_by_type_in_dir(dir, which == 0 ? kZr4Tim1 : kZr4Tim2, &index) != 0) return 1;
  char text[64] = "";
  read_fw_version({false, dir->code_images[index].nvm_start_addr, nullptr, 0}, which == 0 ? kZr4Tim1 : kZr4Tim2, text,
                  sizeof text);
  unsigned a = 0, b = 0, c = 0, d = 0;
  sscanf(text, "TIM %x.%x.%x.%x", &a, &b, &c, &d);
  *version = a << 24 | b << 16 | c << 8 | d;
  return 0;
}

int is_in_mfw_bundle_id(uint32_t type, uint32_t bundle) {
  static const uint32_t kBundles[2][8] = {{1, 3, 8, 13, 14, 15, 18, 32}, {2, 4, 9, 21, 22, 23, 24, 33}};
  if (bundle > 1) return 0;
  for (uint32_t t : kBundles[bundle])
    if (t == type) return 1;
  return 0;
}

void get_rbx_efi_mfw_versions_zr4(char* rbx, char* efi, char* mfw, size_t size) {
  format_component_version(g_rbx_versions.legacy_rbx_version, rbx, size);
  format_component_version(g_rbx_versions.efi_version, efi, size);
  snprintf(mfw, size, "%d.%d.%d.%d", g_mfw_version[0], g_mfw_version[1], g_mfw_version[2], g_mfw_version[3]);
}
