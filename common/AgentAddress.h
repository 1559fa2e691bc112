// The agent's own conversions between IP addresses and their texts, through
// the system's inet_ntop and inet_pton. Each answers 1 for success and 0 for
// failure; a failed conversion leaves its output untouched.
#ifndef VTLX_AGENT_ADDRESS_H
#define VTLX_AGENT_ADDRESS_H

#include <cstddef>

#include "VtDMTypes.h"

// An IPv4 address number (the first octet in the lowest-addressed byte) as
// dotted text; the text with its terminator must fit in size bytes.
int VTLX_VtDM_IPv4NumToStr(VtDM_UINT32 address, char* text, size_t size);
// Sixteen address bytes as IPv6 text, within size bytes.
int VTLX_VtDM_IPv6NumToStr(const VtDM_UINT8* address, char* text, size_t size);
int VTLX_VtDM_IPv4StrToNum(const char* text, VtDM_UINT32* address);
int VTLX_VtDM_IPv6StrToNum(const char* text, VtDM_UINT8* address);
int VTLX_VtDM_IsIPv4Addr(const char* text);
int VTLX_VtDM_IsIPv6Addr(const char* text);

#endif
