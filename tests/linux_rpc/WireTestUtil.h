// Helpers of the wire protocol's tests: running a codec over a memory stream,
// and writing expected wire bytes unit by unit, by the encoding rules, without
// the codecs.
#ifndef VTDM_TESTS_WIRE_TEST_UTIL_H
#define VTDM_TESTS_WIRE_TEST_UTIL_H

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <rpc/rpc.h>

namespace wiretest {

using Bytes = std::vector<uint8_t>;

template <class F>
xdrproc_t Proc(F codec) {
  return reinterpret_cast<xdrproc_t>(reinterpret_cast<void (*)()>(codec));
}

// Encodes record with codec into at most capacity bytes; false when it does not fit.
inline bool Encode(xdrproc_t codec, const void* record, Bytes& out, size_t capacity = 1 << 20) {
  out.assign(capacity, 0);
  XDR x;
  xdrmem_create(&x, reinterpret_cast<char*>(out.data()), static_cast<u_int>(out.size()), XDR_ENCODE);
  const bool ok = codec(&x, const_cast<void*>(record)) != FALSE;
  out.resize(ok ? xdr_getpos(&x) : 0);
  xdr_destroy(&x);
  return ok;
}

// Decodes bytes into record (zero-filled by the caller); used receives the
// number of bytes the codec read.
inline bool Decode(xdrproc_t codec, const Bytes& in, void* record, size_t* used = nullptr) {
  Bytes copy = in;  // xdrmem wants a writable buffer
  XDR x;
  xdrmem_create(&x, reinterpret_cast<char*>(copy.data()), static_cast<u_int>(copy.size()), XDR_DECODE);
  const bool ok = codec(&x, record) != FALSE;
  if (used != nullptr) *used = xdr_getpos(&x);
  xdr_destroy(&x);
  return ok;
}

// Expected wire bytes, built by hand from the encoding rules.
class Wire {
 public:
  Wire& Int(int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    for (int shift = 24; shift >= 0; shift -= 8) b_.push_back(static_cast<uint8_t>(u >> shift));
    return *this;
  }
  Wire& Zeros(size_t units) {
    b_.insert(b_.end(), units * 4, 0);
    return *this;
  }
  // A char vector of n: each character one unit, widened with its sign.
  Wire& Chars(const std::string& text, size_t n) {
    for (size_t i = 0; i < n; ++i) Int(i < text.size() ? static_cast<int8_t>(text[i]) : 0);
    return *this;
  }
  Wire& Raw(const Bytes& bytes) {
    b_.insert(b_.end(), bytes.begin(), bytes.end());
    return *this;
  }
  Wire& Append(const Wire& other) { return Raw(other.b_); }
  // An empty Status: iStatus, the two texts and iReserved.
  Wire& Status(int32_t status) { return Int(status).Chars("", 512).Chars("", 64).Int(0); }
  // A Security with a password.
  Wire& Security(const std::string& password) { return Chars(password, 128).Chars("", 64).Int(0).Int(0); }
  const Bytes& bytes() const { return b_; }
  size_t size() const { return b_.size(); }

 private:
  Bytes b_;
};

// Index of the first occurrence of the big-endian unit v at or after from, at a
// unit boundary; npos when absent.
inline size_t FindUnit(const Bytes& bytes, int32_t v, size_t from = 0) {
  Wire w;
  w.Int(v);
  for (size_t i = from; i + 4 <= bytes.size(); i += 4) {
    if (memcmp(&bytes[i], w.bytes().data(), 4) == 0) return i;
  }
  return std::string::npos;
}

// Bounded, terminated copy into a fixed text member.
template <size_t N>
void SetText(char (&field)[N], const std::string& text) {
  const size_t n = text.size() < N - 1 ? text.size() : N - 1;
  memcpy(field, text.data(), n);
  field[n] = '\0';
}

}  // namespace wiretest

#endif
