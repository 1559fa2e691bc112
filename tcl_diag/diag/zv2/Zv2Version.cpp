#include "Zv2Version.h"

#include "FwUpgInterp.h"
#include "Zv2Crc.h"
#include "Zv2Layout.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace zv2 {

const char* const kRomSlotNames[8] = {"legacy RBX", "PCI30_CLP RBX", "PCI30 RBX", "FCODE",
                                      "EFI x86",    "EFI IPF",       "EFI EBC",   "EFI x64"};
bool bPrintOnConsole = false;

namespace {

constexpr u32_t kRbxType = 0x10000000;
constexpr u32_t kMaxRomImages = 8;

// `n` bytes of the NVRAM at `addr` as the engine's words hold them (read
// with byte swapping on); false when a read fails.
bool ReadWords(const _NVM_INTERFACE_& nvm, u32_t dev, u32_t addr, u32_t n, std::vector<u8_t>* out) {
  const u32_t first = addr & ~3u;
  const u32_t span = (addr - first + n + 3) & ~3u;
  std::vector<u32_t> words(span / 4);
  if (span != 0 && (nvm.m_td_read_nv_mem_blk == nullptr ||
                    nvm.m_td_read_nv_mem_blk(dev, first, span, words.data(), true) != 0))
    return false;
  out->assign(n, 0);
  if (n != 0) memcpy(out->data(), reinterpret_cast<const u8_t*>(words.data()) + (addr - first), n);
  return true;
}

// The bytes [at, at + n) of the image: the file's, bounded by its length, or
// the NVRAM's at offset + at. False when they are not all there.
bool ImageBytes(const _NVM_INTERFACE_& nvm, u32_t dev, const u8_t* image, u32_t image_len, u32_t offset, u32_t at,
                u32_t n, std::vector<u8_t>* out) {
  if (image != nullptr) {
    if (at > image_len || n > image_len - at) return false;
    out->assign(image + at, image + at + n);
    return true;
  }
  return ReadWords(nvm, dev, offset + at, n, out);
}

u32_t WordAt(const std::vector<u8_t>& b, u32_t at) {
  u32_t w;
  memcpy(&w, b.data() + at, 4);
  return w;
}

u32_t Bits(u32_t v, int lo, int width) { return (v >> lo) & ((1u << width) - 1); }

std::string FormatVersion(u32_t code, VersionForm form) {
  char text[40];
  switch (form) {
    case kFirmwareForm:
      snprintf(text, sizeof text, "%d.%d.%d", Bits(code, 16, 8), Bits(code, 8, 8), Bits(code, 0, 8));
      break;
    case kBootForm:
      snprintf(text, sizeof text, "%d.%d.%d", Bits(code, 24, 8), Bits(code, 16, 8), Bits(code, 0, 16));
      break;
    case kRomForm:
      snprintf(text, sizeof text, "%d.%d.%d", Bits(code, 12, 8), Bits(code, 8, 4), Bits(code, 0, 8));
      break;
  }
  return text;
}

void Copy(char* out, u32_t out_size, const std::string& text) {
  snprintf(out, out_size, "%s", text.c_str());
}

// Printable characters of a 16-byte field from `from`, at most 12, up to the
// first one that is not.
std::string PrintableText(const std::vector<u8_t>& field, u32_t from) {
  std::string text;
  for (u32_t i = from; i < field.size() && text.size() < 12 && isprint(field[i]); ++i)
    text += static_cast<char>(field[i]);
  return text;
}

bool Named(const char* kind, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (strcmp(kind, n) == 0) return true;
  return false;
}

// The "any other kind" text: 16 bytes at byte 16 in the NVRAM, at 92 (104
// when the image's second word is 1) after the header in a file, each word's
// bytes reversed.
bool HeadedText(const _NVM_INTERFACE_& nvm, u32_t dev, const u8_t* image, u32_t image_len, u32_t offset,
                const char* kind, std::string* text) {
  u32_t at = 16;
  if (image != nullptr) {
    if (image_len < 8) return false;
    u32_t base = 0;
    if (u32_from_array(0, image, 0) == kImageFileMagic) base = u32_from_array(0, image, 4) == 1 ? 16 : 20;
    if (image_len < base + 8) return false;
    at = base + (u32_from_array(0, image, base + 4) == 1 ? 104 : 92);
  }
  std::vector<u8_t> field;
  if (!ImageBytes(nvm, dev, image, image_len, offset, at, 16, &field)) return false;
  for (u32_t w = 0; w < 16; w += 4) std::swap(field[w], field[w + 3]), std::swap(field[w + 1], field[w + 2]);
  text->assign(reinterpret_cast<const char*>(field.data()), strnlen(reinterpret_cast<const char*>(field.data()), 16));
  if (!Named(kind, {"IPMI_INIT", "IPMI_SERV"})) return true;
  std::vector<u8_t> word;
  if (!ImageBytes(nvm, dev, image, image_len, offset, 12, 4, &word)) return false;
  const u32_t v = __builtin_bswap32(WordAt(word, 0));
  char ver[32];
  if (Bits(v, 8, 8) != 0)
    snprintf(ver, sizeof ver, "%d.%02d%c", v >> 24, Bits(v, 16, 8), static_cast<char>(Bits(v, 8, 8) + 0x60));
  else
    snprintf(ver, sizeof ver, "%d.%02d", v >> 24, Bits(v, 16, 8));
  const size_t blank = text->find(' ');
  *text = (blank == std::string::npos ? std::string() : text->substr(0, blank + 1)) + ver;
  return true;
}

void Mismatch(const _NVM_INTERFACE_& nvm, const char* name, u32_t start, u32_t length, u32_t stored, u32_t computed,
              int* result) {
  const bool ok = stored == computed;
  if (bPrintOnConsole)
    printfWrapper("%15s  0x%08X  0x%08X  0x%08X  0x%08X  %s\n", name, start, length, stored, computed,
                  ok ? "OK" : "Mismatch");
  if (!ok) {
    if (nvm.m_error_handler != nullptr) nvm.m_error_handler(21);
    *result = 1;
  }
}

}  // namespace

