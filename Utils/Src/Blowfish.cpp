#include "Blowfish.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {
// The key both programs carry unless configured otherwise.
const unsigned char kBuiltInKey[] = {0x5d, 0x83, 0x07, 0xc6, 0x1e, 0x9a, 0x4b};
std::mutex g_keyLock;

// A private copy of the key, taken once per encode or decode.
struct KeyCopy {
  unsigned char bytes[sizeof g_aEncryptionKey];
  short length;
};

KeyCopy CurrentKey() {
  std::lock_guard<std::mutex> g(g_keyLock);
  KeyCopy k;
  memcpy(k.bytes, g_aEncryptionKey, sizeof k.bytes);
  k.length = g_iEncryptionKeyLength;
  return k;
}

uint32_t ReadBigEndian(const unsigned char* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}

void WriteBigEndian(unsigned char* p, uint32_t v) {
  p[0] = static_cast<unsigned char>(v >> 24);
  p[1] = static_cast<unsigned char>(v >> 16);
  p[2] = static_cast<unsigned char>(v >> 8);
  p[3] = static_cast<unsigned char>(v);
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;  // not a digit: taken as 0, the receiver decrypts whatever results
}
}  // namespace

unsigned char g_aEncryptionKey[56] = {0x5d, 0x83, 0x07, 0xc6, 0x1e, 0x9a, 0x4b};
short g_iEncryptionKeyLength = sizeof kBuiltInKey;

bool CoreSetEncryptionKey(const unsigned char* key, short keyLength) {
  if (key == nullptr || keyLength < 1 || keyLength > static_cast<short>(sizeof g_aEncryptionKey))
    return false;
  std::lock_guard<std::mutex> g(g_keyLock);
  memset(g_aEncryptionKey, 0, sizeof g_aEncryptionKey);
  memcpy(g_aEncryptionKey, key, static_cast<size_t>(keyLength));
  g_iEncryptionKeyLength = keyLength;
  return true;
}

void CoreResetEncryptionKey() {
  std::lock_guard<std::mutex> g(g_keyLock);
  memset(g_aEncryptionKey, 0, sizeof g_aEncryptionKey);
  memcpy(g_aEncryptionKey, kBuiltInKey, sizeof kBuiltInKey);
  g_iEncryptionKeyLength = sizeof kBuiltInKey;
}

uint32_t F(const BLOWFISH_CTX* ctx, uint32_t x) {
  uint32_t a = (x >> 24) & 0xFF, b = (x >> 16) & 0xFF, c = (x >> 8) & 0xFF, d = x & 0xFF;
  return ((ctx->S[0][a] + ctx->S[1][b]) ^ ctx->S[2][c]) + ctx->S[3][d];
}

void BlowfishEncrypt(const BLOWFISH_CTX* ctx, uint32_t* xl, uint32_t* xr) {
  uint32_t l = *xl, r = *xr;
  for (int i = 0; i < BLOWFISH_ROUNDS; ++i) {
    l ^= ctx->P[i];
    r ^= F(ctx, l);
    uint32_t t = l;
    l = r;
    r = t;
  }
  uint32_t t = l;  // undo the last swap
  l = r;
  r = t;
  r ^= ctx->P[BLOWFISH_ROUNDS];
  l ^= ctx->P[BLOWFISH_ROUNDS + 1];
  *xl = l;
  *xr = r;
}

void BlowfishDecrypt(const BLOWFISH_CTX* ctx, uint32_t* xl, uint32_t* xr) {
  uint32_t l = *xl, r = *xr;
  for (int i = BLOWFISH_ROUNDS + 1; i > 1; --i) {
    l ^= ctx->P[i];
    r ^= F(ctx, l);
    uint32_t t = l;
    l = r;
    r = t;
  }
  uint32_t t = l;
  l = r;
  r = t;
  r ^= ctx->P[1];
  l ^= ctx->P[0];
  *xl = l;
  *xr = r;
}

void BlowfishInit(BLOWFISH_CTX* ctx, const unsigned char* key, short keyLen) {
  memcpy(ctx->S, ORIG_S, sizeof ctx->S);
  int j = 0;
  for (int i = 0; i < BLOWFISH_ROUNDS + 2; ++i) {
    uint32_t data = 0;
    for (int k = 0; k < 4; ++k) {
      data = (data << 8) | (keyLen > 0 ? key[j] : 0);
      if (keyLen > 0 && ++j >= keyLen) j = 0;
    }
    ctx->P[i] = ORIG_P[i] ^ data;
  }
  uint32_t l = 0, r = 0;
  for (int i = 0; i < BLOWFISH_ROUNDS + 2; i += 2) {
    BlowfishEncrypt(ctx, &l, &r);
    ctx->P[i] = l;
    ctx->P[i + 1] = r;
  }
  for (int box = 0; box < 4; ++box) {
    for (int i = 0; i < 256; i += 2) {
      BlowfishEncrypt(ctx, &l, &r);
      ctx->S[box][i] = l;
      ctx->S[box][i + 1] = r;
    }
  }
}

