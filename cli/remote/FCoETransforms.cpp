// An FCoE device's transforms (FCoETransforms.h): the shared converters of
// its records (wire/FCoEWire.h) with the client's side.
#include "FCoETransforms.h"

#include "FCoEWire.h"
#include "GamTrace.h"
#include "RecordTransforms.h"
#include "TransformSide.h"

#include <cstring>

namespace {

// The frame of every transform: both records present, the target cleared
// (the host API's with Version 1), then the rows.
template <class G, class W>
bool Begin(const char* name, G* g, W* w, int t) {
  OSSLogMessage(GAM_LOG_TRACE, "%s - Entered", name);
  // The check precedes the clearing, so with one record missing the other is left untouched.
  if (!gu_XformInputsPresent(g, w, name)) return false;
  if (t) {
    memset(g, 0, sizeof *g);
    // Has to follow the memset, which would wipe it.
    g->Version = 1;
  } else {
    // Overwrites w whole and frees nothing it may point to.
    memset(w, 0, sizeof *w);
  }
  return true;
}

// The rows in the direction t names.
template <class G, class W>
void Rows(G* g, W* w, int t, void (*toHostApi)(G&, const W&, const vtwire::Side&),
          void (*toWire)(W&, const G&, const vtwire::Side&)) {
  // The two converters take their arguments in opposite order, so a pair passed the wrong way
  // round does not compile.
  if (t)
    toHostApi(*g, *w, kClientSide);
  else
    toWire(*w, *g, kClientSide);
}

}  // namespace

// With t 1, g is cleared, gets Version 1 and is filled by FCoEInfoFromWire; with t 0, w is cleared
// and filled by FCoEInfoToWire. A false from Begin ends the call before Rows dereferences either
// pointer.
void gu_xform_GamFCoEInfo_And_RpcFCoEInfo(GAM_FCOE_R_INFO* g, FCoEFunction* w, int t) {
  if (!Begin("gu_xform_GamFCoEInfo_And_RpcFCoEInfo", g, w, t)) return;
  Rows(g, w, t, vtwire::FCoEInfoFromWire, vtwire::FCoEInfoToWire);
}

void gu_xform_GamFcoeStat_And_RpcFcoeStat(GAM_FCOE_HBA_STATISTICS* g, FCoEStats* w, int t) {
  if (!Begin("gu_xform_GamFcoeStat_And_RpcFcoeStat", g, w, t)) return;
  Rows(g, w, t, vtwire::FCoEStatsFromWire, vtwire::FCoEStatsToWire);
}

void gu_xform_GamFcoeBootSI_And_RpcFcoeBootSI(GAM_FCOE_BOOT_SOURCE_INFO* g, FCoEBootSourceInfo* w, int t) {
  // Boot sources do not go through Begin: a null record returns without a log line, and this
  // function itself sets no Version.
  if (g == nullptr || w == nullptr) return;
  if (t)
    memset(g, 0, sizeof *g);
  else
    memset(w, 0, sizeof *w);
  Rows(g, w, t, vtwire::FCoEBootSourceFromWire, vtwire::FCoEBootSourceToWire);
}

void gu_xform_GamFcoeBootCfg_And_RpcFcoeBootCfg(GAM_FCOE_BOOT_CFG_INFO* g, FCoEBootConfigInfo* w, int t) {
  if (!Begin("gu_xform_GamFcoeStat_And_RpcFcoeStat", g, w, t)) return;
  Rows(g, w, t, vtwire::FCoEBootCfgFromWire, vtwire::FCoEBootCfgToWire);
}

void gu_xform_GamFcoeCfg_And_RpcFcoeCfg(GAM_FCOE_GENERAL_CFG_INFO* g, FCoEGeneralConfig* w, int t) {
  if (!Begin("gu_xform_GamFcoeCfg_And_RpcFcoeCfg", g, w, t)) return;
  Rows(g, w, t, vtwire::FCoEGeneralCfgFromWire, vtwire::FCoEGeneralCfgToWire);
}

void gu_xform_GamVNPort_And_RpcVNPort(GAM_VNPORT_R_INFO* g, VNPort* w, int t) {
  if (!Begin("gu_xform_GamVNPort_And_RpcVNPort", g, w, t)) return;
  Rows(g, w, t, vtwire::VNPortFromWire, vtwire::VNPortToWire);
}
