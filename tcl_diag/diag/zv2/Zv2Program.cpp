#include "Zv2Program.h"

#include "FwUpgInterp.h"
#include "Kzx2Helper.h"
#include "Zv2Cfg.h"
#include "Zv2Crc.h"
#include "Zv2Ipmi.h"
#include "Zv2Layout.h"
#include "Zv2Version.h"
#include "Zv2Vpd.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace zv2 {
namespace {

constexpr u32_t kChunk = 1024;

bool Zv2ProgramEnv(const _NVM_INTERFACE_& nvm, const char* name, u32_t* v) {
  char n[16];
  snprintf(n, sizeof n, "%s", name);
  return nvm.m_env_get_int != nullptr && nvm.m_env_get_int(nvm.m_tcl_interp, n, v) == 0;
}

bool Dual(u32_t board) { return board == K375 || board == K343 || board == K8V92; }

// A word of the image as the NVRAM will hold its value.
u32_t ImageWord(const std::vector<u8_t>& img, u32_t off, bool big) { return u32_from_array(big ? 1 : 0, img.data(), off); }
void SetImageWord(std::vector<u8_t>* img, u32_t off, u32_t v, bool big) { u32_to_array(big ? 1 : 0, img->data(), off, v); }

bool Zv2ProgramReadWord(const _NVM_INTERFACE_& nvm, u32_t dev, u32_t addr, u32_t* v) {
  return nvm.m_td_read_nv_mem32 != nullptr && nvm.m_td_read_nv_mem32(dev, addr, v, true) == 0;
}

// The check word of image bytes [from, from + len) placed behind them.
void PutImageCheck(std::vector<u8_t>* img, u32_t from, u32_t len, bool big) {
  std::vector<u32_t> words(len / 4);
  for (u32_t i = 0; i < len / 4; ++i) words[i] = ImageWord(*img, from + 4 * i, big);
  u32_t crc = 0xFFFFFFFF;
  compute_crc(nullptr, reinterpret_cast<const u8_t*>(words.data()), len, 0, &crc);
  SetImageWord(img, from + len, crc_stored_form(crc), big);
}

void Zv2ProgramAppend(const _NVM_INTERFACE_& nvm, const char* fmt, const char* name, u32_t a, u32_t b = 0) {
  char text[160];
  snprintf(text, sizeof text, fmt, name, a, b);
  if (nvm.m_tcl_interp != nullptr) Tcl_AppendResult(nvm.m_tcl_interp, text, static_cast<char*>(nullptr));
}

// The image's VPD area keeps the adapter's serial number (0x800) and
// engineering change (0x400) fields. An area that does not parse, in the
// NVRAM or in the image, is left alone. False when the NVRAM cannot be read.
bool KeepVpdFields(const _NVM_INTERFACE_& nvm, u32_t dev, std::vector<u8_t>* img, u32_t flags) {
  const bool big = (flags & kPrgBigEndian) != 0;
  std::vector<u32_t> nvWords(64);
  if (nvm.m_td_read_nv_mem_blk == nullptr || nvm.m_td_read_nv_mem_blk(dev, 0x300, 0x100, nvWords.data(), true) != 0) {
    report_error(nvm, 4, "NVM VPD read failed.");
    return false;
  }
  media_vpd_t nvArea, imgArea;
  memcpy(nvArea.bytes, nvWords.data(), sizeof nvArea.bytes);
  for (u32_t i = 0; i < 64; ++i) {
    const u32_t w = ImageWord(*img, 0x300 + 4 * i, big);
    memcpy(imgArea.bytes + 4 * i, &w, 4);
  }
  _vpd_info_t nvInfo, imgInfo;
  if (get_vpd_info(&nvInfo, &nvArea, 0) != 0 || get_vpd_info(&imgInfo, &imgArea, 0) != 0) return true;
  if ((flags & 0x800) != 0 && nvInfo.serial_num[0] != '\0') memcpy(imgInfo.serial_num, nvInfo.serial_num, sizeof imgInfo.serial_num);
  if ((flags & 0x400) != 0 && nvInfo.eng_change[0] != '\0') memcpy(imgInfo.eng_change, nvInfo.eng_change, sizeof imgInfo.eng_change);
  set_vpd_info(&imgInfo, &imgArea);
  for (u32_t i = 0; i < 64; ++i) {
    u32_t w;
    memcpy(&w, imgArea.bytes + 4 * i, 4);
    SetImageWord(img, 0x300 + 4 * i, w, big);
  }
  return true;
}

// One boot configuration block of the NVRAM kept in the image where the
// image's own directory lists a block of the same type and length inside it.
void PreserveBlock(const _NVM_INTERFACE_& nvm, u32_t dev, std::vector<u8_t>* img, int row, u32_t devNo, bool big) {
  const _image_map_t& kind = img_table[row];
  u32_t index = 0, nvStart = 0, nvLen = 0;
  if (nvm_find_dir_entry_internal(nvm, kind.type, &index) != 0 ||
      nvm_get_dir_info_internal(nvm, index, &nvStart, &nvLen, nullptr, nullptr, nullptr) != 0)
    return;
  const u32_t len = static_cast<u32_t>(img->size());
  for (u32_t i = 0; i < kDirEntries; ++i) {
    const u32_t at = kDirOffset + kDirEntryLength * i;
    if (at + kDirEntryLength > len) break;
    const u32_t attr = ImageWord(*img, at + 4, big), start = ImageWord(*img, at + 8, big);
    if ((attr & kLengthMask) == 0 || (attr & kTypeMask) != kind.type) continue;
    const u32_t blkLen = attr & kLengthMask;
    if (uint64_t{start} + blkLen > len || blkLen != nvLen) {
      Zv2ProgramAppend(nvm, "%s for dev%u does not match with NVRAM\n", kind.name, devNo);
      return;
    }
    std::vector<u32_t> words((nvLen + 3) / 4);
    if (!words.empty() && nvm.m_td_read_nv_mem_blk != nullptr &&
        nvm.m_td_read_nv_mem_blk(dev, nvStart, static_cast<u32_t>(words.size() * 4), words.data(), true) == 0) {
      Zv2ProgramAppend(nvm, "%s preserve 0x%x cfg words on dev %u.\n", kind.name, static_cast<u32_t>(words.size()), devNo);
      for (size_t w = 0; w < words.size(); ++w) SetImageWord(img, start + 4 * static_cast<u32_t>(w), words[w], big);
    }
    return;
  }
  Zv2ProgramAppend(nvm, "%s for dev%u is in NVRAM but not in the image file\n", kind.name, devNo);
}

}  // namespace

