// A second-generation boot code image file laid out by hand from the image
// file and sectioned firmware formats (tests of the upgrade on the demo's
// second-generation adapter).
#ifndef VTDM_TESTS_SUPPORT_ZV2_BOOTCODE_H
#define VTDM_TESTS_SUPPORT_ZV2_BOOTCODE_H

#include <cstdint>
#include <string>

namespace vtdm_test {

inline void PutLe32(std::string* f, uint32_t v) {
  for (int k = 0; k < 4; ++k) f->push_back(static_cast<char>(v >> (8 * k)));
}

// A boot code image as its file carries it: a version-2 header (magic,
// version 2, type tag, image information naming the K375 family, byte
// count), then a sectioned firmware image of one 0x100-byte section loaded
// at 0x08000000, whose word 0x1C holds the version (major, minor and build
// in bits 24..31, 16..23 and 8..15) and whose bytes from 16 its version
// text as the NVRAM holds it (each word most significant byte first), ended
// before the version word.
inline void PutBootcode(std::string* f, uint32_t tag, uint32_t version, std::string text) {
  text.resize(16, '\0');
  std::string image;
  PutLe32(&image, 0x45901011);
  PutLe32(&image, 1);  // six section descriptors
  PutLe32(&image, 0);
  PutLe32(&image, 0);
  const uint32_t sectionAt = 16 + 6 * 12;
  PutLe32(&image, sectionAt);
  PutLe32(&image, 0x08000000);
  PutLe32(&image, 0x100);
  for (int i = 0; i < 15; ++i) PutLe32(&image, 0);
  for (uint32_t i = 0; i < 0x100; i += 4) {
    uint32_t w = 0xB0000000 | tag >> 24 << 16 | i;
    if (i >= 16 && i < 0x1C) {
      const uint8_t* t = reinterpret_cast<const uint8_t*>(text.data()) + i - 16;
      w = static_cast<uint32_t>(t[0]) << 24 | t[1] << 16 | t[2] << 8 | t[3];
    }
    if (i == 0x1C) w = version;
    PutLe32(&image, w);
  }
  PutLe32(f, 0x669955AA);
  PutLe32(f, 2);
  PutLe32(f, tag);
  PutLe32(f, 0x00040000);
  PutLe32(f, static_cast<uint32_t>(image.size()));
  *f += image;
}

// A boot code file for both ports: the images of the first (tag "bc1") and
// the second (tag "bc2") port, of one version and text.
inline std::string BothPortsBootcode(uint32_t version, const char* text) {
  std::string f;
  PutBootcode(&f, 0x31636200, version, text);
  PutBootcode(&f, 0x32636200, version, text);
  return f;
}

}  // namespace vtdm_test

#endif
