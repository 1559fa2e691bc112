/*
 * Splits a byte range into attributes without copying payloads: each result points into the
 * caller's buffer, which must outlive it.
 */
#include "NetlinkAttrs.h"

#include <linux/netlink.h>

namespace vtdm {
namespace nl {

std::vector<Attr> ParseAttrs(const uint8_t* p, size_t len) {
  std::vector<Attr> out;
  size_t pos = 0;
  while (pos + sizeof(nlattr) <= len) {
    nlattr a;
    memcpy(&a, p + pos, sizeof a);
    if (a.nla_len < sizeof(nlattr) || pos + a.nla_len > len) break;
    Attr x;
    x.type = a.nla_type & NLA_TYPE_MASK;
    x.data = p + pos + sizeof(nlattr);
    x.len = a.nla_len - sizeof(nlattr);
    out.push_back(x);
    // A length of 5 advances by 8; passing len ends the loop.
    pos += Align(a.nla_len);
  }
  return out;
}

}  // namespace nl
}  // namespace vtdm