void preserve_ib_feb_cfg(const _NVM_INTERFACE_& nvm, std::vector<u8_t>* img, int row, u32_t devNo, bool big) {
  u32_t dev = 0;
  if (locate_device(nvm, &dev, false) != 0) return;
  if (row != 5 && row != 17) {
    printfWrapper("Invalid image idx in preserve_ib_feb_cfg\n");
    return;
  }
  u32_t board = 0, port0 = 0;
  Zv2ProgramEnv(nvm, "BOARD", &board);
  if (!Dual(board)) {
    PreserveBlock(nvm, dev, img, row, devNo, big);
    return;
  }
  Zv2ProgramEnv(nvm, "PORT0", &port0);
  const int mine = port0 != 0 ? row : row + 1, other = port0 != 0 ? row + 1 : row;
  PreserveBlock(nvm, dev, img, mine, devNo, big);
  PreserveBlock(nvm, dev, img, other, port0 != 0 ? devNo + 1 : devNo - 1, big);
}

namespace {

// The adapter's own data carried into a whole NVRAM image; false after a
// refusal (reported).
bool CarryAdapterData(const _NVM_INTERFACE_& nvm, u32_t dev, std::vector<u8_t>* img, u32_t flags, u32_t board) {
  const bool big = (flags & kPrgBigEndian) != 0;
  const u32_t len = static_cast<u32_t>(img->size());
  const bool dual = Dual(board);
  if ((flags & (0x400 | 0x800)) != 0 && len > 0x300 && len >= 0x400 && !KeepVpdFields(nvm, dev, img, flags))
    return false;
  u32_t idAt = 0x104;
  if (dual) {
    u32_t port0 = 0;
    Zv2ProgramEnv(nvm, "PORT0", &port0);
    idAt = (port0 != 0) == g_other_function ? 0x1A8 : 0x154;
  }
  if ((flags & kPrgNoChipCheck) == 0 && len > idAt + 4) {
    u32_t nv = 0;
    if (!Zv2ProgramReadWord(nvm, dev, idAt, &nv) || nv != ImageWord(*img, idAt, big)) {
      printfWrapper("Device ID not matched\n");
      report_error(nvm, 22, "Device ID not matched\n");
      return false;
    }
  }
  std::vector<u32_t> macWords = {0x134, 0x138, 0x15C, 0x160, 0x164, 0x168};
  if (dual) macWords.insert(macWords.end(), {0x188, 0x18C, 0x1B0, 0x1B4, 0x1B8, 0x1BC});
  auto isMac = [&macWords](u32_t off) {
    for (u32_t m : macWords)
      if (m == off) return true;
    return false;
  };
  const bool keepCfg = (flags & kPrgKeepCfg) != 0;
  if (keepCfg && len >= 0x300) {
    for (u32_t off = 0x100; off < 0x300; off += 4) {
      if (off < 0x200 && isMac(off)) continue;
      u32_t v = 0;
      if (Zv2ProgramReadWord(nvm, dev, off, &v)) SetImageWord(img, off, v, big);
    }
  }
  if ((flags & kPrgForceMac) == 0 && len >= 0x200) {
    for (size_t i = 0; i < macWords.size(); i += 2) {
      u32_t a = 0, b = 0;
      if (!Zv2ProgramReadWord(nvm, dev, macWords[i], &a) || !Zv2ProgramReadWord(nvm, dev, macWords[i + 1], &b)) continue;
      // An erased third address (all ones) is not carried: it becomes 0.
      const bool third = macWords[i] == 0x164 || macWords[i] == 0x1B8;
      if (third && a == 0xFFFFFFFF && b == 0xFFFFFFFF) a = b = 0;
      SetImageWord(img, macWords[i], a, big);
      SetImageWord(img, macWords[i + 1], b, big);
    }
    const u32_t sizeField = ImageWord(*img, 0x128, big);
    SetImageWord(img, 0x128, (sizeField & ~0x00FFF000u) | (nvm_size(nvm.m_tcl_interp) & 0x00FFF000), big);
    PutImageCheck(img, 0x100, 0xFC, big);
  }
  if ((flags & kPrgForceSmbus) == 0 && len >= 0x300) {
    for (u32_t off : {0x244u, 0x2B8u}) {
      if (off == 0x2B8 && !dual) continue;
      u32_t v = 0;
      if (Zv2ProgramReadWord(nvm, dev, off, &v)) SetImageWord(img, off, (ImageWord(*img, off, big) & ~0xFFu) | (v & 0xFF), big);
    }
    PutImageCheck(img, 0x200, 0xFC, big);
  }
  if ((flags & 0x100) == 0) preserve_ib_feb_cfg(nvm, img, 5, dev, big);
  if ((flags & 0x200) == 0) preserve_ib_feb_cfg(nvm, img, 17, dev, big);
  return true;
}

// The check word of 256 bytes of NVRAM rewritten in place.
void RepairCheck(const _NVM_INTERFACE_& nvm, u32_t dev, u32_t from) {
  u32_t crc = 0, stored = 0;
  if (compute_image_crc(nvm, from, 0x100, &crc, &stored) == 0 && nvm.m_td_write_nv_mem32 != nullptr)
    nvm.m_td_write_nv_mem32(dev, from + 0xFC, crc, true);
}

}  // namespace

