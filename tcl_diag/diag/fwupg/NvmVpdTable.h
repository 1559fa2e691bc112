// The VPD table of the command set: the product name and the keyword fields
// of an adapter's Vital Product Data (PCI VPD resource format: the ID string
// tag 0x82, the read-only tag 0x90 with its keyword fields up to "RV", the
// end tag 0x78; 16-bit lengths little-endian), its parser over a Zr4 VPD
// and the builder of a Zr4 VPD image from it.
//
// A Zr4 VPD image in NVRAM starts with one 32-bit word before the ID string
// tag; a VPD file starts with the tag.
#ifndef VTDM_NVMCMD_NVM_VPD_TABLE_H
#define VTDM_NVMCMD_NVM_VPD_TABLE_H

#include "NvmInterface.h"

#include <cstdint>
#include <vector>

constexpr u32_t kVpdTableFields = 20, kVpdNameMax = 81, kVpdValueMax = 251;

struct _vpd_field_t {
  char keyword[3];
  u8_t length;
  // A NUL-terminated text, except for "YB", whose bytes are kept raw (the
  // bytes of a text after its end are kept too).
  u8_t value[kVpdValueMax + 1];
};

struct _vpd_table_t {
  char product_name[kVpdNameMax + 1];
  uint16_t product_name_len;
  u32_t field_count;  // "RV" not counted
  _vpd_field_t fields[kVpdTableFields];
};

// Statuses of the reader.
constexpr int kVpdNoImage = 30, kVpdNoMemory = 34, kVpdReadFailed = 150, kVpdBadTag = 165;

// Parses VPD data that starts with the ID string tag into the cleared table:
// 0, or 165 after a message when a tag is missing or the data does not fit
// the table (a name above 81 characters, a value above 251 bytes, more than
// 20 fields, a field running past the data): a table that cannot hold the
// whole VPD is never handed on, so no rebuild can lose a field.
int parse_vpd_zr4(const u8_t* data, u32_t length, _vpd_table_t* table);

// The bytes of the VPD content the table describes: the ID string and the
// read-only area with its fields, an "RV" field with its checksum byte, and
// the end tag.
u32_t calc_vpd_info_total_length(const _vpd_table_t* table);

// A Zr4 VPD image of content_size + 4 bytes: the first word, the ID string,
// the read-only area filling the content size with the fields, "RV" (the
// checksum that makes the bytes from the ID tag through it sum to 0, then
// zero padding) and the end tag. An "RV" field cannot be longer than 255
// bytes: the padding beyond that follows the end tag. Empty, after "ERROR:
// vpd_table_size is too small !\n", when the content does not fit, and
// for a table whose name, field count or a value exceeds its room.
std::vector<u8_t> create_vpd_image_zr4(const _vpd_table_t* table, u32_t content_size, u32_t first_word);

// The Morvik form of the image: the same bytes, but refused (empty) when
// the content size is below the fields' total length, and, after "VPD file
// parsing error: remaining length at RV TAG exceeds 255\n" on the console,
// when the "RV" field would need to be longer than 255 bytes.
std::vector<u8_t> create_vpd_image(const _vpd_table_t* table, u32_t content_size, u32_t first_word);
// The length the "RV" field of an image of that content size gets (its
// checksum byte and padding); negative when the fields leave no room.
int64_t vpd_rv_length(const _vpd_table_t* table, u32_t content_size);

// Sets every field whose keyword starts with the keyword's two characters to
// the value (its length taken modulo 256, cut to the field's room), or,
// when none has it, appends one; *content_size becomes what the change of
// an image of image_size bytes needs (the image's content when the field
// was there, else the length of the content rounded down to a multiple of
// 4, plus 4). False when an appended field finds no room in the table.
bool set_vpd_table_field(_vpd_table_t* table, const char* keyword, const char* value, u32_t image_size,
                         u32_t* content_size);

#endif
