// An iSCSI device's records by their field lists' wire column
// (StorageXformRows.h says what each tag reads).
#include "IscsiTransforms.h"

#include "StorageXformRows.h"
#include "XformFrame.h"

void gu_xform_GamISCSI_And_RpcISCSI(GAM_ISCSI_R_INFO* g, IscsiFunction* w, int t) {
  if (!gu_XformBegin("gu_xform_GamISCSI_And_RpcISCSI", g, w, t)) return;
  VTDM_ISCSI_INFO_FIELDS(GU_ST_ROW, _)
}

void gu_xform_GamIscsiStats_And_RpcIscsiStats(GAM_ISCSI_STATS_R_INFO* g, IscsiStats* w, int t) {
  if (!gu_XformBegin("gu_xform_GamIscsiNegot_And_RpcIscsiNegot", g, w, t)) return;
  VTDM_ISCSI_STATS_FIELDS(GU_ST_ROW, _)
}

void gu_xform_GamIscsiNegot_And_RpcIscsiNegot(GAM_ISCSI_NEGOTIATION_R_INFO* g, IscsiNegotiationInfo* w, int t) {
  if (!gu_XformBegin("gu_xform_GamIscsiNegot_And_RpcIscsiNegot", g, w, t)) return;
  VTDM_ISCSI_NEGOTIATION_FIELDS(GU_ST_ROW, _)
}

void gu_xform_GamIscsiIpv4Rt_And_RpcIscsiIpv4Addr(GAM_ISCSI_IPV4_RT* g, IscsiIpv4Addresses* w, int t) {
  if (!gu_XformBegin("gu_xform_GamISCSI_And_RpcISCSI", g, w, t)) return;
  VTDM_ISCSI_IPV4_FIELDS(GU_ST_ROW, _)
}

void gu_xform_GamIscsiIpv6Rt_And_RpcIscsiIpAddrs(GAM_ISCSI_IPV6_RT* g, IscsiIpAddresses* w, int t) {
  if (!gu_XformBegin("gu_xform_GamISCSI_And_RpcISCSI", g, w, t)) return;
  VTDM_ISCSI_IPV6_FIELDS(GU_ST_ROW, _)
}

void gu_xform_GamIscsiSession_And_RpcIscsiSession(GAM_ISCSI_SESSION_R_INFO* g, IscsiSessionInfo* w, int t) {
  if (!gu_XformBegin("gu_xform_GamIscsiSession_And_RpcIscsiSession", g, w, t)) return;
  VTDM_ISCSI_SESSION_FIELDS(GU_ST_ROW, _)
}

void gu_xform_GamIscsiConn_And_RpcIscsiConn(GAM_ISCSI_CONNECTION_R_INFO* g, IscsiConnection* w, int t) {
  if (!gu_XformBegin("gu_xform_GamIscsiNegot_And_RpcIscsiNegot", g, w, t)) return;
  VTDM_ISCSI_CONNECTION_FIELDS(GU_ST_ROW, _)
}

void gu_xform_GamIscsiSessionStat_And_RpcIscsiSessionStat(GAM_ISCSI_SESSION_STATS_INFO* g, IscsiSessionStats* w,
                                                          int t) {
  if (!gu_XformBegin("gu_xform_GamIscsiSessionStat_And_RpcIscsiSessionStat", g, w, t)) return;
  VTDM_ISCSI_SESSION_STATS_FIELDS(GU_ST_ROW, _)
}