int program_nvm(const _NVM_INTERFACE_& nvm, u8_t* data, u32_t length, u32_t offset, u32_t flags, u32_t* written) {
  u32_t dev = 0;
  if (locate_device(nvm, &dev, false) != 0) {
    report_error(nvm, 7, "Bad device");
    return -1;
  }
  const bool big = (flags & kPrgBigEndian) != 0;
  const u32_t rounded = (length + 3) & ~3u;
  u32_t board = 0;
  Zv2ProgramEnv(nvm, "BOARD", &board);
  // Work on a copy of the rounded data with room for the check word: the
  // caller's buffer is left as it was.
  std::vector<u8_t> img(rounded + 4, 0);
  if (length != 0) memcpy(img.data(), data, length);
  img.resize(rounded);
  if ((flags & kPrgMatchIds) != 0) {
    const u32_t idAt = Dual(board) ? 0x154 : 0x104;
    u32_t vid = 0, did = 0, ssid = 0, svid = 0;
    Zv2ProgramEnv(nvm, "VID", &vid), Zv2ProgramEnv(nvm, "DID", &did), Zv2ProgramEnv(nvm, "SSID", &ssid), Zv2ProgramEnv(nvm, "SVID", &svid);
    const struct {
      u32_t at, want;
      const char *missing, *mismatch;
    } checks[] = {
        {idAt, vid << 16 | (did & 0xFFFF), "No device ID/Vendor ID in NVRAM image file\n", "Device ID/Vendor ID not matched\n"},
        {idAt + 4, ssid << 16 | (svid & 0xFFFF), "No Subsystem ID/Subsystem Vendor ID in NVRAM image file\n",
         "Subsystem ID/Subsystem Vendor ID not matched\n"},
    };
    for (const auto& c : checks) {
      if (rounded < c.at + 4) {
        report_error(nvm, 94, c.missing);
        return -1;
      }
      if (u32_from_array(1, img.data(), c.at) != c.want) {
        report_error(nvm, 22, c.mismatch);
        return -1;
      }
    }
  }
  const bool whole = offset == 0;
  if (whole && !CarryAdapterData(nvm, dev, &img, flags, board)) return -1;
  std::vector<u32_t> words(rounded / 4 + 1, 0);
  for (u32_t i = 0; i < rounded / 4; ++i) words[i] = ImageWord(img, 4 * i, big);
  u32_t total = rounded;
  if ((flags & kPrgAppendCrc) != 0) {
    u32_t crc = 0xFFFFFFFF;
    compute_crc(nvm.m_tcl_interp, reinterpret_cast<const u8_t*>(words.data()), rounded, 0, &crc);
    words[rounded / 4] = crc_stored_form(crc);
    total += 4;
  }
  if (written != nullptr) *written = 0;
  printfWrapper("Programming from: 0x%08x to 0x%08x\n", offset, offset + rounded);
  if (nvm.m_toe_flush != nullptr) nvm.m_toe_flush();
  for (u32_t at = 0; at < total; at += kChunk) {
    const u32_t n = total - at < kChunk ? total - at : kChunk;
    if (nvm.m_td_write_nv_mem_blk == nullptr ||
        nvm.m_td_write_nv_mem_blk(dev, offset + at, n, &words[at / 4], true) != 0) {
      report_error(nvm, 18, "NVM write failed.");
      return -1;
    }
    if (nvm.m_toe_flush != nullptr) nvm.m_toe_flush();
  }
  if (whole && (flags & kPrgKeepCfg) != 0 && rounded >= 0x300) {
    RepairCheck(nvm, dev, 0x100);
    RepairCheck(nvm, dev, 0x200);
  }
  if (written != nullptr) *written = total;
  return 0;
}

