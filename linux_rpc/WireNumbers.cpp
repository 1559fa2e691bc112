/*
 * Converts by shifting alone, so host byte order plays no part: 0x0102 is stored as 02 01 and six
 * zero bytes.
 */
#include "WireNumbers.h"

namespace vtdm {
namespace wire {

void PutWireU64(char* member, uint64_t value) {
  for (int i = 0; i < 8; ++i) {
    member[i] = static_cast<char>(static_cast<unsigned char>(value & 0xFF));
    value >>= 8;
  }
}

uint64_t GetWireU64(const char* member) {
  uint64_t value = 0;
  // The unsigned cast stops a byte of 0x80 or more from sign-extending over bytes already
  // gathered.
  for (int i = 7; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(member[i]);
  return value;
}

}  // namespace wire
}  // namespace vtdm
