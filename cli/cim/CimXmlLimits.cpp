#include "CimXmlLimits.h"

#include <array>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

static_assert(kCimMaxXmlAttributes == 64, "the refusal's text names the limit");

// The position just past the first `end` at or after `from`; `length` when
// there is none.
size_t PastNext(const char* text, size_t length, size_t from, const char* end) {
  const size_t n = strlen(end);
  if (from >= length) return length;
  const void* at = memmem(text + from, length - from, end, n);
  return at == nullptr ? length : static_cast<size_t>(static_cast<const char*>(at) - text) + n;
}

bool StartsWith(const char* text, size_t length, size_t at, const char* prefix) {
  const size_t n = strlen(prefix);
  return at + n <= length && memcmp(text + at, prefix, n) == 0;
}

// Past the '>' that closes a declaration begun at `from`, outside quotes and
// outside an internal subset in brackets.
size_t PastDeclaration(const char* text, size_t length, size_t from) {
  char quote = 0;
  int brackets = 0;
  for (size_t i = from; i < length; ++i) {
    const char c = text[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '[') {
      ++brackets;
    } else if (c == ']') {
      if (brackets > 0) --brackets;
    } else if (c == '>' && brackets == 0) {
      return i + 1;
    }
  }
  return length;
}

// The bytes the scan stops at, by class, and the scan's states: between
// tags, in a tag outside quotes, in a double- and in a single-quoted value.
enum : uint8_t { kScanPlain = 0, kScanLt = 1, kScanGt = 2, kScanEq = 3, kScanDq = 4, kScanSq = 5 };
enum : uint8_t { kScanOut = 0, kScanTag = 1, kScanInDq = 2, kScanInSq = 3 };

constexpr std::array<uint8_t, 256> kScanClass = [] {
  std::array<uint8_t, 256> classes{};
  classes['<'] = kScanLt;
  classes['>'] = kScanGt;
  classes['='] = kScanEq;
  classes['"'] = kScanDq;
  classes['\''] = kScanSq;
  return classes;
}();

// The state after a stop byte of each class. A '<' opens a tag only between
// tags; a quote opens a value only in a tag, and only the same quote closes
// it; a '>' outside a value closes the tag.
constexpr uint8_t kScanNext[4][6] = {
    {kScanOut, kScanTag, kScanOut, kScanOut, kScanOut, kScanOut},
    {kScanTag, kScanTag, kScanOut, kScanTag, kScanInDq, kScanInSq},
    {kScanInDq, kScanInDq, kScanInDq, kScanInDq, kScanTag, kScanInDq},
    {kScanInSq, kScanInSq, kScanInSq, kScanInSq, kScanInSq, kScanTag},
};

constexpr size_t kScanBlock = 64;

// The stop bytes of the kScanBlock bytes at p, as the bits of a word. The
// bytes of a tag are mostly names, and stop bytes are a fifth of a response:
// a block is looked at whole, and the scan visits its stops alone.
inline uint64_t StopBits(const unsigned char* p) {
#if defined(__SSE2__)
  const __m128i lt = _mm_set1_epi8('<');
  const __m128i gt = _mm_set1_epi8('>');
  const __m128i eq = _mm_set1_epi8('=');
  const __m128i dq = _mm_set1_epi8('"');
  const __m128i sq = _mm_set1_epi8('\'');
  uint64_t bits = 0;
  for (size_t k = 0; k < kScanBlock; k += 16) {
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
    const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(b, lt), _mm_cmpeq_epi8(b, gt)),
                                     _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(b, eq), _mm_cmpeq_epi8(b, dq)),
                                                  _mm_cmpeq_epi8(b, sq)));
    bits |= static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hit))) << k;
  }
  return bits;
#else
  uint64_t bits = 0;
  for (size_t k = 0; k < kScanBlock; ++k) {
    if (kScanClass[p[k]] != kScanPlain) bits |= uint64_t{1} << k;
  }
  return bits;
#endif
}

// Past a comment, CDATA section, declaration or processing instruction
// whose '<' stands just before `at` (text[at] is '!' or '?').
size_t PastMarkup(const char* text, size_t length, size_t at) {
  if (StartsWith(text, length, at, "!--")) return PastNext(text, length, at + 3, "-->");
  if (StartsWith(text, length, at, "![CDATA[")) return PastNext(text, length, at + 8, "]]>");
  if (text[at] == '!') return PastDeclaration(text, length, at);
  return PastNext(text, length, at + 1, "?>");
}

}  // namespace

// Every attribute of a tag has one '=' outside its quoted value (an end tag
// has none): the '='s of each tag are counted. A quoted value is passed over
// whole, whatever it holds; comments, CDATA sections, declarations and
// processing instructions are passed over from their '<!' or '<?'.
bool CimXmlAttributesWithinLimit(const char* text, size_t length) {
  if (text == nullptr) return true;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  uint8_t state = kScanOut;
  int attributes = 0;
  size_t i = 0;
  while (i < length) {
    const size_t block = i;
    size_t next = block + kScanBlock;
    uint64_t stops = 0;
    if (length - block >= kScanBlock) {
      stops = StopBits(bytes + block);
    } else {
      next = length;
      for (size_t k = 0; block + k < length; ++k) {
        if (kScanClass[bytes[block + k]] != kScanPlain) stops |= uint64_t{1} << k;
      }
    }
    while (stops != 0) {
      const size_t at = block + static_cast<size_t>(__builtin_ctzll(stops));
      stops &= stops - 1;
      const uint8_t kind = kScanClass[bytes[at]];
      if (state == kScanOut && kind == kScanLt) {
        const char first = at + 1 < length ? text[at + 1] : '\0';
        if (first == '!' || first == '?') {
          next = PastMarkup(text, length, at + 1);
          break;
        }
        attributes = 0;
      }
      if (state == kScanTag && kind == kScanEq && ++attributes > kCimMaxXmlAttributes) return false;
      state = kScanNext[state][kind];
    }
    i = next;
  }
  return true;
}
