// Small shared helpers: a CRC-32 step, bounded string copy and concatenation
// with error numbers, and IPv4/IPv6 address text conversions.
#ifndef VTDM_TSLY_UTILS_H
#define VTDM_TSLY_UTILS_H

#include "TslyString.h"

#include <cstddef>
#include <cstdint>

// One reflected CRC-32 pass (polynomial 0xEDB88320) from uCrcIn, without the
// initial or final complement: start from 0xFFFFFFFF and complement the result
// for the CRC-32 of IEEE 802.3.
uint32_t Wt3ComputeCrc32(const uint8_t* pBuffer, uint32_t uBufSize, uint32_t uCrcIn);

// 0, 22 (invalid argument) or 34 (result too long; dest unchanged).
int strcat_s(char* dest, size_t destSize, const char* src);
// 0 or 22. A count of (size_t)-1 copies as much as fits.
int strncpy_s(char* dest, size_t numOfElem, const char* src, size_t count);

// Parses IPv6 text into 16 bytes in network order.
bool IPv6StrToNum(const char* strAddr, uint8_t addr[16]);
bool IsIPv6Addr(const char* strAddr);
// Parses dotted IPv4 text; the first octet lands in the lowest-addressed byte.
bool IPv4StrToNum(const char* strAddr, uint32_t& uAddr);
bool IsIPv4Addr(const char* strAddr);
// Address to text; false with strAddr unchanged when the conversion fails.
bool IPv6NumToStr(const uint8_t addr[16], TslyString& strAddr);
bool IPv4NumToStr(uint32_t uAddr, TslyString& strAddr);
bool IPv4NumToStr(const uint8_t addr[4], TslyString& strAddr);

#endif
