// How a field of a management record becomes a field of a wire record, the
// same in every converter: texts, counters, MAC addresses, WWNs, IP address
// texts, and the chains that wire lists are made of.
#ifndef VTLX_RPC_FIELD_RULES_H
#define VTLX_RPC_FIELD_RULES_H

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "AgentLog.h"
#include "VtDMAPI.h"
#include "vtlxremote.h"

namespace vtlx {

// A text into a wire field: at most the narrower of the two widths is copied,
// up to and including the terminator; a text that fills the wire field
// arrives without one, and the rest of the field is zero.
template <class Src, size_t M, size_t N>
void CopyText(char (&dst)[N], const Src (&src)[M]) {
  static_assert(sizeof(Src) == 1, "texts are byte arrays");
  strncpy(dst, reinterpret_cast<const char*>(src), M < N ? M : N);
}

// A text from a request into a management field: cut to fit, always
// terminated and zero behind, whatever the peer sent.
template <size_t M, size_t N>
void CopyRequestText(char (&dst)[N], const char (&src)[M]) {
  const size_t n = strnlen(src, M < N - 1 ? M : N - 1);
  memcpy(dst, src, n);
  memset(dst + n, 0, N - n);
}

// A 64-bit counter travels as its eight bytes in this host's memory order.
inline void Counter64(char (&dst)[8], uint64_t value) { memcpy(dst, &value, sizeof value); }

// A 32-bit counter fills the first four bytes; the other four are zero, so
// the field reads as the same 64-bit value.
inline void Counter32(char (&dst)[8], uint32_t value) {
  memset(dst, 0, sizeof dst);
  memcpy(dst, &value, sizeof value);
}

// The first six bytes of a MAC address, one per 16-bit element.
inline void CopyMac(MACAddress& dst, const VtDM_UINT8* bytes) {
  for (int i = 0; i < 6; ++i) dst.acbytes[i] = static_cast<short>(bytes[i]);
}
inline void CopyMac(MACAddress& dst, const VtDM_MAC& mac) { CopyMac(dst, mac.MAC_Address); }

// Byte arrays of the same width travel byte for byte.
template <size_t N>
void CopyBytes(char (&dst)[N], const VtDM_UINT8 (&src)[N]) {
  memcpy(dst, src, N);
}

// Eight per-class or per-priority values at DETAIL: the title, then the values.
inline void LogEight(const char* title, const VtDM_UINT8 (&v)[8]) {
  Log(VTLX_DETAIL, "%s", title);
  Log(VTLX_DETAIL, "%u %u %u %u %u %u %u %u", v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
}

inline void CopyWwn(WWN& dst, const VtDM_WWN& wwn) { memcpy(dst.acWWN, wwn.WWN, sizeof dst.acWWN); }

// The scratch buffer of the library's address conversions, zero-filled once
// per converter call.
struct AddressScratch {
  VtDM_UINT8 text[VTDM_ADDR_STR_LEN] = {};
};

// An address text of the library's scratch into a wire field: cut to fit,
// always terminated and zero behind.
template <size_t N>
void CopyAddressText(char (&dst)[N], const AddressScratch& scratch) {
  static_assert(N > 1 && N <= sizeof scratch.text, "an address field holds a text");
  const size_t n = strnlen(reinterpret_cast<const char*>(scratch.text), N - 1);
  memcpy(dst, scratch.text, n);
  memset(dst + n, 0, N - n);
}

// The dotted IPv4 text of an address number into a 16-character field; the
// field stays as it is when the library refuses the number (0 among others).
inline void IPv4Text(char (&dst)[16], VtDM_UINT32 address, AddressScratch& scratch) {
  if (VtDM_IPv4NumToStr(address, scratch.text) == VtDM_eOk) CopyAddressText(dst, scratch);
}

// The IPv6 text of 16 address bytes into a field of up to 128 characters.
template <size_t N>
void IPv6Text(char (&dst)[N], const VtDM_UINT8* bytes, AddressScratch& scratch) {
  if (VtDM_IPv6NumToStr(const_cast<VtDM_UINT8*>(bytes), scratch.text) == VtDM_eOk) CopyAddressText(dst, scratch);
}

// A new zero-filled wire record, released by the response's free routine.
template <class T>
T* NewWire() {
  return static_cast<T*>(calloc(1, sizeof(T)));
}

// The end of a chain: records are appended in order; the first one becomes
// the head.
template <class T>
class ChainEnd {
 public:
  explicit ChainEnd(T** head) : link_(head) {
    while (*link_ != nullptr) link_ = &(*link_)->next;
  }
  void Append(T* record) {
    record->next = nullptr;
    *link_ = record;
    link_ = &record->next;
  }

 private:
  T** link_;
};

}  // namespace vtlx

#endif
