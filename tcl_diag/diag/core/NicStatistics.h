// NIC statistics records and the per-family tables that say which driver
// statistic lands in which record field.
//
// The records are plain structures in caller-owned memory. A counter whose
// value is all ones (kStatNotSupported) is one the NIC does not support.
// The table operations take one statistic name (a terminated text of at most
// 32 bytes) and its value; names compare without regard to case and a name
// no row matches is ignored.
#ifndef VTDM_CORE_NIC_STATISTICS_H
#define VTDM_CORE_NIC_STATISTICS_H

#include <cstddef>
#include <cstdint>

constexpr uint64_t kStatNotSupported = ~0ull;

typedef struct Vt_GENERAL_STATISTICS64 {
  uint64_t xmit_ok;
  uint64_t rcv_ok;
  uint64_t xmit_error;
  uint64_t rcv_error;
  uint64_t rcv_no_buffer;
  uint64_t directed_bytes_xmit;
  uint64_t directed_frames_xmit;
  uint64_t multicast_bytes_xmit;
  uint64_t multicast_frames_xmit;
  uint64_t broadcast_bytes_xmit;
  uint64_t broadcast_frames_xmit;
  uint64_t directed_bytes_rcv;
  uint64_t directed_frames_rcv;
  uint64_t multicast_bytes_rcv;
  uint64_t multicast_frames_rcv;
  uint64_t broadcast_bytes_rcv;
  uint64_t broadcast_frames_rcv;
  uint64_t rcv_crc_error;
  uint64_t transimit_queue_length;
} Vt_GENERAL_STATISTICS64;
static_assert(sizeof(Vt_GENERAL_STATISTICS64) == 19 * 8, "19 counters");

typedef struct Vt_ETHERNET_STATISTICS64 {
  uint64_t rcv_error_alignment;
  uint64_t xmit_one_collision;
  uint64_t xmit_more_collisions;
  uint64_t xmit_deferred;
  uint64_t xmit_max_collisions;
  uint64_t rcv_overrun;
  uint64_t xmit_underrun;
  uint64_t xmit_heartbeat_failure;
  uint64_t xmit_times_crs_lost;
  uint64_t xmit_late_collisions;
} Vt_ETHERNET_STATISTICS64;
static_assert(sizeof(Vt_ETHERNET_STATISTICS64) == 10 * 8, "10 counters");

// Bit i of SupportedStatistics: the i-th counter holds a value.
typedef struct Vt_GENERAL_STATISTICS_EX {
  uint32_t version;  // 1
  uint64_t SupportedStatistics;
  uint64_t xmit_ok;
  uint64_t rcv_ok;
  uint64_t xmit_error;
  uint64_t rcv_error;
  uint64_t rcv_no_buffer;
  uint64_t directed_bytes_xmit;
  uint64_t directed_frames_xmit;
  uint64_t multicast_bytes_xmit;
  uint64_t multicast_frames_xmit;
  uint64_t broadcast_bytes_xmit;
  uint64_t broadcast_frames_xmit;
  uint64_t directed_bytes_rcv;
  uint64_t directed_frames_rcv;
  uint64_t multicast_bytes_rcv;
  uint64_t multicast_frames_rcv;
  uint64_t broadcast_bytes_rcv;
  uint64_t broadcast_frames_rcv;
  uint64_t rcv_crc_error;
  uint64_t transimit_queue_length;
  uint64_t rcv_discards;
  uint64_t bytes_rcv;
  uint64_t bytes_xmit;
  uint64_t xmit_discards;
} Vt_GENERAL_STATISTICS_EX;

typedef struct Vt_ETHERNET_STATISTICS_EX {
  uint32_t version;  // 1
  uint64_t SupportedStatistics;
  uint64_t rcv_error_alignment;
  uint64_t xmit_one_collision;
  uint64_t xmit_more_collisions;
  uint64_t xmit_deferred;
  uint64_t xmit_max_collisions;
  uint64_t rcv_overrun;
  uint64_t xmit_underrun;
  uint64_t xmit_heartbeat_failure;
  uint64_t xmit_times_crs_lost;
  uint64_t xmit_late_collisions;
} Vt_ETHERNET_STATISTICS_EX;

