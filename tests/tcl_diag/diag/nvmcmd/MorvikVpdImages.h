// Morvik VPD images laid out by hand from the VPD format, and the bytes the
// NVRAM holds of them.
#ifndef VTDM_TESTS_NVMCMD_MORVIK_VPD_IMAGES_H
#define VTDM_TESTS_NVMCMD_MORVIK_VPD_IMAGES_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vtdm_test {

// A VPD image as the builder lays it out: revision word 1 (host order),
// product name "AB", the read-only area of `size` - 9 bytes with the fields
// and RV (checksum, zeros), the end tag; `size` + 4 bytes.
inline std::vector<uint8_t> HandVpd(uint32_t size, const std::vector<std::string>& fields) {
  std::vector<uint8_t> v = {1, 0, 0, 0, 0x82, 2, 0, 'A', 'B', 0x90, static_cast<uint8_t>(size - 9), 0};
  uint32_t used = 0;
  for (const std::string& f : fields) {  // "PN123": keyword and value
    v.insert(v.end(), {static_cast<uint8_t>(f[0]), static_cast<uint8_t>(f[1]), static_cast<uint8_t>(f.size() - 2)});
    v.insert(v.end(), f.begin() + 2, f.end());
    used += static_cast<uint32_t>(f.size()) + 1;
  }
  const uint32_t rv = size - 9 - used - 3;
  v.insert(v.end(), {'R', 'V', static_cast<uint8_t>(rv)});
  uint8_t sum = 0;
  for (size_t i = 4; i < v.size(); ++i) sum = static_cast<uint8_t>(sum + v[i]);
  v.push_back(static_cast<uint8_t>(0x100 - sum));
  v.resize(size + 3, 0);
  v.push_back(0x78);
  return v;
}

// The fixed VPD block (256 bytes, host order): name "AB", the read-only
// area of 118 bytes with the fields and RV (its checksum off by
// `checksumError`), the end tag at 127.
inline std::vector<uint8_t> HandFixedVpd(const std::vector<std::string>& fields, uint8_t checksumError = 0) {
  std::vector<uint8_t> v = {0x82, 3, 0, 'A', 'B', 0, 0x90, 118, 0};
  uint32_t used = 0;
  for (const std::string& f : fields) {
    v.insert(v.end(), {static_cast<uint8_t>(f[0]), static_cast<uint8_t>(f[1]), static_cast<uint8_t>(f.size() - 2)});
    v.insert(v.end(), f.begin() + 2, f.end());
    used += static_cast<uint32_t>(f.size()) + 1;
  }
  v.insert(v.end(), {'R', 'V', static_cast<uint8_t>(118 - used - 3)});
  uint8_t sum = 0;
  for (uint8_t b : v) sum = static_cast<uint8_t>(sum + b);
  v.push_back(static_cast<uint8_t>(0x100 - sum + checksumError));
  v.resize(256, 0);
  v[127] = 0x78;
  return v;
}

// What NVRAM holds of an image: each word's bytes reversed.
inline std::vector<uint8_t> WordsReversed(std::vector<uint8_t> b) {
  for (size_t i = 0; i + 4 <= b.size(); i += 4) std::swap(b[i], b[i + 3]), std::swap(b[i + 1], b[i + 2]);
  return b;
}

}  // namespace vtdm_test

#endif
