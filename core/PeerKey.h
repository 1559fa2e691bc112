// The name under which the agent counts a peer: its connections' share of the
// limit, its turns, its held request bytes, its credential pauses and its UDP
// reply budget. An IPv4 peer is its address; an IPv6 peer is the /64 its
// address lies in ("2001:db8:1:2::/64"), as one host may take every address of
// its /64 at will; an IPv4 address mapped into IPv6 is the IPv4 address.
#ifndef VTLX_PEER_KEY_H
#define VTLX_PEER_KEY_H

#include <string>
#include <sys/socket.h>

// Empty for an address of another family.
std::string PeerKey(const struct sockaddr* address, socklen_t length);

#endif
