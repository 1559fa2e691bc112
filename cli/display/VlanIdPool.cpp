/*
 * Converts VLAN ID pools between their text form and the 512-byte bit map. Parsing clears the map
 * and fills it item by item, while writing walks it upwards and joins neighbouring bits into
 * ranges. Set and IsSet share one bit layout, so a written pool of IDs 1 to 4094 reads back as the
 * same map. The entry count walks the text alone and touches no map, so a caller can turn down a
 * long pool before parsing it.
 */
#include "VlanIdPool.h"

#include <cstring>

namespace vlan_pool {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number the digits of text[from, to) make; above kMaxVlanId + 1 it
// stays there, so a long run of digits cannot wrap.
uint32_t DigitsOf(const std::string& text, size_t from, size_t to) {
  uint32_t v = 0;
  for (size_t i = from; i < to; ++i) {
    if (!IsDigit(text[i])) continue;
    v = v * 10 + static_cast<uint32_t>(text[i] - '0');
    // The cap, 4095, is still above kMaxVlanId, so the callers' range tests refuse it.
    if (v > kMaxVlanId + 1) v = kMaxVlanId + 1;
  }
  return v;
}

// ID 100 is bit 4 of byte 12. The id must be below 4096, as nothing is checked here.
void Set(uint8_t pool[kPoolBytes], uint32_t id) { pool[id / 8] = static_cast<uint8_t>(pool[id / 8] | 1u << (id % 8)); }
bool IsSet(const uint8_t pool[kPoolBytes], uint32_t id) { return (pool[id / 8] >> (id % 8) & 1u) != 0; }

}  // namespace

bool ParseVlanIdPool(const std::string& text, uint8_t pool[kPoolBytes]) {
  memset(pool, 0, kPoolBytes);
  const size_t n = text.size();
  size_t i = 0;
  bool commaAllowed = false;  // not at the start, not after a comma or a range
  while (i < n) {
    const char c = text[i];
    if (c == ' ') {
      ++i;
      continue;
    }
    if (c == ',') {
      if (!commaAllowed) return false;
      commaAllowed = false;
      ++i;
      continue;
    }
    size_t end = i;
    while (end < n && text[end] != ' ' && text[end] != ',' && text[end] != '-') ++end;
    const uint32_t first = DigitsOf(text, i, end);
    // An item without digits also gives 0, so a leading '-' ends here; past this test at least one
    // character was consumed and the loop moves on.
    if (first == 0 || first > kMaxVlanId) return false;
    if (end < n && text[end] == '-') {
      size_t last = end + 1;
      while (last < n && text[last] != ' ' && text[last] != ',') {
        if (!IsDigit(text[last])) return false;
        ++last;
      }
      const uint32_t to = DigitsOf(text, end + 1, last);
      if (to > kMaxVlanId) return false;
      // A range that does not rise sets its first ID alone: 7-5 sets 7.
      if (to > first)
        for (uint32_t id = first; id <= to; ++id) Set(pool, id);
      else
        Set(pool, first);
      if (last < n && text[last] == ',') return false;
      commaAllowed = false;
      i = last;
      continue;
    }
    Set(pool, first);
    commaAllowed = true;
    i = end;
  }
  return true;
}

std::string FormatVlanIdPool(const uint8_t pool[kPoolBytes]) {
  std::string out;
  uint32_t id = 0;
  while (id < kPoolBytes * 8) {
    if (!IsSet(pool, id)) {
      ++id;
      continue;
    }
    uint32_t last = id;
    while (last + 1 < kPoolBytes * 8 && IsSet(pool, last + 1)) ++last;
    out += std::to_string(id);
    if (last > id) out += "-" + std::to_string(last);
    // ParseVlanIdPool refuses a comma after a range, so the blank keeps the text readable for it.
    // Bits 1, 2, 3 and 7 give "1-3 7 ".
    out += ' ';
    id = last + 1;
  }
  return out;
}

uint32_t PoolEntryCount(const std::string& text) {
  // A text without a digit names no ID: the empty pool a save writes.
  bool digits = false;
  for (char c : text) digits = digits || IsDigit(c);
  if (!digits) return 0;
  const size_t n = text.size();
  uint32_t count = 0;
  size_t i = 0;
  for (;;) {
    size_t end = i;
    while (end < n && text[end] != ' ' && text[end] != ',' && text[end] != '-') ++end;
    const uint32_t first = DigitsOf(text, i, end);
    // Repeated IDs and empty items between separators count too, so this is no count of distinct
    // IDs. A value above 4094 ends the walk, and ParseVlanIdPool refuses it later.
    ++count;
    if (first > kMaxVlanId) return count;
    if (end < n && text[end] == '-') {
      size_t last = end + 1;
      while (last < n && text[last] != ' ' && text[last] != ',') {
        if (!IsDigit(text[last])) return count;
        ++last;
      }
      const uint32_t to = DigitsOf(text, end + 1, last);
      if (to > kMaxVlanId) return count;
      if (to > first) count += to - first - 1;
      else --count;
      if (last >= n) return count;
      i = last;  // the separator after a range counts as an empty item
      continue;
    }
    if (end >= n) return count;
    i = end + 1;
  }
}

}  // namespace vlan_pool