u32_t fw_ver_code(const _NVM_INTERFACE_& nvm, u32_t offset) {
  u32_t dev = 0, v = 0;
  if (locate_device(nvm, &dev, false) != 0 || nvm.m_td_read_nv_mem32 == nullptr ||
      nvm.m_td_read_nv_mem32(dev, offset + 0x1C, &v, true) != 0)
    return 0xFFFFFFFF;
  return v;
}

int get_romimg_vers(const _NVM_INTERFACE_& nvm, u32_t codes[8], const u8_t* image, u32_t image_len, u32_t offset,
                    const char* names[8], u32_t dev) {
  for (int i = 0; i < 8; ++i) codes[i] = 0, names[i] = nullptr;
  u32_t index = 0, length = 0;
  if (nvm_find_dir_entry_internal(nvm, kRbxType, &index) != 0) return -1;
  if (nvm_get_dir_info_internal(nvm, index, nullptr, &length, nullptr, nullptr, nullptr) != 0) return -1;
  if (image != nullptr && image_len < length) length = image_len & ~3u;
  std::vector<u8_t> rom;
  if (image != nullptr)
    rom.assign(image, image + length);
  else if (!ReadWords(nvm, dev, offset, length, &rom))
    return 4;
  u32_t at = 0;
  for (u32_t n = 0; n < kMaxRomImages && uint64_t{at} + 0x1A <= rom.size(); ++n) {
    const u32_t pcir = at + rom[at + 0x18];
    if (uint64_t{pcir} + 0x1C > rom.size()) break;
    auto u16 = [&rom](u32_t p) { return static_cast<u32_t>(rom[p] | rom[p + 1] << 8); };
    const u32_t revision = rom[pcir + 0x0C], codeType = rom[pcir + 0x14], indicator = rom[pcir + 0x15];
    const u32_t codeRev = u16(pcir + 0x12);
    int slot = -1;
    if (codeType == 0 && revision == 0) slot = 0;
    else if (codeType == 0 && revision == 3) slot = u16(pcir + 0x1A) != 0 ? 1 : 2;
    else if (codeType == 0) printfWrapper("invalid RBX type\n");
    else if (codeType == 1) slot = 3;
    else if (codeType == 3) {
      const u32_t machine = u16(at + 0x0A);
      slot = machine == 0x14C ? 4 : machine == 0x200 ? 5 : machine == 0xEBC ? 6 : machine == 0x8664 ? 7 : -1;
      if (slot < 0) printfWrapper("invalid EFI type\n");
    }
    if (slot >= 0) codes[slot] = codeRev, names[slot] = kRomSlotNames[slot];
    if ((indicator & 0x80) != 0) break;
    const uint64_t next = uint64_t{at} + uint64_t{u16(pcir + 0x10)} * 512;
    if (next == at || next + 4 >= length) break;
    at = static_cast<u32_t>(next);
  }
  return 0;
}

