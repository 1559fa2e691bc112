#include "MorvikImageFile.h"

#include "FwUpgInterp.h"
#include "NvmAccess.h"
#include "NvmDir.h"
#include "NvmImageTable.h"
#include "NvmProgram.h"
#include "PciRomHeader.h"
#include "SysRoot.h"

#include <arpa/inet.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr u32_t kImageMagic = 0x669955AA;
constexpr u32_t kHeaderSize = sizeof(image_header_t);

// Which image tags each upgrade option accepts; the first row whose option
// matches decides (a prefix row matches every option beginning with it).
struct OptionTags {
  const char* option;
  bool prefix;
  std::vector<u32_t> tags;
};
const std::vector<OptionTags>& OptionTagTable() {
  static const std::vector<OptionTags> table = {
      {"-bc", true, {0x31636200, 0x32636200, 0x7733727A, 0x7033727A, 0x32766377, 0x32766570, 0x766E636F}},
      {"-ipmi", false, {0x696D7069}},
      {"-ncsi", false, {0x6D63636E, 0x656C636E, 0x786C636E}},
      {"-ib", true, {0x62690000, 0x63626900, 0x65706269, 0x36626900, 0x36636269, 0x6C706269, 0x6E346269, 0x70636269}},
      {"-rbx", false, {0x78627200}},
      {"-feb", false, {0x62656600, 0x63626566, 0x65706266, 0x6C706266, 0x70626566}},
      {"-nicp", false, {0x7063696E}},
      {"-mfw", true, {0x3177666D, 0x3277666D, 0x3377666D, 0x7733727A, 0x7033727A, 0x32766377, 0x32766570,
                      0x706D646D, 0x73776949, 0x73776950, 0x73776951, 0x73776952, 0x73776953, 0x73776954,
                      0x73776955, 0x73776956, 0x73776965, 0x73776967, 0x73776969, 0x7377696B, 0x766E636F}},
      {"-rqk", false, {0x6B717200}},
      {"-bootsh", false, {0x6363CACA}},
  };
  return table;
}

// The chip masks of image_info, in the order the chips are asked.
struct ChipMask {
  int (*is)();
  u32_t mask;
};
constexpr ChipMask kChipMasks[] = {{COMMON_NVM_IS_Zr1, 0x080000},
                                   {COMMON_NVM_IS_Zr1H, 0x100000},
                                   {COMMON_NVM_IS_Zr2, 0x200000},
                                   {COMMON_NVM_IS_Zr3, 0x400000}};
constexpr u32_t kImageChipBits = 0xFF0000;

// The NCSI kinds: common, the Morvik library and the Velkin library.
constexpr u32_t kNcsiCommon = 0x6D63636E, kNcsiMorvik = 0x656C636E, kNcsiVelkin = 0x786C636E;

std::string MorvikImageFileToeText(Tcl_Interp* interp, const char* name) {
  const char* v = interp != nullptr ? Tcl_GetVar2(interp, "::toe", name, TCL_GLOBAL_ONLY) : nullptr;
  return v != nullptr ? v : "";
}

bool MorvikImageFileToeInt(Tcl_Interp* interp, const char* name, u32_t* value) {
  Tcl_Obj* obj = interp != nullptr ? Tcl_GetVar2Ex(interp, "::toe", name, TCL_GLOBAL_ONLY) : nullptr;
  long v = 0;
  if (obj == nullptr || Tcl_GetLongFromObj(nullptr, obj, &v) != TCL_OK) return false;
  *value = static_cast<u32_t>(v);
  return true;
}

void MorvikImageFileSetResult(Tcl_Interp* interp, const std::string& text) {
  if (interp != nullptr) Tcl_SetObjResult(interp, Tcl_NewStringObj(text.c_str(), -1));
}

