// The approved SFP+ modules list of a Morvik or Zr4 adapter: its NVRAM
// image and its text file, both ways.
//
// The image: a revision word, the entry count, then 40-byte entries (a flags
// word, the vendor name padded with blanks to 16 bytes, the three OUI bytes
// and a reserved byte, the part number padded to 16 bytes). The reader's
// image ends with an all-zero entry, which the count includes.
#ifndef VTDM_FWUPG_MODULE_LIST_TEXT_H
#define VTDM_FWUPG_MODULE_LIST_TEXT_H

#include "NvmInterface.h"

#include <string>
#include <vector>

constexpr u32_t kModuleListHead = 8, kModuleEntrySize = 40, kModuleListMax = 32;
// Flags of an entry: the field was given (not "*").
constexpr u32_t kModuleVendorGiven = 0x1, kModuleOuiGiven = 0x2, kModulePnGiven = 0x4;

// Splits a module line "vendor, oui, part number": the vendor name up to
// the first ",", the OUI up to the next, the part number the next word
// (up to a blank, CR, TAB or LF); each without its leading and trailing
// blanks. 0, or 1 when a field is missing.
int tcl_al_parse_module_line(const char* line, std::string* vendor, std::string* oui, std::string* part_number);

// Reads a module list text file into an image whose words are in host
// order; *size gets its length, 8 + 40 x the entry count (0 on failure).
// Empty after a message on the console when the file is refused; empty
// without one when the file cannot be read and written by the process.
std::vector<u8_t> tcl_al_read_fmodules(const char* path, u32_t* size);

// Writes the text file of an image of `length` bytes as read from NVRAM
// (its revision and count words most significant byte first) into a new
// or empty file: 0; 1 when the file cannot be opened or already holds data
// (left as it was), or the image is shorter than its count says.
int tcl_al_write_fmodules(const char* path, const u8_t* image, u32_t length);

#endif