void BlowfishEncryptBlock(const BLOWFISH_CTX* ctx, unsigned char* out, short outOffset,
                          const unsigned char* in, short inOffset) {
  uint32_t l = ReadBigEndian(in + inOffset), r = ReadBigEndian(in + inOffset + 4);
  BlowfishEncrypt(ctx, &l, &r);
  WriteBigEndian(out + outOffset, l);
  WriteBigEndian(out + outOffset + 4, r);
}

void BlowfishDecryptBlock(const BLOWFISH_CTX* ctx, unsigned char* out, short outOffset,
                          const unsigned char* in, short inOffset) {
  uint32_t l = ReadBigEndian(in + inOffset), r = ReadBigEndian(in + inOffset + 4);
  BlowfishDecrypt(ctx, &l, &r);
  WriteBigEndian(out + outOffset, l);
  WriteBigEndian(out + outOffset + 4, r);
}

short BlowfishEncryptBuffer(const BLOWFISH_CTX* ctx, unsigned char* out, const unsigned char* in,
                            short size) {
  short done = 0;
  for (; size - done >= 8; done = static_cast<short>(done + 8))
    BlowfishEncryptBlock(ctx, out, done, in, done);
  return done;
}

short BlowfishDecryptBuffer(const BLOWFISH_CTX* ctx, unsigned char* out, const unsigned char* in,
                            short size) {
  short done = 0;
  for (; size - done >= 8; done = static_cast<short>(done + 8))
    BlowfishDecryptBlock(ctx, out, done, in, done);
  return done;
}

void ConvertByteArrayToEncodedString(char* text, const unsigned char* bytes, uint16_t count) {
  static const char kDigits[] = "0123456789ABCDEF";
  size_t n = count;
  memset(text, 0, 2 * n + 1);
  for (size_t i = 0; i < n; ++i) {
    text[2 * i] = kDigits[bytes[i] >> 4];
    text[2 * i + 1] = kDigits[bytes[i] & 0x0F];
  }
}

uint16_t ConvertEncodedStringToByteArray(unsigned char* bytes, const char* hex, uint16_t count) {
  uint16_t n = 0;
  while (n < count && hex[2 * n] != '\0' && hex[2 * n + 1] != '\0') {
    bytes[n] = static_cast<unsigned char>(HexValue(hex[2 * n]) * 16 + HexValue(hex[2 * n + 1]));
    ++n;
  }
  return n;
}

int CoreEncryptHexBuffer(unsigned char* hexOut, const unsigned char* clearIn) {
  size_t n = strlen(reinterpret_cast<const char*>(clearIn));
  size_t m = (n + 7) / 8 * 8;
  if (m > 32760) return -1;  // beyond the 16-bit lengths of the encoding
  unsigned char* work = static_cast<unsigned char*>(calloc(m + 1, 1));
  if (work == nullptr) return -1;
  unsigned char* cipher = static_cast<unsigned char*>(malloc(m > 0 ? m : 1));
  if (cipher == nullptr) {
    free(work);
    return -1;
  }
  memcpy(work, clearIn, n + 1);
  KeyCopy key = CurrentKey();
  BLOWFISH_CTX ctx;
  BlowfishInit(&ctx, key.bytes, key.length);
  BlowfishEncryptBuffer(&ctx, cipher, work, static_cast<short>(m));
  ConvertByteArrayToEncodedString(reinterpret_cast<char*>(hexOut), cipher,
                                  static_cast<uint16_t>(m));
  free(cipher);
  free(work);
  return 0;
}

int CoreDecryptHexBuffer(unsigned char* clearOut, size_t outCapacity, const unsigned char* hexIn,
                         short hexLength) {
  if (clearOut == nullptr || outCapacity == 0) return -2;
  // The text comes from the network: never read past its end, never write
  // more than the buffer holds, always terminate.
  size_t k = 0;
  if (hexIn != nullptr && hexLength >= 0)
    k = strnlen(reinterpret_cast<const char*>(hexIn), static_cast<size_t>(hexLength)) / 2;
  if (hexLength < 0 || hexIn == nullptr || k + 1 > outCapacity) {
    clearOut[0] = '\0';
    return -2;
  }
  unsigned char* bytes = static_cast<unsigned char*>(malloc(k > 0 ? k : 1));
  if (bytes == nullptr) {
    clearOut[0] = '\0';
    return -1;
  }
  uint16_t got = ConvertEncodedStringToByteArray(bytes, reinterpret_cast<const char*>(hexIn),
                                                 static_cast<uint16_t>(k));
  KeyCopy key = CurrentKey();
  BLOWFISH_CTX ctx;
  BlowfishInit(&ctx, key.bytes, key.length);
  short written = BlowfishDecryptBuffer(&ctx, clearOut, bytes, static_cast<short>(got));
  clearOut[written] = '\0';
  free(bytes);
  return 0;
}
