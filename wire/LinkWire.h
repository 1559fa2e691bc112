// The extended link status of a function or NIC device between the C API's
// record and the wire's LinkStatusInfo, with its parts (the link, the IPv6
// unicast address, the offload capabilities), expanded from their field
// lists (VtDMLinkStatusFields.h). The agent answers it; the client reads it
// and writes it back only as its transform's other direction does: the
// words, the addresses, the MAC addresses and the unicast address, every
// other part left clear. The addresses travel by the program's own
// conversions (a conversion toward the wire left null is not written).
#ifndef VTDM_WIRE_LINK_WIRE_H
#define VTDM_WIRE_LINK_WIRE_H

#include "VtDMAPI.h"  // the C API before the wire protocol
#include "WireSide.h"
#include "vtlxremote.h"

namespace vtwire {

struct LinkAddresses {
  // An address (ADDR rows) and the address of the RAW row toward the wire.
  void (*addressToWire)(IPAddress& out, const VtDM_IPADDR& in);
  void (*rawToWire)(IPAddress& out, const VtDM_IPADDR& in);
  // The unicast address's IPv6 address (ADDR6) toward the wire.
  void (*v6ToWire)(IPAddress& out, const VtDM_IP_ADDRESS& in);
  // From the wire: an ADDR or RAW address, the unicast address's, and the
  // IPv6 gateway from its text.
  void (*addressFromWire)(VtDM_IPADDR& out, const IPAddress& in);
  void (*v6FromWire)(VtDM_IP_ADDRESS& out, const IPAddress& in);
  void (*gatewayFromWire)(VtDM_IP_ADAPTER_GATEWAY_ADDRESS& out, const char (&text)[26]);
};

// The wire record is expected cleared toward the wire, the C API's record
// from it.
void LinkStatusToWire(LinkStatusInfo& w, const VtDM_LINK_STATUS_EX_INFO& r, const Side& side,
                      const LinkAddresses& addresses);
void LinkStatusFromWire(VtDM_LINK_STATUS_EX_INFO& r, const LinkStatusInfo& w, const Side& side,
                        const LinkAddresses& addresses);
void UnicastToWire(UnicastIPAddress& w, const VtDM_IP_UNICAST_ADDRESS& r, const LinkAddresses& addresses);
void UnicastFromWire(VtDM_IP_UNICAST_ADDRESS& r, const UnicastIPAddress& w, const LinkAddresses& addresses);

}  // namespace vtwire

#endif
