#include "Zv2Cfg.h"

#include "FwUpgInterp.h"
#include "Kzx2Helper.h"
#include "Zv2Crc.h"
#include "Zv2Layout.h"
#include "Zv2Program.h"
#include "Zv2VirtualNvm.h"

#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace zv2 {

bool g_other_function = false;

namespace {

constexpr u32_t kFormatWord = 0x41000000;
constexpr u32_t kForcedL1On = 0xD8000BB8;
constexpr u32_t kPortHw[2] = {0x134, 0x188};
constexpr u32_t kPortFeat[2] = {0x214, 0x288};

// The chip and port a conversion works on.
struct Chip {
  u32_t board = 0;
  bool dual = false;
  u32_t port = 0;  // 1: the second port's blocks
  bool Is(std::initializer_list<u32_t> boards) const {
    for (u32_t b : boards)
      if (board == b) return true;
    return false;
  }
};

// Where a bit field lies and on which chips it is kept.
enum Area : u8_t { kShared, kHwPort, kFeatPort };
enum Cond : u8_t { kAlways, kSingle, kDual, kOnlyK372, kOnlyK375K343 };
struct Field {
  u8_t item;
  Area area;
  uint16_t at;  // NVRAM offset (shared) or word of the port block
  u8_t lo, width;
  Cond cond;
};
constexpr Field kFields[] = {
    {14, kShared, 0x124, 0, 1, kAlways},     {59, kShared, 0x124, 1, 1, kAlways},
    {36, kShared, 0x124, 2, 1, kAlways},     {37, kShared, 0x124, 3, 1, kAlways},
    {40, kShared, 0x124, 5, 1, kAlways},     {41, kShared, 0x124, 6, 1, kAlways},
    {42, kShared, 0x124, 7, 1, kAlways},     {13, kShared, 0x124, 8, 3, kSingle},
    {43, kShared, 0x124, 11, 1, kAlways},    {38, kShared, 0x124, 12, 3, kSingle},
    {63, kShared, 0x124, 12, 3, kDual},      {48, kShared, 0x124, 15, 1, kAlways},
    {50, kShared, 0x124, 16, 2, kSingle},    {62, kShared, 0x124, 16, 2, kDual},
    {61, kShared, 0x124, 18, 1, kAlways},    {66, kShared, 0x124, 19, 1, kAlways},
    {75, kShared, 0x124, 20, 1, kOnlyK375K343}, {81, kShared, 0x124, 24, 1, kAlways},
    {75, kShared, 0x12C, 24, 1, kOnlyK372},
    {46, kHwPort, 2, 0, 16, kAlways},        {49, kHwPort, 2, 16, 5, kAlways},
    {76, kHwPort, 2, 21, 1, kDual},          {13, kHwPort, 2, 24, 4, kDual},
    {16, kFeatPort, 0, 0, 4, kAlways},       {78, kFeatPort, 0, 23, 1, kAlways},
    {17, kFeatPort, 0, 24, 1, kAlways},      {21, kFeatPort, 0, 25, 1, kAlways},
    {29, kFeatPort, 0, 26, 1, kAlways},      {60, kFeatPort, 0, 27, 1, kAlways},
    {18, kFeatPort, 1, 0, 4, kAlways},       {19, kFeatPort, 1, 4, 2, kAlways},
    {20, kFeatPort, 1, 6, 1, kAlways},       {23, kFeatPort, 2, 0, 2, kAlways},
    {22, kFeatPort, 2, 2, 4, kAlways},       {27, kFeatPort, 2, 6, 1, kAlways},
    {26, kFeatPort, 2, 7, 1, kAlways},       {28, kFeatPort, 2, 8, 8, kAlways},
    {25, kFeatPort, 2, 16, 4, kAlways},      {24, kFeatPort, 2, 20, 2, kAlways},
    {80, kFeatPort, 2, 23, 3, kAlways},      {47, kFeatPort, 3, 1, 1, kAlways},
    {64, kFeatPort, 3, 3, 1, kAlways},       {65, kFeatPort, 3, 4, 2, kAlways},
    {35, kFeatPort, 4, 0, 16, kAlways},      {34, kFeatPort, 4, 16, 1, kAlways},
    {45, kFeatPort, 12, 0, 1, kAlways},
};

bool Zv2CfgHolds(const Chip& c, Cond cond) {
  switch (cond) {
    case kAlways: return true;
    case kSingle: return !c.dual;
    case kDual: return c.dual;
    case kOnlyK372: return c.board == K372;
    case kOnlyK375K343: return c.Is({K375, K343});
  }
  return false;
}

u32_t Mask(u8_t width) { return width >= 32 ? 0xFFFFFFFF : (1u << width) - 1; }

// The first 0x300 bytes of the NVRAM as words (byte swapping on).
struct Image {
  std::vector<u32_t> words = std::vector<u32_t>(0x300 / 4, 0);
  u32_t& W(u32_t off) { return words.at(off / 4); }
  u32_t W(u32_t off) const { return words.at(off / 4); }
  u8_t* Bytes(u32_t off) { return reinterpret_cast<u8_t*>(words.data()) + off; }
  const u8_t* Bytes(u32_t off) const { return reinterpret_cast<const u8_t*>(words.data()) + off; }
};

u32_t FieldOffset(const Field& f, const Chip& c) {
  if (f.area == kShared) return f.at;
  return (f.area == kHwPort ? kPortHw[c.port] : kPortFeat[c.port]) + 4u * f.at;
}

bool Zv2CfgEnv(const _NVM_INTERFACE_& nvm, const char* name, u32_t* v) {
  char n[32];
  snprintf(n, sizeof n, "%s", name);
  return nvm.m_env_get_int != nullptr && nvm.m_env_get_int(nvm.m_tcl_interp, n, v) == 0;
}

std::string Zv2CfgToeText(const _NVM_INTERFACE_& nvm, const char* name) {
  if (nvm.m_tcl_interp == nullptr) return "";
  const char* v = Tcl_GetVar2(nvm.m_tcl_interp, "::toe", name, TCL_GLOBAL_ONLY);
  return v != nullptr ? v : "";
}

// The chip and the port blocks to use; false (after its message) for the
// other function of a single-port chip.
bool SelectChip(const _NVM_INTERFACE_& nvm, Chip* c, bool print) {
  Zv2CfgEnv(nvm, "BOARD", &c->board);
  c->dual = c->Is({K375, K343, K8V92});
  if (!c->dual) {
    if (g_other_function) {
      if (print) printfWrapper("This is a single port device or image file\n");
      g_other_function = false;
      return false;
    }
    c->port = 0;
    return true;
  }
  u32_t port0 = 0;
  Zv2CfgEnv(nvm, "PORT0", &port0);
  c->port = (port0 == 0) != g_other_function ? 1 : 0;
  return true;
}

bool ReadArea(const _NVM_INTERFACE_& nvm, u32_t dev, Image* img, u32_t off, u32_t len) {
  return nvm.m_td_read_nv_mem_blk != nullptr &&
         nvm.m_td_read_nv_mem_blk(dev, off, len, &img->W(off), true) == 0;
}

// Writes `len` bytes at `off` and their check word right after them.
void WriteWithCheck(const _NVM_INTERFACE_& nvm, u32_t dev, Image* img, u32_t off, u32_t len) {
  u32_t crc = 0xFFFFFFFF;
  compute_crc(nvm.m_tcl_interp, img->Bytes(off), len, 0, &crc);
  img->W(off + len) = crc_stored_form(crc);
  if (nvm.m_td_write_nv_mem_blk == nullptr) return;
  std::vector<u32_t> out(img->words.begin() + off / 4, img->words.begin() + (off + len) / 4 + 1);
  if (nvm.m_td_write_nv_mem_blk(dev, off, len + 4, out.data(), true) != 0) report_error(nvm, 18, "NVM write failed.");
}

void GetMac(const Image& img, u32_t at, u8_t mac[6]) {
  const u32_t w0 = img.W(at), w1 = img.W(at + 4);
  mac[0] = static_cast<u8_t>(w0 >> 8);
  mac[1] = static_cast<u8_t>(w0);
  for (int i = 0; i < 4; ++i) mac[2 + i] = static_cast<u8_t>(w1 >> (24 - 8 * i));
}
void PutMac(Image* img, u32_t at, const u8_t mac[6]) {
  img->W(at) = static_cast<u32_t>(mac[0]) << 8 | mac[1];
  img->W(at + 4) = static_cast<u32_t>(mac[2]) << 24 | static_cast<u32_t>(mac[3]) << 16 | mac[4] << 8 | mac[5];
}
void GetPower(u32_t w, u8_t p[4]) {
  for (int k = 0; k < 4; ++k) p[k] = static_cast<u8_t>(w >> (8 * k));
}
u32_t PowerWord(const u8_t p[4]) {
  return static_cast<u32_t>(p[3]) << 24 | static_cast<u32_t>(p[2]) << 16 | p[1] << 8 | p[0];
}

constexpr u32_t kMacItems[3][2] = {{1, 0}, {33, 40}, {77, 48}};  // item, byte offset in the port block

void Decode(const Image& img, const Chip& c, _nvm_cfg_t* cfg) {
  for (const Field& f : kFields)
    if (Zv2CfgHolds(c, f.cond)) cfg->value[f.item] = (img.W(FieldOffset(f, c)) >> f.lo) & Mask(f.width);
  const u32_t feat = kPortFeat[c.port], hw = kPortHw[c.port];
  cfg->value[23] |= ((img.W(feat + 8) >> 22) & 1) << 2;
  cfg->value[44] = img.W(feat + 48) & 0xFE;
  cfg->value[57] = img.W(feat + 56) == kForcedL1On ? 1 : 0;
  // A code outside the four known ones shows as index 0.
  u32_t index = 0, code = img.W(0x124) >> 28;
  gen2_tx_preemp_val_index(&code, &index, 1);
  cfg->value[79] = index;
  for (const auto& m : kMacItems) GetMac(img, hw + m[1], cfg->mac[m[0]]);
  GetPower(img.W(0x11C), cfg->power[2]);
  GetPower(img.W(0x120), cfg->power[3]);
  GetPower(img.W(0x1E0), cfg->power[51]);
  GetPower(img.W(0x1DC), cfg->power[52]);
  for (u32_t i = 0; i < 4; ++i) cfg->value[53 + i] = img.W(0x1E8 + 4 * i);
  for (u32_t i = 0; i < 8; ++i) cfg->value[67 + i] = img.W(0x1DC + 4 * i);
  const u32_t ids = c.dual ? hw + 32 : 0x104, sub = c.dual ? hw + 36 : 0x108;
  cfg->value[4] = img.W(ids) >> 16;
  cfg->value[5] = img.W(ids) & 0xFFFF;
  cfg->value[6] = img.W(sub) & 0xFFFF;
  cfg->value[7] = img.W(sub) >> 16;
  memcpy(cfg->text[39], img.Bytes(kSparePartOffset), 20);
  cfg->text[39][20] = '\0';
}

u32_t Rebuild(const _nvm_cfg_t* cfg, const Chip& c, Area area, u32_t at) {
  u32_t w = 0;
  for (const Field& f : kFields)
    if (f.area == area && f.at == at && Zv2CfgHolds(c, f.cond)) w |= (cfg->value[f.item] & Mask(f.width)) << f.lo;
  return w;
}

void EncodeHw(const _NVM_INTERFACE_& nvm, const _nvm_cfg_t* cfg, const Chip& c, Image* img) {
  const u32_t hw = kPortHw[c.port];
  img->W(0x100) = kFormatWord;
  for (const auto& m : kMacItems) PutMac(img, hw + m[1], cfg->mac[m[0]]);
  img->W(0x11C) = PowerWord(cfg->power[2]);
  img->W(0x120) = PowerWord(cfg->power[3]);
  const u32_t ids = c.dual ? hw + 32 : 0x104, sub = c.dual ? hw + 36 : 0x108;
  img->W(ids) = (cfg->value[4] & 0xFFFF) << 16 | (cfg->value[5] & 0xFFFF);
  img->W(sub) = (cfg->value[7] & 0xFFFF) << 16 | (cfg->value[6] & 0xFFFF);
  if ((img->W(0x128) & 0x00FFF000) == 0) img->W(0x128) |= nvm_size(nvm.m_tcl_interp) & 0xFFF000;
  u32_t code = 0, index = cfg->value[79];
  gen2_tx_preemp_val_index(&code, &index, 0);
  img->W(0x124) = Rebuild(cfg, c, kShared, 0x124) | code << 28;
  if (c.board == K372) img->W(0x12C) = (img->W(0x12C) & ~(1u << 24)) | Rebuild(cfg, c, kShared, 0x12C);
  img->W(hw + 8) = Rebuild(cfg, c, kHwPort, 2);
  for (u32_t i = 0; i < 8; ++i) img->W(0x1DC + 4 * i) = cfg->value[67 + i];
  // K372 keeps its EPB values in the same words: the items edited there are
  // 51 to 56, so they go back over what items 67 to 74 loaded.
  if (c.board == K372) {
    img->W(0x1E0) = PowerWord(cfg->power[51]);
    img->W(0x1DC) = PowerWord(cfg->power[52]);
    for (u32_t i = 0; i < 4; ++i) img->W(0x1E8 + 4 * i) = cfg->value[53 + i];
  }
}

void EncodeFeat(const _nvm_cfg_t* cfg, const Chip& c, Image* img, u32_t port0) {
  const u32_t feat = kPortFeat[c.port];
  img->W(0x200) = kFormatWord;
  for (u32_t w : {0u, 1u, 3u, 4u}) img->W(feat + 4 * w) = Rebuild(cfg, c, kFeatPort, w);
  img->W(feat + 8) = Rebuild(cfg, c, kFeatPort, 2) | ((cfg->value[23] >> 2) & 1) << 22 |
                     (img->W(kPortFeat[0] + 8) & 0xFC000000);
  img->W(feat + 48) = (img->W(feat + 48) & 0xFFFFFF00) | (cfg->value[44] & 0xFE) | (cfg->value[45] & 1);
  img->W(feat + 56) = cfg->value[57] != 0 ? kForcedL1On : 0;
  if (!c.dual) return;
  // Adapter-wide values kept in both ports' blocks.
  const u32_t named = kPortFeat[port0 != 0 ? 1 : 0];
  img->W(named) = (img->W(named) & ~0x0C000000u) | (cfg->value[29] & 1) << 26 | (cfg->value[60] & 1) << 27;
  img->W(named + 8) = (img->W(named + 8) & ~0xFF00u) | (cfg->value[28] & 0xFF) << 8;
  const u32_t other = kPortFeat[1 - c.port];
  img->W(other + 12) = (img->W(other + 12) & ~0x3Au) | (cfg->value[47] & 1) << 1 | (cfg->value[64] & 1) << 3 |
                       (cfg->value[65] & 3) << 4;
}

thread_local char gText[64];

const char* Name(const char* const* list, u32_t count, u32_t v) {
  if (v < count) return list[v];
  snprintf(gText, sizeof gText, "Unknown(%u)", v);
  return gText;
}
#define LIST(l) l, sizeof l / sizeof l[0]

// The value names of a listed item; null for an item without a list.
const char* ListedName(const Chip& c, u32_t item, u32_t v) {
  switch (item) {
    case 13: return c.dual ? Name(LIST(velkin_led_values), v) : Name(LIST(led_values), v);
    case 14: return Name(LIST(design_values), v);
    case 16: return Name(LIST(bar_size_values), v);
    case 18: case 22: return Name(LIST(link_values), v);
    case 24: return Name(LIST(boot_type_values), v);
    case 26: return Name(LIST(boot_hotkey_values), v);
    case 28: return Name(LIST(exp_rom_size_values), v);
    case 42: return Name(LIST(crs_dv_sel_vals), v);
    case 50: return Name(LIST(led_app_values), v);
    case 62: return Name(LIST(func_hide_vals), v);
    case 63: return Name(LIST(xi_mfw_choice_vals), v);
    case 64: return Name(LIST(xi_ncsi_id_method_vals), v);
    case 66: return Name(LIST(xi_smbus_timing_vals), v);
    case 79: return Name(LIST(gen2_tx_preemp), v);
    case 23: return v <= 3 || v == 7 ? boot_agent_values[v] : Name(nullptr, 0, v);
    case 17: case 21: case 27: case 29: case 34: case 36: case 37: case 40: case 41: case 43: case 47: case 48:
    case 57: case 59: case 60: case 61: case 75: case 76: case 78: case 81:
      return Name(LIST(enable_values), v);
  }
  return nullptr;
}

const char* Printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
const char* Printf(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(gText, sizeof gText, fmt, ap);
  va_end(ap);
  return gText;
}

bool ParseUnsigned(const char* text, int base, u32_t max, u32_t* out) {
  if (text == nullptr || *text == '\0' || *text == '-' || *text == '+' || isspace(static_cast<unsigned char>(*text)))
    return false;
  char* end = nullptr;
  errno = 0;
  const unsigned long v = strtoul(text, &end, base);
  if (errno != 0 || *end != '\0' || v > max) return false;
  *out = static_cast<u32_t>(v);
  return true;
}

// The accepted range of a numbered item (inclusive); false for an item that
// is not a plain number.
bool RangeOf(u32_t item, bool dual, u32_t* max) {
  switch (item) {
    case 13: *max = dual ? 14 : 7; return true;
    case 16: case 25: case 28: *max = 15; return true;
    case 18: case 22: *max = 8; return true;
    case 24: case 50: case 65: *max = 3; return true;
    case 38: case 80: *max = 7; return true;
    case 63: *max = 6; return true;
    case 14: case 17: case 21: case 26: case 27: case 29: case 34: case 36: case 37: case 40: case 41: case 42:
    case 43: case 47: case 48: case 57: case 59: case 60: case 61: case 64: case 66: case 75: case 76: case 78:
    case 81:
      *max = 1;
      return true;
  }
  return false;
}

u8_t RegionOf(u32_t item) {
  if (item == 39) return kRegionDirectory;
  if ((item >= 8 && item <= 12) || item == 58) return kRegionVpd;
  if ((item >= 16 && item <= 30) || item == 34 || item == 35 || item == 44 || item == 45 || item == 47 ||
      item == 57 || item == 60 || item == 64 || item == 65 || item == 78 || item == 80)
    return kRegionFeatInfo;
  return kRegionHwInfo;
}

void Zv2CfgAppend(char* message, u32_t size, const char* text) {
  if (message == nullptr || size == 0) return;
  const size_t used = strnlen(message, size - 1);
  snprintf(message + used, size - used, "%s", text);
}

void ToStdout(const _NVM_INTERFACE_& nvm, const char* text) {
  Tcl_Channel out = nvm.m_tcl_interp != nullptr ? Tcl_GetStdChannel(TCL_STDOUT) : nullptr;
  if (out == nullptr) return;
  Tcl_WriteChars(out, text, -1);
  Tcl_Flush(out);
}

bool ParseMac(const char* text, u8_t mac[6]) {
  unsigned v[6];
  int used = 0;
  if (sscanf(text, "%2x:%2x:%2x:%2x:%2x:%2x%n", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &used) != 6 ||
      text[used] != '\0')
    return false;
  for (int i = 0; i < 6; ++i) mac[i] = static_cast<u8_t>(v[i]);
  return true;
}

bool ParsePower(const char* text, u8_t power[4]) {
  unsigned d[4];
  int used = 0;
  if (sscanf(text, "%u:%u:%u:%u%n", &d[3], &d[2], &d[1], &d[0], &used) != 4 || text[used] != '\0') return false;
  for (int k = 0; k < 4; ++k) {
    if (d[k] > 255) return false;
    power[k] = static_cast<u8_t>(d[k]);
  }
  return true;
}

constexpr u32_t kZv2CfgVpdOffset = 0x300, kVpdLength = 0x100;

// The VPD block as the engine's words hold it (read with byte swapping on);
// false after a failed read.
bool ReadVpd(const _NVM_INTERFACE_& nvm, u32_t dev, media_vpd_t* area) {
  u32_t words[kVpdLength / 4] = {};
  const bool ok = nvm.m_td_read_nv_mem_blk != nullptr &&
                  nvm.m_td_read_nv_mem_blk(dev, kZv2CfgVpdOffset, kVpdLength, words, true) == 0;
  memcpy(area->bytes, words, sizeof area->bytes);
  return ok;
}

// The VPD field of items 8 to 12 and 58 and its size (the text and its NUL).
char* VpdField(_vpd_info_t* vpd, u32_t item, u32_t* size) {
  switch (item) {
    case 8: *size = sizeof vpd->id_string; return vpd->id_string;
    case 9: *size = sizeof vpd->part_num; return vpd->part_num;
    case 10: *size = sizeof vpd->eng_change; return vpd->eng_change;
    case 11: *size = sizeof vpd->serial_num; return vpd->serial_num;
    case 12: *size = sizeof vpd->mfr_id; return vpd->mfr_id;
    case 58: *size = sizeof vpd->vendor_v0; return vpd->vendor_v0;
  }
  return nullptr;
}

}  // namespace

