// The NIC device's counters of the management C API, one list a record,
// one row a field in record order (VtDMFields.h says how lists are used).
#ifndef VTDM_NDIS_STATS_FIELDS_H
#define VTDM_NDIS_STATS_FIELDS_H

#include "VtDMFields.h"

// VtDM_NDIS_STATS_INFO (the Ndis part of GAM_NDIS_STATS_INFO):
//   F(a, kind, n, name, om, wire)
// om: OM in the object model's NDIS_STATS_INFO and copied from it to the
//   C API; NO_OM not there.
// wire: the agent's NICStats, i<name> as an 8-byte counter:
//     W        written and logged by the agent, read by the client
//     W_CLIENT read by the client; the agent leaves it unfilled
//     NO_W     not carried
// clang-format off
#define VTDM_NDIS_STATS_FIELDS(F, a) \
  F(a, U64,  _,  Version,                    NO_OM, NO_W)     \
  F(a, U32S, 32, Reserved,                   NO_OM, NO_W)     \
  F(a, U64,  _,  PacketsTransmitted,         OM,    W)        \
  F(a, U64,  _,  PacketsReceived,            OM,    W)        \
  F(a, U64,  _,  TotalTransmitError,         OM,    W)        \
  F(a, U64,  _,  TotalReceiveError,          OM,    W)        \
  F(a, U64,  _,  DirectedFramesTransmitted,  OM,    W)        \
  F(a, U64,  _,  MulticastFramesTransmitted, OM,    W)        \
  F(a, U64,  _,  BroadcastFramesTransmitted, OM,    W)        \
  F(a, U64,  _,  DirectedFramesReceived,     OM,    W)        \
  F(a, U64,  _,  MulticastFramesReceived,    OM,    W)        \
  F(a, U64,  _,  BroadcastFramesReceived,    OM,    W)        \
  F(a, U32,  _,  SingleCollisionFrames,      OM,    W)        \
  F(a, U32,  _,  MultipleCollisionFrames,    OM,    W)        \
  F(a, U32,  _,  DeferredTransmissions,      OM,    W)        \
  F(a, U32,  _,  LateCollisions,             OM,    W)        \
  F(a, U32,  _,  ExcessiveCollisions,        OM,    W)        \
  F(a, U32,  _,  CarrierSenseErrors,         OM,    W_CLIENT) \
  F(a, U32,  _,  OffloadTCPConnections,      OM,    W_CLIENT)
// clang-format on

// The counters by width, in record order.
#define VTDM_NDIS_STATS_COUNTERS64(X) VTDM_NDIS_STATS_FIELDS(VTDM_NDIS_STATS_ONLY64, X)
#define VTDM_NDIS_STATS_COUNTERS32(X) VTDM_NDIS_STATS_FIELDS(VTDM_NDIS_STATS_ONLY32, X)
#define VTDM_NDIS_STATS_ONLY64(X, kind, n, name, om, wire) VTDM_CAT(VTDM_NDIS_STATS_ONLY64_, kind##_##om)(X, name)
#define VTDM_NDIS_STATS_ONLY32(X, kind, n, name, om, wire) VTDM_CAT(VTDM_NDIS_STATS_ONLY32_, kind##_##om)(X, name)
#define VTDM_NDIS_STATS_ONLY64_U64_OM(X, name) X(name)
#define VTDM_NDIS_STATS_ONLY64_U32_OM(X, name)
#define VTDM_NDIS_STATS_ONLY64_U64_NO_OM(X, name)
#define VTDM_NDIS_STATS_ONLY64_U32S_NO_OM(X, name)
#define VTDM_NDIS_STATS_ONLY32_U64_OM(X, name)
#define VTDM_NDIS_STATS_ONLY32_U32_OM(X, name) X(name)
#define VTDM_NDIS_STATS_ONLY32_U64_NO_OM(X, name)
#define VTDM_NDIS_STATS_ONLY32_U32S_NO_OM(X, name)