// Little-endian values at an offset of `length` bytes of data; absent (false)
// when they lie outside it.
bool MorvikImageFileLe16(const u8_t* data, u32_t length, uint64_t at, u32_t* v) {
  if (at + 2 > length) return false;
  *v = u32_t{data[at]} | u32_t{data[at + 1]} << 8;
  return true;
}
bool MorvikImageFileLe32(const u8_t* data, u32_t length, uint64_t at, u32_t* v) {
  if (at + 4 > length) return false;
  memcpy(v, data + at, 4);
  return true;
}

}  // namespace

int validate_image_type(Tcl_Interp* interp, const char* option, u32_t tag) {
  const std::string opt = option != nullptr ? option : "";
  for (const OptionTags& row : OptionTagTable()) {
    const bool match = row.prefix ? opt.compare(0, strlen(row.option), row.option) == 0 : opt == row.option;
    if (!match) continue;
    for (u32_t t : row.tags)
      if (t == tag) return 0;
    break;
  }
  MorvikImageFileSetResult(interp, "Improper file format, Not intended for " + opt + " option.");
  return 1;
}

int validate_chip(Tcl_Interp* interp, u32_t image_info) {
  u32_t chip = 0;
  for (const ChipMask& c : kChipMasks)
    if (c.is()) {
      chip = c.mask;
      break;
    }
  if (chip == 0) {
    MorvikImageFileSetResult(interp, "Unknown chip (" + MorvikImageFileToeText(interp, "DID") + ").\n");
    return 1;
  }
  const u32_t mask = image_info & kImageChipBits;
  if (mask == 0 || (mask & chip) != 0) return 0;
  printfWrapper("Warning: File includes image not for device %s (will be skipped).\n",
                MorvikImageFileToeText(interp, "CHIP_NUM").c_str());
  return 1;
}

int verify_rbx_image(Tcl_Interp* interp, const u8_t* data, u32_t length) {
  u32_t signature = 0, vendorOffset = 0;
  if (data == nullptr || !MorvikImageFileLe16(data, length, offsetof(exp_rom_hdr_t, Signature), &signature) ||
      signature != 0xAA55)
    return 1;
  static const char kNotForDevice[] = "This RBX image is not for this device type.\n";
  // The device word, read most significant byte first, where the ROM
  // header's vendor offset points.
  if (!MorvikImageFileLe16(data, length, offsetof(exp_rom_hdr_t, VendorOffset), &vendorOffset) || uint64_t{vendorOffset} + 2 > length) {
    MorvikImageFileSetResult(interp, kNotForDevice);
    return 1;
  }
  const u32_t word = u32_t{data[vendorOffset]} << 8 | data[vendorOffset + 1];
  if (!(word & 1)) return 0;
  const u32_t mask = word & 0xFF00;
  bool fits = true;
  if (COMMON_NVM_IS_Zr1x())
    fits = mask == 0;
  else if (COMMON_NVM_IS_Zr2())
    fits = mask == 0 || (word & (1u << 12)) != 0;
  else if (COMMON_NVM_IS_Zr3())
    fits = mask == 0 || (word & (1u << 13)) != 0;
  if (fits) return 0;
  MorvikImageFileSetResult(interp, kNotForDevice);
  return 1;
}

int verify_NCSI_images(Tcl_Interp* interp, u32_t length, const u8_t* data) {
  bool common = false, morvik = false, velkin = false;
  const char* reason = nullptr;
  for (uint64_t at = 0; at < length && reason == nullptr;) {
    image_header_t h;
    if (data == nullptr || at + kHeaderSize > length) {
      reason = "missing magic value.\n";
      break;
    }
    memcpy(&h, data + at, kHeaderSize);
    if (h.magic != kImageMagic)
      reason = "missing magic value.\n";
    else if (h.version != 1 && h.version != 2)
      reason = "incorrect format version.\n";
    else if (h.type == kNcsiCommon)
      common = true;
    else if (h.type == kNcsiMorvik)
      morvik = true;
    else if (h.type == kNcsiVelkin)
      velkin = true;
    else
      reason = "incorrect file type.\n";
    at += uint64_t{h.byte_cnt} + kHeaderSize;
  }
  if (reason != nullptr) {
    MorvikImageFileSetResult(interp, std::string("Improper file format, ") + reason);
    return 1;
  }
  printfWrapper("NCSI images found:  %s%s%s\n", common ? "common,  " : "", morvik ? "morvik lib,  " : "",
                velkin ? "velkin lib (will be skipped)  " : "");
  if (!common) {
    MorvikImageFileSetResult(interp, "NCSI common is missing.cannot burn image on Morvik NVM.\n");
    return 1;
  }
  return 0;
}