int check_link_value(const char* phy_type, u8_t fiber_2_5g, u8_t value) {
  if (phy_type == nullptr || strcmp(phy_type, "SERDES") != 0) return value > 6 ? 1 : 0;
  if ((value >= 1 && value <= 5) || value == 7) return 1;
  return fiber_2_5g == 0 && value > 6 ? 1 : 0;
}

int update_cfg_value(const _NVM_INTERFACE_& nvm, _nvm_cfg_t* cfg, u32_t item, const char* value, char* message,
                     u32_t message_size, u8_t* regions) {
  if (!applicable_cfg_value(nvm, item, 1, message, message_size)) return 1;
  u32_t dev = 0;
  if (locate_device(nvm, &dev, false) != 0 || value == nullptr) return 1;
  if (message != nullptr && message_size != 0) message[0] = '\0';
  if (regions != nullptr) *regions |= RegionOf(item);
  Chip c;
  Zv2CfgEnv(nvm, "BOARD", &c.board);
  c.dual = c.Is({K375, K343, K8V92});
  u32_t v = 0;
  u32_t size = 0;
  if (char* field = VpdField(&cfg->vpd, item, &size)) {
    // A text is cut to its field; the product name of 48 characters or
    // more is refused, and "V0" takes "" or {} as the empty text.
    if (item == 8 && strlen(value) >= 48) return 1;
    if (item == 58 && (strcmp(value, "\"\"") == 0 || strcmp(value, "{}") == 0)) value = "";
    memset(field, 0, size);
    memcpy(field, value, strnlen(value, size - 1));
    return 0;
  }
  switch (item) {
    case 1: case 33: case 77: return ParseMac(value, cfg->mac[item]) ? 0 : 1;
    case 2: case 3: case 51: case 52: return ParsePower(value, cfg->power[item]) ? 0 : 1;
    case 4: case 5: case 6: case 7: case 46:
      if (!ParseUnsigned(value, 16, 0xFFFF, &v)) return 1;
      cfg->value[item] = v;
      return 0;
    case 53: case 54: case 55: case 56:
      if (!ParseUnsigned(value, 16, 0xFFFFFFFF, &v)) return 1;
      cfg->value[item] = v;
      return 0;
    case 39: {
      // The spare part number holds 16 characters: a longer text is cut.
      const size_t n = strnlen(value, 16);
      memset(cfg->text[39], 0, sizeof cfg->text[39]);
      memcpy(cfg->text[39], value, n);
      return 0;
    }
    case 35: {
      int n = 0;
      Tcl_Obj* obj = Tcl_NewStringObj(value, -1);
      Tcl_IncrRefCount(obj);
      if (Tcl_GetIntFromObj(nullptr, obj, &n) == TCL_OK) cfg->value[35] = static_cast<u32_t>(n) & 0xFFFF;
      Tcl_DecrRefCount(obj);
      return 0;
    }
    case 44: {
      unsigned b = 0;
      int used = 0;
      if (sscanf(value, "0x%2x%n", &b, &used) != 1 || value[used] != '\0' || (b & 1) != 0) return 1;
      cfg->value[44] = b;
      return 0;
    }
    case 23:
      if (!ParseUnsigned(value, 10, 7, &v) || (v > 3 && v != 7)) return 1;
      cfg->value[23] = v;
      return 0;
    case 49:
      if (!ParseUnsigned(value, 10, 20, &v) || !(v == 0 || v == 3 || v == 4 || v == 19 || v == 20)) return 1;
      cfg->value[49] = v;
      return 0;
    case 62:
      if (!ParseUnsigned(value, 10, 2, &v) || v == 1) return 1;
      cfg->value[62] = v;
      return 0;
    case 79:
      if (!ParseUnsigned(value, 10, 3, &v)) return 1;
      cfg->value[79] = v;
      return 0;
  }
  if (item >= 67 && item <= 74) {
    unsigned b = 0;
    int used = 0;
    if (sscanf(value, "0x%8X%n", &b, &used) != 1 || value[used] != '\0' || b >= 0x200000) return 1;
    cfg->value[item] = b;
    return 0;
  }
  u32_t max = 0;
  if (!RangeOf(item, c.dual, &max) || !ParseUnsigned(value, 10, max, &v)) return 1;
  if (item == 14 && v == 0 && (cfg->value[36] != 0 || cfg->value[48] != 0)) {
    if (cfg->value[36] != 0) Zv2CfgAppend(message, message_size, "Disable option 36 first. ");
    if (cfg->value[48] != 0) Zv2CfgAppend(message, message_size, "Disable option 48 first. ");
    Zv2CfgAppend(message, message_size, "Aborted. ");
    return 1;
  }
  if ((item == 36 || item == 48) && v == 1) {
    if (cfg->value[14] != 1) {
      Zv2CfgAppend(message, message_size, "Set option 14 to LOM first, aborted. ");
      return 1;
    }
    ToStdout(nvm, item == 36 ? "Warning: make sure the system supports LOM Vaux current overdraw\n\n"
                             : "Warning: make sure the system allows gigabit link on Vaux\n\n");
  }
  if (item == 17 && v == 1 && c.Is({K373, K372, K375, K343, K8V92})) {
    u32_t vaux = 0;
    const bool serdesNic = Zv2CfgToeText(nvm, "PHY_TYPE") == "SERDES" && cfg->value[14] == 0;
    if (serdesNic || !Zv2CfgEnv(nvm, "VAUX_PRESET", &vaux) || vaux == 0) return 1;
  }
  if (item == 22 && check_link_value(Zv2CfgToeText(nvm, "PHY_TYPE").c_str(), static_cast<u8_t>(cfg->value[40]),
                                     static_cast<u8_t>(v)) != 0)
    return 1;
  cfg->value[item] = v;
  return 0;
}