// Counter positions (= bits of SupportedStatistics) of the version-3 pair.
enum GeneralStatBit : uint32_t {
  kGenXmitOk, kGenRcvOk, kGenXmitError, kGenRcvError, kGenRcvNoBuffer, kGenDirectedBytesXmit,
  kGenDirectedFramesXmit, kGenMulticastBytesXmit, kGenMulticastFramesXmit, kGenBroadcastBytesXmit,
  kGenBroadcastFramesXmit, kGenDirectedBytesRcv, kGenDirectedFramesRcv, kGenMulticastBytesRcv,
  kGenMulticastFramesRcv, kGenBroadcastBytesRcv, kGenBroadcastFramesRcv, kGenRcvCrcError,
  kGenTransmitQueueLength, kGenRcvDiscards, kGenBytesRcv, kGenBytesXmit, kGenXmitDiscards,
  kGenCounterCount
};
enum EthernetStatBit : uint32_t {
  kEthRcvErrorAlignment, kEthXmitOneCollision, kEthXmitMoreCollisions, kEthXmitDeferred,
  kEthXmitMaxCollisions, kEthRcvOverrun, kEthXmitUnderrun, kEthXmitHeartbeatFailure,
  kEthXmitTimesCrsLost, kEthXmitLateCollisions, kEthCounterCount
};

// The counter at a position of the version-3 records.
uint64_t* GeneralStatCounter(Vt_GENERAL_STATISTICS_EX* rec, uint32_t bit);
uint64_t* EthernetStatCounter(Vt_ETHERNET_STATISTICS_EX* rec, uint32_t bit);

// The maker's statistics record.
typedef struct Vt_TSLY_STATISTICS {
  uint64_t version;  // 1 or 2: version 2 also gets the rows marked so in the tables
  uint64_t ifOutOctets;
  uint64_t ifInOctets;
  uint64_t TotalPacketsTransmitted;
  uint64_t TotalPacketsReceived;
  uint64_t dot3StatsAlignmentErrors;
  uint64_t dot3StatsFCSErrors;
  uint64_t dot3StatsSingleCollisionFrames;
  uint64_t dot3StatsMultipleCollisionFrames;
  uint64_t dot3StatsDeferredTransmissions;
  uint64_t dot3StatsLateCollisions;
  uint64_t dot3StatsExcessiveCollisions;
  uint64_t dot3StatsInternalMacTransmitErrors;
  uint64_t dot3StatsInternalMacReceiveErrors;
  uint64_t dot3StatsCarrierSenseErrors;
  uint64_t dot3StatsFrameTooLongs;
  uint64_t etherStatsFragments;
  uint64_t ifHCInUcastPkts;
  uint64_t ifHCInMulticastPkts;
  uint64_t ifHCInBroadcastPkts;
  uint64_t xonPauseFramesReceived;
  uint64_t xoffPauseFramesReceived;
  uint64_t macControlFramesReceived;
  uint64_t xoffStateEntered;
  uint64_t etherStatsJabbers;
  uint64_t etherStatsUndersizePkts;
  uint64_t inRangeLengthError;
  uint64_t outRangeLengthError;
  uint64_t etherStatsPkts64Octets;
  uint64_t etherStatsPkts65Octetsto127Octets;
  uint64_t etherStatsPkts128Octetsto255Octets;
  uint64_t etherStatsPkts256Octetsto511Octets;
  uint64_t etherStatsPkts512Octetsto1023Octets;
  uint64_t etherStatsPkts1024Octetsto1522Octets;
  uint64_t etherStatsPkts1523Octetsto2047Octets;
  uint64_t etherStatsPkts2048Octetsto4095Octets;
  uint64_t etherStatsPkts4096Octetsto8191Octets;
  uint64_t etherStatsPkts8192Octetsto9022Octets;
  uint64_t etherStatsCollisions;
  uint64_t outXonSent;
  uint64_t outXoffSent;
  uint64_t flowControlDone;
  uint64_t dot3Collided2Times;
  uint64_t dot3Collided3Times;
  uint64_t dot3Collided4Times;
  uint64_t dot3Collided5Times;
  uint64_t dot3Collided6Times;
  uint64_t dot3Collided7Times;
  uint64_t dot3Collided8Times;
  uint64_t dot3Collided9Times;
  uint64_t dot3Collided10Times;
  uint64_t dot3Collided11Times;
  uint64_t dot3Collided12Times;
  uint64_t dot3Collided13Times;
  uint64_t dot3Collided14Times;
  uint64_t dot3Collided15Times;
  uint64_t ifHCOutUcastPkts;
  uint64_t ifHCOutMulticastPkts;
  uint64_t ifHCOutBroadcastPkts;
  uint64_t ifOutDiscards;
  uint64_t ifOutErrors;
  uint64_t COSIfHCInPkts[16];
  uint64_t COSFramesDroppedDueToFilters;
  uint64_t nicDmaWriteQueueFull;
  uint64_t nicDmaWriteHighPriQueueFull;
  uint64_t nicNoMoreRxBDs;
  uint64_t ifInDiscards;
  uint64_t ifInErrors;
  uint64_t nicRecvThresholdHit;
  uint64_t COSIfHCOutPkts[16];
  uint64_t nicDmaReadQueueFull;
  uint64_t nicDmaReadHighPriQueueFull;
  uint64_t nicSendDataCompQueueFull;
  uint64_t nicRingSetSendProdIndex;
  uint64_t nicRingStatusUpdate;
  uint64_t nicInterrupts;
  uint64_t nicAvoidedInterrupts;
  uint64_t nicSendThresholdHit;
} Vt_TSLY_STATISTICS;
static_assert(sizeof(Vt_TSLY_STATISTICS) == 864, "maker statistics record");