int fw_ver_string(const _NVM_INTERFACE_& nvm, const u8_t* image, u32_t image_len, u32_t offset, const char* kind,
                  char* out, u32_t out_size) {
  if (out == nullptr || out_size == 0) return 1;
  out[0] = '\0';
  u32_t dev = 0;
  if (image == nullptr && locate_device(nvm, &dev) != 0) return 1;
  std::string text;
  bool ok = true;
  if (strcmp(kind, "RBX") == 0) {
    u32_t codes[8];
    const char* names[8];
    ok = get_romimg_vers(nvm, codes, image, image_len, offset, names, dev) == 0;
    for (int i = 0; ok && i < 8; ++i)
      if (names[i] != nullptr) text += std::string(names[i]) + " " + FormatVersion(codes[i], kRomForm) + ";";
    if (!text.empty()) text.pop_back();
  } else if (Named(kind, {"ISCSI_B", "ISB_CPRG", "FCOE_B", "FEB_CPRG", "RQK"})) {
    std::vector<u8_t> word, field;
    ok = ImageBytes(nvm, dev, image, image_len, offset, 4, 4, &word) &&
         ImageBytes(nvm, dev, image, image_len, offset, WordAt(word, 0) & 0xFFFC, 16, &field);
    if (ok) text = PrintableText(field, WordAt(word, 0) & 3);
  } else if (Named(kind, {"ISB_CFG", "ISB_CFG2", "FEB_CFG", "FEB_CFG2"})) {
    std::vector<u8_t> word;
    ok = ImageBytes(nvm, dev, image, image_len, offset, 0, 4, &word);
    if (ok) text = "v" + std::to_string(WordAt(word, 0) >> 24) + "." + std::to_string(Bits(WordAt(word, 0), 16, 8));
  } else if (strcmp(kind, "USR_BLK") == 0) {
  } else if (strcmp(kind, "IPMI_CFG") == 0) {
    std::vector<u8_t> word;
    ok = ImageBytes(nvm, dev, image, image_len, offset, 0, 4, &word);
    if (ok) text = std::to_string(__builtin_bswap32(WordAt(word, 0)) & 0xF);
  } else {
    ok = HeadedText(nvm, dev, image, image_len, offset, kind, &text);
  }
  if (!ok) {
    if (image == nullptr) report_error(nvm, 4, "NVM read failed.");
    return 1;
  }
  Copy(out, out_size, text);
  return 0;
}

int image_ver_str_internal(const _NVM_INTERFACE_& nvm, const char* kind, char* out, u32_t out_size) {
  if (out == nullptr || out_size == 0) return 1;
  out[0] = '\0';
  if (out_size < 13) return 1;
  const _image_map_t* row = nullptr;
  for (const _image_map_t& r : img_table)
    if (strstr(r.name, kind) != nullptr) {
      row = &r;
      break;
    }
  if (row == nullptr) return 1;
  u32_t dev = 0, offset = 0;
  if (locate_device(nvm, &dev) != 0) return 1;
  if (row->type == kBootstrapType) {
    if (nvm.m_td_read_nv_mem32 == nullptr || nvm.m_td_read_nv_mem32(dev, 12, &offset, true) != 0) return 1;
  } else {
    u32_t index = 0;
    if (nvm_find_dir_entry_internal(nvm, row->type, &index) != 0 ||
        nvm_get_dir_info_internal(nvm, index, &offset, nullptr, nullptr, nullptr, nullptr) != 0)
      return 1;
  }
  if (offset == 0) return 1;
  return fw_ver_string(nvm, nullptr, 0, offset, row->name, out, out_size);
}