int gen2_tx_preemp_val_index(u32_t* code, u32_t* index, u8_t to_index) {
  static const u32_t codes[4] = {0x0, 0xC, 0xA, 0xE};
  if (to_index != 0) {
    for (u32_t i = 0; i < 4; ++i)
      if (codes[i] == *code) {
        *index = i;
        return 1;
      }
    printfWrapper("invalid gen2_tx_preemp value\n");
    return 1;
  }
  if (*index > 3)
    printfWrapper("invalid gen2_tx_preemp index\n");
  else
    *code = codes[*index];
  return 1;
}

int load_cfg(const _NVM_INTERFACE_& nvm, _nvm_cfg_t* cfg) {
  u32_t dev = 0;
  if (locate_device(nvm, &dev, false) != 0) return 1;
  nvm_vnvm_access_prep(dev);
  Image img;
  media_vpd_t vpd;
  // Read failures leave the area as zeros.
  ReadArea(nvm, dev, &img, 0x100, 0x100);
  ReadArea(nvm, dev, &img, 0x200, 0x100);
  ReadVpd(nvm, dev, &vpd);
  ReadArea(nvm, dev, &img, kDirOffset, kDirLength);
  Chip c;
  if (!SelectChip(nvm, &c, true)) return 1;
  memset(cfg, 0, sizeof *cfg);
  Decode(img, c, cfg);
  get_vpd_info(&cfg->vpd, &vpd, 1);
  return 0;
}

