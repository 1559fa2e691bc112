// Transforms of the extended link status of a function: the link, its
// addresses and its offload capabilities, from the agent's record toward the
// host API (the other direction only clears the wire record, except for the
// address, MAC and unicast parts), and the address conversions they share.
#ifndef VTDM_CLI_LINK_STATUS_TRANSFORMS_H
#define VTDM_CLI_LINK_STATUS_TRANSFORMS_H

#include "GamRecords.h"
#include "RemoteDispatch.h"

void gu_xform_GamIPAddr_And_RpcIPAddr(GAM_IPADDR* address, IPAddress* wire, int toHostApi);
// The byte form of an address (no texts): wType 0 the 16 bytes raw in
// acIPAddress (family 2), 1 in wIPAddress (family 23).
void gu_xform_GamIPAddr_And_RpcIPAddr2(GAM_IPADDR* address, IPAddress* wire, int toHostApi);
void gu_xform_GamIP_Address_And_RpcIPAddr(GAM_IP_ADDRESS* address, IPAddress* wire, int toHostApi);
void gu_xform_GAM_IPADDR_And_GAM_IP_ADDRESS(GAM_IPADDR* address, GAM_IP_ADDRESS* record, int toHostApi);
void gu_To_GamIP_Address_FromString(GAM_IP_ADDRESS* record, const char* text);
void gu_xform_GamUnicastIP_And_RpcUnicastIP(VtDM_IP_UNICAST_ADDRESS* address, UnicastIPAddress* wire,
                                            int toHostApi);
void gu_xform_GamLinkStatEx_And_RpcLinkStatInfo(GAM_LINK_STATUS_EX_INFO* info, LinkStatusInfo* wire,
                                                int toHostApi);
// Its parts on their own: toward the host API each as the whole record's
// conversion gives it; toward the wire only cleared. Rows: the transform,
// its trace name, the host API's and the wire's part, the part's place in
// the whole records.
#define GU_LINK_PARTS(X)                                                                                           \
  X(gu_xform_GamLinkStat_And_RpcLinkStatus, "gu_xform_GamLinkStat_And_RpcLinkStatus", GAM_LINK_STATUS,               \
    ::LinkStatus, link_status, linkStatus)                                                                         \
  X(gu_xform_GamOffTcpCk_And_RpcOffTcpCk, "gu_xform_GamOffTcpCk_And_RpcOffTcpCk", GAM_OFFLOAD_TCP_IP_CHECKSUM,        \
    TCP_IP_ChecksumOffload, ol_802_3_tcpip_chksum, ol_802_3_tcpip_chksum)                                          \
  X(gu_xform_GamOffTcpLargeSend_And_RpcOffTcpLargeSend, "gu_xform_GamOffTcpLargeSend_And_RpcOffTcpLargeSend",        \
    GAM_OFFLOAD_TCP_LARGE_SEND, OffloadTCPLargeSend, ol_802_3_lso, ol_802_3_lso)                                   \
  X(gu_xform_GamOffTcpConn_And_RpcOffTcpConn, "gu_xform_GamOffTcpConn_And_RpcOffTcpConn", GAM_OFFLOAD_TCP_CONNECTION, \
    OffloadTCPConnection, ol_802_3_tcp_conn, ol_802_3_tcp_conn)                                                    \
  X(gu_xform_GamTaskOff_And_RpcTaskOff, "gu_xform_GamTaskOff_And_RpcTaskOff", GAM_TASK_OFFLOAD, TaskOffload, ol_task, \
    ol_task)                                                                                                       \
  X(gu_xform_GamTcpConnOff_And_RpcTcpConnOff, "gu_xform_GamOffTcpConn_And_RpcOffTcpConn", GAM_TCP_CONNECTION_OFFLOAD, \
    OffloadTCPConnection, ol_conn, ol_conn)                                                                        \
  X(gu_xform_GamTcpCkOff_And_RpcTcpCkOff, "gu_xform_GamTcpCkOff_And_RpcTcpCkOff", GAM_TCP_IP_CHECKSUM_OFFLOAD,        \
    TCP_IP_ChecksumOffload, ol_task.Checksum, ol_task.Checksum)                                                    \
  X(gu_xform_GamTcpLsoV1_And_RpcTcpLsoV1, "gu_xform_GamTcpLsoV1_And_RpcTcpLsoV1", GAM_TCP_LARGE_SEND_OFFLOAD_V1,      \
    TCP_LSO_V1, ol_task.LsoV1, ol_task.LsoV1)                                                                      \
  X(gu_xform_GamIpSecOff_And_RpcIpSecOff, "gu_xform_GamIpSecOff_And_RpcIpSecOff", GAM_IPSEC_OFFLOAD_V1,               \
    IPSEC_OFFLOAD_V1, ol_task.IPsecV1, ol_task.IPsecV1)                                                            \
  X(gu_xform_GamTcpLsoV2_And_RpcTcpLsoV2, "gu_xform_GamTcpLsoV2_And_RpcTcpLsoV2", GAM_TCP_LARGE_SEND_OFFLOAD_V2,      \
    TCP_LSO_V2, ol_task.LsoV2, ol_task.LsoV2)
#define GU_LINK_PART_DECL(transform, trace, R, W, part, wpart) void transform(R* record, W* wire, int toHostApi);
GU_LINK_PARTS(GU_LINK_PART_DECL)
#undef GU_LINK_PART_DECL

#endif
