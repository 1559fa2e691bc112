// The words of the resource reservation commands of both families: keys and
// values compared ignoring case, numbers read as their leading decimal
// digits, and the pending-task values that must be powers of two.
#ifndef VTDM_CLI_RESOURCE_WORDS_H
#define VTDM_CLI_RESOURCE_WORDS_H

#include <cstdint>
#include <cstdlib>

#include "TslyString.h"

namespace resource_words {

inline bool Is(const TslyStringT<char>& word, const char* text) { return word.CompareNoCase(text) == 0; }

// Leading decimal digits; text that does not begin with a number reads as 0.
inline uint32_t Number(const TslyStringT<char>& text) {
  return static_cast<uint32_t>(strtoul(text.GetString(), nullptr, 10));
}

inline bool PowerOfTwo(uint32_t v) { return v >= 2 && (v & (v - 1)) == 0; }

constexpr char kDashes[] = "--------------------------------------------------\n";

}  // namespace resource_words

#endif
