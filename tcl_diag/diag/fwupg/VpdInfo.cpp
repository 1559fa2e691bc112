// The VPD area and its fields (see VpdInfo.h).
#include "VpdInfo.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

namespace vpd {
namespace {

constexpr u8_t kTagId = 0x82, kTagReadOnly = 0x90, kTagEnd = 0x78;
constexpr u32_t kUsed = 128;      // the parsed part of the area
constexpr u32_t kEndTagAt = 127;  // where the end tag lies

struct Keyword {
  const char* name;
  size_t offset;  // of the field in the record
  u32_t max;
};
const Keyword kKeywords[] = {
    {"PN", offsetof(_vpd_info_t, part_num), 16},  {"EC", offsetof(_vpd_info_t, eng_change), 10},
    {"SN", offsetof(_vpd_info_t, serial_num), 16}, {"MN", offsetof(_vpd_info_t, mfr_id), 4},
    {"V0", offsetof(_vpd_info_t, vendor_v0), 16},  {"YB", offsetof(_vpd_info_t, yb_data), 128},
};

u32_t Len16(const u8_t* a, u32_t at) { return a[at] | a[at + 1] << 8; }

template <size_t N>
void VpdInfoSetText(char (&field)[N], const char* text) {
  snprintf(field, N, "%s", text);
}

}  // namespace

const VpdDefaults kZv2VpdDefaults = {{"Tessaly Solvane II Ethernet Controller", "TQM9K373A0", "220197-2",
                                       "0123456789", "1e6b", "XYZ01234567", "", ""}};
const VpdDefaults kMorvikVpdDefaults = {{"Tessaly TQMK8V47 Solvane II 10 GigE", "TQM9K8V47A1", "220197-2", "0123456789",
                                         "1e6b", "XYZ01234567", "", ""}};

bool vpd_check_region(u8_t id, const _vpd_region_t* region, uint16_t max) {
  return region != nullptr && region->tag == id && (region->len[0] | region->len[1] << 8) <= max;
}

int vpd_check_field(const media_vpd_t* vpd, u32_t* cursor, const char* keyword, u32_t max, u8_t* dest,
                    u32_t* taken) {
  const u8_t* a = vpd->bytes;
  const u32_t at = *cursor;
  if (at + 3 > kUsed || a[at] != static_cast<u8_t>(keyword[0]) || a[at + 1] != static_cast<u8_t>(keyword[1]))
    return -1;
  const u32_t len = a[at + 2];
  const u32_t data = at + 3;
  if (len > max)
    printf("** Error: The max length for field %c%c is %d,\nbut found %d instead. Truncated\n", keyword[0], keyword[1],
           static_cast<int>(max), static_cast<int>(len));
  // The copy stays within the field and within the parsed part.
  u32_t take = len < max ? len : max;
  if (data + take > kUsed) take = kUsed - data;
  memcpy(dest, a + data, take);
  if (taken != nullptr) *taken = take;
  // A field longer than its maximum is passed over whole: the walk goes on
  // at the next field, and the area is left as it is.
  *cursor = data + len;
  return 0;
}

void vpd_set_defaults(_vpd_info_t* info, u32_t flags, const VpdDefaults& defaults) {
  const char* const* t = defaults.texts;
  if (flags & 0x01) VpdInfoSetText(info->id_string, t[0]);
  if (flags & 0x02) VpdInfoSetText(info->part_num, t[1]);
  if (flags & 0x04) VpdInfoSetText(info->eng_change, t[2]);
  if (flags & 0x08) VpdInfoSetText(info->serial_num, t[3]);
  if (flags & 0x10) VpdInfoSetText(info->mfr_id, t[4]);
  if (flags & 0x20) VpdInfoSetText(info->spare1, t[5]);
  if (flags & 0x40) VpdInfoSetText(info->vendor_v0, t[6]);
  if (flags & 0x80) VpdInfoSetText(info->spare2, t[7]);
}

int get_vpd_info(_vpd_info_t* info, const media_vpd_t* vpd, u8_t verbose, const VpdDefaults& defaults) {
  memset(info, 0, sizeof *info);
  const u8_t* a = vpd->bytes;
  const u32_t idLen = Len16(a, 1);
  if (!vpd_check_region(kTagId, reinterpret_cast<const _vpd_region_t*>(a), 48)) {
    if (verbose) printf("** Error: No valid VPD header found\n");
    return 1;
  }
  memcpy(info->id_string, a + 3, idLen);
  const u32_t ro = 3 + idLen;
  if (!vpd_check_region(kTagReadOnly, reinterpret_cast<const _vpd_region_t*>(a + ro), static_cast<uint16_t>(122 - idLen))) {
    printf("rRegion vpd_check_region failed\n");
    return 1;
  }
  u32_t cursor = ro + 3;
  while (cursor + 3 <= kUsed) {
    const u32_t data = cursor + 3;
    const Keyword* kw = nullptr;
    u32_t take = 0;
    for (const Keyword& k : kKeywords)
      if (vpd_check_field(vpd, &cursor, k.name, k.max, reinterpret_cast<u8_t*>(info) + k.offset, &take) == 0) {
        kw = &k;
        break;
      }
    if (kw == nullptr) {
      bool good = false;
      if (a[cursor] == 'R' && a[cursor + 1] == 'V') {
        u32_t sum = 0;
        for (u32_t i = 0; i <= data && i < kUsed; ++i) sum += a[i];
        u32_t before = 0;
        for (u32_t i = 0; i < ro; ++i) before += a[i];
        good = (sum & 0xFF) == 0 || ((sum - before) & 0xFF) == 0;
        if (!good) printf("** Error: Invalid checksum in RV field\n");
      } else {
        printf("** Error: unknow field %c%c found\n", a[cursor], a[cursor + 1]);
      }
      if (good) return 0;
      vpd_set_defaults(info, kVpdDefaultsKeepId, defaults);
      return 2;
    }
    if (kw->name[0] == 'Y') info->yb_len = static_cast<u8_t>(take);
  }
  return 0;
}

int set_vpd_info(const _vpd_info_t* info, media_vpd_t* vpd) {
  u8_t* a = vpd->bytes;
  memset(a, 0, sizeof vpd->bytes);
  int cut = 0;
  // The identifier's length counts its NUL and a reader takes at most 48.
  u32_t idText = static_cast<u32_t>(strnlen(info->id_string, sizeof info->id_string - 1));
  if (idText > 47) {
    idText = 47;
    cut = 1;
  }
  const u32_t idLen = idText + 1;
  a[0] = kTagId;
  a[1] = static_cast<u8_t>(idLen);
  a[2] = 0;
  memcpy(a + 3, info->id_string, idText);
  const u32_t ro = 3 + idLen;
  a[ro] = kTagReadOnly;
  a[ro + 1] = static_cast<u8_t>(121 - idLen);
  a[ro + 2] = 0;
  u32_t cursor = ro + 3;
  // Room is kept for the "RV" field (three bytes and its checksum byte).
  const u32_t limit = kEndTagAt - 4;
  auto put = [&](const char* kw, const u8_t* data, u32_t len) {
    if (cursor + 3 > limit) {
      cut = 1;
      return;
    }
    if (cursor + 3 + len > limit) {
      len = limit - cursor - 3;
      cut = 1;
    }
    a[cursor] = static_cast<u8_t>(kw[0]);
    a[cursor + 1] = static_cast<u8_t>(kw[1]);
    a[cursor + 2] = static_cast<u8_t>(len);
    memcpy(a + cursor + 3, data, len);
    cursor += 3 + len;
  };
  auto text = [&](const char* kw, const char* field, size_t size) {
    put(kw, reinterpret_cast<const u8_t*>(field), static_cast<u32_t>(strnlen(field, size - 1)));
  };
  text("PN", info->part_num, sizeof info->part_num);
  text("EC", info->eng_change, sizeof info->eng_change);
  text("SN", info->serial_num, sizeof info->serial_num);
  text("MN", info->mfr_id, sizeof info->mfr_id);
  if (info->vendor_v0[0] != '\0') text("V0", info->vendor_v0, sizeof info->vendor_v0);
  if (info->yb_len != 0) put("YB", info->yb_data, info->yb_len > 128 ? 128 : info->yb_len);
  a[cursor] = 'R';
  a[cursor + 1] = 'V';
  a[cursor + 2] = static_cast<u8_t>(kEndTagAt - (cursor + 3));
  u32_t sum = 0;
  for (u32_t i = 0; i < cursor + 3; ++i) sum += a[i];
  a[cursor + 3] = static_cast<u8_t>(-sum & 0xFF);
  a[kEndTagAt] = kTagEnd;
  return cut;
}

}  // namespace vpd

void dg_get_vpd_info(vpd::_vpd_info_t* info, vpd::media_vpd_t* block, u8_t print) {
  vpd::get_vpd_info(info, block, print, vpd::kMorvikVpdDefaults);
}

int dg_set_vpd_info(vpd::_vpd_info_t* info, vpd::media_vpd_t* block) {
  vpd::set_vpd_info(info, block);
  return 0;
}

void dg_vpd_set_defaults(vpd::_vpd_info_t* info, u32_t flags) {
  vpd::vpd_set_defaults(info, flags, vpd::kMorvikVpdDefaults);
}
