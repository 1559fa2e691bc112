// The NIC team records between the C API's records and the wire's, expanded
// from their field lists (VtDMTeamFields.h): toward the wire by the agent
// column, from the wire by the client column. The addresses travel by the
// program's own conversions; a team's member NICs and a virtual NIC's
// counters inside its record are the caller's.
#ifndef VTDM_WIRE_TEAM_WIRE_H
#define VTDM_WIRE_TEAM_WIRE_H

#include "VtDMAPI.h"  // the C API before the wire protocol
#include "WireSide.h"
#include "vtlxremote.h"

namespace vtwire {

// A program's conversions of a team's addresses; label and index name the
// wire member an address goes to (index 0 for a single address).
struct TeamAddresses {
  void (*toWire)(IPAddress& out, const VtDM_IPADDR& in, const char* label, int index);
  void (*fromWire)(VtDM_IPADDR& out, const IPAddress& in);
};

// handle is the object's, which its record does not hold.
void TeamInfoToWire(TeamInfo& w, const VtDM_TEAM_INFO& r, const Side& side, VtDM_UINT32 handle,
                    const TeamAddresses& addresses);
void TeamInfoFromWire(VtDM_TEAM_INFO& r, const TeamInfo& w, const Side& side, const TeamAddresses& addresses);
void VirtualNicToWire(VirtualNIC& w, const VtDM_VIR_NIC_INFO& r, const Side& side, VtDM_UINT32 handle,
                      const TeamAddresses& addresses);
void VirtualNicFromWire(VtDM_VIR_NIC_INFO& r, const VirtualNIC& w, const Side& side,
                        const TeamAddresses& addresses);
// The counters and the driver's version travel as words.
void TeamStatsToWire(TeamStats& w, const VtDM_TEAM_STATS& r);
void TeamStatsFromWire(VtDM_TEAM_STATS& r, const TeamStats& w);
void VirNicStatsToWire(VirtualNICStats& w, const VtDM_VIR_NIC_STATS& r);
void VirNicStatsFromWire(VtDM_VIR_NIC_STATS& r, const VirtualNICStats& w);
void TeamDriverInfoToWire(TeamDriverInfo& w, const VtDM_TEAM_DRIVER_INFO& r);

}  // namespace vtwire

#endif
