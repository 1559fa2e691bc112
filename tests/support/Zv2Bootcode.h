// A second-generation boot code image file laid out by hand from the image
// file and sectioned firmware formats (tests of the upgrade on the demo's
// second-generation adapter).
#ifndef VTDM_TESTS_SUPPORT_ZV2_BOOTCODE_H
#define VTDM_TESTS_SUPPORT_ZV2_BOOTCODE_H

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace vtdm_test {

inline void PutLe32(std::string* f, uint32_t v) {
  for (int k = 0; k < 4; ++k) f->push_back(static_cast<char>(v >> (8 * k)));
}

// A sectioned firmware image of one 0x100-byte section loaded at
// 0x08000000, whose word 0x1C holds the version (major, minor and build in
// bits 24..31, 16..23 and 8..15) and whose bytes from 16 its version text as
// the NVRAM holds it (each word most significant byte first), ended before
// the version word. The words of the file lie least significant byte first.
inline std::string SectionedImage(uint32_t tag, uint32_t version, std::string text) {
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
  return image;
}

// A boot code image as its file carries it: a version-2 header (magic,
// version 2, type tag, image information naming the K375 family, byte
// count), then the sectioned firmware image.
inline void PutBootcode(std::string* f, uint32_t tag, uint32_t version, std::string text) {
  const std::string image = SectionedImage(tag, version, std::move(text));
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

// Whether a second-generation NVRAM restored from its save file is the one
// saved wherever programming a whole image leaves it: all but the NVRAM
// size in bits 12 to 23 of the word at 0x128 and the hardware and feature
// blocks' check words (0x1FC, 0x2FC), which the programming makes good.
inline ::testing::AssertionResult RestoredAsSaved(const std::string& saved, const std::string& restored) {
  if (saved.size() != restored.size())
    return ::testing::AssertionFailure() << "sizes " << saved.size() << " and " << restored.size();
  auto be = [](const std::string& b, size_t at) {
    uint32_t w = 0;
    for (size_t k = 0; k < 4; ++k) w = w << 8 | static_cast<uint8_t>(b[at + k]);
    return w;
  };
  if ((be(saved, 0x128) & ~0x00FFF000u) != (be(restored, 0x128) & ~0x00FFF000u))
    return ::testing::AssertionFailure() << "the word at 0x128 differs beyond its size bits";
  const struct {
    size_t from, to;
  } kept[] = {{0, 0x128}, {0x12C, 0x1FC}, {0x200, 0x2FC}, {0x300, saved.size()}};
  for (const auto& r : kept)
    if (saved.compare(r.from, r.to - r.from, restored, r.from, r.to - r.from) != 0)
      return ::testing::AssertionFailure() << "bytes 0x" << std::hex << r.from << " to 0x" << r.to << " differ";
  return ::testing::AssertionSuccess();
}

}  // namespace vtdm_test

#endif