int image_ver_str(Tcl_Interp* interp, const char* kind, char* out, u32_t out_size) {
  return image_ver_str_internal(nvm_interface(interp), kind, out, out_size);
}

void print_rbx_ver_string(const char* text) {
  char buf[256];
  snprintf(buf, sizeof buf, "%s", text);
  char* save = nullptr;
  int part = 0;
  for (char* p = strtok_r(buf, ";", &save); p != nullptr && part < 8; p = strtok_r(nullptr, ";", &save), ++part)
    printfWrapper(part == 0 ? "%20s\n" : "%74s\n", p);
}

int ver_str_to_code(const char* text, const char* prefix, u32_t* code) {
  if (text == nullptr || prefix == nullptr) return -1;
  char buf[80];
  snprintf(buf, sizeof buf, "%s", text);
  const size_t plen = strlen(prefix);
  if (strncmp(buf, prefix, plen) != 0) return -1;
  u32_t numbers[3] = {};
  int count = 0;
  char* save = nullptr;
  for (char* tok = strtok_r(buf + plen, ".", &save); tok != nullptr && count < 3;
       tok = strtok_r(nullptr, ".", &save)) {
    size_t digits = 0;
    while (isdigit(static_cast<unsigned char>(tok[digits]))) ++digits;
    // Only the build number may be followed by other characters.
    if (digits == 0 || (tok[digits] != '\0' && count < 2)) return -1;
    numbers[count++] = static_cast<u32_t>(strtoul(std::string(tok, digits).c_str(), nullptr, 10));
  }
  if (count < 3) return -1;
  *code = (numbers[0] & 0xFF) << 24 | (numbers[1] & 0xFF) << 16 | (numbers[2] & 0xFFFF);
  return 0;
}

int toe_nvm_compare_version(const _NVM_INTERFACE_& nvm, u32_t new_code, u32_t nvm_code, VersionForm form) {
  if (new_code > nvm_code) return 0;
  const std::string fresh = FormatVersion(new_code, form), old = FormatVersion(nvm_code, form);
  if (fresh == old)
    printfWrapper("New version(%s) is same as NVRAM version(%s). Upgrade aborted.\n", fresh.c_str(), old.c_str());
  else
    printfWrapper("New version(%s) is older than NVRAM version(%s). Upgrade aborted.\n", fresh.c_str(), old.c_str());
  printfWrapper("Please use \"-F\" option to force upgrade.\n");
  if (nvm.m_error_handler != nullptr) nvm.m_error_handler(35);
  return 1;
}

