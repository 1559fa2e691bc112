// Netlink attributes (<linux/netlink.h> layout) as DCB requests and answers
// carry them across the driver seam: the one parser of the library's DCB
// requests and of the simulated driver's answers.
#ifndef VTDM_NETLINK_ATTRS_H
#define VTDM_NETLINK_ATTRS_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace vtdm {
namespace nl {

// NLA_ALIGN / NLMSG_ALIGN: lengths round up to 4 bytes.
constexpr size_t Align(size_t n) { return (n + 3) & ~static_cast<size_t>(3); }

// One attribute of a message; data points into the parsed bytes.
struct Attr {
  uint16_t type = 0;
  const uint8_t* data = nullptr;
  size_t len = 0;
  bool present() const { return data != nullptr; }
  uint8_t U8() const { return len >= 1 ? data[0] : 0; }
  uint16_t U16() const {
    uint16_t v = 0;
    if (len >= 2) memcpy(&v, data, 2);
    return v;
  }
};

// The attributes in [p, p + len) in their order; stops at the first one whose
// length is shorter than its header or runs past the end.
std::vector<Attr> ParseAttrs(const uint8_t* p, size_t len);

}  // namespace nl
}  // namespace vtdm

#endif