int check_file_header(const _NVM_INTERFACE_& nvm, const u32_t header[5], const u32_t* skip, u32_t skip_count) {
  const u32_t tag = header[2];
  for (u32_t i = 0; skip != nullptr && i < skip_count; ++i)
    if (skip[i] == tag) return 1;
  u32_t info = header[3];
  // IPMI firmware marked for one chip and medium only also suits the others.
  if (((info >> 8) & 0xFFFF) == 0x0201 && (tag == 0x69706900 || tag == 0x73706900)) info |= 0x030300;
  u32_t board = 0;
  Zv2ProgramEnv(nvm, "BOARD", &board);
  char text[96];
  u32_t chipBit = 0;
  if (board == K373)
    chipBit = 0x10000;
  else if (board == K372)
    chipBit = 0x20000;
  else if (Dual(board))
    chipBit = 0x40000;
  else {
    snprintf(text, sizeof text, "Unknown chip (%u).", board);
    report_error(nvm, 16, text);
  }
  const u32_t chips = info & 0x00FF0000;
  if (chips != 0 && (chips & chipBit) == 0) {
    snprintf(text, sizeof text, "File image (of type %x) not for %s.", chips, "BOARD");
    report_error(nvm, 22, text);
    return -1;
  }
  const char* phy = nvm.m_tcl_interp != nullptr ? Tcl_GetVar2(nvm.m_tcl_interp, "::toe", "PHY_TYPE", TCL_GLOBAL_ONLY)
                                                : nullptr;
  u32_t mediumBit = 0;
  if (phy != nullptr && strcmp(phy, "SERDES") == 0)
    mediumBit = 0x200;
  else if (phy != nullptr && strcmp(phy, "COPPER") == 0)
    mediumBit = 0x100;
  else {
    snprintf(text, sizeof text, "The chip has an unknown medium type (%s).", phy != nullptr ? phy : "");
    report_error(nvm, 48, text);
    return -1;
  }
  const u32_t media = info & 0x0000FF00;
  if (media != 0 && (media & mediumBit) == 0) {
    snprintf(text, sizeof text, "File image (of type %x) not for %s.", media, "PHY_TYPE");
    report_error(nvm, 22, text);
    return -1;
  }
  return 0;
}

