#include "CimXmlLimits.h"

#include <array>
#include <cstring>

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

// The bytes a tag's scan stops at; every other byte of a tag is passed over
// by one look in this table.
constexpr std::array<bool, 256> kTagStops = [] {
  std::array<bool, 256> stops{};
  stops['"'] = stops['\''] = stops['='] = stops['>'] = true;
  return stops;
}();

// A start or end tag from `*at`: every attribute has one '=' outside its
// quoted value (an end tag has none). False when there are too many; *at
// stops at the closing '>' (or the end of the text). The quoted values are
// passed over whole.
bool TagWithinLimit(const char* text, size_t length, size_t* at) {
  int attributes = 0;
  size_t i = *at;
  for (; i < length; ++i) {
    while (i < length && !kTagStops[static_cast<unsigned char>(text[i])]) ++i;
    if (i == length) break;
    const char c = text[i];
    if (c == '"' || c == '\'') {
      const void* close = memchr(text + i + 1, c, length - i - 1);
      if (close == nullptr) {
        i = length;
        break;
      }
      i = static_cast<size_t>(static_cast<const char*>(close) - text);
    } else if (c == '=') {
      if (++attributes > kCimMaxXmlAttributes) return false;
    } else if (c == '>') {
      break;
    }
  }
  *at = i;
  return true;
}

}  // namespace

bool CimXmlAttributesWithinLimit(const char* text, size_t length) {
  if (text == nullptr) return true;
  size_t i = 0;
  while (i < length) {
    const void* lt = memchr(text + i, '<', length - i);
    if (lt == nullptr) return true;
    i = static_cast<size_t>(static_cast<const char*>(lt) - text) + 1;
    // Nearly every '<' opens a tag: the other forms are looked for only after
    // a '!' or a '?'.
    const char first = i < length ? text[i] : '\0';
    if (first != '!' && first != '?') {
      if (!TagWithinLimit(text, length, &i)) return false;
    } else if (StartsWith(text, length, i, "!--")) {
      i = PastNext(text, length, i + 3, "-->");
    } else if (StartsWith(text, length, i, "![CDATA[")) {
      i = PastNext(text, length, i + 8, "]]>");
    } else if (StartsWith(text, length, i, "!")) {
      i = PastDeclaration(text, length, i);
    } else {
      i = PastNext(text, length, i + 1, "?>");
    }
  }
  return true;
}
