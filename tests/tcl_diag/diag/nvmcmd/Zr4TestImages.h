// Zr4 image contents laid out by hand for the command set's tests: version
// texts as the images keep them and boot agent expansion-ROM images.
#ifndef VTDM_TESTS_NVMCMD_ZR4_TEST_IMAGES_H
#define VTDM_TESTS_NVMCMD_ZR4_TEST_IMAGES_H

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace vtdm_test {

inline void PutLe(std::vector<uint8_t>* b, size_t at, uint32_t v, int bytes = 4) {
  if (b->size() < at + bytes) b->resize(at + bytes);
  for (int k = 0; k < bytes; ++k) (*b)[at + k] = static_cast<uint8_t>(v >> (8 * k));
}

// Sixteen bytes of version text, NUL-padded, each group of four stored last
// byte first.
inline std::vector<uint8_t> VersionText(std::string t) {
  t.resize(16, '\0');
  std::vector<uint8_t> v(t.begin(), t.end());
  for (size_t i = 0; i < 16; i += 4) std::swap(v[i], v[i + 3]), std::swap(v[i + 1], v[i + 2]);
  return v;
}

// An expansion ROM image of one 512-byte unit: the ROM header, the PCI data
// structure at 0x1C ("PCIR", structure revision 3, no CLP entry) with the
// ids, revision level, code type and last-image bit; for EFI (code type 3)
// the machine type and an uncompressed PE image at 0x40 whose version is
// efi (major << 16 | minor).
inline std::vector<uint8_t> Rom(uint32_t code, uint32_t level, bool last, uint32_t machine = 0, uint32_t efi = 0,
                                uint16_t vendor = 0x1E6C, uint16_t device = 0x1656) {
  std::vector<uint8_t> r(512, 0);
  PutLe(&r, 0, 0xAA55, 2);
  r[2] = 1;
  PutLe(&r, 24, 0x1C, 2);
  memcpy(&r[0x1C], "PCIR", 4);
  PutLe(&r, 0x1C + 4, vendor, 2);
  PutLe(&r, 0x1C + 6, device, 2);
  r[0x1C + 12] = 3;
  PutLe(&r, 0x1C + 16, 1, 2);
  PutLe(&r, 0x1C + 18, level, 2);
  r[0x1C + 20] = static_cast<uint8_t>(code);
  r[0x1C + 21] = last ? 0x80 : 0;
  if (code == 3) {
    PutLe(&r, 4, 0x0EF1);
    PutLe(&r, 10, machine, 2);
    PutLe(&r, 22, 0x40, 2);
    r[0x40] = 'M', r[0x41] = 'Z';
    PutLe(&r, 0x40 + 60, 0x80);
    memcpy(&r[0x40 + 0x80], "PE\0\0", 4);
    PutLe(&r, 0x40 + 0x80 + 24, 0x20B, 2);
    PutLe(&r, 0x40 + 0x80 + 24 + 44, efi >> 16, 2);
    PutLe(&r, 0x40 + 0x80 + 24 + 46, efi & 0xFFFF, 2);
  }
  return r;
}

inline std::vector<uint8_t> Chain(const std::vector<std::vector<uint8_t>>& roms) {
  std::vector<uint8_t> c;
  for (const auto& r : roms) c.insert(c.end(), r.begin(), r.end());
  return c;
}

}  // namespace vtdm_test

#endif