namespace {

u32_t Rom16(const u8_t* rom, u32_t at) { return static_cast<u32_t>(rom[at] | rom[at + 1] << 8); }
void SetRom16(u8_t* rom, u32_t at, u32_t v) {
  rom[at] = static_cast<u8_t>(v);
  rom[at + 1] = static_cast<u8_t>(v >> 8);
}

}  // namespace

int update_rbx_hdr(u8_t* rom, u32_t length, u32_t vid, u32_t did) {
  static const u32_t kKnownIds[] = {0x164A, 0x164C, 0x164D, 0x1639, 0x16AC, 0x16AA, 0x163A, 0x163B};
  u32_t at = 0;
  while (at < length) {
    if (uint64_t{at} + 0x1A > length || Rom16(rom, at) != 0xAA55) {
      printfWrapper("Error: Invalid Expansion ROM (incorrect header signature).\n");
      return -1;
    }
    const u32_t pcir = at + Rom16(rom, at + 0x18);
    if (Rom16(rom, at + 0x18) == 0 || uint64_t{pcir} + 0x18 > length || memcmp(rom + pcir, "PCIR", 4) != 0) {
      printfWrapper("Error: ROM hdr exists, but no ROM image\n");
      return -1;
    }
    const u32_t v = Rom16(rom, pcir + 4), d = Rom16(rom, pcir + 6);
    bool known = false;
    for (u32_t id : kKnownIds) known = known || id == d;
    if (v != 0x1E6B || !known) {
      printfWrapper("Error: Unknown image with DID 0x%04x & VID 0x%04x\n", d, v);
      return -1;
    }
    const u32_t codeType = rom[pcir + 0x14];
    if (v != vid || d != did) {
      printfWrapper("Updating PCI ROM (type %d) header with Vendor ID = 0x%04x Device ID = 0x%04x\n", codeType, vid,
                    did);
      SetRom16(rom, pcir + 4, vid);
      SetRom16(rom, pcir + 6, did);
      const uint64_t span = uint64_t{rom[at + 2]} * 512;
      if (codeType == 0 && span != 0 && at + span <= length) {
        rom[at + 7] = 0;
        u32_t sum = 0;
        for (u32_t i = 0; i < span; ++i) sum += rom[at + i];
        rom[at + 7] = static_cast<u8_t>(-sum);
      }
    }
    const u32_t next = Rom16(rom, pcir + 0x10) * 512;
    if ((rom[pcir + 0x15] & 0x80) != 0 || next == 0) break;
    at += next;
  }
  return 0;
}

int rqk_is_embedded(const u8_t* rom, u32_t length) {
  if (rom == nullptr || length < 10) return 0;
  const u32_t header = Rom16(rom, 8);
  if (uint64_t{header} + 0x24 > length || (Rom16(rom, header) & 0x0100) == 0) return 0;
  const u32_t dir = header + Rom16(rom, header + 0x22);
  if (uint64_t{dir} + 2 > length) return 0;
  const u32_t count = Rom16(rom, dir);
  if (count > 1) printfWrapper("rqk_is_embedded: assert(dirs(%d) > 1)\n", count);
  return count != 0 ? 1 : 0;
}

namespace {

int RowOfTag(u32_t tag) {
  for (int r = 0; r < kImageKinds; ++r)
    if (img_table[r].hdr_type == tag) return r;
  return -1;
}

u32_t RoomNeeded(const u8_t* data, u32_t n) {
  const u32_t laid = fw_size(data, n);
  const uint64_t need = laid != 0 ? uint64_t{laid} + 8 : uint64_t{n} + 4;
  return static_cast<u32_t>(((need + 3) & ~uint64_t{3}) & 0xFFFFFFFF);
}

}  // namespace