int Initialize_Image_Version_Globals(const u8_t* data, u32_t length, u32_t index) {
  if (data == nullptr || length == 0 || index >= kNvmImageTableRows) return 0;
  // The programming reads the version from its own copy; nothing is written
  // with the version-only switch.
  std::vector<u8_t> copy(data, data + length);
  common_nvm_prog_image_in_extended_dir(copy.data(), length, &img_table[index], 0, 0, 0, 1);
  return 0;
}

int check_vid_did(Tcl_Interp* interp, u32_t vid_did, u32_t subsys) {
  const u32_t ids = ntohl(vid_did), sub = ntohl(subsys);
  u32_t vid = 0, did = 0, svid = 0, ssid = 0;
  if (!MorvikImageFileToeInt(interp, "VID", &vid) || !MorvikImageFileToeInt(interp, "DID", &did) || !MorvikImageFileToeInt(interp, "SVID", &svid) ||
      !MorvikImageFileToeInt(interp, "SSID", &ssid))
    return 1;
  return vid == ids >> 16 && did == (ids & 0xFFFF) && ssid == sub >> 16 && svid == (sub & 0xFFFF) ? 0 : 1;
}

int getFwFileVerStr(_NVM_INTERFACE_, char* path, u32_t kind, char* out) {
  if (kind == 15) return 1;
  std::string file;
  if (path == nullptr || out == nullptr || !vtdm::ReadRegularFile(path, file) || file.size() > 0xFFFFFFF0u) return 0;
  const u8_t* d = reinterpret_cast<const u8_t*>(file.data());
  const u32_t n = static_cast<u32_t>(file.size());
  unsigned a = 0, b = 0, c = 0;
  u32_t w = 0, at = 0;
  switch (kind) {
    case 1:
      if (!MorvikImageFileLe16(d, n, 8, &at) || !MorvikImageFileLe32(d, n, uint64_t{at} + 28, &w)) return 0;
      a = (w >> 16) & 0xFF, b = (w >> 8) & 0xFF, c = w & 0xFF;
      break;
    case 0: case 2: case 3: case 4: case 10: {
      u32_t w12 = 0, w23 = 0;
      if (!MorvikImageFileLe32(d, n, 23, &w23)) return 0;
      at = 135;
      if (kind != 2 && kind != 3) {
        if (!MorvikImageFileLe32(d, n, 12, &w12)) return 0;
        if (!(w12 & 0x70000)) at = 139;
      }
      if (w23 == 0) at -= 12;
      if (!MorvikImageFileLe32(d, n, at, &w)) return 0;
      a = w >> 24, b = (w >> 16) & 0xFF, c = (w >> 8) & 0xFF;
      break;
    }
    case 5: case 11: {
      u32_t w4 = 0;
      if (!MorvikImageFileLe32(d, n, 4, &w4) || w4 != 2 || !MorvikImageFileLe16(d, n, 23, &at) || uint64_t{at} + 19 >= n) return 0;
      const std::string text(file, at + 19, std::string::npos);
      if (sscanf(text.c_str(), "v%u.%u.%u", &a, &b, &c) != 3) return 0;
      break;
    }
    case 8:
      if (!MorvikImageFileLe16(d, n, 21, &w)) return 0;
      a = d[19], b = d[20], c = w;
      break;
    case 14:
      if (n < 39) return 0;
      a = d[36], b = d[37], c = d[38];
      break;
    default:
      return 0;
  }
  snprintf(out, kFwVerStrSize, "v%d.%d.%d", static_cast<int>(a), static_cast<int>(b), static_cast<int>(c));
  return 1;
}
