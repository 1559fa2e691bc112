// The storage and iSCSI device records read back by the shared converters
// (wire/StorageWire.h) with the client's side and the client's address
// conversions; the portal converted both ways (wire/PortalWire.h).
#include "IscsiTransforms.h"
#include "StorageTransforms.h"

#include "GamFormat.h"
#include "GamTrace.h"
#include "LinkStatusTransforms.h"
#include "StorageWire.h"
#include "TransformSide.h"
#include "XformFrame.h"

#include <cstring>

namespace {

// The client's conversions of a portal's addresses: both ways through the
// address transform (toward the wire as an address of the IPv4 kind), the
// IPv4 text by the client's own rule; the number of a text 0 when it is none.
void PortalV6ToWire(IPAddress& out, const VtDM_UINT8 (&bytes)[16]) {
  GAM_IPADDR work;
  memset(&work, 0, sizeof work);
  memcpy(work.addr, bytes, sizeof work.addr);
  gu_xform_GamIPAddr_And_RpcIPAddr(&work, &out, 0);
}
void PortalV6FromWire(VtDM_UINT8 (&bytes)[16], const IPAddress& in) {
  IPAddress wire = in;
  GAM_IPADDR work;
  memset(&work, 0, sizeof work);
  gu_xform_GamIPAddr_And_RpcIPAddr(&work, &wire, 1);
  static_assert(sizeof work.addr == sizeof bytes, "sixteen address bytes");
  memcpy(bytes, work.addr, sizeof bytes);
}
void PortalV4Text(char (&text)[16], VtDM_UINT32 number) { gu_IPv4NumToStr(number, text, sizeof text); }
VtDM_UINT32 PortalTextNumber(const char (&text)[16]) {
  char bounded[sizeof text + 1] = {};
  gu_CopyText(bounded, text);
  uint32_t value = 0;
  return gu_IPv4StrToNum(&value, bounded) == 0 ? value : 0;
}

constexpr vtwire::PortalAddresses kClientPortalAddresses{PortalV6ToWire, PortalV6FromWire, PortalV4Text,
                                                         PortalTextNumber};

}  // namespace

// The read-only records: X(transform, the name its trace lines give, host
// API record, wire record).
#define GU_STORAGE_XFORMS(X)                                                                                   \
  X(gu_xform_GamTgt_And_RpcTgt, "gu_xform_GamTgt_And_RpcTgt", GAM_TARGET_R_INFO, VtTarget)                     \
  X(gu_xform_GamLunInfo_And_RpcLunInfo, "gu_xform_GamFCoEInfo_And_RpcFCoEInfo", GAM_LUN_R_INFO, VtLUN)         \
  X(gu_xform_GamLunVol_And_RpcLunVol, "gu_xform_GamLunVol_And_RpcLunVol", GAM_VOLUME_R_INFO, VolumeInfo)       \
  X(gu_GamVolInfo_And_YxVolInfo, "gu_GamVolInfo_And_YxVolInfo", GAM_VOLUME_R_INFO, VolumeInfo)                 \
  X(gu_xform_GamLunSession_And_RpcLunSession, "gu_xform_GamLunSession_And_RpcLunSession",                      \
    GAM_LUN_SESSION_R_INFO, LUNSession)                                                                        \
  X(gu_xform_GamISCSI_And_RpcISCSI, "gu_xform_GamISCSI_And_RpcISCSI", GAM_ISCSI_R_INFO, IscsiFunction)         \
  X(gu_xform_GamIscsiStats_And_RpcIscsiStats, "gu_xform_GamIscsiNegot_And_RpcIscsiNegot",                      \
    GAM_ISCSI_STATS_R_INFO, IscsiStats)                                                                        \
  X(gu_xform_GamIscsiNegot_And_RpcIscsiNegot, "gu_xform_GamIscsiNegot_And_RpcIscsiNegot",                      \
    GAM_ISCSI_NEGOTIATION_R_INFO, IscsiNegotiationInfo)                                                        \
  X(gu_xform_GamIscsiIpv4Rt_And_RpcIscsiIpv4Addr, "gu_xform_GamISCSI_And_RpcISCSI", GAM_ISCSI_IPV4_RT,         \
    IscsiIpv4Addresses)                                                                                        \
  X(gu_xform_GamIscsiIpv6Rt_And_RpcIscsiIpAddrs, "gu_xform_GamISCSI_And_RpcISCSI", GAM_ISCSI_IPV6_RT,          \
    IscsiIpAddresses)                                                                                          \
  X(gu_xform_GamIscsiSession_And_RpcIscsiSession, "gu_xform_GamIscsiSession_And_RpcIscsiSession",             \
    GAM_ISCSI_SESSION_R_INFO, IscsiSessionInfo)                                                                \
  X(gu_xform_GamIscsiConn_And_RpcIscsiConn, "gu_xform_GamIscsiNegot_And_RpcIscsiNegot",                        \
    GAM_ISCSI_CONNECTION_R_INFO, IscsiConnection)                                                              \
  X(gu_xform_GamIscsiSessionStat_And_RpcIscsiSessionStat, "gu_xform_GamIscsiSessionStat_And_RpcIscsiSessionStat", \
    GAM_ISCSI_SESSION_STATS_INFO, IscsiSessionStats)
#define GU_STORAGE_XFORM(fn, name, G, W)                                              \
  void fn(G* g, W* w, int t) {                                                        \
    if (gu_XformBegin(name, g, w, t)) vtwire::StorageFromWire(*g, *w, kClientSide, kClientPortalAddresses); \
  }
GU_STORAGE_XFORMS(GU_STORAGE_XFORM)
#undef GU_STORAGE_XFORMS
#undef GU_STORAGE_XFORM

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
