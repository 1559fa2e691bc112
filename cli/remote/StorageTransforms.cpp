// The shared storage records by their field lists' wire column
// (StorageXformRows.h says what each tag reads).
#include "StorageTransforms.h"

#include "GamTrace.h"
#include "StorageXformRows.h"
#include "XformFrame.h"

// A portal toward the wire, for a request that names it: the rows written
// back, the address text made from the number and the IPv6 bytes passed as
// an address of the IPv4 kind.
#define GU_ST0_ROW(a, kind, n, name, wire, wname) VTDM_CAT(GU_ST0_, wire)(kind, n, name, wname)
#define GU_ST0_NO_W(kind, n, name, wname)
#define GU_ST0_HBA(kind, n, name, wname) memcpy(w->wname, g->name, sizeof w->wname);
#define GU_ST0_W(kind, n, name, wname) w->wname = static_cast<GU_ST_TYPE(w->wname)>(g->name);
#define GU_ST0_PISV4 GU_ST0_W
#define GU_ST0_PV4(kind, n, name, wname) \
  GU_ST0_W(kind, n, name, wname)         \
  gu_IPv4NumToStr(g->name, w->acIPv4Str, sizeof w->acIPv4Str);
#define GU_ST0_V6(kind, n, name, wname)             \
  {                                                 \
    GAM_IPADDR work;                                \
    memset(&work, 0, sizeof work);                  \
    memcpy(work.addr, g->name, sizeof work.addr);   \
    gu_xform_GamIPAddr_And_RpcIPAddr(&work, &w->wname, 0); \
  }

void gu_xform_GamTgt_And_RpcTgt(GAM_TARGET_R_INFO* g, VtTarget* w, int t) {
  if (!gu_XformBegin("gu_xform_GamTgt_And_RpcTgt", g, w, t)) return;
  VTDM_TARGET_FIELDS(GU_ST_ROW, _)
}

void gu_xform_GamLunInfo_And_RpcLunInfo(GAM_LUN_R_INFO* g, VtLUN* w, int t) {
  if (!gu_XformBegin("gu_xform_GamFCoEInfo_And_RpcFCoEInfo", g, w, t)) return;
  VTDM_LUN_FIELDS(GU_ST_ROW, _)
}

void gu_xform_GamLunVol_And_RpcLunVol(GAM_VOLUME_R_INFO* g, VolumeInfo* w, int t) {
  if (!gu_XformBegin("gu_xform_GamLunVol_And_RpcLunVol", g, w, t)) return;
  VTDM_VOLUME_FIELDS(GU_ST_ROW, _)
}

void gu_GamVolInfo_And_YxVolInfo(GAM_VOLUME_R_INFO* g, VolumeInfo* w, int t) {
  if (!gu_XformBegin("gu_GamVolInfo_And_YxVolInfo", g, w, t)) return;
  VTDM_VOLUME_FIELDS(GU_ST_ROW, _)
}

void gu_xform_GamLunSession_And_RpcLunSession(GAM_LUN_SESSION_R_INFO* g, LUNSession* w, int t) {
  if (!gu_XformBegin("gu_xform_GamLunSession_And_RpcLunSession", g, w, t)) return;
  VTDM_LUN_SESSION_FIELDS(GU_ST_ROW, _)
}

void gu_xform_GamIscsiPortal_And_RpcIscsiPortal(GAM_PORTAL_R_INFO* g, IscsiPortalInfo* w, int t) {
  if (!gu_XformInputsPresent(g, w, "gu_xform_GamIscsiPortal_And_RpcIscsiPortal")) return;
  if (t) {
    memset(g, 0, sizeof *g);
    VTDM_PORTAL_FIELDS(GU_ST_ROW, _)
  } else {
    memset(w, 0, sizeof *w);
    VTDM_PORTAL_FIELDS(GU_ST0_ROW, _)
  }
}

#undef GU_ST0_ROW
#undef GU_ST0_NO_W
#undef GU_ST0_HBA
#undef GU_ST0_W
#undef GU_ST0_PISV4
#undef GU_ST0_PV4
#undef GU_ST0_V6