int image_fit(const _NVM_INTERFACE_& nvm, const u8_t* file, u32_t length, const char* option, const u32_t* skip,
              u32_t skip_count, int* fits) {
  *fits = 0;
  uint64_t need[kImageKinds] = {};
  bool fresh[kImageKinds] = {};
  bool ncsiLibraryKept = false;
  if (length >= 4 && u32_from_array(0, file, 0) == kImageFileMagic) {
    u32_t p = 0;
    while (uint64_t{p} + 16 <= length && u32_from_array(0, file, p) == kImageFileMagic) {
      const u32_t version = u32_from_array(0, file, p + 4);
      u32_t tag = u32_from_array(0, file, p + 8);
      const u32_t hdr = version == 2 ? 20 : 16;
      if ((version != 1 && version != 2) || uint64_t{p} + hdr > length) break;
      const u32_t count = u32_from_array(0, file, p + hdr - 4);
      if (uint64_t{p} + hdr + count > length) break;
      if (version == 2 && (tag == 0x36626900 || tag == 0x6E346269)) tag = 0x62690000;
      if (version == 2 && tag == 0x36636269) tag = 0x63626900;
      const int row = RowOfTag(tag);
      if (row >= 0) {
        need[row] = RoomNeeded(file + p + hdr, count);
        fresh[row] = true;
      }
      if (tag == 0x6D63636E && uint64_t{p} + 0x8C <= length && u32_from_array(0, file, p + 0x88) > 0x01000605)
        ncsiLibraryKept = true;
      p += hdr + count;
    }
  } else {
    int row = -1;
    for (int r = 0; r < kImageKinds && option != nullptr; ++r)
      if (img_table[r].opt[0] != '\0' && strcmp(img_table[r].opt, option) == 0) row = r;
    if (row < 0) return 1;
    need[row] = RoomNeeded(file, length);
    fresh[row] = true;
  }
  if (option != nullptr && strcmp(option, "-ipmi") == 0) {
    const int row = RowOfTag(0x63706900);
    need[row] = 556;
    fresh[row] = true;
  }
  for (int r = 0; r < kImageKinds; ++r) {
    for (u32_t i = 0; skip != nullptr && i < skip_count; ++i)
      if (img_table[r].hdr_type == skip[i]) fresh[r] = false;
    if (ncsiLibraryKept && strcmp(img_table[r].name, "NCSI_XLIB") == 0) fresh[r] = false;
  }
  u32_t dev = 0, words = 0;
  if (locate_device(nvm, &dev) != 0) return 1;
  uint64_t total = 1536;
  Zv2ProgramReadWord(nvm, dev, 8, &words);
  total += fresh[0] ? need[0] : uint64_t{words & 0x7FFFFFFF} * 4;
  for (int r = 1; r < kImageKinds; ++r) {
    if (fresh[r]) {
      total += need[r];
      continue;
    }
    u32_t index = 0, used = 0;
    if (nvm_find_dir_entry_internal(nvm, img_table[r].type, &index) == 0 &&
        nvm_get_dir_info_internal(nvm, index, nullptr, &used, nullptr, nullptr, nullptr) == 0)
      total += used;
  }
  *fits = nvm_size(nvm.m_tcl_interp) >= total ? 1 : 0;
  return 0;
}

