// A settings block of an adapter's NVRAM as the library reads it (host
// order: little-endian words), and the form NVRAM stores it in: every
// 32-bit word's bytes reversed, the CRC-32 of the stored bytes in its last
// word.
#ifndef VTDM_SIM_BUILDER_NVRAM_BLOCK_H
#define VTDM_SIM_BUILDER_NVRAM_BLOCK_H

#include "TslyUtils.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace vtdm {
namespace simhost {

struct NvramBlock {
  explicit NvramBlock(size_t size) : b(size, 0) {}
  std::vector<uint8_t> b;
  void U16(size_t at, uint32_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
  }
  void U32(size_t at, uint32_t v) {
    U16(at, v & 0xFFFF);
    U16(at + 2, v >> 16);
  }
  void Text(size_t at, size_t size, const std::string& t) { memcpy(&b[at], t.data(), std::min(t.size(), size - 1)); }
  void Ipv4(size_t at, const std::string& a) {
    if (!a.empty()) inet_pton(AF_INET, a.c_str(), &b[at]);
  }
  // The mask of a prefix length, in network order as an address.
  void Ipv4Mask(size_t at, int prefix) {
    const uint32_t m = prefix <= 0 ? 0 : 0xFFFFFFFFu << (32 - std::min(prefix, 32));
    for (int k = 0; k < 4; ++k) b[at + k] = static_cast<uint8_t>(m >> (24 - 8 * k));
  }
  // A WWN given as "0x" and 16 hexadecimal digits, its bytes in order.
  void Wwn(size_t at, const std::string& w) {
    for (size_t i = 0; i < 8 && 2 + 2 * i + 2 <= w.size(); ++i)
      b[at + i] = static_cast<uint8_t>(std::stoul(w.substr(2 + 2 * i, 2), nullptr, 16));
  }
  // As NVRAM stores it, with its check word.
  std::vector<uint8_t> Stored() const {
    std::vector<uint8_t> s = b;
    for (size_t i = 0; i + 4 <= s.size(); i += 4) {
      std::swap(s[i], s[i + 3]);
      std::swap(s[i + 1], s[i + 2]);
    }
    const uint32_t crc = ~Wt3ComputeCrc32(s.data(), static_cast<uint32_t>(s.size() - 4), 0xFFFFFFFF);
    for (int k = 0; k < 4; ++k) s[s.size() - 4 + k] = static_cast<uint8_t>(crc >> (8 * k));
    return s;
  }
};

}  // namespace simhost
}  // namespace vtdm

#endif
