#include "HexText.h"

#include "TslyDebug.h"
#include "VtDMStatus.h"

#include <cstdio>
#include <cstring>

int ConvertHexToChar(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

void ConvertHexStringToCharArray(const char* hex, void* dest) {
  // The bytes go straight to the destination: no fixed work area that a long
  // text could overrun.
  size_t n = strlen(hex);
  unsigned char* out = static_cast<unsigned char*>(dest);
  for (size_t i = 0; 2 * i + 1 < n; ++i)
    out[i] = static_cast<unsigned char>(ConvertHexToChar(hex[2 * i]) * 16 +
                                        ConvertHexToChar(hex[2 * i + 1]));
}

VtDM_UINT32 ConvertByteArrayToMacAddressHexStr(const unsigned char* bytes, int count,
                                               char* strOut) {
  if (count <= 0 || strOut == nullptr) return VtDM_eBadFirstParams;
  char* p = strOut;
  *p = '\0';
  for (int i = 0; i < count; ++i) {
    int n = sprintf(p, i < 5 ? "%X%X:" : "%X%X", bytes[i] >> 4, bytes[i] & 0x0F);
    p += n;
  }
  Vt_Print(TSLY_DBG_INFORMATION, "ConvertByteArrayToMacAddressHexStr: strOut = %s\n", strOut);
  return VtDM_eOk;
}

void PrintMACAdress(const unsigned char* mac) {
  char text[13];
  for (int i = 0; i < 6; ++i) snprintf(text + 2 * i, 3, "%X%X", mac[i] >> 4, mac[i] & 0x0F);
  Vt_Print(TSLY_DBG_INFORMATION, "%s", text);
  Vt_Print(TSLY_DBG_INFORMATION, "\n");
}

void removeSemiColon(char* text) {
  if (text == nullptr) return;
  char* w = text;
  for (const char* r = text; *r != '\0'; ++r)
    if (*r != ':') *w++ = *r;
  *w = '\0';
}
