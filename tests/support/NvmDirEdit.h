// Reads and edits the directory of a Morvik NVRAM image held as bytes, as
// the layout describes it: directory entries of three big-endian words
// (load address; type 0xF0800003 | load code | length 0x007FFFFC; start) at
// 20 + 12 x i, the directory's check word at 252 (CRC-32 of bytes 20 to
// 251, least significant byte first), and in entry 15 the extended
// directory: a count, a byte total and entries of the same three words.
#ifndef VTDM_TEST_NVM_DIR_EDIT_H
#define VTDM_TEST_NVM_DIR_EDIT_H

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>

namespace vtdm_test {

inline uint32_t NvmWord(const std::string& img, uint32_t off) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = v << 8 | static_cast<uint8_t>(img.at(off + i));
  return v;
}

inline void SetNvmWord(std::string* img, uint32_t off, uint32_t v) {
  for (int i = 0; i < 4; ++i) (*img).at(off + i) = static_cast<char>(v >> (24 - 8 * i));
}

// The byte offset of the entry (directory, then extended directory) that
// holds `type`; 0 with a failure when none does.
inline uint32_t NvmEntryOf(const std::string& img, uint32_t type) {
  for (uint32_t i = 0; i < 16; ++i) {
    const uint32_t attr = NvmWord(img, 20 + 12 * i + 4);
    if ((attr & 0x007FFFFC) != 0 && (attr & 0xF0800003) == type) return 20 + 12 * i;
  }
  const uint32_t ext = NvmWord(img, 20 + 12 * 15 + 8);
  for (uint32_t i = 0; i < NvmWord(img, ext); ++i)
    if ((NvmWord(img, ext + 8 + 12 * i + 4) & 0xF0800003) == type) return ext + 8 + 12 * i;
  ADD_FAILURE() << "type 0x" << std::hex << type << " not listed";
  return 0;
}

// The start an entry gives.
inline uint32_t NvmStartOf(const std::string& img, uint32_t type) { return NvmWord(img, NvmEntryOf(img, type) + 8); }

// The second generation's directory: the same entries at the same place,
// type 0xF0000001 and length 0x00FFFFFC, no extended directory. The byte
// offset of the entry that holds `type`; 0 with a failure when none does.
inline uint32_t Zv2NvmEntryOf(const std::string& img, uint32_t type) {
  for (uint32_t i = 0; i < 16; ++i) {
    const uint32_t attr = NvmWord(img, 20 + 12 * i + 4);
    if ((attr & 0x00FFFFFC) != 0 && (attr & 0xF0000001) == type) return 20 + 12 * i;
  }
  ADD_FAILURE() << "type 0x" << std::hex << type << " not listed";
  return 0;
}
inline uint32_t Zv2NvmStartOf(const std::string& img, uint32_t type) {
  return NvmWord(img, Zv2NvmEntryOf(img, type) + 8);
}

// Writes the directory's check word for its entries as they now are.
inline void FixNvmDirCheckWord(std::string* img) {
  const uint32_t crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(img->data() + 20), 232));
  for (int i = 0; i < 4; ++i) (*img).at(252 + i) = static_cast<char>(crc >> (8 * i));
}

// Points the entry of `type` at `start`; the directory's check word follows.
inline void MoveNvmImage(std::string* img, uint32_t type, uint32_t start) {
  const uint32_t entry = NvmEntryOf(*img, type);
  ASSERT_NE(0u, entry);
  SetNvmWord(img, entry + 8, start);
  FixNvmDirCheckWord(img);
}

// The same two edits in the second generation's directory.
inline void MoveZv2NvmImage(std::string* img, uint32_t type, uint32_t start) {
  const uint32_t entry = Zv2NvmEntryOf(*img, type);
  ASSERT_NE(0u, entry);
  SetNvmWord(img, entry + 8, start);
  FixNvmDirCheckWord(img);
}
inline void RetypeZv2NvmImage(std::string* img, uint32_t type, uint32_t other) {
  const uint32_t entry = Zv2NvmEntryOf(*img, type);
  ASSERT_NE(0u, entry);
  SetNvmWord(img, entry + 4, (NvmWord(*img, entry + 4) & ~0xF0000001u) | other);
  FixNvmDirCheckWord(img);
}

// Gives the entry of `type` another type, so that the directory no longer
// lists `type`.
inline void RetypeNvmImage(std::string* img, uint32_t type, uint32_t other) {
  const uint32_t entry = NvmEntryOf(*img, type);
  ASSERT_NE(0u, entry);
  SetNvmWord(img, entry + 4, (NvmWord(*img, entry + 4) & ~0xF0800003u) | other);
  FixNvmDirCheckWord(img);
}

// The Zr4 directory, a copy at `base` (0x2000 or 0x3000): a sequence
// number, the entry count, a reserved word, entries of five words (type,
// start, length, SRAM load and run address) from base + 12, and the check
// word behind them. Words lie least significant byte first; the check word
// is the CRC-32 of each word's bytes taken most significant first, its bytes
// reversed, so it lies in the NVRAM as the CRC's bytes, highest first.
inline uint32_t Zr4Word(const std::string& img, uint32_t off) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(img.at(off + i));
  return v;
}
inline void SetZr4Word(std::string* img, uint32_t off, uint32_t v) {
  for (int i = 0; i < 4; ++i) (*img).at(off + i) = static_cast<char>(v >> (8 * i));
}
// The byte offset of the entry of `type` in the copy at `base`; 0 with a
// failure when it lists none.
inline uint32_t Zr4EntryOf(const std::string& img, uint32_t base, uint32_t type) {
  for (uint32_t i = 0; i < Zr4Word(img, base + 4); ++i)
    if (Zr4Word(img, base + 12 + 20 * i) == type) return base + 12 + 20 * i;
  ADD_FAILURE() << "type " << type << " not listed in the copy at 0x" << std::hex << base;
  return 0;
}
inline uint32_t Zr4StartOf(const std::string& img, uint32_t base, uint32_t type) {
  return Zr4Word(img, Zr4EntryOf(img, base, type) + 4);
}
// Writes the check word of the copy at `base` for its entries as they now are.
inline void FixZr4DirCheckWord(std::string* img, uint32_t base) {
  const uint32_t body = 12 + 20 * Zr4Word(*img, base + 4);
  std::string fed;
  for (uint32_t w = 0; w < body; w += 4)
    for (int k = 3; k >= 0; --k) fed += img->at(base + w + k);
  const uint32_t crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(fed.data()), fed.size()));
  for (int i = 0; i < 4; ++i) (*img).at(base + body + i) = static_cast<char>(crc >> (24 - 8 * i));
}
// Points the entry of `type` in the copy at `base` to `start`, or gives it
// the type `other`; the copy's check word follows.
inline void MoveZr4Image(std::string* img, uint32_t base, uint32_t type, uint32_t start) {
  const uint32_t entry = Zr4EntryOf(*img, base, type);
  ASSERT_NE(0u, entry);
  SetZr4Word(img, entry + 4, start);
  FixZr4DirCheckWord(img, base);
}
inline void RetypeZr4Image(std::string* img, uint32_t base, uint32_t type, uint32_t other) {
  const uint32_t entry = Zr4EntryOf(*img, base, type);
  ASSERT_NE(0u, entry);
  SetZr4Word(img, entry, other);
  FixZr4DirCheckWord(img, base);
}

}  // namespace vtdm_test

#endif
