#include "PasswordProtection.h"

#include "Blowfish.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

void BytesToHexDigits(const uint8_t* bytes, char* text, uint32_t count) {
  static const char kDigits[] = "0123456789abcdef";
  for (uint32_t i = 0; i < count; ++i) {
    text[2 * i] = kDigits[bytes[i] >> 4];
    text[2 * i + 1] = kDigits[bytes[i] & 0xF];
  }
  text[2 * count] = '\0';
}

void HexDigitsToBytes(uint8_t* bytes, const char* text, int32_t digits) {
  for (int32_t i = 0; i + 1 < digits; i += 2) {
    unsigned short value = 0;
    const char pair[3] = {text[i], text[i + 1], '\0'};
    if (sscanf(pair, "%2hx", &value) != 1) value = 0;
    bytes[i / 2] = static_cast<uint8_t>(value);
  }
}

int EncryptPasswordHex(char* out, size_t outSize, const char* clear, uint16_t* length) {
  if (out == nullptr || clear == nullptr || length == nullptr) return -2;
  size_t padded = (*length + 7u) / 8u * 8u;
  if (padded < 8) padded = 8;
  if (2 * padded + 1 > outSize) return -2;
  std::vector<uint8_t> plain(padded, 0), cipher(padded, 0);
  memcpy(plain.data(), clear, *length);
  BLOWFISH_CTX ctx;
  BlowfishInit(&ctx, g_aEncryptionKey, g_iEncryptionKeyLength);
  const short done = BlowfishEncryptBuffer(&ctx, cipher.data(), plain.data(), static_cast<short>(padded));
  BytesToHexDigits(cipher.data(), out, static_cast<uint32_t>(done));
  *length = static_cast<uint16_t>(2 * done);
  return 0;
}

int DecryptPasswordHex(char* out, size_t outSize, const char* hex, int32_t hexLength) {
  if (out == nullptr || hex == nullptr || hexLength < 0) return -2;
  const size_t n = static_cast<size_t>(hexLength) / 2;
  if (n + 1 > outSize) return -2;
  std::vector<uint8_t> cipher(n, 0);
  HexDigitsToBytes(cipher.data(), hex, hexLength);
  memset(out, 0, outSize);
  BLOWFISH_CTX ctx;
  BlowfishInit(&ctx, g_aEncryptionKey, g_iEncryptionKeyLength);
  BlowfishDecryptBuffer(&ctx, reinterpret_cast<uint8_t*>(out), cipher.data(), static_cast<short>(n));
  out[n] = '\0';
  return 0;
}
