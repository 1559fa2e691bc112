// A simulated adapter's NVRAM file as bytes, and its words as the NVRAM
// holds them (most significant byte first).
#ifndef VTDM_TESTS_NVMCMD_NVRAM_BYTES_H
#define VTDM_TESTS_NVMCMD_NVRAM_BYTES_H

#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>

#include "TestRoot.h"

namespace vtdm_test {

inline std::string ReadAll(const std::string& path) { return ReadText(path); }

inline uint32_t BeWord(const std::string& b, uint32_t off) {
  const auto* p = reinterpret_cast<const unsigned char*>(b.data()) + off;
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

inline std::string BeBytes(std::initializer_list<uint32_t> words) {
  std::string out;
  for (uint32_t w : words)
    out += std::string{static_cast<char>(w >> 24), static_cast<char>(w >> 16), static_cast<char>(w >> 8),
                       static_cast<char>(w)};
  return out;
}

}  // namespace vtdm_test

#endif
