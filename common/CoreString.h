// Bounded string replacement of the agent's service layer.
#ifndef VTLX_CORE_STRING_H
#define VTLX_CORE_STRING_H

#include <cstddef>

// The longest source CoreReplaceString takes, and the size of its output
// buffer (that many characters and the terminator).
constexpr size_t kCoreReplaceSourceMax = 128;
constexpr size_t kCoreReplaceOutputSize = kCoreReplaceSourceMax + 1;
// A result with at least one occurrence replaced is at most this long.
constexpr size_t kCoreReplaceResultMax = 127;

// Replaces every occurrence of `search` in `source` (from the left, not
// overlapping) by `replacement` and writes the result into `output`, which
// holds kCoreReplaceOutputSize bytes. 0 on success; -1 when the source is
// empty or longer than kCoreReplaceSourceMax, the search text is empty, or
// the result would exceed kCoreReplaceResultMax characters (output untouched).
int CoreReplaceString(const char* source, const char* search, const char* replacement, char* output);

#endif
