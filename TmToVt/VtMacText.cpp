#include "VtMacText.h"

#include "HexText.h"

#include <cstddef>

void VtMacFromText(const char* text, VtDM_MAC& mac) {
  if (text == nullptr || text[0] == '\0') return;
  char digits[2 * sizeof(mac.MAC_Address) + 1] = {};
  size_t n = 0;
  for (const char* p = text; *p != '\0' && n + 1 < sizeof(digits); ++p)
    if (*p != ':') digits[n++] = *p;
  ConvertHexStringToCharArray(digits, mac.MAC_Address);
}
