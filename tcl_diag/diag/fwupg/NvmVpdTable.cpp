#include "NvmVpdTable.h"

#include "FwUpgInterp.h"
#include "PrintMsg.h"

#include <cstring>

namespace {

constexpr u8_t kNvmVpdTableIdTag = 0x82, kNvmVpdTableReadOnlyTag = 0x90, kEndTag = 0x78;
constexpr u32_t kTagHead = 3, kNvmVpdTableFieldHead = 3;
constexpr u32_t kNvmVpdTableRvMax = 255;

int MissingTag(const char* which, u8_t expected, u8_t read) {
  printfWrapper("get_vpd_info_from_image(): Failed to get VPD info from image: Expected %s 0x%x is missing! (read 0x%x)\n",
                which, expected, read);
  return kVpdBadTag;
}

int TooLarge(const char* what) {
  printfWrapper("get_vpd_info_from_image(): Failed to get VPD info from image: %s does not fit the VPD table!\n", what);
  return kVpdBadTag;
}

u32_t FieldBytes(const _vpd_table_t* t) {
  u32_t n = 0;
  for (u32_t i = 0; i < t->field_count && i < kVpdTableFields; ++i) n += kNvmVpdTableFieldHead + t->fields[i].length;
  return n;
}

void SetValue(_vpd_field_t* f, const char* value) {
  size_t n = strlen(value) % 256;
  if (n > kVpdValueMax) n = kVpdValueMax;
  memset(f->value, 0, sizeof f->value);
  memcpy(f->value, value, n);
  f->length = static_cast<u8_t>(n);
}

}  // namespace

int parse_vpd_zr4(const u8_t* data, u32_t length, _vpd_table_t* table) {
  memset(table, 0, sizeof *table);
  const u8_t first = length > 0 ? data[0] : 0;
  if (length < kTagHead || first != kNvmVpdTableIdTag) return MissingTag("ID TAG", kNvmVpdTableIdTag, first);
  const u32_t nameLen = u32_t{data[1]} | u32_t{data[2]} << 8;
  if (nameLen > kVpdNameMax) return TooLarge("the product name");
  u32_t at = kTagHead;
  if (uint64_t{at} + nameLen > length) return TooLarge("the product name");
  memcpy(table->product_name, data + at, nameLen);
  table->product_name_len = static_cast<uint16_t>(nameLen);
  at += nameLen;
  const u8_t tag = at < length ? data[at] : 0;
  if (uint64_t{at} + kTagHead > length || tag != kNvmVpdTableReadOnlyTag) return MissingTag("VPD-R TAG", kNvmVpdTableReadOnlyTag, tag);
  int64_t remaining = u32_t{data[at + 1]} | u32_t{data[at + 2]} << 8;
  at += kTagHead;
  while (remaining > 0) {
    if (uint64_t{at} + kNvmVpdTableFieldHead > length) return TooLarge("a field beyond the data");
    const char keyword[3] = {static_cast<char>(data[at]), static_cast<char>(data[at + 1]), '\0'};
    if (keyword[0] == 'R' && keyword[1] == 'V') break;
    const u32_t n = data[at + 2];
    if (table->field_count == kVpdTableFields) return TooLarge("a field beyond the 20th");
    if (n > kVpdValueMax) return TooLarge("a field value");
    if (uint64_t{at} + kNvmVpdTableFieldHead + n > length) return TooLarge("a field beyond the data");
    _vpd_field_t& f = table->fields[table->field_count];
    memcpy(f.keyword, keyword, sizeof f.keyword);
    // "YB" is raw bytes, every other value a text that ends at its first
    // zero byte; the bytes after it are kept too, so that a rebuilt image
    // loses nothing.
    memcpy(f.value, data + at + kNvmVpdTableFieldHead, n);
    f.length = static_cast<u8_t>(n);
    ++table->field_count;
    remaining -= n + kNvmVpdTableFieldHead;
    at += kNvmVpdTableFieldHead + n;
  }
  return 0;
}

u32_t calc_vpd_info_total_length(const _vpd_table_t* table) {
  // ID string, read-only tag, the fields, "RV" with its checksum byte, end tag.
  return kTagHead + table->product_name_len + kTagHead + FieldBytes(table) + kNvmVpdTableFieldHead + 1 + 1;
}

