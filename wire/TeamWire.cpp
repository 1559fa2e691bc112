// The team records' converters (TeamWire.h), one row each: toward the wire
// by the agent column, from it by the client column (VtDMTeamFields.h says
// what each tag carries); A and C rows by their kind.
#include "TeamWire.h"

#include "VtDMTeamFields.h"
#include "WireKinds.h"

namespace {

// Record to wire, by the agent column.
#define TM_OUT(a, kind, n, name, agent, client, wname) VTDM_CAT(TM_OUT_, agent)(kind, n, name, wname)
#define TM_OUT_NO_A(kind, n, name, wname)
#define TM_OUT_A(kind, n, name, wname) VTWIRE_OUT(kind, n, w.wname, r.name)
#define TM_OUT_A_HANDLE(kind, n, name, wname) w.wname = static_cast<int>(handle);
#define TM_OUT_A_MAC(kind, n, name, wname) vtwire::MacToWire(w.wname, r.name);
#define TM_OUT_A_IP(kind, n, name, wname) addresses.toWire(w.wname, r.name, #wname, -1);
#define TM_OUT_A_IPS(kind, n, name, wname)                                                          \
  static_assert(VTDM_RECS_COUNT n == sizeof w.wname / sizeof w.wname[0], #name);                   \
  for (int i = 0; i < VTDM_RECS_COUNT n; ++i) addresses.toWire(w.wname[i], r.name[i], #wname, i);

// Wire to record, by the client column.
#define TM_IN(a, kind, n, name, agent, client, wname) VTDM_CAT(TM_IN_, client)(kind, n, name, wname)
#define TM_IN_NO_C(kind, n, name, wname)
#define TM_IN_C(kind, n, name, wname) VTWIRE_IN(kind, n, r.name, w.wname)
#define TM_IN_C_STATS(kind, n, name, wname)
#define TM_IN_C_MAC(kind, n, name, wname) vtwire::MacFromWire(r.name, w.wname);
#define TM_IN_C_IP(kind, n, name, wname) addresses.fromWire(r.name, w.wname);
#define TM_IN_C_IPS(kind, n, name, wname)                                                           \
  static_assert(VTDM_RECS_COUNT n == sizeof w.wname / sizeof w.wname[0], #name);                   \
  for (int i = 0; i < VTDM_RECS_COUNT n; ++i) addresses.fromWire(r.name[i], w.wname[i]);
// The wire's int form first, its bool form (when set) wins.
#define TM_IN_C_PROBE(kind, n, name, wname)                                     \
  if (w.iProbeEnable != 0) r.name = static_cast<VtDM_UINT8>(w.iProbeEnable);    \
  if (w.wname != 0) r.name = static_cast<VtDM_UINT8>(w.wname);

// The counters: F(a, kind, n, name, wire), and the driver's version:
// F(a, kind, n, name, wname).
#define TM_COUNT_OUT(a, kind, n, name, wire) VTDM_CAT(TM_COUNT_OUT_, wire)(name)
#define TM_COUNT_OUT_NO_W(name)
#define TM_COUNT_OUT_W(name) w.i##name = static_cast<int>(r.name);
#define TM_COUNT_IN(a, kind, n, name, wire) VTDM_CAT(TM_COUNT_IN_, wire)(name)
#define TM_COUNT_IN_NO_W(name)
#define TM_COUNT_IN_W(name) r.name = static_cast<VTWIRE_TYPE(r.name)>(w.i##name);
#define TM_DRIVER_OUT(a, kind, n, name, wname) w.wname = static_cast<int>(r.name);

}  // namespace

namespace vtwire {

void TeamInfoToWire(TeamInfo& w, const VtDM_TEAM_INFO& r, const Side& side, VtDM_UINT32 handle,
                    const TeamAddresses& addresses) {
  VTDM_TEAM_INFO_FIELDS(TM_OUT, _)
}
void TeamInfoFromWire(VtDM_TEAM_INFO& r, const TeamInfo& w, const Side& side, const TeamAddresses& addresses) {
  VTDM_TEAM_INFO_FIELDS(TM_IN, _)
}
void VirtualNicToWire(VirtualNIC& w, const VtDM_VIR_NIC_INFO& r, const Side& side, VtDM_UINT32 handle,
                      const TeamAddresses& addresses) {
  (void)addresses;
  VTDM_VIR_NIC_INFO_FIELDS(TM_OUT, _)
}
void VirtualNicFromWire(VtDM_VIR_NIC_INFO& r, const VirtualNIC& w, const Side& side,
                        const TeamAddresses& addresses) {
  (void)addresses;
  VTDM_VIR_NIC_INFO_FIELDS(TM_IN, _)
}
void TeamStatsToWire(TeamStats& w, const VtDM_TEAM_STATS& r) { VTDM_TEAM_STATS_FIELDS(TM_COUNT_OUT, _) }
void TeamStatsFromWire(VtDM_TEAM_STATS& r, const TeamStats& w) { VTDM_TEAM_STATS_FIELDS(TM_COUNT_IN, _) }
void VirNicStatsToWire(VirtualNICStats& w, const VtDM_VIR_NIC_STATS& r) {
  VTDM_VIR_NIC_STATS_FIELDS(TM_COUNT_OUT, _)
}
void VirNicStatsFromWire(VtDM_VIR_NIC_STATS& r, const VirtualNICStats& w) {
  VTDM_VIR_NIC_STATS_FIELDS(TM_COUNT_IN, _)
}
void TeamDriverInfoToWire(TeamDriverInfo& w, const VtDM_TEAM_DRIVER_INFO& r) {
  VTDM_TEAM_DRIVER_INFO_FIELDS(TM_DRIVER_OUT, _)
}

}  // namespace vtwire

#undef TM_OUT
#undef TM_OUT_NO_A
#undef TM_OUT_A
#undef TM_OUT_A_HANDLE
#undef TM_OUT_A_MAC
#undef TM_OUT_A_IP
#undef TM_OUT_A_IPS
#undef TM_IN
#undef TM_IN_NO_C
#undef TM_IN_C
#undef TM_IN_C_STATS
#undef TM_IN_C_MAC
#undef TM_IN_C_IP
#undef TM_IN_C_IPS
#undef TM_IN_C_PROBE
#undef TM_COUNT_OUT
#undef TM_COUNT_OUT_NO_W
#undef TM_COUNT_OUT_W
#undef TM_COUNT_IN
#undef TM_COUNT_IN_NO_W
#undef TM_COUNT_IN_W
#undef TM_DRIVER_OUT
