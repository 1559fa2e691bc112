// The words of the resource reservation commands of both families: keys and
// values compared ignoring case, numbers read as their leading decimal
// digits, the pending-task values that must be powers of two, and the head
// of a key's block.
#ifndef VTDM_CLI_RESOURCE_WORDS_H
#define VTDM_CLI_RESOURCE_WORDS_H

#include <cstdint>
#include <cstdlib>

#include "CliConsole.h"
#include "TslyString.h"

namespace resource_words {

inline bool Is(const TslyStringT<char>& word, const char* text) { return word.CompareNoCase(text) == 0; }

// Leading decimal digits; text that does not begin with a number reads as 0.
inline uint32_t Number(const TslyStringT<char>& text) {
  return static_cast<uint32_t>(strtoul(text.GetString(), nullptr, 10));
}

inline bool PowerOfTwo(uint32_t v) { return v >= 2 && (v & (v - 1)) == 0; }

constexpr char kDashes[] = "--------------------------------------------------\n";

// The head of a key's block in the configurable display: label, key and
// the current number.
inline void PrintKeyHead(const char* label, const char* key, uint32_t current) {
  LogPrintf(kColourPlain, "%s (%s)\n", label, key);
  LogPrintf(kColourPlain, "%s", kDashes);
  LogPrintf(kColourPlain, "Current setting:\t\t\t%d\n", static_cast<int>(current));
}

inline void PrintReadOnly() { LogPrintf(kColourPlain, "Valid settings:\t\t\t\tParameter is %s\n\n", "Read Only"); }

}  // namespace resource_words

#endif
