// One ethtool request on a socket the caller holds (the diagnostics socket
// or one it opened), with the family-wide rule: a request that fails with
// EOPNOTSUPP is made once more under "p" + the interface name, when that
// name still fits an interface name field.
#ifndef VTDM_CORE_ETHTOOL_ON_SOCKET_H
#define VTDM_CORE_ETHTOOL_ON_SOCKET_H

#include <cstddef>
#include <string>

struct ifreq;

// 0, or -1 with errno set. *used (when given) is the name the last request
// went out under.
int EthtoolOnSocket(int sock, const char* ifname, void* cmd, size_t len, std::string* used);

// The name a refused request is made once more under: "p" + ifname, or empty
// when that name would not fit an interface name field.
std::string RetryName(const char* ifname);
// Puts RetryName(ifname) into the request's name field, the rest of the field
// zeroed; false (field untouched) when it does not fit. The other ioctls of
// the family (MII, interface and envelope requests) retry with it.
bool PutRetryName(ifreq* request, const char* ifname);

#endif