// The extended maker record; version 1 to 8 selects the groups filled.
typedef struct Vt_TSLY_STATISTICS_EX {
  uint64_t version;
  Vt_TSLY_STATISTICS tsly_statistics;
  uint64_t TxLargeSendFrames;
  uint64_t ifInNoBrbBuffer;
  uint64_t ifInMBUFDiscards;
  // Additional Ethernet counters.
  uint64_t RxUcastBytes;
  uint64_t RxMcastBytes;
  uint64_t RxBcastBytes;
  uint64_t Rx1518BytePackets;
  uint64_t Rx9216BytePackets;
  uint64_t Rx16383BytePackets;
  uint64_t RxPfcFrames;
  uint64_t RxCarrierErrors;
  uint64_t TxUcastBytes;
  uint64_t TxMcastBytes;
  uint64_t TxBcastBytes;
  uint64_t Tx64BytePackets;
  uint64_t Tx65To127BytePackets;
  uint64_t Tx128To255BytePackets;
  uint64_t Tx256To511BytePackets;
  uint64_t Tx512To1023BytePackets;
  uint64_t Tx1024To1518BytePackets;
  uint64_t Tx1519To2047BytePackets;
  uint64_t Tx2048To4095BytePackets;
  uint64_t Tx4096To9216BytePackets;
  uint64_t Tx9217To16383BytePackets;
  uint64_t TxMacCtrlFrames;
  uint64_t TxPfcFrames;
  uint64_t TxLpiEntryCount;
  uint64_t TxTotalCollisions;
  uint64_t BrbTruncates;
  uint64_t BrbDiscards;
  uint64_t NoBuffDiscards;
  uint64_t MftagFilterDiscards;
  uint64_t MacFilterDiscards;
  uint64_t CoalescedPkts;
  uint64_t CoalescedEvents;
  uint64_t CoalescedAbortsNum;
  uint64_t NonCoalescedPkts;
  uint64_t CoalescedBytes;
  uint64_t RxHwErrors;
  uint64_t RxAllocErrors;
  // Forward error correction.
  uint64_t FecMode;
  uint64_t FecCoreErrCnt;
  uint64_t FecUnCoreErrCnt;
  uint64_t FecRsvd;
  // RDMA (RoCE).
  uint64_t rdma_sent_bytes;
  uint64_t rdma_sent_pkts;
  uint64_t rdma_rcv_bytes;
  uint64_t rdma_rcv_pkts;
  uint64_t rdma_icrc_errors;
  uint64_t rdma_retransmit_events;
  uint64_t rdma_silent_drops;
  uint64_t rdma_rnr_nacks_sent;
  uint64_t rdma_ecn_pkt_rcv;
  uint64_t rdma_cnp_pkt_rcv;
  uint64_t rdma_cnp_pkt_sent;
  uint64_t rdma_cnp_pkt_reject;
  uint64_t rdma_implied_nak_seq_err;
  uint64_t rdma_duplicate_request;
  uint64_t rdma_local_ack_timeout_err;
  uint64_t rdma_out_of_sequence;
  uint64_t rdma_packet_seq_err;
  uint64_t rdma_rnr_nak_retry_err;
  uint64_t rdma_req_cqe_error;
  uint64_t rdma_req_remote_access_errors;
  uint64_t rdma_req_remote_invalid_request;
  uint64_t rdma_resp_cqe_error;
  uint64_t rdma_resp_local_length_error;
  uint64_t rdma_resp_remote_access_errors;
  // Link data.
  uint64_t ChipMode;
  uint64_t MfwLinkState;
  uint64_t PcsLink;
  uint64_t MacFault;
  uint64_t RxSignalDetect;
  uint64_t LinkSpeed;
  uint64_t Module;
  uint64_t FlowControl;
  uint64_t Autoneg;
  uint64_t AnLpAdvSpeeds;
  uint64_t AnLpAdvFlowControl;
  uint64_t TxPreFir;
  uint64_t TxMainFir;
  uint64_t TxPostFir;
  uint64_t RxDfe;
  uint64_t LinkChangeCount;
  uint64_t LfaCount;
  uint64_t LfaState;
  uint64_t MfwRawLinkState;
  // FCoE.
  uint64_t FCoEDumpedFrames;
  uint64_t FCoEErrorFrames;
  uint64_t FCNoFreeExch;
  uint64_t FCNoFreeExchXid;
  uint64_t FCNonBlsResp;
  uint64_t FCoEFcpControlRequests;
  uint64_t FCoEFcpFrameAllocFailures;
  uint64_t FCoEFcpInputMegabytes;
  uint64_t FCoEFcpInputRequests;
  uint64_t FCoEFcpOutputMegabytes;
  uint64_t FCoEFcpOutputRequests;
  uint64_t FCoEFcpFcpPacketAborts;
  uint64_t FCoEFcpPacketAllocFailures;
  uint64_t FcSeqNotFound;
  uint64_t FCXidBusy;
  uint64_t FCXidNotFound;
  uint64_t FCoEInvalidCrcCount;
  uint64_t FCoEInvalidTxWordCount;
  uint64_t FCoELinkFailureCount;
  uint64_t FCoELipCount;
  uint64_t FCoELossOfSignalCount;
  uint64_t FCoELossOfSyncCount;
  uint64_t FCoENosCount;
  uint64_t FCoEPrimSeqProtocolErrCount;
  uint64_t FCoERxFrames;
  uint64_t FCoERxWords;
  uint64_t FCoESecondsSinceLastReset;
  uint64_t FCoETxFrames;
  uint64_t FCoETxWords;
  uint64_t TxPre2Fir;
} Vt_TSLY_STATISTICS_EX;
static_assert(sizeof(Vt_TSLY_STATISTICS_EX) == 1808, "extended maker statistics record");

