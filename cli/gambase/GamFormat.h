// Text forms of the host API's values: enumeration names, addresses in their
// usual notations and one-line summaries of a few records. Each name function
// returns a buffer of its own (per thread) that its next call overwrites.
#ifndef VTDM_CLI_GAM_FORMAT_H
#define VTDM_CLI_GAM_FORMAT_H

#include "GamRecords.h"

#include <stddef.h>

// The enumerations named, each by its gu_<Kind>Name(value).
#define GAM_NAMED_KINDS(F)                                                                                    \
  F(ObjectType) F(MediaType) F(LinkState) F(Architecture) F(OSType) F(FirmwareType) F(TeamType) F(TargetType) \
  F(PCIeSpeed) F(NicType) F(BusWidth) F(BusType) F(BusSpeed) F(BusMode)
#define GAM_NAME_FUNCTION(Kind) const char* gu_##Kind##Name(int32_t value);
GAM_NAMED_KINDS(GAM_NAME_FUNCTION)
#undef GAM_NAME_FUNCTION
// The architecture and operating-system names into a caller buffer (cleared first).
void gu_ArchitectureNameTo(int32_t value, char* buffer, size_t length);
void gu_OSTypeNameTo(int32_t value, char* buffer, size_t length);

const char* gu_MacToString(uint64_t mac);
const char* gu_WWNToString(uint64_t wwn);
int gu_BytesToHexText(char* out, size_t outLength, const uint8_t* bytes, size_t count);
const char* gu_GamIP_Address_ToString(GAM_IPADDR address);
const char* gu_FirmwareInfoText(const GAM_FIRMWARE_INFO* info);
const char* gu_AdapterEntryText(int index, uint32_t hostHashId, const GAM_AdapterEntry* entry);

// Address conversions shared by the host API and the record transforms.
// Dotted text of an address held lowest byte first; 1 for a null buffer.
int gu_IPv4NumToStr(uint32_t address, char* out, size_t outLength);
// Dotted text to number (lowest byte the first octet): 0, or 1 when the text
// has fewer than four parts.
int gu_IPv4StrToNum(uint32_t* out, const char* text);
// Eight hexadecimal groups, the first run of zero groups shortened to "::";
// 1 for a null argument, else 0.
int gu_IPv6NumToStr(const uint8_t* address16, char* out, size_t outLength);
// IPv6 text to 16 bytes (cleared first): 0, or -1 when the text is no IPv6 address.
int gu_IPv6StrToNum(uint8_t* out16, const char* text);
// 1 when the text (cut at bound - 1) is longer than one character and ends in "::".
int gu_IPTextEndsWithDoubleColon(const char* text, size_t bound);
// Address bytes and IPv6 flag from text: a text holding ":" is an IPv6 address
// (kind 1), a dotted one an IPv4 address (kind 0); the family is not set.
void gu_To_GamIPAddr_FromString(GAM_IPADDR* address, const char* text);
// Clears the buffer, then "%d.%d.%d.%d" of the first four bytes unless all are 0.
int gu_IPAddrToDotted(size_t size, char* buffer, GAM_IPADDR address);

#endif
