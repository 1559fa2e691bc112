// VtDM_NIC_VLTN_STATS_INFO (GAM_NIC_VLTN_STATS_INFO): the maker's NIC
// counters, one row a field in record order (VtDMFields.h says how lists
// are used):
//   F(a, kind, n, name, om, src, wire, wname, model, slot)
// om: the object model's NDIS_TSLY_STATS_INFO and how it fills the field
//   from the maker record (src: the counter's name there):
//     S        tsly_statistics.src, every NIC type; copied to the C API
//     S_NOT4   the same, NIC types other than 4
//     S_NOT45  the same, NIC types other than 4 and 5
//     S_KEEP   tsly_statistics.src; not copied to the C API
//     EX       the extended record's counter of the same name; copied
//     FEC      the same, by the FEC copy of the callers; copied
//     DIAG     the same, by the link-diagnostic copy of the function;
//              copied from version 2 on a Zr4 function only
//     CALLER   filled by the caller; copied
//     UNFILLED neither filled nor copied
//     NO_OM    not in the object model's record
// wire: the agent's NICVLTNStats (8-byte counters):
//     W        i<name>, written and logged by the agent, read by the client
//     W_AS     wname, written by the agent, read by the client
//     W_AGENT  wname, written by the agent, not read by the client
//     NO_W     not carried
// model: the command line model's NicCustomStats: M in slot, NO_M not held.
//
#ifndef VTDM_NIC_VLTN_STATS_FIELDS_H
#define VTDM_NIC_VLTN_STATS_FIELDS_H

#include "VtDMFields.h"