int store_cfg(const _NVM_INTERFACE_& nvm, const _nvm_cfg_t* cfg, u8_t regions) {
  u32_t dev = 0;
  if (locate_device(nvm, &dev, false) != 0) return 1;
  nvm_vnvm_access_prep(dev);
  Chip c;
  if (!SelectChip(nvm, &c, false)) return 1;
  Image img;
  if ((regions & kRegionDirectory) != 0) {
    ReadArea(nvm, dev, &img, kDirOffset, kDirLength);
    // The first 16 bytes of the field take the text; the last four stay.
    char spare[16] = {};
    memcpy(spare, cfg->text[39], strnlen(cfg->text[39], sizeof spare));
    memcpy(img.Bytes(kSparePartOffset), spare, sizeof spare);
    WriteWithCheck(nvm, dev, &img, kDirOffset, kDirLength - 4);
  }
  if ((regions & kRegionHwInfo) != 0) {
    ReadArea(nvm, dev, &img, 0x100, 0x100);
    EncodeHw(nvm, cfg, c, &img);
    WriteWithCheck(nvm, dev, &img, 0x100, 0xFC);
  }
  if ((regions & kRegionFeatInfo) != 0) {
    ReadArea(nvm, dev, &img, 0x200, 0x100);
    u32_t port0 = 0;
    Zv2CfgEnv(nvm, "PORT0", &port0);
    EncodeFeat(cfg, c, &img, port0);
    WriteWithCheck(nvm, dev, &img, 0x200, 0xFC);
  }
  if ((regions & kRegionVpd) != 0) {
    media_vpd_t vpd;
    ReadVpd(nvm, dev, &vpd);
    set_vpd_info(&cfg->vpd, &vpd);
    u32_t written = 0;
    program_nvm(nvm, vpd.bytes, sizeof vpd.bytes, kZv2CfgVpdOffset, 0, &written);
  }
  return 0;
}