namespace {

void Zv2VersionCode(const _NVM_INTERFACE_& nvm, u32_t code) {
  if (nvm.m_error_handler != nullptr) nvm.m_error_handler(code);
}

bool FileWord(const u8_t* image, u32_t image_len, u32_t at, u32_t* v) {
  if (image == nullptr || at > image_len || image_len - at < 4) return false;
  *v = u32_from_array(0, image, at);
  return true;
}

// The boot agent's ROM images, slot by slot.
int CheckRomVersions(const _NVM_INTERFACE_& nvm, u32_t dev, u32_t offset, const u8_t* image, u32_t image_len) {
  u32_t fresh[8], old[8];
  const char *freshNames[8], *oldNames[8];
  if (get_romimg_vers(nvm, fresh, image, image_len, offset, freshNames, dev) != 0 ||
      get_romimg_vers(nvm, old, nullptr, 0, offset, oldNames, dev) != 0) {
    printfWrapper("RBX upgrade error.\n");
    Zv2VersionCode(nvm, 35);
    return 1;
  }
  int equal = 0, same = -1;
  for (int s = 0; s < 8; ++s) {
    if (fresh[s] == old[s]) {
      ++equal;
      if (same < 0 && fresh[s] != 0) same = s;
    }
    if (fresh[s] < old[s]) {
      if (fresh[s] == 0) {
        printfWrapper("This \"nvm upgrade\" operation involves removal of %s.\n", kRomSlotNames[s]);
      } else {
        printfWrapper("%s downgrade from (%d.%d.%d) to (%d.%d.%d) is requested\n", kRomSlotNames[s],
                      Bits(old[s], 12, 8), Bits(old[s], 8, 4), Bits(old[s], 0, 8), Bits(fresh[s], 12, 8),
                      Bits(fresh[s], 8, 4), Bits(fresh[s], 0, 8));
      }
      printfWrapper("Please use \"-F\" option to force downgrade.\n");
      Zv2VersionCode(nvm, 35);
      return 1;
    }
  }
  if (equal == 8) {
    const int s = same < 0 ? 0 : same;
    printfWrapper("%s upgrade from (%d.%d.%d) to (%d.%d.%d) is requested\n", kRomSlotNames[s], Bits(old[s], 12, 8),
                  Bits(old[s], 8, 4), Bits(old[s], 0, 8), Bits(fresh[s], 12, 8), Bits(fresh[s], 8, 4),
                  Bits(fresh[s], 0, 8));
    printfWrapper("Please use \"-F\" option to force upgrade.\n");
    Zv2VersionCode(nvm, 35);
    return 1;
  }
  return 0;
}

}  // namespace

int toe_nvm_check_version(const _NVM_INTERFACE_& nvm, int row, const u8_t* image, u32_t image_len) {
  if (row < 0 || row >= kImageKinds) return 0;
  u32_t dev = 0;
  if (locate_device(nvm, &dev) != 0) return 1;
  u32_t words = 0, addr = 0, offset = 0;
  if (nvm.m_td_read_nv_mem32 == nullptr || nvm.m_td_read_nv_mem32(dev, 8, &words, true) != 0 ||
      nvm.m_td_read_nv_mem32(dev, 12, &addr, true) != 0) {
    report_error(nvm, 4, "Failed to read NVRAM.");
    return 1;
  }
  if (words != 0) offset = xlate_flash_virt_addr(nvm, dev, addr, 0);
  const _image_map_t& kind = img_table[row];
  if (row == 0) {
    // The first bootcode is compared when the directory lists a bootcode
    // entry (type 0) with a length.
    u32_t index = 0;
    if (nvm_find_dir_entry_internal(nvm, 0, &index) != 0) return 0;
  } else {
    u32_t index = 0;
    if (nvm_find_dir_entry_internal(nvm, kind.type, &index) != 0) return 0;
    if (nvm_get_dir_info_internal(nvm, index, &offset, nullptr, nullptr, nullptr, nullptr) != 0 || offset == 0) {
      report_error(nvm, 30, "Directory not found.");
      return 1;
    }
  }
  const char* name = kind.name;
  const bool firmware = Named(name, {"BC1", "BC2", "NCSI_CMN", "NCSI_XLIB", "NCSI_ELIB", "IPMI_INIT", "IPMI_SERV"});
  if (firmware || strcmp(name, "UMP") == 0) {
    u32_t fileCode = 0, second = 0, first = 0, base = 0;
    bool ok;
    if (firmware) {
      ok = FileWord(image, image_len, 4, &second) && FileWord(image, image_len, second == 0 ? 0x68 : 0x74, &fileCode);
    } else {
      if (!FileWord(image, image_len, 0, &first) || first != kSectionedMagic) {
        report_error(nvm, 68, "Invalid UMP firmware image.");
        return 1;
      }
      ok = FileWord(image, image_len, 16, &base) && FileWord(image, image_len, base + 0x1C, &fileCode);
    }
    if (!ok) {
      printfWrapper("File has an invalid version string. Upgrade aborted.\n");
      Zv2VersionCode(nvm, 35);
      return 1;
    }
    const u32_t nvmCode = fw_ver_code(nvm, offset);
    return toe_nvm_compare_version(nvm, fileCode >> 8, nvmCode >> 8, kFirmwareForm);
  }
  if (Named(name, {"ISCSI_B", "FCOE_B", "RQK"})) {
    char fileText[20], nvmText[20];
    u32_t fileCode = 0, nvmCode = 0;
    if (fw_ver_string(nvm, image, image_len, 0, name, fileText, sizeof fileText) != 0 ||
        ver_str_to_code(fileText, "v", &fileCode) != 0) {
      printfWrapper("File has an invalid version string. Upgrade aborted.\n");
      Zv2VersionCode(nvm, 35);
      return 1;
    }
    if (fw_ver_string(nvm, nullptr, 0, offset, name, nvmText, sizeof nvmText) != 0 ||
        ver_str_to_code(nvmText, "v", &nvmCode) != 0) {
      printfWrapper("Image in NVRAM has an invalid version string. Please delete it first. Upgrade aborted.\n");
      Zv2VersionCode(nvm, 35);
      return 1;
    }
    return toe_nvm_compare_version(nvm, fileCode, nvmCode, kBootForm);
  }
  if (strcmp(name, "RBX") == 0) return CheckRomVersions(nvm, dev, offset, image, image_len);
  return 0;
}

