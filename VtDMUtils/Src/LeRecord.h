// Records laid out byte for byte in a file, little-endian, declared once as a
// field list from which the structure, its size on file, its decoder and its
// encoder are expanded; no offset is kept by hand.
//
// A field list is a macro taking three macros:
//   FIELD(type, name)           an integer, or a record declared the same way
//   ARRAY(type, name, count)    count of them, one after the other
//   BITS(type, low, n, high)    one integer split in two: its n low bits
//                               (`low`) and the rest shifted down (`high`)
// VTDM_LE_RECORD(Name, LIST) then declares `struct Name` with the fields, its
// size on file `Name::kWireSize`, `Name::decode(bytes, available, out)`
// (false, out untouched, when fewer than kWireSize bytes are available) and
// `Name::encode(out)` writing the kWireSize bytes back.
#ifndef VTDM_UTILS_LE_RECORD_H
#define VTDM_UTILS_LE_RECORD_H

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace vtdm {
namespace le {

template <typename T, typename = void>
struct Wire {
  // A record of its own: its size, decoder and encoder.
  static constexpr size_t kSize = T::kWireSize;
  static T get(const uint8_t* p) {
    T r{};
    T::decode(p, kSize, r);
    return r;
  }
  static void put(uint8_t* p, const T& v) { v.encode(p); }
};

template <typename T>
struct Wire<T, std::enable_if_t<std::is_integral<T>::value>> {
  using U = std::make_unsigned_t<T>;
  static constexpr size_t kSize = sizeof(T);
  static T get(const uint8_t* p) {
    U v = 0;
    for (size_t i = 0; i < sizeof(T); ++i) v = static_cast<U>(v | static_cast<U>(static_cast<U>(p[i]) << (8 * i)));
    return static_cast<T>(v);
  }
  static void put(uint8_t* p, T v) {
    U u = static_cast<U>(v);
    for (size_t i = 0; i < sizeof(T); ++i) p[i] = static_cast<uint8_t>(u >> (8 * i));
  }
};

}  // namespace le
}  // namespace vtdm

#define VTDM_LE_DECL_FIELD(T, name) T name;
#define VTDM_LE_DECL_ARRAY(T, name, n) T name[n];
#define VTDM_LE_DECL_BITS(T, low, n, high) T low; T high;

#define VTDM_LE_SIZE_FIELD(T, name) +::vtdm::le::Wire<T>::kSize
#define VTDM_LE_SIZE_ARRAY(T, name, n) +::vtdm::le::Wire<T>::kSize * (n)
#define VTDM_LE_SIZE_BITS(T, low, n, high) +::vtdm::le::Wire<T>::kSize

#define VTDM_LE_GET_FIELD(T, name)               \
  r.name = ::vtdm::le::Wire<T>::get(p + at); \
  at += ::vtdm::le::Wire<T>::kSize;
#define VTDM_LE_GET_ARRAY(T, name, n)                       \
  for (size_t i = 0; i < (n); ++i) {                        \
    r.name[i] = ::vtdm::le::Wire<T>::get(p + at);       \
    at += ::vtdm::le::Wire<T>::kSize;                       \
  }
#define VTDM_LE_GET_BITS(T, low, n, high)                                       \
  {                                                                             \
    const T w = ::vtdm::le::Wire<T>::get(p + at);                          \
    r.low = static_cast<T>(w & ((T{1} << (n)) - 1));                            \
    r.high = static_cast<T>(w >> (n));                                          \
    at += ::vtdm::le::Wire<T>::kSize;                                           \
  }

#define VTDM_LE_PUT_FIELD(T, name)            \
  ::vtdm::le::Wire<T>::put(p + at, name); \
  at += ::vtdm::le::Wire<T>::kSize;
#define VTDM_LE_PUT_ARRAY(T, name, n)                  \
  for (size_t i = 0; i < (n); ++i) {                   \
    ::vtdm::le::Wire<T>::put(p + at, name[i]);     \
    at += ::vtdm::le::Wire<T>::kSize;                  \
  }
#define VTDM_LE_PUT_BITS(T, low, n, high)                                                              \
  ::vtdm::le::Wire<T>::put(p + at, static_cast<T>((low & ((T{1} << (n)) - 1)) | (high << (n)))); \
  at += ::vtdm::le::Wire<T>::kSize;

#define VTDM_LE_RECORD(Name, LIST)                                                          \
  struct Name {                                                                             \
    LIST(VTDM_LE_DECL_FIELD, VTDM_LE_DECL_ARRAY, VTDM_LE_DECL_BITS)                         \
    static constexpr size_t kWireSize = 0 LIST(VTDM_LE_SIZE_FIELD, VTDM_LE_SIZE_ARRAY, VTDM_LE_SIZE_BITS); \
    static bool decode(const uint8_t* p, size_t avail, Name& out) {                         \
      if (p == nullptr || avail < kWireSize) return false;                                  \
      Name r{};                                                                             \
      size_t at = 0;                                                                        \
      LIST(VTDM_LE_GET_FIELD, VTDM_LE_GET_ARRAY, VTDM_LE_GET_BITS)                          \
      out = r;                                                                              \
      return true;                                                                          \
    }                                                                                       \
    void encode(uint8_t* p) const {                                                         \
      size_t at = 0;                                                                        \
      LIST(VTDM_LE_PUT_FIELD, VTDM_LE_PUT_ARRAY, VTDM_LE_PUT_BITS)                          \
    }                                                                                       \
  }

#endif
