// Numbers written plainly in the kernel's texts, read without sscanf: a
// discovery reads a few of them for every interface, and sscanf's set-up
// cost more than the reading. Each reads only the plain form (digits and
// nothing before them); a caller falls back to sscanf for any other text, so
// what a text means is what sscanf makes of it.
#ifndef VTDM_CORE_PLAIN_NUMBERS_H
#define VTDM_CORE_PLAIN_NUMBERS_H

namespace vtdm {

// The value of a hex digit, -1 for another character.
inline int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One to eight hex digits at *p, not followed by another, into *v; *p then
// points past them. False (with *p anywhere) for any other text.
inline bool PlainHex(const char*& p, unsigned* v) {
  unsigned n = 0, value = 0;
  for (int d; (d = HexDigitValue(*p)) >= 0; ++p, ++n) {
    if (n == 8) return false;
    value = value << 4 | static_cast<unsigned>(d);
  }
  // "0x" opens a number sscanf reads on past it.
  if (n == 1 && value == 0 && (*p == 'x' || *p == 'X')) return false;
  *v = value;
  return n > 0;
}

// One to nine decimal digits at *p, not followed by another, into *v.
inline bool PlainDecimal(const char*& p, unsigned* v) {
  unsigned n = 0, value = 0;
  for (; *p >= '0' && *p <= '9'; ++p, ++n) {
    if (n == 9) return false;
    value = value * 10 + static_cast<unsigned>(*p - '0');
  }
  *v = value;
  return n > 0;
}

// The blanks sscanf skips before a conversion.
inline void SkipBlanks(const char*& p) {
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r') ++p;
}

// A word of at most max characters (no blank, not empty) at *p, after the
// blanks before it, copied with its terminator into out (max + 1 bytes).
inline bool PlainWord(const char*& p, char* out, unsigned max) {
  SkipBlanks(p);
  unsigned n = 0;
  for (; *p != '\0' && *p != ' ' && *p != '\t' && *p != '\n' && *p != '\v' && *p != '\f' && *p != '\r'; ++p, ++n) {
    if (n == max) return false;
    out[n] = *p;
  }
  out[n] = '\0';
  return n > 0;
}

}  // namespace vtdm

#endif