int toe_nvm_crc_check(const _NVM_INTERFACE_& nvm) {
  u32_t dev = 0;
  if (locate_device(nvm, &dev) != 0) return 1;
  if (bPrintOnConsole) {
    printfWrapper("%15s  %10s  %10s  %10s  %10s  %s\n", "Region", "Start", "Length", "Content", "Computed", "Result");
    printfWrapper("%s\n", std::string(95, '-').c_str());
  }
  int result = 0;
  u32_t crc = 0, stored = 0;
  for (const _block_t& b : block_table) {
    if (compute_image_crc(nvm, b.offset, b.length, &crc, &stored) != 0) {
      if (nvm.m_error_handler != nullptr) nvm.m_error_handler(21);
      return 1;
    }
    Mismatch(nvm, b.name, b.offset, b.length, stored, crc, &result);
  }
  u32_t words = 0, addr = 0;
  if (nvm.m_td_read_nv_mem32 == nullptr || nvm.m_td_read_nv_mem32(dev, 8, &words, true) != 0 ||
      nvm.m_td_read_nv_mem32(dev, 12, &addr, true) != 0) {
    report_error(nvm, 4, "NVM read failed.");
    return 1;
  }
  if (words >= 1 && words <= 4096) {
    u32_t start = xlate_flash_virt_addr(nvm, dev, addr, 0);
    bool read = compute_image_crc(nvm, start, words * 4, &crc, &stored) == 0;
    if (!read || crc != stored) {
      start = addr;
      read = compute_image_crc(nvm, start, words * 4, &crc, &stored) == 0;
    }
    if (!read) {
      report_error(nvm, 4, "NVM read failed.");
      return 1;
    }
    Mismatch(nvm, "BC1", start, words * 4, stored, crc, &result);
  }
  for (int row = 1; row < kImageKinds; ++row) {
    u32_t index = 0, start = 0, length = 0;
    if (nvm_find_dir_entry_internal(nvm, img_table[row].type, &index) != 0) continue;
    if (nvm_get_dir_info_internal(nvm, index, &start, &length, nullptr, nullptr, nullptr) != 0) {
      if (nvm.m_error_handler != nullptr) nvm.m_error_handler(30);
      return 1;
    }
    if (compute_image_crc(nvm, start, length, &crc, &stored) != 0) {
      report_error(nvm, 4, "NVM read failed.");
      return 1;
    }
    Mismatch(nvm, img_table[row].name, start, length, stored, crc, &result);
  }
  Tcl_ResetResult(nvm.m_tcl_interp);
  return result;
}

}  // namespace zv2
