// The VPD text file of a Morvik or Zr4 adapter: read into a VPD image, and
// an image read from NVRAM written back as text.
//
// The file: "Revision = 1", a region title "[REGION=VPD-R, <size>]" with
// the read-only area's size in bytes, then one line per field,
// "<name>=<Text|Binary>,\"<data>\"" ("Product Name" for the identifier
// string); "#" and ";" start comments; a "[REGION=VPD-W]" area may hold no
// fields.
#ifndef VTDM_FWUPG_VPD_TEXT_H
#define VTDM_FWUPG_VPD_TEXT_H

#include "NvmInterface.h"

#include <string>
#include <vector>

constexpr u32_t kVpdRMaxSize = 512, kVpdDataMax = 250, kVpdFieldNameMax = 13;

// 0 when the name (converted to upper case in place) is a VPD field name:
// "PRODUCT NAME", "PRODUCT_NAME", PN, EC, MN, SN, YA, FN, CC, FC, YB or any
// name beginning with "V"; 1 otherwise.
int verify_vpd_field_name(char* name);

// Splits a field line: the name before the first "=", the type up to the
// next ",", the data between the next two double quotes, each without
// leading and trailing blanks. 0, or 1 when a part is missing.
int tcl_al_parse_vpd_line(const char* line, std::string* name, std::string* type, std::string* data);

// The size of a region title: the decimal number between the "," after the
// "=" and the next "]". 0 with it; 1 when there is none or it is negative.
int tcl_al_get_vpd_r_size(const char* line, u32_t* size);

// Reads a VPD text file into a VPD image (the revision word in host order,
// then the VPD bytes: identifier string, read-only area with the fields and
// "RV", end tag), Morvik form when `morvik` is not 0, else Zr4 form. The
// serial number, when given, replaces the file's "SN" text (or is added
// last); else the override data, when given, replaces the text of the field
// named `override_name`. *size gets the declared read-only size, 4 more in
// Morvik form. Empty after a message on the console when the file is
// refused; empty without one when the file cannot be read and written.
std::vector<u8_t> tcl_al_read_vpd_text_file(const char* path, u32_t* size, const char* serial,
                                            const char* override_data, const char* override_name, u32_t morvik);

// The image of a VPD text held in memory (an edition's default VPD), read
// as the text file is, Zr4 form: the serial number in its SN field and the
// override data in its V4 field when given. Empty for no text or after the
// reader's message.
std::vector<u8_t> get_default_vpd_data(const char* text, u32_t* size, const char* serial, const char* override_data);

// Writes the text file of a VPD image of `size` bytes as read from NVRAM
// (each 32-bit word's bytes reversed; the length the directory gives) into
// a new or empty file: 0; 1 when refused (a file that cannot be opened,
// one that already holds data, an image that is no VPD), after a message
// on the console except for a file that cannot be opened.
int tcl_al_write_vpd_text_file(const char* path, const u8_t* image, u32_t size);

#endif
