#include "NvmDirectory.h"

#include <vector>

namespace vtdm {
namespace nvmdir {
namespace {

uint32_t NvmDirectoryBe32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

struct Entry {
  uint32_t type, length, start;
};

Entry Decode(const uint8_t* e, const Layout& layout) {
  const uint32_t attr = NvmDirectoryBe32(e + 4);
  return Entry{attr & layout.typeMask, attr & layout.lengthMask, NvmDirectoryBe32(e + 8)};
}

// The reflected CRC-32 of IEEE 802.3, bit by bit: the directory is small and
// read once per operation.
uint32_t Crc32(const uint8_t* p, uint32_t len) {
  uint32_t c = 0xFFFFFFFF;
  for (uint32_t i = 0; i < len; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

}  // namespace

uint32_t CheckWord(const uint8_t* bytes, uint32_t len) {
  const uint32_t c = Crc32(bytes, len);
  // Stored least significant byte first: as a big-endian word value, the
  // CRC's bytes reversed.
  return (c & 0xFF) << 24 | (c & 0xFF00) << 8 | (c >> 8 & 0xFF00) | c >> 24;
}

bool DirectoryIntact(const ReadFn& read) {
  uint8_t dir[kDirCheckWord + 4 - kDirOffset];
  if (!read(kDirOffset, dir, sizeof dir)) return false;
  return CheckWord(dir, kDirCheckWord - kDirOffset) == NvmDirectoryBe32(dir + kDirCheckWord - kDirOffset);
}

bool FindImage(const ReadFn& read, uint32_t type, ImagePlace* out, const Layout& layout, Where where) {
  uint8_t dir[kDirEntries * kEntrySize];
  if (!read(kDirOffset, dir, sizeof dir)) return false;
  for (uint32_t i = 0; i < kDirEntries && where != Where::kExtended; ++i) {
    const Entry e = Decode(dir + kEntrySize * i, layout);
    if (e.length == 0 || e.type != type) continue;
    *out = ImagePlace{e.start, e.length, false, i};
    return true;
  }
  if (!layout.extended || where == Where::kDirectory) return false;
  const Entry x = Decode(dir + kEntrySize * kExtDirEntry, layout);
  if (x.type != kTypeExtDir || x.length < 8) return false;
  uint8_t head[8];
  if (!read(x.start, head, sizeof head)) return false;
  const uint32_t count = NvmDirectoryBe32(head);
  if (count > kExtDirMaxImages || 8 + uint64_t{kEntrySize} * count > x.length) return false;
  std::vector<uint8_t> entries(kEntrySize * count);
  if (count != 0 && !read(x.start + 8, entries.data(), static_cast<uint32_t>(entries.size()))) return false;
  for (uint32_t i = 0; i < count; ++i) {
    const Entry e = Decode(&entries[kEntrySize * i], layout);
    if (e.type != type) continue;
    *out = ImagePlace{e.start, e.length, true, i};
    return true;
  }
  return false;
}

}  // namespace nvmdir
}  // namespace vtdm
