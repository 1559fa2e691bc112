// Password encoding used on the wire between the command line utility and the
// agent: Blowfish in ECB mode under a shared key, cipher bytes written as
// upper-case hexadecimal text.
//
// The key is a setting: both programs start with the built-in key, and
// CoreSetEncryptionKey replaces it (it must be the same on both ends).
#ifndef VTDM_BLOWFISH_H
#define VTDM_BLOWFISH_H

#include <cstddef>
#include <cstdint>

#define BLOWFISH_ROUNDS 16

struct BLOWFISH_CTX {
  uint32_t P[BLOWFISH_ROUNDS + 2];
  uint32_t S[4][256];
};

// The published initial tables (hex digits of pi).
extern const uint32_t ORIG_P[BLOWFISH_ROUNDS + 2];
extern const uint32_t ORIG_S[4][256];

// The key in use and its length; the built-in key until changed.
extern unsigned char g_aEncryptionKey[56];
extern short g_iEncryptionKeyLength;

// Replaces the key (1 to 56 bytes); false, key unchanged, for any other length.
bool CoreSetEncryptionKey(const unsigned char* key, short keyLength);
// Restores the built-in key.
void CoreResetEncryptionKey();

uint32_t F(const BLOWFISH_CTX* ctx, uint32_t x);
void BlowfishInit(BLOWFISH_CTX* ctx, const unsigned char* key, short keyLen);
void BlowfishEncrypt(const BLOWFISH_CTX* ctx, uint32_t* xl, uint32_t* xr);
void BlowfishDecrypt(const BLOWFISH_CTX* ctx, uint32_t* xl, uint32_t* xr);
void BlowfishEncryptBlock(const BLOWFISH_CTX* ctx, unsigned char* out, short outOffset,
                          const unsigned char* in, short inOffset);
void BlowfishDecryptBlock(const BLOWFISH_CTX* ctx, unsigned char* out, short outOffset,
                          const unsigned char* in, short inOffset);
// Whole 8-byte blocks of the input, in order; a trailing part is not touched.
// Returns the number of bytes written.
short BlowfishEncryptBuffer(const BLOWFISH_CTX* ctx, unsigned char* out, const unsigned char* in,
                            short size);
short BlowfishDecryptBuffer(const BLOWFISH_CTX* ctx, unsigned char* out, const unsigned char* in,
                            short size);

// Clears 2 * count + 1 bytes of text, then writes two upper-case digits per byte.
void ConvertByteArrayToEncodedString(char* text, const unsigned char* bytes, uint16_t count);
// One byte per pair of digits (either case), at most count bytes, stopping at
// the end of the text; an odd last digit is not used. Returns the bytes written.
uint16_t ConvertEncodedStringToByteArray(unsigned char* bytes, const char* hex, uint16_t count);

// Clear text -> hex text of 2m digits and a NUL, m the text's length rounded up
// to a multiple of 8; the caller's buffer holds at least 2m + 1 bytes.
// 0, or -1 when memory runs out or the text is too long for the encoding.
int CoreEncryptHexBuffer(unsigned char* hexOut, const unsigned char* clearIn);

// Hex text (hexLength digits, as received) -> clear text in a buffer of
// outCapacity bytes. The whole 8-byte blocks are decrypted and the result is
// always terminated. Refused (-2, the buffer holds an empty text) when the
// length is negative or the text holds more bytes than the buffer can take with
// its terminator; -1 when memory runs out; 0 otherwise.
int CoreDecryptHexBuffer(unsigned char* clearOut, size_t outCapacity, const unsigned char* hexIn,
                         short hexLength);

#endif
