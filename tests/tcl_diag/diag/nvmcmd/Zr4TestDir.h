// A Zr4 directory copy laid out by hand in a test device's NVRAM: words
// least significant byte first, the check word zlib's CRC-32 over each
// word's bytes taken most significant first, stored with its bytes reversed.
#ifndef VTDM_TESTS_NVMCMD_ZR4_TEST_DIR_H
#define VTDM_TESTS_NVMCMD_ZR4_TEST_DIR_H

#include "NvmTestDevice.h"

#include <zlib.h>

#include <cstdint>
#include <vector>

namespace vtdm_test {

struct Zr4DirEntry {
  uint32_t type, start, len;
};

inline void PutZr4TestDir(NvmTestDevice* d, uint32_t base, uint32_t seq, const std::vector<Zr4DirEntry>& entries) {
  std::vector<uint8_t>& b = d->nvram;
  auto put = [&b](uint32_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) b[at + k] = static_cast<uint8_t>(v >> (8 * k));
  };
  put(base, seq);
  put(base + 4, static_cast<uint32_t>(entries.size()));
  put(base + 8, 0);
  uint32_t at = base + 12;
  for (const Zr4DirEntry& e : entries) {
    put(at, e.type), put(at + 4, e.start), put(at + 8, e.len), put(at + 12, 0), put(at + 16, 0);
    at += 20;
  }
  std::vector<uint8_t> msb;
  for (uint32_t w = base; w < at; w += 4)
    for (int k = 3; k >= 0; --k) msb.push_back(b[w + k]);
  put(at, __builtin_bswap32(static_cast<uint32_t>(crc32(0, msb.data(), static_cast<uInt>(msb.size())))));
}

}  // namespace vtdm_test

#endif