bool applicable_cfg_value(const _NVM_INTERFACE_& nvm, u32_t item, u8_t show, char* text, u32_t text_size) {
  u32_t dev = 0;
  if (text != nullptr && text_size != 0) text[0] = '\0';
  if (item >= kCfgItems || locate_device(nvm, &dev, false) != 0) return false;
  Chip c;
  Zv2CfgEnv(nvm, "BOARD", &c.board);
  const std::string phy = Zv2CfgToeText(nvm, "PHY_TYPE"), rev = Zv2CfgToeText(nvm, "CHIP_REV");
  const bool copper = phy == "COPPER", serdes = phy == "SERDES";
  switch (item) {
    case 0: case 15: case 19: case 20: case 30: case 31: case 32: case 45: return false;
    case 1: case 77: return show != 0;
    case 33:
      if (show != 0 && c.board == K343 && text != nullptr) snprintf(text, text_size, "%s", "N/A for K343");
      return show != 0 && c.board != K343;
    case 37: return c.Is({K372, K375, K343, K8V92});
    case 38: case 51: case 52: case 53: case 54: case 55: case 56: return c.board == K372;
    case 40: return c.Is({K372, K375}) && !copper;
    case 41: case 46: return !copper && c.board != K8V92;
    case 42: return !c.Is({K373, K375, K343, K8V92}) && !(c.board == K372 && rev == "A0");
    case 43: return c.board != K373 && !(c.board == K372 && rev == "A0");
    case 50: return c.board == K372 && serdes;
    case 57: return c.board == K372 && (rev == "B0" || rev == "B1" || dev == 0);
    case 59: return c.board != K8V92;
    case 60: return c.board != K373 && !copper && !(c.board == K343 && serdes);
    case 75: return c.Is({K372, K375, K343});
    case 81: return Zv2CfgToeText(nvm, "SVID") == "0x1E70" && c.Is({K375, K343}) && !serdes;
    default: break;
  }
  if ((item >= 61 && item <= 74) || item == 76 || item == 79) return c.Is({K375, K343, K8V92});
  return true;
}