// 64-bit pair tables: a field is written only while it holds 0 (the first
// value delivered wins). Either record may be null.
void GetWx3EthStats64(Vt_GENERAL_STATISTICS64* gen, Vt_ETHERNET_STATISTICS64* eth, const char* name,
                      uint64_t value);
void GetZv2EthStats64(Vt_GENERAL_STATISTICS64* gen, Vt_ETHERNET_STATISTICS64* eth, const char* name,
                      uint64_t value);
void GetOzdeEthStats64(Vt_GENERAL_STATISTICS64* gen, Vt_ETHERNET_STATISTICS64* eth, const char* name,
                       uint64_t value);

// Version-3 pair tables: a matching name overwrites the field and sets its
// bit in SupportedStatistics. Either record may be null.
void GetWx3EthStatsV3(Vt_GENERAL_STATISTICS_EX* gen, Vt_ETHERNET_STATISTICS_EX* eth,
                      const char* name, uint64_t value);
void GetZv2EthStatsV3(Vt_GENERAL_STATISTICS_EX* gen, Vt_ETHERNET_STATISTICS_EX* eth,
                      const char* name, uint64_t value);
void GetOzdeEthStatsV3(Vt_GENERAL_STATISTICS_EX* gen, Vt_ETHERNET_STATISTICS_EX* eth,
                       const char* name, uint64_t value);

// Maker record tables, by driver: "wx3", "kzx2", "kzx2x", "ozde", "rivulet".
void GetWx3EthStats(Vt_TSLY_STATISTICS* stats, const char* name, uint64_t value);
void GetK373EthStats(Vt_TSLY_STATISTICS* stats, const char* name, uint64_t value);
void GetK8V47EthStats(Vt_TSLY_STATISTICS* stats, const char* name, uint64_t value);
void GetK8YXXEthStats(Vt_TSLY_STATISTICS* stats, const char* name, uint64_t value);
void GetRvuEthStats(Vt_TSLY_STATISTICS* stats, const char* name, uint64_t value);

// After a read of the 64-bit pair: counters no table fills that still hold 0
// become all ones; when readFailed, every other counter still 0 too.
void SetNicStatatistics64(Vt_GENERAL_STATISTICS64* gen, Vt_ETHERNET_STATISTICS64* eth,
                          int readFailed);

#endif
