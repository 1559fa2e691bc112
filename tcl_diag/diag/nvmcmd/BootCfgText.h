// The boot configuration of a Zr4 adapter's iSCSI and FCoE boot initiators
// (the ISCSI_CFG and FCOE_CFG images, one block per physical function) as a
// readable text file, and the small text routines the writers and the
// configuration display share.
//
// An image is handed over as the dump command prepares it: each 32-bit word
// stored most significant byte first; text fields hold their characters in
// consecutive words, each word's least significant byte first.
//
// The text file holds the CHAP secrets, so it is created readable by its
// owner alone; the copy of the text that goes to the debug log shows a set
// secret as "********".
#ifndef VTDM_NVMCMD_BOOT_CFG_TEXT_H
#define VTDM_NVMCMD_BOOT_CFG_TEXT_H

#include "BootCfgImages.h"
#include "NvmInterface.h"

#include <cstdint>
#include <string>

constexpr u32_t kIscsiCfgImageSize = sizeof(nvm_iscsi_cfg), kFcoeCfgImageSize = sizeof(nvm_fcoe_cfg);

// 0 written; 1 when the file cannot be opened, already holds data (a
// message says so), or the image is shorter than its layout. An existing
// empty file is written (and made readable by its owner alone).
int write_iscsi_cfg_text_file(const char* path, const u8_t* image, u32_t length);
int write_fcoe_cfg_text_file(const char* path, const u8_t* image, u32_t length);

// Append the label and then the field to the text; a field that shows
// nothing appends nothing, not even the label. The words are word values.
// print_name: the characters of each word from its least significant byte
// up to its first zero byte.
void print_name(std::string& text, const char* label, const u32_t* words, u32_t count);
// print_addr: each word as a dotted IPv4 address, least significant byte
// first, up to the first zero word.
void print_addr(std::string& text, const char* label, const u32_t* words, u32_t count);
// print_ipv6_addr: the words as one IPv6 address, each word as its upper
// and lower 16 bits in hex, words joined by ":"; an all-zero address shows
// nothing.
void print_ipv6_addr(std::string& text, const char* label, const u32_t* words, u32_t count);

// Prints "<label>: " (only with a label) and the six low bytes of the value
// as a MAC address, most significant first, to the debug log, followed by an
// empty line.
void print_mac_addr(const char* label, uint64_t mac);

#endif
