// The team records by the shared converters (wire/TeamWire.h) with the
// client's side; the client's record says version 1.
#include "TeamTransforms.h"

#include "LinkStatusTransforms.h"
#include "TeamWire.h"
#include "TransformSide.h"
#include "XformFrame.h"

namespace {

// An address from the wire by the client's address transform.
void TeamAddressFromWire(VtDM_IPADDR& out, const IPAddress& in) {
  IPAddress wire = in;
  gu_xform_GamIPAddr_And_RpcIPAddr(&out, &wire, 1);
}

constexpr vtwire::TeamAddresses kClientTeamAddresses{nullptr, TeamAddressFromWire};

}  // namespace

void gu_xform_GamTeamInfo_And_RpcTeamInfo(GAM_TEAM_INFO* g, TeamInfo* w, int t) {
  if (!gu_XformBegin("gu_xform_GamTeamInfo_And_RpcTeamInfo", g, w, t)) return;
  g->Version = 1;
  vtwire::TeamInfoFromWire(*g, *w, kClientSide, kClientTeamAddresses);
}

void gu_xform_GamTeamStats_And_RpcTeamStats(GAM_TEAM_STATS* g, TeamStats* w, int t) {
  if (!gu_XformBegin("gu_xform_GamTeamStats_And_RpcTeamStats", g, w, t)) return;
  g->Version = 1;
  vtwire::TeamStatsFromWire(*g, *w);
}

void gu_xform_GamVirtNicInfo_And_RpcVirtNicInfo(GAM_VIR_NIC_INFO* g, VirtualNIC* w, int t) {
  if (!gu_XformBegin("gu_xform_GamVirtNicInfo_And_RpcVirtNicInfo", g, w, t)) return;
  g->Version = 1;
  vtwire::VirtualNicFromWire(*g, *w, kClientSide, kClientTeamAddresses);
  gu_xform_GamVirtNicStats_And_RpcVirtNicStats(&g->Stats, &w->Stats, 1);
}

void gu_xform_GamVirtNicStats_And_RpcVirtNicStats(GAM_VIR_NIC_STATS* g, VirtualNICStats* w, int t) {
  // Toward the wire this transform writes nothing at all.
  if (!t) return;
  if (!gu_XformBegin("gu_xform_GamVirtNicStats_And_RpcVirtNicStats", g, w, t)) return;
  g->Version = 1;
  vtwire::VirNicStatsFromWire(*g, *w);
}
