// The texts of a record and its wire twin, by the side's text rule
// (WireSide.h). Private to the converters of this folder.
#ifndef VTDM_WIRE_TEXTS_H
#define VTDM_WIRE_TEXTS_H

#include <cstddef>
#include <cstring>

#include "WireSide.h"

namespace vtwire {

// At most both widths less one, terminated (the client's both ways).
template <class Dst, class Src, size_t N, size_t M>
void TerminatedText(Dst (&dst)[N], const Src (&src)[M]) {
  static_assert(sizeof(Dst) == 1 && sizeof(Src) == 1, "texts are byte arrays");
  constexpr size_t n = (N < M ? N : M) - 1;
  size_t i = 0;
  for (; i < n && src[i] != 0; ++i) dst[i] = static_cast<Dst>(src[i]);
  dst[i] = 0;
}

// A record's text into a wire field.
template <class Src, size_t N, size_t M>
void TextToWire(char (&dst)[N], const Src (&src)[M], const Side& side) {
  static_assert(sizeof(Src) == 1, "texts are byte arrays");
  if (side.texts == TextRule::kAgent)
    strncpy(dst, reinterpret_cast<const char*>(src), M < N ? M : N);
  else
    TerminatedText(dst, src);
}

// A wire field's text into a record's field.
template <class Dst, size_t N, size_t M>
void TextFromWire(Dst (&dst)[N], const char (&src)[M], const Side& side) {
  static_assert(sizeof(Dst) == 1, "texts are byte arrays");
  if (side.texts == TextRule::kAgent) {
    const size_t n = strnlen(src, M < N - 1 ? M : N - 1);
    memcpy(dst, src, n);
    memset(dst + n, 0, N - n);
  } else {
    TerminatedText(dst, src);
  }
}

}  // namespace vtwire

#endif