std::vector<u8_t> create_vpd_image_zr4(const _vpd_table_t* table, u32_t content_size, u32_t first_word) {
  // A table filled elsewhere is checked against its own fields' room first.
  if (table->product_name_len > kVpdNameMax || table->field_count > kVpdTableFields) return {};
  for (u32_t i = 0; i < table->field_count; ++i)
    if (table->fields[i].length > kVpdValueMax) return {};
  const u32_t total = calc_vpd_info_total_length(table);
  if (content_size < total) {
    printfWrapper("ERROR: vpd_table_size is too small !\n");
    return {};
  }
  std::vector<u8_t> image(uint64_t{content_size} + 4, 0);
  memcpy(image.data(), &first_word, 4);
  u8_t* c = image.data() + 4;
  u32_t at = 0;
  const u32_t name = table->product_name_len;
  c[at++] = kNvmVpdTableIdTag;
  c[at++] = static_cast<u8_t>(name), c[at++] = static_cast<u8_t>(name >> 8);
  memcpy(c + at, table->product_name, name);
  at += name;
  // The read-only area runs to the end tag; its "RV" field takes the rest,
  // up to the 255 bytes its length can say.
  const u32_t fields = FieldBytes(table);
  u32_t rvLen = content_size - (at + kTagHead + fields + kNvmVpdTableFieldHead + 1);
  if (rvLen > kNvmVpdTableRvMax) rvLen = kNvmVpdTableRvMax;
  const u32_t readOnly = fields + kNvmVpdTableFieldHead + rvLen;
  c[at++] = kNvmVpdTableReadOnlyTag;
  c[at++] = static_cast<u8_t>(readOnly), c[at++] = static_cast<u8_t>(readOnly >> 8);
  for (u32_t i = 0; i < table->field_count && i < kVpdTableFields; ++i) {
    const _vpd_field_t& f = table->fields[i];
    c[at++] = static_cast<u8_t>(f.keyword[0]), c[at++] = static_cast<u8_t>(f.keyword[1]);
    c[at++] = f.length;
    memcpy(c + at, f.value, f.length);
    at += f.length;
  }
  c[at++] = 'R', c[at++] = 'V', c[at++] = static_cast<u8_t>(rvLen);
  u8_t sum = 0;
  for (u32_t i = 0; i < at; ++i) sum = static_cast<u8_t>(sum + c[i]);
  c[at] = static_cast<u8_t>(0x100 - sum);
  at += rvLen;
  c[at] = kEndTag;
  return image;
}

int64_t vpd_rv_length(const _vpd_table_t* table, u32_t content_size) {
  // The ID string, the read-only tag, the fields, RV's own head, end tag.
  return int64_t{content_size} - (kTagHead + table->product_name_len + kTagHead + FieldBytes(table) + kNvmVpdTableFieldHead + 1);
}

std::vector<u8_t> create_vpd_image(const _vpd_table_t* table, u32_t content_size, u32_t first_word) {
  if (content_size < calc_vpd_info_total_length(table)) return {};
  if (vpd_rv_length(table, content_size) > kNvmVpdTableRvMax) {
    print_msg("VPD file parsing error: remaining length at RV TAG exceeds 255\n", kMsgFailure);
    return {};
  }
  return create_vpd_image_zr4(table, content_size, first_word);
}

bool set_vpd_table_field(_vpd_table_t* table, const char* keyword, const char* value, u32_t image_size,
                         u32_t* content_size) {
  bool found = false;
  for (u32_t i = 0; i < table->field_count && i < kVpdTableFields; ++i) {
    _vpd_field_t& f = table->fields[i];
    if (f.keyword[0] != keyword[0] || f.keyword[1] != keyword[1]) continue;
    SetValue(&f, value);
    found = true;
  }
  u32_t content = image_size >= 8 ? image_size - 8 : 0;
  if (!found) {
    if (table->field_count >= kVpdTableFields) return false;
    _vpd_field_t& f = table->fields[table->field_count++];
    f.keyword[0] = keyword[0], f.keyword[1] = keyword[1], f.keyword[2] = '\0';
    SetValue(&f, value);
    content = f.length + 2;
  }
  const u32_t total = calc_vpd_info_total_length(table);
  if (content < total) content = (total & ~3u) + 4;
  *content_size = content;
  return true;
}
