// The HW_SET image of a Morvik or Zr4 adapter (register operations its
// firmware applies at a reset) and its text file, both ways.
//
// The image: a version word (1), the entry count, then 28-byte entries of
// seven words: register type (1 GRC, 2 PHY, 4 PCI), bank, PF (0 to 8),
// operation (1 R, 2 W, 3 RMW_SET, 4 RMW_CLR), address, data or mask, and the
// reset types it applies at (bits 0x1 POR, 0x2 HARD, 0x4 CORE, 0x8 MCP
// RESET).
#ifndef VTDM_FWUPG_HW_SET_TEXT_H
#define VTDM_FWUPG_HW_SET_TEXT_H

#include "NvmInterface.h"

#include <string>
#include <vector>

constexpr u32_t kHwSetHead = 8, kHwSetEntrySize = 28;

// Parses one data line, already in upper case: "type, bank, PF, 0xaddress,
// 0xdata, 0xreset, operation". 0 with the fields (the register type and the
// operation as their names); 1 when the line is refused, after the
// message of the refused field when it has one.
int tcl_al_parse_hw_set_line(const char* line, std::string* reg_type, u32_t* bank, u32_t* pf, u32_t* address,
                             u32_t* data, u32_t* reset_type, std::string* operation);

// Reads a HW_SET text file into an image whose words are in host order;
// *size gets its length, 8 + 28 x the entry count (0 on failure). Empty
// after a message on the console when a line is refused; empty without one
// when the file cannot be read and written by the process.
std::vector<u8_t> tcl_al_read_hw_set_text_file(const char* path, u32_t* size);

// Writes the text file of an image of `length` bytes as read from NVRAM
// (every word most significant byte first) into a new or empty file: 0; 1
// when the file cannot be opened or already holds data (left as it was),
// the image is shorter than its count says, or an entry has a register
// type or operation the format has no name for (the lines before it are
// written).
int tcl_al_write_hw_set_text_file(const char* path, const u8_t* image, u32_t length);

#endif