// clang-format off
#define VTDM_NIC_VLTN_STATS_FIELDS(F, a) \
  F(a, U32S, 24, Reserved,                             NO_OM,    _,                                    NO_W,    _,                NO_M, _)   \
  F(a, U64,  _,  FecMode,                              FEC,      _,                                    W_AGENT, iReserved,        M,    105) \
  F(a, U64,  _,  FecCoreErrCnt,                        FEC,      _,                                    W_AGENT, iReserved1,       M,    106) \
  F(a, U64,  _,  FecUnCoreErrCnt,                      FEC,      _,                                    W_AGENT, iReserved2,       M,    107) \
  F(a, U64,  _,  FecRsvd,                              FEC,      _,                                    W_AGENT, iReserved3,       M,    108) \
  F(a, U64,  _,  Version,                              NO_OM,    _,                                    NO_W,    _,                NO_M, _)   \
  F(a, U64,  _,  EtherStatsFragments,                  S,        etherStatsFragments,                  W,       _,                M,    2)   \
  F(a, U64,  _,  XonPauseFramesReceived,               S,        xonPauseFramesReceived,               W,       _,                M,    8)   \
  F(a, U64,  _,  XoffPauseFramesReceived,              S,        xoffPauseFramesReceived,              W,       _,                M,    9)   \
  F(a, U64,  _,  MacControlFramesReceived,             S,        macControlFramesReceived,             W,       _,                M,    10)  \
  F(a, U64,  _,  OutXonSent,                           S,        outXonSent,                           W,       _,                M,    29)  \
  F(a, U64,  _,  OutXoffSent,                          S,        outXoffSent,                          W,       _,                M,    30)  \
  F(a, U64,  _,  NicNoMoreRxBDs,                       S,        nicNoMoreRxBDs,                       W,       _,                M,    77)  \
  F(a, U64,  _,  NicRecvThresholdHit,                  S,        nicRecvThresholdHit,                  W,       _,                M,    80)  \
  F(a, U64,  _,  NicInterrupts,                        S,        nicInterrupts,                        W,       _,                M,    102) \
  F(a, U64,  _,  NicAvoidedInterrupts,                 S,        nicAvoidedInterrupts,                 W,       _,                M,    103) \
  F(a, U64,  _,  NicSendThresholdHit,                  S,        nicSendThresholdHit,                  W,       _,                M,    104) \
  F(a, U64,  _,  OctetsReceived,                       S,        ifInOctets,                           W,       _,                M,    1)   \
  F(a, U64,  _,  OctetsTransmitted,                    S,        ifOutOctets,                          W,       _,                NO_M, _)   \
  F(a, U64,  _,  TxLargeSendFrames,                    EX,       _,                                    W,       _,                M,    128) \
  F(a, U64,  _,  ifInNoBrbBuffer,                      EX,       _,                                    W_AS,    iFInNoBrbBuffer,  M,    129) \
  F(a, U64,  _,  ifInMBUFDiscards,                     EX,       _,                                    W_AS,    iFInMBUFDiscards, M,    130) \
  F(a, U32,  _,  OffloadTCPConnections,                CALLER,   _,                                    W,       _,                NO_M, _)   \
  F(a, U32,  _,  AlignmentErrors,                      S,        dot3StatsAlignmentErrors,             W,       _,                M,    7)   \
  F(a, U32,  _,  FCSErrors,                            S,        dot3StatsFCSErrors,                   W,       _,                M,    6)   \
  F(a, U32,  _,  FrameTooLongs,                        S,        dot3StatsFrameTooLongs,               W,       _,                M,    12)  \
  F(a, U32,  _,  InternalMACTransmitErrors,            S,        dot3StatsInternalMacTransmitErrors,   W,       _,                M,    32)  \
  F(a, U32,  _,  InternalMACReceiveErrors,             S,        dot3StatsInternalMacReceiveErrors,    W,       _,                NO_M, _)   \
  F(a, U32,  _,  SingleCollisionFrames,                S,        dot3StatsSingleCollisionFrames,       W,       _,                M,    33)  \
  F(a, U32,  _,  MultipleCollisionFrames,              S,        dot3StatsMultipleCollisionFrames,     W,       _,                M,    34)  \
  F(a, U32,  _,  DeferredTransmissions,                S,        dot3StatsDeferredTransmissions,       W,       _,                M,    35)  \
  F(a, U32,  _,  LateCollisions,                       S,        dot3StatsLateCollisions,              W,       _,                M,    37)  \
  F(a, U32,  _,  ExcessiveCollisions,                  S,        dot3StatsExcessiveCollisions,         W,       _,                M,    36)  \
  F(a, U32,  _,  CarrierSenseErrors,                   S,        dot3StatsCarrierSenseErrors,          W,       _,                M,    55)  \
  F(a, U64,  _,  PacketsTransmitted,                   S,        TotalPacketsTransmitted,              W,       _,                NO_M, _)   \
  F(a, U64,  _,  PacketsReceived,                      S,        TotalPacketsReceived,                 W,       _,                NO_M, _)   \
  F(a, U8S,  4,  Padding,                              NO_OM,    _,                                    NO_W,    _,                NO_M, _)   \
  F(a, U64,  _,  ifHCInUcastPkts,                      S_KEEP,   ifHCInUcastPkts,                      NO_W,    _,                M,    3)   \
  F(a, U64,  _,  ifHCInMulticastPkts,                  S_KEEP,   ifHCInMulticastPkts,                  NO_W,    _,                M,    4)   \
  F(a, U64,  _,  ifHCInBroadcastPkts,                  S_KEEP,   ifHCInBroadcastPkts,                  NO_W,    _,                M,    5)   \
  F(a, U64,  _,  xoffStateEntered,                     S_KEEP,   xoffStateEntered,                     NO_W,    _,                M,    11)  \
  F(a, U64,  _,  etherStatsJabbers,                    S,        etherStatsJabbers,                    NO_W,    _,                M,    13)  \
  F(a, U64,  _,  etherStatsUndersizePkts,              S,        etherStatsUndersizePkts,              NO_W,    _,                M,    14)  \
  F(a, U64,  _,  inRangeLengthError,                   S_NOT45,  inRangeLengthError,                   NO_W,    _,                M,    15)  \
  F(a, U64,  _,  outRangeLengthError,                  S_NOT45,  outRangeLengthError,                  NO_W,    _,                M,    16)  \
  F(a, U64,  _,  etherStatsPkts64Octets,               S_NOT45,  etherStatsPkts64Octets,               NO_W,    _,                M,    17)  \
  F(a, U64,  _,  etherStatsPkts65Octetsto127Octets,    S_NOT45,  etherStatsPkts65Octetsto127Octets,    NO_W,    _,                M,    18)  \
  F(a, U64,  _,  etherStatsPkts128Octetsto255Octets,   S_NOT45,  etherStatsPkts128Octetsto255Octets,   NO_W,    _,                M,    19)  \
  F(a, U64,  _,  etherStatsPkts256Octetsto511Octets,   S_NOT45,  etherStatsPkts256Octetsto511Octets,   NO_W,    _,                M,    20)  \
  F(a, U64,  _,  etherStatsPkts512Octetsto1023Octets,  S_NOT45,  etherStatsPkts512Octetsto1023Octets,  NO_W,    _,                M,    21)  \
  F(a, U64,  _,  etherStatsPkts1024Octetsto1522Octets, S_NOT45,  etherStatsPkts1024Octetsto1522Octets, NO_W,    _,                M,    22)  \
  F(a, U64,  _,  etherStatsPkts1523Octetsto2047Octets, S_NOT45,  etherStatsPkts1523Octetsto2047Octets, NO_W,    _,                M,    23)  \
  F(a, U64,  _,  etherStatsPkts2048Octetsto4095Octets, S_NOT45,  etherStatsPkts2048Octetsto4095Octets, NO_W,    _,                M,    24)  \
  F(a, U64,  _,  etherStatsPkts4096Octetsto8191Octets, S_NOT45,  etherStatsPkts4096Octetsto8191Octets, NO_W,    _,                M,    25)  \
  F(a, U64,  _,  etherStatsPkts8192Octetsto9022Octets, S_NOT45,  etherStatsPkts8192Octetsto9022Octets, NO_W,    _,                M,    26)  \
  F(a, U64,  _,  ifHCOutOctets,                        UNFILLED, _,                                    NO_W,    _,                NO_M, _)   \
  F(a, U64,  _,  etherStatsCollisions,                 S,        etherStatsCollisions,                 NO_W,    _,                M,    28)  \
  F(a, U64,  _,  flowControlDone,                      S,        flowControlDone,                      NO_W,    _,                M,    31)  \
  F(a, U64,  _,  dot3Collided2Times,                   S_NOT45,  dot3Collided2Times,                   NO_W,    _,                M,    38)  \
  F(a, U64,  _,  dot3Collided3Times,                   S_NOT45,  dot3Collided3Times,                   NO_W,    _,                M,    39)  \
  F(a, U64,  _,  dot3Collided4Times,                   S_NOT45,  dot3Collided4Times,                   NO_W,    _,                M,    40)  \
  F(a, U64,  _,  dot3Collided5Times,                   S_NOT45,  dot3Collided5Times,                   NO_W,    _,                M,    41)  \
  F(a, U64,  _,  dot3Collided6Times,                   S_NOT45,  dot3Collided6Times,                   NO_W,    _,                M,    42)  \
  F(a, U64,  _,  dot3Collided7Times,                   S_NOT45,  dot3Collided7Times,                   NO_W,    _,                M,    43)  \
  F(a, U64,  _,  dot3Collided8Times,                   S_NOT45,  dot3Collided8Times,                   NO_W,    _,                M,    44)  \
  F(a, U64,  _,  dot3Collided9Times,                   S_NOT45,  dot3Collided9Times,                   NO_W,    _,                M,    45)  \
  F(a, U64,  _,  dot3Collided10Times,                  S_NOT45,  dot3Collided10Times,                  NO_W,    _,                M,    46)  \
  F(a, U64,  _,  dot3Collided11Times,                  S_NOT45,  dot3Collided11Times,                  NO_W,    _,                M,    47)  \
  F(a, U64,  _,  dot3Collided12Times,                  S_NOT45,  dot3Collided12Times,                  NO_W,    _,                M,    48)  \
  F(a, U64,  _,  dot3Collided13Times,                  S_NOT45,  dot3Collided13Times,                  NO_W,    _,                M,    49)  \
  F(a, U64,  _,  dot3Collided14Times,                  S_NOT45,  dot3Collided14Times,                  NO_W,    _,                M,    50)  \
  F(a, U64,  _,  dot3Collided15Times,                  S_NOT45,  dot3Collided15Times,                  NO_W,    _,                M,    51)  \
  F(a, U64,  _,  ifHCOutUcastPkts,                     S,        ifHCOutUcastPkts,                     NO_W,    _,                M,    52)  \
  F(a, U64,  _,  ifHCOutMulticastPkts,                 S,        ifHCOutMulticastPkts,                 NO_W,    _,                M,    53)  \
  F(a, U64,  _,  ifHCOutBroadcastPkts,                 S,        ifHCOutBroadcastPkts,                 NO_W,    _,                M,    54)  \
  F(a, U64,  _,  ifOutDiscards,                        S_NOT4,   ifOutDiscards,                        NO_W,    _,                M,    56)  \
  F(a, U64,  _,  ifOutErrors,                          S_NOT4,   ifOutErrors,                          NO_W,    _,                M,    57)  \
  F(a, U64,  _,  nicDmaWriteQueueFull,                 S_NOT45,  nicDmaWriteQueueFull,                 NO_W,    _,                M,    75)  \
  F(a, U64,  _,  nicDmaWriteHighPriQueueFull,          S_NOT45,  nicDmaWriteHighPriQueueFull,          NO_W,    _,                M,    76)  \
  F(a, U64,  _,  ifInDiscards,                         S_NOT45,  ifInDiscards,                         NO_W,    _,                M,    78)  \
  F(a, U64,  _,  ifInErrors,                           S,        ifInErrors,                           NO_W,    _,                M,    79)  \
  F(a, U64,  _,  nicDmaReadQueueFull,                  S,        nicDmaReadQueueFull,                  NO_W,    _,                M,    97)  \
  F(a, U64,  _,  nicDmaReadHighPriQueueFull,           S,        nicDmaReadHighPriQueueFull,           NO_W,    _,                M,    98)  \
  F(a, U64,  _,  nicSendDataCompQueueFull,             S,        nicSendDataCompQueueFull,             NO_W,    _,                M,    99)  \
  F(a, U64,  _,  nicRingSetSendProdIndex,              S,        nicRingSetSendProdIndex,              NO_W,    _,                M,    100) \
  F(a, U64,  _,  nicRingStatusUpdate,                  S,        nicRingStatusUpdate,                  NO_W,    _,                M,    101) \
  F(a, U64,  _,  ChipMode,                             DIAG,     _,                                    NO_W,    _,                M,    109) \
  F(a, U64,  _,  MfwLinkState,                         DIAG,     _,                                    NO_W,    _,                M,    110) \
  F(a, U64,  _,  PcsLink,                              DIAG,     _,                                    NO_W,    _,                M,    111) \
  F(a, U64,  _,  MacFault,                             DIAG,     _,                                    NO_W,    _,                NO_M, _)   \
  F(a, U64,  _,  RxSignalDetect,                       DIAG,     _,                                    NO_W,    _,                M,    113) \
  F(a, U64,  _,  LinkSpeed,                            DIAG,     _,                                    NO_W,    _,                M,    114) \
  F(a, U64,  _,  Module,                               DIAG,     _,                                    NO_W,    _,                M,    115) \
  F(a, U64,  _,  FlowControl,                          DIAG,     _,                                    NO_W,    _,                M,    116) \
  F(a, U64,  _,  Autoneg,                              DIAG,     _,                                    NO_W,    _,                M,    117) \
  F(a, U64,  _,  AnLpAdvSpeeds,                        DIAG,     _,                                    NO_W,    _,                M,    118) \
  F(a, U64,  _,  AnLpAdvFlowControl,                   DIAG,     _,                                    NO_W,    _,                M,    119) \
  F(a, U64,  _,  TxPreFir,                             DIAG,     _,                                    NO_W,    _,                M,    120) \
  F(a, U64,  _,  TxMainFir,                            DIAG,     _,                                    NO_W,    _,                M,    121) \
  F(a, U64,  _,  TxPostFir,                            DIAG,     _,                                    NO_W,    _,                M,    122) \
  F(a, U64,  _,  RxDfe,                                DIAG,     _,                                    NO_W,    _,                M,    123) \
  F(a, U64,  _,  LinkChangeCount,                      DIAG,     _,                                    NO_W,    _,                M,    124) \
  F(a, U64,  _,  LfaCount,                             DIAG,     _,                                    NO_W,    _,                M,    125) \
  F(a, U64,  _,  LfaState,                             DIAG,     _,                                    NO_W,    _,                M,    126) \
  F(a, U64,  _,  MfwRawLinkState,                      DIAG,     _,                                    NO_W,    _,                M,    127)
// clang-format on

#endif