// VtDM_NDIS_GENERAL_STATISTICS_EX (GAM_NDIS_GENERAL_STATISTICS_EX): the
// general counters, then the IEEE 802.3 ones.
//   F(a, kind, n, name, om, wire, model)
// om: the object model's NDIS_GENERAL_STATISTICS_EX:
//     OM       there and copied from it to the C API
//     OM_KEEP  there, not copied
//     NO_OM    not there
// wire: the agent's NDISGeneralStatisticsEx: W the 8-byte counter of the
//   same name, written by the agent and read by the client; NO_W not carried.
// model: the command line model's records:
//     VALID    the valid word of NdisGeneralStats and Ieee8023Stats
//     BOTH     a counter of both
//     GEN      a counter of NdisGeneralStats
//     IEEE     a counter of Ieee8023Stats
// clang-format off
#define VTDM_NDIS_GENERAL_FIELDS(F, a) \
  F(a, U64, _, Version,                NO_OM,   NO_W, VALID) \
  F(a, U64, _, SupportedStatistics,    OM_KEEP, W,    BOTH)  \
  F(a, U64, _, xmit_ok,                OM,      W,    GEN)   \
  F(a, U64, _, rcv_ok,                 OM,      W,    GEN)   \
  F(a, U64, _, xmit_error,             OM,      W,    GEN)   \
  F(a, U64, _, rcv_error,              OM,      W,    GEN)   \
  F(a, U64, _, rcv_no_buffer,          OM,      W,    GEN)   \
  F(a, U64, _, directed_bytes_xmit,    OM,      W,    GEN)   \
  F(a, U64, _, directed_frames_xmit,   OM,      W,    GEN)   \
  F(a, U64, _, multicast_bytes_xmit,   OM,      W,    GEN)   \
  F(a, U64, _, multicast_frames_xmit,  OM,      W,    GEN)   \
  F(a, U64, _, broadcast_bytes_xmit,   OM,      W,    GEN)   \
  F(a, U64, _, broadcast_frames_xmit,  OM,      W,    GEN)   \
  F(a, U64, _, directed_bytes_rcv,     OM,      W,    GEN)   \
  F(a, U64, _, directed_frames_rcv,    OM,      W,    GEN)   \
  F(a, U64, _, multicast_bytes_rcv,    OM,      W,    GEN)   \
  F(a, U64, _, multicast_frames_rcv,   OM,      W,    GEN)   \
  F(a, U64, _, broadcast_bytes_rcv,    OM,      W,    GEN)   \
  F(a, U64, _, broadcast_frames_rcv,   OM,      W,    GEN)   \
  F(a, U64, _, rcv_crc_error,          OM,      W,    GEN)   \
  F(a, U64, _, transimit_queue_length, OM,      W,    GEN)   \
  F(a, U64, _, rcv_discards,           OM,      W,    GEN)   \
  F(a, U64, _, bytes_rcv,              OM,      W,    GEN)   \
  F(a, U64, _, bytes_xmit,             OM,      W,    GEN)   \
  F(a, U64, _, xmit_discards,          OM,      W,    GEN)   \
  F(a, U64, _, rcv_error_alignment,    OM,      W,    IEEE)  \
  F(a, U64, _, xmit_one_collision,     OM,      W,    IEEE)  \
  F(a, U64, _, xmit_more_collisions,   OM,      W,    IEEE)  \
  F(a, U64, _, xmit_deferred,          OM,      W,    IEEE)  \
  F(a, U64, _, xmit_max_collisions,    OM,      W,    IEEE)  \
  F(a, U64, _, rcv_overrun,            OM,      W,    IEEE)  \
  F(a, U64, _, xmit_underrun,          OM,      W,    IEEE)  \
  F(a, U64, _, xmit_heartbeat_failure, OM,      W,    IEEE)  \
  F(a, U64, _, xmit_times_crs_lost,    OM,      W,    IEEE)  \
  F(a, U64, _, xmit_late_collisions,   OM,      W,    IEEE) 
// clang-format on

// The counters the object model fills, in record order.
#define VTDM_NDIS_GENERAL_COUNTERS(X) VTDM_NDIS_GENERAL_FIELDS(VTDM_NDIS_GENERAL_ONLY, X)
#define VTDM_NDIS_GENERAL_ONLY(X, kind, n, name, om, wire, model) VTDM_CAT(VTDM_NDIS_GENERAL_ONLY_, om)(X, name)
#define VTDM_NDIS_GENERAL_ONLY_OM(X, name) X(name)
#define VTDM_NDIS_GENERAL_ONLY_OM_KEEP(X, name)
#define VTDM_NDIS_GENERAL_ONLY_NO_OM(X, name)

#endif