const char* extract_cfg_value(const _NVM_INTERFACE_& nvm, const _nvm_cfg_t* cfg, u32_t item, u32_t mode) {
  gText[0] = '\0';
  if (item >= kCfgItems) return gText;
  Chip c;
  Zv2CfgEnv(nvm, "BOARD", &c.board);
  c.dual = c.Is({K375, K343, K8V92});
  const u32_t v = cfg->value[item];
  const bool numeric = mode == 1;
  u32_t size = 0;
  if (const char* field = VpdField(const_cast<_vpd_info_t*>(&cfg->vpd), item, &size))
    return field[0] != '\0' || !numeric ? Printf("%s", field) : "\"\"";
  switch (item) {
    case 1: case 33: case 77: {
      if (item == 33 && c.board == K343) return Printf("N/A for K343");
      const u8_t* m = cfg->mac[item];
      return Printf("%02x:%02x:%02x:%02x:%02x:%02x", m[0], m[1], m[2], m[3], m[4], m[5]);
    }
    case 2: case 3: case 51: case 52: {
      const u8_t* p = cfg->power[item];
      return Printf("%d:%d:%d:%d", p[3], p[2], p[1], p[0]);
    }
    case 4: case 5: case 6: case 7: return Printf("%04X", v & 0xFFFF);
    case 39: return cfg->text[39][0] != '\0' || !numeric ? Printf("%s", cfg->text[39]) : "\"\"";
    case 25: case 35: return Printf("%d", static_cast<int>(v));
    case 38: return v == 0 && !numeric ? "Disabled" : Printf("%d", v);
    case 44: return Printf("0x%02x", v);
    case 46: return Printf("%04X", v & 0xFFFF);
    case 49: {
      const u32_t low = v & 7;
      if (numeric) return Printf("%d", low);
      const char* name = Name(LIST(default_link_values), low);
      if ((v & 0x10) == 0) return name;
      std::string an = std::string("AN w/") + name;
      return Printf("%s", an.c_str());
    }
    case 53: case 54: case 55: case 56:
      return c.board == K372 ? Printf("%08X", v) : "N/A (K372 only)";
    case 65: case 80:
      return v > (item == 65 ? 3u : 7u) && !numeric ? Printf("Unknown(%d)", v) : Printf("%d", v);
  }
  if (item >= 67 && item <= 74) return c.dual ? Printf("0x%06X", v) : "N/A (K375/43 only)";
  if (item == 75 && !c.Is({K372, K375, K343})) return "N/A (K372, K375/43 only)";
  if (item == 76 && !c.Is({K375, K343})) return "N/A (K375/43 only)";
  if (numeric && ListedName(c, item, v) != nullptr) return Printf("%d", v);
  const char* name = ListedName(c, item, v);
  return name != nullptr ? name : Printf("%d", v);
}

}  // namespace zv2

#undef LIST
