// Network interface inventory: one ifi_info record per physical network
// interface of the host with its IPv4 and IPv6 addressing, gateways and
// hardware data, taken at every build of the adapter lists; and the IPv4
// address operations that other parts of the library call on their own.
//
// Interfaces come in the order of /proc/net/dev, so an interface without an
// address is listed too. Every driver request goes through the driver seam
// (vtdm::GetDriver()); the sockets handed to these functions are seam sockets.
// Nothing here fails the inventory: a request that fails leaves its fields
// empty.
#ifndef VTDM_CORE_IFI_INFO_H
#define VTDM_CORE_IFI_INFO_H

#include "VtmapiTypes.h"

#include <cstddef>
#include <cstdint>

struct ifconf;
struct ifreq;

// Size of the address texts of ifi_info (dotted IPv4 text and terminator fit).
constexpr size_t kIfiAddrTextLen = 20;

// One network interface; the list owns its records.
struct ifi_info {
  char ifi_name[16];                          // interface name, always terminated
  uint8_t ifi_haddr[8];                       // hardware address (first 6 bytes: the MAC)
  uint16_t ifi_hlen;                          // bytes of ifi_haddr before the first zero byte
  uint16_t ifi_flags;                         // IFF_ flags of the kernel
  uint16_t ifi_myflags;                       // 1: an alias of the previous interface
  int32_t ifi_mtu;
  int32_t ifi_metric;
  char ifi_addr[kIfiAddrTextLen];             // IPv4 address
  char ifi_netmask[kIfiAddrTextLen];
  char ifi_gateway[kIfiAddrTextLen];          // see GetGatewayAddr
  char ifi_brdaddr[kIfiAddrTextLen];          // broadcast interfaces only
  char ifi_dstaddr[kIfiAddrTextLen];          // point-to-point interfaces only
  Vt_IP_UNICAST_ADDRESS ifi_ipv6;             // best IPv6 address (NetAddr.h)
  Vt_IP_ADAPTER_GATEWAY_ADDRESS ifi_gateway6; // IPv6 gateway (NetAddr.h)
  ifi_info* ifi_next;
};

// The inventory the library keeps: IPv4 family, aliases included; logs
// "name: address mask gateway" per record.
ifi_info* GetAllNetInfo();
// The interface list of one address family (AF_INET), possibly empty (null).
ifi_info* GetIfiInfo(int family, int doaliases);
void FreeIfiInfo(ifi_info* first);

// The kernel's interface-configuration table (SIOCGIFCONF on the seam socket
// sock), or null. Release with FreeIfConf. With the number of entries the
// caller expects, the table is asked for at once with room above it (and
// again with more room only when it filled the buffer); without, the kernel
// is first asked for the table's size.
ifconf* GetIfConf(int sock, size_t expected = 0);
void FreeIfConf(ifconf* table);

// One new record from a table entry (or a request carrying the name).
ifi_info* InitIfiInfo(int sock, const ifreq* entry, uint16_t flags, uint16_t alias);

// 1 with *isPhy set when the interface's sysfs folder could be listed (*isPhy
// is 1 for a PCI device); 0 when it cannot be listed.
int CheckPhyNetDevice(const char* ifname, int* isPhy);
// 1 on a VMware ESX host ("/etc/vmware-release").
int IsVMwareESX();

// Always 0; *up is the driver-loaded indication: 1 whenever a control socket
// could be had (also for an interface that is down), 0 otherwise.
int GetIfconfigInfo(const char* ifname, uint32_t* up);
// 0, or 21 when no socket could be had; each text (at least kIfiAddrTextLen
// bytes) is written only when its request succeeds.
int GetIpMask(const char* ifname, char* ipAddr, char* subnetMask);
// 0 when a gateway route of the interface (exact name) was found; -1
// otherwise, with the gateway column of the interface's last route (usually
// "0.0.0.0") in gateway (at least kIfiAddrTextLen bytes).
int GetGatewayAddr(const char* ifname, char* gateway);

// Value of a hex digit (0 for any other character).
int HexCharToNum(char c);
// The text's pairs of hex digits as bytes followed by a zero byte, written
// into out of outSize bytes (the bytes that do not fit are dropped; the zero
// byte always ends the output).
void HexStrToNum(const char* text, uint8_t* out, size_t outSize);

#endif
