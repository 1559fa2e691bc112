// An iSCSI portal between the C API's record and the wire's IscsiPortalInfo,
// expanded from its field list (VtDMStorageFields.h, VTDM_PORTAL_FIELDS).
// The two ends treat four of its rows differently: the HBA instance name (the
// agent cuts a stand-alone portal's to 255 bytes and a terminator), the IPv4
// flag (the agent answers it from the text it made, the client carries it),
// and the two addresses, whose conversions each program passes as its own.
// iUniqueId, iStatus, devices and next are the caller's.
#ifndef VTDM_WIRE_PORTAL_WIRE_H
#define VTDM_WIRE_PORTAL_WIRE_H

#include "VtDMAPI.h"  // the C API before the wire protocol
#include "WireSide.h"
#include "vtlxremote.h"

namespace vtwire {

// Where a portal travels: on its own (a device's portals, discovery portals,
// the host's target portals, a request's) or inside a session or a
// persistent login.
enum class PortalPlace { kStandAlone, kInside };

// A program's conversions of a portal's addresses.
struct PortalAddresses {
  // The sixteen IPv6 bytes into the wire's address and back.
  void (*v6ToWire)(IPAddress& out, const VtDM_UINT8 (&bytes)[16]);
  void (*v6FromWire)(VtDM_UINT8 (&bytes)[16], const IPAddress& in);
  // The dotted text of an address number into the wire's text (left as it
  // is for a number without one), and the number of a text (0 for none).
  void (*v4Text)(char (&text)[16], VtDM_UINT32 number);
  VtDM_UINT32 (*textNumber)(const char (&text)[16]);
};

void PortalToWire(IscsiPortalInfo& w, const VtDM_PORTAL_R_INFO& r, const Side& side, PortalPlace place,
                  const PortalAddresses& addresses);
// The address number is the wire's, or its text's where the number is 0.
void PortalFromWire(VtDM_PORTAL_R_INFO& r, const IscsiPortalInfo& w, const Side& side,
                    const PortalAddresses& addresses);

}  // namespace vtwire

#endif
