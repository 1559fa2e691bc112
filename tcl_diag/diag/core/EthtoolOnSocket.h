// One ethtool request on a socket the caller holds (the diagnostics socket
// or one it opened), with the family-wide rule: a request that fails with
// EOPNOTSUPP is made once more under "p" + the interface name, when that
// name still fits an interface name field.
#ifndef VTDM_CORE_ETHTOOL_ON_SOCKET_H
#define VTDM_CORE_ETHTOOL_ON_SOCKET_H

#include <cstddef>
#include <string>

// 0, or -1 with errno set. *used (when given) is the name the last request
// went out under.
int EthtoolOnSocket(int sock, const char* ifname, void* cmd, size_t len, std::string* used);

#endif
