// The name under which the agent counts a peer: an IPv4 address as it is, an
// IPv6 address by its /64, an IPv4 address mapped into IPv6 as the IPv4
// address.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <string>

#include <gtest/gtest.h>

#include "PeerKey.h"

namespace {

std::string KeyOf(const char* text) {
  struct sockaddr_storage s = {};
  if (inet_pton(AF_INET, text, &reinterpret_cast<struct sockaddr_in*>(&s)->sin_addr) == 1) {
    s.ss_family = AF_INET;
    return PeerKey(reinterpret_cast<struct sockaddr*>(&s), sizeof(struct sockaddr_in));
  }
  EXPECT_EQ(inet_pton(AF_INET6, text, &reinterpret_cast<struct sockaddr_in6*>(&s)->sin6_addr), 1) << text;
  s.ss_family = AF_INET6;
  return PeerKey(reinterpret_cast<struct sockaddr*>(&s), sizeof(struct sockaddr_in6));
}

TEST(PeerKey, IPv4ByAddressIPv6ByItsSlash64) {
  const struct {
    const char* address;
    const char* key;
  } cases[] = {
      {"192.0.2.17", "192.0.2.17"},
      {"2001:db8:1:2:aaaa:bbbb:cccc:dddd", "2001:db8:1:2::/64"},
      {"2001:db8:1:2::1", "2001:db8:1:2::/64"},
      {"2001:db8:1:3::1", "2001:db8:1:3::/64"},
      {"::ffff:198.51.100.4", "198.51.100.4"},
      {"::1", "::/64"},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyOf(c.address), c.key) << c.address;
  struct sockaddr_in6 shortOne = {};
  shortOne.sin6_family = AF_INET6;
  EXPECT_EQ(PeerKey(reinterpret_cast<struct sockaddr*>(&shortOne), 8), "") << "a length too short for its family";
  EXPECT_EQ(PeerKey(nullptr, 0), "");
}

}  // namespace
