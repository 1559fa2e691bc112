// The CRC-32 table of the NVRAM check words (NvmAccess.h): the reflected
// CRC-32 of IEEE 802.3, polynomial 0xEDB88320, one entry per byte value.
#include "NvmAccess.h"

namespace {

struct Table {
  uint64_t v[256];
};

constexpr Table Make() {
  Table t{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t.v[n] = c;
  }
  return t;
}

constexpr Table kTable = Make();


}  // namespace

#define NVM_CRC_ROW(i) kTable.v[i], kTable.v[i + 1], kTable.v[i + 2], kTable.v[i + 3]
#define NVM_CRC_ROW16(i) NVM_CRC_ROW(i), NVM_CRC_ROW(i + 4), NVM_CRC_ROW(i + 8), NVM_CRC_ROW(i + 12)
const uint64_t cr3tab[256] = {
    NVM_CRC_ROW16(0),   NVM_CRC_ROW16(16),  NVM_CRC_ROW16(32),  NVM_CRC_ROW16(48),
    NVM_CRC_ROW16(64),  NVM_CRC_ROW16(80),  NVM_CRC_ROW16(96),  NVM_CRC_ROW16(112),
    NVM_CRC_ROW16(128), NVM_CRC_ROW16(144), NVM_CRC_ROW16(160), NVM_CRC_ROW16(176),
    NVM_CRC_ROW16(192), NVM_CRC_ROW16(208), NVM_CRC_ROW16(224), NVM_CRC_ROW16(240),
};
#undef NVM_CRC_ROW16
#undef NVM_CRC_ROW
