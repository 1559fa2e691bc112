// The team records by their field lists' client column (VtDMTeamFields.h
// says what each tag reads).
#include "TeamTransforms.h"

#include "LinkStatusTransforms.h"
#include "RecordTransforms.h"
#include "XformFrame.h"

#include <type_traits>

#define GU_TM_TYPE(x) std::remove_reference_t<decltype(x)>

// A team or virtual NIC: F(a, kind, n, name, agent, client, wire).
#define GU_TM_ROW(a, kind, n, name, agent, client, wname) VTDM_CAT(GU_TM_, client)(kind, name, wname)
#define GU_TM_NO_C(kind, name, wname)
#define GU_TM_C(kind, name, wname) VTDM_CAT(GU_TM_C_, kind)(name, wname)
#define GU_TM_C_U32(name, wname) g->name = static_cast<GU_TM_TYPE(g->name)>(w->wname);
#define GU_TM_C_U8 GU_TM_C_U32
#define GU_TM_C_TEXT(name, wname) gu_CopyText(g->name, w->wname);
// The wire's int form first, its bool form (when set) wins.
#define GU_TM_C_PROBE(kind, name, wname) \
  if (w->iProbeEnable != 0) g->name = static_cast<VtDM_UINT8>(w->iProbeEnable); \
  if (w->wname != 0) g->name = static_cast<VtDM_UINT8>(w->wname);
#define GU_TM_C_IP(kind, name, wname) gu_xform_GamIPAddr_And_RpcIPAddr(&g->name, &w->wname, 1);
#define GU_TM_C_IPS(kind, name, wname)                                        \
  static_assert(sizeof g->name / sizeof g->name[0] == sizeof w->wname / sizeof w->wname[0], #name); \
  for (size_t i = 0; i < sizeof g->name / sizeof g->name[0]; ++i)             \
    gu_xform_GamIPAddr_And_RpcIPAddr(&g->name[i], &w->wname[i], 1);
#define GU_TM_C_MAC(kind, name, wname) gu_xform_GamMAC_And_RpcMac(&g->name, &w->wname, 1);
#define GU_TM_C_STATS(kind, name, wname) gu_xform_GamVirtNicStats_And_RpcVirtNicStats(&g->name, &w->wname, 1);

// The counters: F(a, kind, n, name, wire).
#define GU_TM_COUNT_ROW(a, kind, n, name, wire) VTDM_CAT(GU_TM_COUNT_, wire)(name)
#define GU_TM_COUNT_NO_W(name)
#define GU_TM_COUNT_W(name) g->name = static_cast<GU_TM_TYPE(g->name)>(w->i##name);

void gu_xform_GamTeamInfo_And_RpcTeamInfo(GAM_TEAM_INFO* g, TeamInfo* w, int t) {
  if (!gu_XformBegin("gu_xform_GamTeamInfo_And_RpcTeamInfo", g, w, t)) return;
  g->Version = 1;
  VTDM_TEAM_INFO_FIELDS(GU_TM_ROW, _)
}

void gu_xform_GamTeamStats_And_RpcTeamStats(GAM_TEAM_STATS* g, TeamStats* w, int t) {
  if (!gu_XformBegin("gu_xform_GamTeamStats_And_RpcTeamStats", g, w, t)) return;
  g->Version = 1;
  VTDM_TEAM_STATS_FIELDS(GU_TM_COUNT_ROW, _)
}

void gu_xform_GamVirtNicInfo_And_RpcVirtNicInfo(GAM_VIR_NIC_INFO* g, VirtualNIC* w, int t) {
  if (!gu_XformBegin("gu_xform_GamVirtNicInfo_And_RpcVirtNicInfo", g, w, t)) return;
  g->Version = 1;
  VTDM_VIR_NIC_INFO_FIELDS(GU_TM_ROW, _)
}

void gu_xform_GamVirtNicStats_And_RpcVirtNicStats(GAM_VIR_NIC_STATS* g, VirtualNICStats* w, int t) {
  // Toward the wire this transform writes nothing at all.
  if (!t) return;
  if (!gu_XformBegin("gu_xform_GamVirtNicStats_And_RpcVirtNicStats", g, w, t)) return;
  g->Version = 1;
  VTDM_VIR_NIC_STATS_FIELDS(GU_TM_COUNT_ROW, _)
}

#undef GU_TM_TYPE
#undef GU_TM_ROW
#undef GU_TM_NO_C
#undef GU_TM_C
#undef GU_TM_C_U32
#undef GU_TM_C_U8
#undef GU_TM_C_TEXT
#undef GU_TM_C_PROBE
#undef GU_TM_C_IP
#undef GU_TM_C_IPS
#undef GU_TM_C_MAC
#undef GU_TM_C_STATS
#undef GU_TM_COUNT_ROW
#undef GU_TM_COUNT_NO_W
#undef GU_TM_COUNT_W