int prog_image_by_idx(const _NVM_INTERFACE_& nvm, const u8_t* data, u32_t length, int row) {
  if (row < 0 || row >= kImageKinds || data == nullptr) return 1;
  const _image_map_t& kind = img_table[row];
  std::vector<u8_t> image;
  u32_t load = kind.agent == 0x01000000 ? 0 : 0x08000000;
  const u32_t laid = fw_size(data, length);
  if (laid != 0) {
    // A sectioned firmware image is laid out as it loads, from its base.
    image.assign(laid + 4, 0);
    const u32_t base = u32_from_array(0, data, 20);
    const u32_t sections = u32_from_array(0, data, 4) != 0 ? 6 : 5;
    for (u32_t s = 0; s < sections; ++s) {
      const u32_t at = 16 + 12 * s;
      const u32_t fileOff = u32_from_array(0, data, at), addr = u32_from_array(0, data, at + 4),
                  n = u32_from_array(0, data, at + 8);
      if (addr < base || fileOff == 0) continue;
      // Sections are copied only where they lie inside the file and the
      // layout.
      if (uint64_t{fileOff} + n > length || uint64_t{addr - base} + n > laid) continue;
      memcpy(image.data() + (addr - base), data + fileOff, n);
    }
    image.resize(laid);
    load = base;
  } else {
    image.assign(data, data + length);
  }
  u32_t dev = 0;
  if (locate_device(nvm, &dev, false) != 0) {
    report_error(nvm, 7, "Can't find device index.");
    return 1;
  }
  u32_t index = 0, start = 0;
  const bool bootstrap = kind.type == kBootstrapType;
  if (!bootstrap && nvm_find_dir_entry_internal(nvm, kind.type, &index) != 0 && find_empty_entry(nvm, &index) != 0) {
    report_error(nvm, 25, "No directory entry left.");
    return 1;
  }
  const u32_t size = static_cast<u32_t>(image.size());
  if (find_room(nvm, kind.type, (size + 3) & ~3u, &start) != 0) {
    report_error(nvm, 27, "Not enough space in NVM.");
    return 1;
  }
  image.resize(((size + 3) & ~3u) + 4, 0);
  u32_t written = 0;
  if (program_nvm(nvm, image.data(), size, start, kPrgAppendCrc, &written) != 0) {
    report_error(nvm, 70, "Programming NVM failed.");
    return 1;
  }
  if (bootstrap) {
    char text[20];
    fw_ver_string(nvm, nullptr, 0, start, "BC1", text, sizeof text);
    printfWrapper("BC Version: %s (0x%08x)\n", text, fw_ver_code(nvm, start));
    if (update_bootstrap(nvm, load, written, start) != 0) {
      report_error(nvm, 71, "Bootstrap update in NVM failed.");
      return 1;
    }
    return 0;
  }
  if (kind.type == 0x10000000) {
    // The expansion ROM size item follows the boot agent's length.
    _nvm_cfg_t cfg;
    if (load_cfg(nvm, &cfg) == 0) {
      u32_t k = 10;
      while (k < 23 && (1u << k) < size) ++k;
      char value[8], message[128] = "";
      u8_t regions = 0;
      snprintf(value, sizeof value, "%u", k - 9);
      update_cfg_value(nvm, &cfg, 28, value, message, sizeof message, &regions);
      store_cfg(nvm, &cfg, 15);
    }
  } else if (kind.type == 0xD0000000) {
    char text[20];
    int major = 0, minor = 0, build = 0;
    fw_ver_string(nvm, nullptr, 0, start, "ISCSI_B", text, sizeof text);
    if (sscanf(text, "v%d.%d.%d", &major, &minor, &build) == 3 && major > 6) {
      printfWrapper("iBoot: %d.%d.%d\n", major, minor, build);
      u32_t cprg = 0;
      if (nvm_find_dir_entry_internal(nvm, 0xB0000000, &cprg) == 0) {
        printfWrapper("deleting cprg\n");
        update_dir_entry(nvm, cprg, 0, 0, 0, 0, 0);
      }
    }
  } else if (kind.type == 0x70000000) {
    u32_t fw = 0, fwStart = 0;
    if (nvm_find_dir_entry_internal(nvm, 0x80000000, &fw) == 0 &&
        nvm_get_dir_info_internal(nvm, fw, &fwStart, nullptr, nullptr, nullptr, nullptr) == 0)
      load = ipmi_cfg_table_location(nvm.m_tcl_interp, fw_ver_code(nvm, fwStart));
  }
  if (update_dir_entry(nvm, index, start, written, load, kind.type, kind.agent) != 0) {
    report_error(nvm, 31, "Directory update in NVM failed.");
    return 1;
  }
  return 0;
}

int nvm_program_image_internal(const _NVM_INTERFACE_& nvm, const u8_t* data, u32_t length, u32_t type) {
  for (int row = 0; row < kImageKinds; ++row)
    if (img_table[row].type == type) return prog_image_by_idx(nvm, data, length, row);
  return 1;
}

int nvm_program_image(Tcl_Interp* interp, const u8_t* data, u32_t length, u32_t type) {
  return nvm_program_image_internal(nvm_interface(interp), data, length, type);
}

}  // namespace zv2
