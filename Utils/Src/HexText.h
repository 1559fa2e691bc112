// Conversions between bytes, hexadecimal text and MAC-address text.
#ifndef VTDM_HEX_TEXT_H
#define VTDM_HEX_TEXT_H

#include "VtDMTypes.h"

// '0'-'9', 'a'-'f', 'A'-'F' give 0 to 15; anything else 0.
int ConvertHexToChar(char c);
// Writes strlen(hex) / 2 bytes (rounded down) to the destination, which must
// hold them; each byte is two digits, non-digits counting as 0.
void ConvertHexStringToCharArray(const char* hex, void* dest);
// "00:0A:F7:12:34:5B" from six bytes: two upper-case digits per byte, ':' after
// each of the first five. 0, or VtDM_eBadFirstParams (89) for a count of 0 (or
// less) or a null destination. The destination holds 3 characters for each of
// the first five bytes, 2 for each further byte, and the NUL.
VtDM_UINT32 ConvertByteArrayToMacAddressHexStr(const unsigned char* bytes, int count, char* strOut);
// Traces the 6 bytes as 12 hex digits at level 1.
void PrintMACAdress(const unsigned char* mac);
// Removes every ':' in place.
void removeSemiColon(char* text);

#endif
