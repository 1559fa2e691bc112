// Transforms of an iSCSI device's records from the agent's wire records into
// the host API's: the device, its initiator counters, its negotiation
// defaults, its IPv4 and IPv6 address settings, its sessions with their
// counters and connections. Each is expanded from its field list
// (fields/VtDMIscsiFields.h); a non-zero direction converts wire to
// host API (the host API record cleared first), 0 clears the wire record.
// The chains a wire record heads (a device's addresses, portals and
// sessions, a session's connections) are not followed: their own getters
// convert them.
#ifndef VTDM_CLI_ISCSI_TRANSFORMS_H
#define VTDM_CLI_ISCSI_TRANSFORMS_H

#include "GamRecords.h"
#include "RemoteDispatch.h"

void gu_xform_GamISCSI_And_RpcISCSI(GAM_ISCSI_R_INFO* info, IscsiFunction* wire, int toHostApi);
void gu_xform_GamIscsiStats_And_RpcIscsiStats(GAM_ISCSI_STATS_R_INFO* stats, IscsiStats* wire, int toHostApi);
void gu_xform_GamIscsiNegot_And_RpcIscsiNegot(GAM_ISCSI_NEGOTIATION_R_INFO* info, IscsiNegotiationInfo* wire,
                                              int toHostApi);
void gu_xform_GamIscsiIpv4Rt_And_RpcIscsiIpv4Addr(GAM_ISCSI_IPV4_RT* address, IscsiIpv4Addresses* wire,
                                                  int toHostApi);
void gu_xform_GamIscsiIpv6Rt_And_RpcIscsiIpAddrs(GAM_ISCSI_IPV6_RT* address, IscsiIpAddresses* wire, int toHostApi);
void gu_xform_GamIscsiSession_And_RpcIscsiSession(GAM_ISCSI_SESSION_R_INFO* session, IscsiSessionInfo* wire,
                                                  int toHostApi);
void gu_xform_GamIscsiConn_And_RpcIscsiConn(GAM_ISCSI_CONNECTION_R_INFO* connection, IscsiConnection* wire,
                                            int toHostApi);
void gu_xform_GamIscsiSessionStat_And_RpcIscsiSessionStat(GAM_ISCSI_SESSION_STATS_INFO* stats,
                                                          IscsiSessionStats* wire, int toHostApi);

#endif
