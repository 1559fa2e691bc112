#include "PeerKey.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>

std::string PeerKey(const struct sockaddr* address, socklen_t length) {
  char text[INET6_ADDRSTRLEN] = "";
  if (address == nullptr) return std::string();
  if (address->sa_family == AF_INET && length >= sizeof(struct sockaddr_in)) {
    inet_ntop(AF_INET, &reinterpret_cast<const struct sockaddr_in*>(address)->sin_addr, text, sizeof text);
    return text;
  }
  if (address->sa_family != AF_INET6 || length < sizeof(struct sockaddr_in6)) return std::string();
  const struct in6_addr& a = reinterpret_cast<const struct sockaddr_in6*>(address)->sin6_addr;
  if (IN6_IS_ADDR_V4MAPPED(&a)) {
    inet_ntop(AF_INET, &a.s6_addr[12], text, sizeof text);
    return text;
  }
  struct in6_addr prefix = {};
  memcpy(prefix.s6_addr, a.s6_addr, 8);
  inet_ntop(AF_INET6, &prefix, text, sizeof text);
  return std::string(text) + "/64";
}
