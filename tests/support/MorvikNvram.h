// Reading a Morvik NVRAM as the adapter lays it out, for the upgrade tests:
// the directory (sixteen entries of three big-endian words from byte 20,
// entry 15 naming the extended directory) and the extended directory (a
// count, a total, then three words per image: load address, type and length
// attribute, start).
#ifndef VTDM_TESTS_SUPPORT_MORVIK_NVRAM_H
#define VTDM_TESTS_SUPPORT_MORVIK_NVRAM_H

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace morvik_nvram {

inline uint32_t BeWord(const std::string& b, size_t at) {
  uint32_t w = 0;
  for (size_t k = 0; k < 4; ++k) w = w << 8 | static_cast<uint8_t>(b[at + k]);
  return w;
}

// Where the extended directory lies: directory entry 15's start.
inline uint32_t ExtendedDirectory(const std::string& nv) { return BeWord(nv, 20 + 12 * 15 + 8); }

// The extended directory's entry (three words) of an image type and the
// bytes it lists (its check word included); empty when the type is not
// listed.
struct Listed {
  std::string entry, image;
  uint32_t start = 0;
};
inline Listed ListedImage(const std::string& nv, uint32_t type) {
  const uint32_t ext = ExtendedDirectory(nv);
  for (uint32_t i = 0, n = BeWord(nv, ext); i < n && i < 64; ++i) {
    const uint32_t at = ext + 8 + 12 * i, attr = BeWord(nv, at + 4);
    if ((attr & 0xF0800003) == type) {
      const uint32_t start = BeWord(nv, at + 8);
      return {nv.substr(at, 12), nv.substr(start, attr & 0x007FFFFC), start};
    }
  }
  return {};
}

// Whether a Morvik NVRAM restored from its save file is the one saved. The
// restore programs the saved NVRAM whole and then writes the adapter's NIC
// partitioning image (0x50000001) anew, with the same bytes, where the room
// search places it, recording it in the extended directory and directory
// entry 15 (load address and load code as the engine writes them). So: the
// partitioning image listed after is the one listed before, every other
// image's entry is as it was, and every byte outside directory entry 15, the
// directory's check word, the extended directory and the partitioning
// image's new place is the saved one.
inline ::testing::AssertionResult RestoredAsSaved(const std::string& saved, const std::string& restored) {
  if (saved.size() != restored.size())
    return ::testing::AssertionFailure() << "sizes " << saved.size() << " and " << restored.size();
  const uint32_t kPartitioning = 0x50000001;
  const Listed before = ListedImage(saved, kPartitioning), after = ListedImage(restored, kPartitioning);
  if (before.image.empty() || before.image != after.image)
    return ::testing::AssertionFailure() << "the partitioning image differs";
  const uint32_t ext = ExtendedDirectory(saved), count = BeWord(saved, ext);
  if (ExtendedDirectory(restored) != ext || BeWord(restored, ext) != count)
    return ::testing::AssertionFailure() << "the extended directory moved or lists another count";
  const uint32_t extEnd = ext + 8 + 12 * count;
  for (uint32_t at = ext + 8; at < extEnd; at += 12)
    if ((BeWord(saved, at + 4) & 0xF0800003) != kPartitioning &&
        saved.compare(at, 12, restored, at, 12) != 0)
      return ::testing::AssertionFailure() << "the extended directory's entry at 0x" << std::hex << at << " differs";
  const struct {
    size_t from, to;
  } skipped[] = {{20 + 12 * 15, 20 + 12 * 16}, {252, 256}, {ext, extEnd}, {ext + 776, ext + 780},
                 {after.start, after.start + after.image.size()}};
  for (size_t at = 0; at < saved.size(); ++at) {
    bool skip = false;
    for (const auto& r : skipped) skip = skip || (at >= r.from && at < r.to);
    if (!skip && saved[at] != restored[at])
      return ::testing::AssertionFailure() << "byte 0x" << std::hex << at << " differs";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace morvik_nvram

#endif
