// An FCoE device's records by their field lists' wire column
// (TmToVt/fields/VtDMFCoEFields.h), in the direction t names: W, W_AS,
// W_CLIENT and W_SECRET rows with their wire field (ac a text, i a word or an
// eight-byte counter, b a flag, none a MAC address or WWN), W_ID rows with
// the handle's field, W_EACH rows entry by entry, NO_W rows not at all.
#include "FCoETransforms.h"

#include "GamTrace.h"
#include "RecordTransforms.h"

#include <cstring>
#include <type_traits>

namespace {

// The records' fields are packed, so they are assigned, never bound.
#define GU_FC_TYPE(field) std::remove_reference_t<decltype(field)>
#define GU_FC_CARRY(gam, wire)                   \
  do {                                           \
    if (t)                                       \
      gam = static_cast<GU_FC_TYPE(gam)>(wire);  \
    else                                         \
      wire = static_cast<GU_FC_TYPE(wire)>(gam); \
  } while (0)

// A 64-bit counter and the wire's eight bytes, raw both ways.
#define GU_FC_COUNTER(gam, wire)          \
  do {                                    \
    VtDM_UINT64 v = gam;                  \
    if (t) {                              \
      memcpy(&v, wire, sizeof v);         \
      gam = v;                            \
    } else {                              \
      memcpy(wire, &v, sizeof v);         \
    }                                     \
  } while (0)

// Bytes of a fixed field into a text field, cut to fit and terminated.
template <size_t G, size_t W>
void Bytes(VtDM_UINT8 (&gam)[G], char (&wire)[W], int t) {
  constexpr size_t n = (G < W ? G : W);
  if (t) {
    memset(gam, 0, G);
    for (size_t i = 0; i < n - 1 && wire[i] != '\0'; ++i) gam[i] = static_cast<VtDM_UINT8>(wire[i]);
  } else {
    memset(wire, 0, W);
    for (size_t i = 0; i < n - 1 && gam[i] != 0; ++i) wire[i] = static_cast<char>(gam[i]);
  }
}

#define GU_FC_ROW(a, kind, n, name, wire, wname, ...) VTDM_CAT(GU_FC_, wire)(kind, n, name, wname)
#define GU_FC_NO_W(kind, n, name, wname)
#define GU_FC_W(kind, n, name, wname) VTDM_CAT(GU_FC_W_, kind)(n, name)
#define GU_FC_W_CLIENT GU_FC_W
#define GU_FC_W_SECRET GU_FC_W
#define GU_FC_W_TEXT(n, name) \
  if (t)                      \
    gu_CopyText(g->name, w->ac##name); \
  else                        \
    gu_CopyText(w->ac##name, g->name);
#define GU_FC_W_U64(n, name) GU_FC_COUNTER(g->name, w->i##name);
#define GU_FC_W_U32(n, name) GU_FC_CARRY(g->name, w->i##name);
#define GU_FC_W_U16 GU_FC_W_U32
#define GU_FC_W_U8 GU_FC_W_U32
#define GU_FC_W_ENUM GU_FC_W_U32
#define GU_FC_W_BOOL(n, name) GU_FC_CARRY(g->name, w->b##name);
#define GU_FC_W_REC(n, name) VTDM_CAT(GU_FC_, n)(name, name)
#define GU_FC_W_AS(kind, n, name, wname) VTDM_CAT(GU_FC_AS_, kind)(n, name, wname)
#define GU_FC_AS_REC(n, name, wname) VTDM_CAT(GU_FC_, n)(name, wname)
#define GU_FC_AS_U8S(n, name, wname) Bytes(g->name, w->wname, t);
#define GU_FC_VtDM_MAC(name, wname) gu_xform_GamMAC_And_RpcMac(&g->name, &w->wname, t);
#define GU_FC_VtDM_WWN(name, wname) gu_xform_gamWWN_And_RpcMac(&g->name, &w->wname, t);
#define GU_FC_W_ID(kind, n, name, wname) GU_FC_CARRY(g->name, w->wname);
#define GU_FC_W_EACH(kind, n, name, wname) \
  for (int k = 0; k < VTDM_RECS_COUNT n; ++k) gu_xform_GamFcoeBootSI_And_RpcFcoeBootSI(&g->name[k], &w->wname[k], t);

// The frame of every transform: both records present, the target cleared
// (the host API's with Version 1), then the rows.
template <class G, class W>
bool Begin(const char* name, G* g, W* w, int t) {
  OSSLogMessage(GAM_LOG_TRACE, "%s - Entered", name);
  if (!gu_XformInputsPresent(g, w, name)) return false;
  if (t) {
    memset(g, 0, sizeof *g);
    g->Version = 1;
  } else {
    memset(w, 0, sizeof *w);
  }
  return true;
}

}  // namespace

void gu_xform_GamFCoEInfo_And_RpcFCoEInfo(GAM_FCOE_R_INFO* g, FCoEFunction* w, int t) {
  if (!Begin("gu_xform_GamFCoEInfo_And_RpcFCoEInfo", g, w, t)) return;
  VTDM_FCOE_INFO_FIELDS(GU_FC_ROW, _)
}

void gu_xform_GamFcoeStat_And_RpcFcoeStat(GAM_FCOE_HBA_STATISTICS* g, FCoEStats* w, int t) {
  if (!Begin("gu_xform_GamFcoeStat_And_RpcFcoeStat", g, w, t)) return;
  VTDM_FCOE_STATS_FIELDS(GU_FC_ROW, _)
}

void gu_xform_GamFcoeBootSI_And_RpcFcoeBootSI(GAM_FCOE_BOOT_SOURCE_INFO* g, FCoEBootSourceInfo* w, int t) {
  if (g == nullptr || w == nullptr) return;
  if (t)
    memset(g, 0, sizeof *g);
  else
    memset(w, 0, sizeof *w);
  VTDM_FCOE_BOOT_SOURCE_FIELDS(GU_FC_ROW, _)
}

void gu_xform_GamFcoeBootCfg_And_RpcFcoeBootCfg(GAM_FCOE_BOOT_CFG_INFO* g, FCoEBootConfigInfo* w, int t) {
  if (!Begin("gu_xform_GamFcoeStat_And_RpcFcoeStat", g, w, t)) return;
  VTDM_FCOE_BOOT_CFG_FIELDS(GU_FC_ROW, _)
}

void gu_xform_GamFcoeCfg_And_RpcFcoeCfg(GAM_FCOE_GENERAL_CFG_INFO* g, FCoEGeneralConfig* w, int t) {
  if (!Begin("gu_xform_GamFcoeCfg_And_RpcFcoeCfg", g, w, t)) return;
  VTDM_FCOE_GENERAL_CFG_FIELDS(GU_FC_ROW, _)
}

void gu_xform_GamVNPort_And_RpcVNPort(GAM_VNPORT_R_INFO* g, VNPort* w, int t) {
  if (!Begin("gu_xform_GamVNPort_And_RpcVNPort", g, w, t)) return;
  VTDM_VNPORT_FIELDS(GU_FC_ROW, _)
}

#undef GU_FC_TYPE
#undef GU_FC_CARRY
#undef GU_FC_COUNTER
#undef GU_FC_ROW
#undef GU_FC_NO_W
#undef GU_FC_W
#undef GU_FC_W_CLIENT
#undef GU_FC_W_SECRET
#undef GU_FC_W_TEXT
#undef GU_FC_W_U64
#undef GU_FC_W_U32
#undef GU_FC_W_U16
#undef GU_FC_W_U8
#undef GU_FC_W_ENUM
#undef GU_FC_W_BOOL
#undef GU_FC_W_REC
#undef GU_FC_W_AS
#undef GU_FC_AS_REC
#undef GU_FC_AS_U8S
#undef GU_FC_VtDM_MAC
#undef GU_FC_VtDM_WWN
#undef GU_FC_W_ID
#undef GU_FC_W_EACH
