// Pure routines of the first-generation NVRAM code: self-boot image headers,
// the NVRAM directory, the NVRAM configuration strap encodings, header
// checksums and parity bits, the boot agent's port feature word, and the two
// IPv4 mask conversions of the iSCSI interface configuration. None of them
// touches a device.
//
// Self-boot image header (bytes in NVRAM order): byte 2 low five bits the
// format revision (32 or more: bits 5-7 carry a version), byte 3 0xA5 marks a
// self-boot image, bytes 16-17 the version, bytes 76-79 always in the header
// checksum, byte 78 the optional-block flags, the word at byte 228 the size of
// the optional block of flag bit 7. Routines that read byte 228 need at least
// 232 bytes of image.
#ifndef VTDM_CORE_SELF_BOOT_H
#define VTDM_CORE_SELF_BOOT_H

#include "VtmapiTypes.h"

#include <cstdint>

struct _ADAPTER_INFO;

// Bytes of an NVRAM directory entry: three big-endian words; the word at byte
// 4 holds the entry type (top byte) and the code length in words (bits 0-21),
// the word at byte 8 the code start offset.
constexpr uint32_t kNvmDirEntrySize = 12;

// 1 when byte 3 is 0xA5.
int SB_IsSelfbootImage(const uint8_t* image);
// ((byte 17 & 7) << 16) + (byte 16 << 8) + (byte 17 >> 3); 0 when byte 2 is below 32.
uint32_t SB_GetVersion(const uint8_t* image);
// 8-bit sum of the bytes.
uint8_t SB_Chksum(const uint8_t* buffer, uint32_t length);
// 8-bit sum, or its two's complement when the flag's low byte is non-zero.
uint8_t util_2s_complement(const uint8_t* buffer, uint32_t length, uint32_t flag);
// 1 when the first 16-bit word (host order) is 0xABCD.
int HW_SB_IsSelfbootImage(const uint8_t* image);
// 1 when the high nibble of byte 3 is 0xA.
int SB_OTP_IsSelfbootIIImage(const uint8_t* image);
// 1 when either nibble of byte 3 is 0xA.
int Qnb_OTP_IsSelfbootIIImage(const uint8_t* image);
// Offset of the patch area (needs 232 bytes of image).
uint32_t SB_PatchOffset(const uint8_t* image);

// Index -1: *start and *length get the defaults and *type is untouched.
// Otherwise from directory entry index: type, length in bytes, start.
void DirGetCodeStartandLen(int32_t index, const uint8_t* directory, uint32_t default_start,
                           uint32_t default_length, uint32_t* start, uint32_t* length, uint32_t* type);

// NVRAM configuration strap register value -> 6-bit / 4-bit strap code.
uint32_t OstrelNvEnc(uint32_t strap);
uint32_t JerrowNvEnc(uint32_t strap);

// Bit i (i < nbytes) is the odd-parity bit of byte i of value (least
// significant first): 1 when the byte has an even number of ones.
uint32_t parity(uint32_t value, uint32_t nbytes);
// Parity word of a hardware self-boot header of type 1, 2 or another type
// (header words little-endian; type 2 reads 32 bytes, type 1 16, others 8).
uint16_t HW_SB_Parity(uint32_t header_type, const uint8_t* header);

// Maps words 2 to 10 of the boot agent block into the port feature word,
// which lies as in NVRAM (big-endian) at *feature.
void UpdatePortFeatInRbxCfg(const _ADAPTER_INFO* adapter, uint32_t* feature, const Vt_RBX_PARAMS* params);

// Masks are 32-bit values whose bytes lie in memory as the octets (first
// byte = first octet, as in_addr.s_addr). 1 with the prefix length for a
// valid mask; 0 with prefix 0 otherwise.
int SubnetMaskIpv4ToPrefixlen(uint32_t mask, uint32_t* prefix);
// Lengths above 32 count as 32.
uint32_t PrefixlenToIP4SubnetMask(uint32_t prefix);

#endif
