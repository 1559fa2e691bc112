// IPv6 address, IPv6 gateway and DHCP lease readers: the best IPv6 address of
// an interface with its DHCPv6 lifetimes, its IPv6 gateway, and whether its
// IPv4 address is leased by DHCP. Facts come from procfs and from the lease
// files of the usual DHCP clients, all under the system root.
#ifndef VTDM_CORE_NET_ADDR_H
#define VTDM_CORE_NET_ADDR_H

#include "VtmapiTypes.h"

#include <cstdint>

// 0 when a gateway was found (the default route wins over more specific
// ones), else -1; the record is zeroed first.
int GetGatewayAddr6(const char* ifname, Vt_IP_ADAPTER_GATEWAY_ADDRESS* gateway,
                    const Vt_IP_UNICAST_ADDRESS* unicast);
// Keeps the first prefix bits of the 16-byte address, clears the rest.
void mask_addr(const uint8_t* addr, int prefix, uint8_t* out);
// 0 when an address was found and its lease data read, else -1.
int GetBestIPv6Addr(const char* ifname, Vt_IP_UNICAST_ADDRESS* unicast);
// 1 when the candidate scope is better than the best so far.
int IsBetterThan(int bestScope, int candidateScope);
// 0, or -1 on a lease-file search error; fills the lifetimes of a DHCPv6 lease.
int GetDHCPv6Info(Vt_IP_UNICAST_ADDRESS* unicast);
// 1 when a current DHCP lease of ipAddr on the interface exists.
int IsUsingDHCP(const char* ifname, const char* ipAddr);

#endif
