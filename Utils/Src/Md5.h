// MD5 message digest (RFC 1321) with the interface of the RFC's reference code.
#ifndef VTDM_MD5_H
#define VTDM_MD5_H

#include <cstdint>

struct MD5_CTX {
  uint32_t state[4];       // A, B, C, D
  uint32_t count[2];       // bits hashed so far, low word first
  unsigned char buffer[64];  // input not yet transformed
};

void MD5Init(MD5_CTX* context);
void MD5Update(MD5_CTX* context, const unsigned char* input, uint32_t inputLen);
// Writes the digest and clears the whole context.
void MD5Final(unsigned char digest[16], MD5_CTX* context);

#endif
