#include "Zr4NvmDirectory.h"

#include <vector>

namespace vtdm {
namespace zr4dir {
namespace {

uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[3]) << 24 | static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0];
}

uint32_t CopyBase(uint32_t copy) { return kCopyBase + kCopyStride * copy; }

// Reads copy `copy` whole (head, `count` entries, check word) and tells
// whether its check word matches.
bool ReadCopy(const nvmdir::ReadFn& read, uint32_t copy, uint32_t count, std::vector<uint8_t>* bytes) {
  if (count == 0 || count > kMaxEntries) return false;
  const uint32_t body = kHeadSize + kEntrySize * count;
  bytes->assign(body + 4, 0);
  if (!read(CopyBase(copy), bytes->data(), body + 4)) return false;
  return CheckWord(bytes->data(), body) == Le32(bytes->data() + body);
}

// The active copy's index and bytes; false when no copy is valid.
bool Active(const nvmdir::ReadFn& read, uint32_t* copy, std::vector<uint8_t>* bytes) {
  uint8_t head[2][kHeadSize];
  bool candidate[2];
  for (uint32_t c = 0; c < 2; ++c) {
    if (!read(CopyBase(c), head[c], kHeadSize)) return false;
    const uint32_t seq = Le32(head[c]);
    candidate[c] = (seq & 0xFFFFFFFEu) != 0xFFFFFFFEu && Le32(head[c] + 4) <= kCandidateEntries;
  }
  const int32_t seq0 = static_cast<int32_t>(Le32(head[0])), seq1 = static_cast<int32_t>(Le32(head[1]));
  const uint32_t order[2] = {seq0 >= seq1 ? 0u : 1u, seq0 >= seq1 ? 1u : 0u};
  for (uint32_t c : order) {
    if (!candidate[c] || !ReadCopy(read, c, Le32(head[c] + 4), bytes)) continue;
    *copy = c;
    return true;
  }
  return false;
}

}  // namespace

uint32_t CheckWord(const uint8_t* bytes, uint32_t len) {
  uint32_t c = 0xFFFFFFFF;
  for (uint32_t w = 0; w + 4 <= len; w += 4)
    for (int k = 3; k >= 0; --k) {
      c ^= bytes[w + k];
      for (int bit = 0; bit < 8; ++bit) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
  c = ~c;
  return (c & 0xFF) << 24 | (c & 0xFF00) << 8 | (c >> 8 & 0xFF00) | c >> 24;
}

bool ActiveCopy(const nvmdir::ReadFn& read, uint32_t* copy) {
  std::vector<uint8_t> bytes;
  return Active(read, copy, &bytes);
}

bool FindImage(const nvmdir::ReadFn& read, uint32_t type, nvmdir::ImagePlace* out) {
  uint32_t copy = 0;
  std::vector<uint8_t> bytes;
  if (!Active(read, &copy, &bytes)) {
    // The fresh directory lists only itself.
    if (type != kTypeDir1) return false;
    *out = nvmdir::ImagePlace{kCopyBase, kHeadSize + kEntrySize + 4, false, 0};
    return true;
  }
  const uint32_t count = Le32(&bytes[4]);
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* e = &bytes[kHeadSize + kEntrySize * i];
    if (Le32(e) != type) continue;
    *out = nvmdir::ImagePlace{Le32(e + 4), Le32(e + 8), false, i};
    return true;
  }
  return false;
}

}  // namespace zr4dir
}  // namespace vtdm
