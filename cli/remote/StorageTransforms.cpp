// The shared storage records by their field lists' wire column
// (StorageXformRows.h says what each tag reads).
#include "StorageTransforms.h"

#include "GamTrace.h"
#include "PortalWire.h"
#include "StorageXformRows.h"
#include "TransformSide.h"
#include "XformFrame.h"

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

namespace {

// The client's conversions of a portal's addresses: both ways through the
// address transform (toward the wire as an address of the IPv4 kind), the
// IPv4 text by the client's own rule.
void PortalV6ToWire(IPAddress& out, const VtDM_UINT8 (&bytes)[16]) {
  GAM_IPADDR work;
  memset(&work, 0, sizeof work);
  memcpy(work.addr, bytes, sizeof work.addr);
  gu_xform_GamIPAddr_And_RpcIPAddr(&work, &out, 0);
}
void PortalV6FromWire(VtDM_UINT8 (&bytes)[16], const IPAddress& in) {
  IPAddress wire = in;
  gu_storage::V6Bytes(bytes, wire);
}
void PortalV4Text(char (&text)[16], VtDM_UINT32 number) { gu_IPv4NumToStr(number, text, sizeof text); }
VtDM_UINT32 PortalTextNumber(const char (&text)[16]) { return gu_storage::TextNumber(text); }

constexpr vtwire::PortalAddresses kClientPortalAddresses{PortalV6ToWire, PortalV6FromWire, PortalV4Text,
                                                         PortalTextNumber};

}  // namespace

void gu_xform_GamIscsiPortal_And_RpcIscsiPortal(GAM_PORTAL_R_INFO* g, IscsiPortalInfo* w, int t) {
  if (!gu_XformInputsPresent(g, w, "gu_xform_GamIscsiPortal_And_RpcIscsiPortal")) return;
  if (t) {
    memset(g, 0, sizeof *g);
    vtwire::PortalFromWire(*g, *w, kClientSide, kClientPortalAddresses);
  } else {
    memset(w, 0, sizeof *w);
    vtwire::PortalToWire(*w, *g, kClientSide, vtwire::PortalPlace::kStandAlone, kClientPortalAddresses);
  }
}
