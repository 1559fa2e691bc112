// Statistics of the NIC device: the basic counters, the extended general
// counters, the maker's counters and the flat list of named counters.
#include "TmNdisDeviceImp.h"

#include "TmFunction.h"
#include "TmNicStats.h"
#include "TmUtility.h"

#include "TslyDebug.h"
#include "VtmapiStatistics.h"

#include <cstring>

namespace {

// Collects the NIC's counters in three records and flattens them into one list of names and
// values. The record methods read through the device's own handle, and two of them set a valid
// word only after every read they need has succeeded. GetStatsInfo_V2 calls the basic and general
// ones, then turns to the parent function for the FEC and link-diagnostic values. The static
// tables tie each display name to a record member, so the order of their rows is the order in the
// list.
constexpr uint32_t kNdisStatsLogFailure = 4;
constexpr uint32_t kNdisStatsLogDetail = 8;
constexpr U32 kNdisStatsTslyStatsVersion = 8;
constexpr U32 kOffloadStackVersion = 1;
constexpr U32 kNdisStatsAdapterInfoVersion = 16;

// The offload-stack record of the device-access API.
struct Vt_OFFLOAD_STACK_INFO {
  // Set by the caller before the record is passed to VtmapiGetOffloadStackInfo; the layout must
  // match what that call fills.
  U32 version;
  U32 tcp_list_cnt;
};

// Clears the record and sets its version before each read, so no caller sees leftovers from
// another read. The handle is a parameter because GetStatsInfo_V2 passes the parent function's
// handle and the other callers pass the device's own.
U32 ReadTslyStats(U32 hdl, Vt_TSLY_STATISTICS_EX& stats) {
  memset(&stats, 0, sizeof stats);
  stats.version = kNdisStatsTslyStatsVersion;
  return VtmapiGetTSLYNicStatisticsEx(hdl, &stats);
}

// One table row: a display name and a pointer to the member that holds its value. The member type
// M is part of the row type, so one table cannot mix 32-bit and 64-bit counters.
template <class R, class M>
struct NamedMember {
  const char* name;
  M R::*member;
};

// Appends one pair per row in table order, with the table length deduced from the array. Adding a
// row to a table is enough to add a counter to the list.
template <class R, class M, size_t N>
void AppendGroup(const NamedMember<R, M> (&table)[N], const R& rec,
                 std::vector<NAME_VALUE_PAIR>& vList, bool logEach) {
  for (const NamedMember<R, M>& row : table) {
    NAME_VALUE_PAIR pair;
    pair.Name = row.name;
    // The one place where 32-bit members are widened, since the list holds 64-bit values only.
    pair.Value = static_cast<U64>(rec.*row.member);
    // Tracing each row is a choice of the caller; GetStatsInfo_V2 asks for it only for the
    // parent's diagnostic group.
    if (logEach)
      LINENO_LOG.Print(kNdisStatsLogDetail, "TmNdisDeviceImp::GetStatsInfo_V2: %s = %llu\n", row.name,
                       static_cast<unsigned long long>(pair.Value));
    vList.push_back(pair);
  }
}

using StatsU32 = NamedMember<NDIS_STATS_INFO, U32>;
using StatsU64 = NamedMember<NDIS_STATS_INFO, U64>;
using GenU64 = NamedMember<NDIS_GENERAL_STATISTICS_EX, U64>;
using TslyU64 = NamedMember<NDIS_TSLY_STATS_INFO, U64>;

// Group A: the six 32-bit collision counters, then the ten 64-bit ones.
const StatsU32 kGroupA32[] = {
    {"Single Collision Frames", &NDIS_STATS_INFO::SingleCollisionFrames},
    {"Multiple Collision Frames", &NDIS_STATS_INFO::MultipleCollisionFrames},
    {"Deferred Transmissions", &NDIS_STATS_INFO::DeferredTransmissions},
    {"Late Collisions", &NDIS_STATS_INFO::LateCollisions},
    {"Excessive Collisions", &NDIS_STATS_INFO::ExcessiveCollisions},
    {"Carrier Sense Errors", &NDIS_STATS_INFO::CarrierSenseErrors},
};
// Kept apart from the 32-bit table because of the member type; GetStatsInfo_V2 appends it straight
// after that one, so the two read as a single group.
const StatsU64 kGroupA64[] = {
    {"Packets Transmitted", &NDIS_STATS_INFO::PacketsTransmitted},
    {"Packets Received", &NDIS_STATS_INFO::PacketsReceived},
    {"Total Transmit Error", &NDIS_STATS_INFO::TotalTransmitError},
    {"Total Receive Error", &NDIS_STATS_INFO::TotalReceiveError},
    {"Directed Frames Transmitted", &NDIS_STATS_INFO::DirectedFramesTransmitted},
    {"Multicast Frames Transmitted", &NDIS_STATS_INFO::MulticastFramesTransmitted},
    {"Broadcast Frames Transmitted", &NDIS_STATS_INFO::BroadcastFramesTransmitted},
    {"Directed Frames Received", &NDIS_STATS_INFO::DirectedFramesReceived},
    {"Multicast Frames Received", &NDIS_STATS_INFO::MulticastFramesReceived},
    {"Broadcast Frames Received", &NDIS_STATS_INFO::BroadcastFramesReceived},
};
// Group R: inbound means received, outbound sent.
const StatsU64 kGroupR[] = {
    {"RDMA Inbound Bytes", &NDIS_STATS_INFO::RDMARcvBytes},
    {"RDMA Outbound Bytes", &NDIS_STATS_INFO::RDMASentBytes},
    {"RDMA Inbound Frames", &NDIS_STATS_INFO::RDMARcvPkts},
    {"RDMA Outbound Frames", &NDIS_STATS_INFO::RDMASentPkts},
    {"RDMA Icrc Errors", &NDIS_STATS_INFO::RDMAIcrcErrors},
    {"RDMA Retransmit Events", &NDIS_STATS_INFO::RDMARetransmitEvents},
    {"RDMA Silent Drops", &NDIS_STATS_INFO::RDMASilentDrops},
    {"RDMA Rnr Nacks Sent", &NDIS_STATS_INFO::RDMARnrNacksSent},
    {"RDMA Ecn Pkt Rcv", &NDIS_STATS_INFO::RDMAEcnPktRcv},
    {"RDMA Cnp Pkt Rcv", &NDIS_STATS_INFO::RDMACnpPktRcv},
    {"RDMA Cnp Pkt Sent", &NDIS_STATS_INFO::RDMACnpPktSent},
    {"RDMA Cnp Pkt Reject", &NDIS_STATS_INFO::RDMACnpPktReject},
    {"RDMA Implied Nak Seq Err", &NDIS_STATS_INFO::RDMAImpliedNakSeqErr},
    {"RDMA Duplicate Request", &NDIS_STATS_INFO::RDMADuplicateRequest},
    {"RDMA Local Ack Timeout Err", &NDIS_STATS_INFO::RDMALocalAckTimeoutErr},
    {"RDMA Out Of Sequence", &NDIS_STATS_INFO::RDMAOutOfSequence},
    {"RDMA Packet Seq Err", &NDIS_STATS_INFO::RDMAPacketSeqErr},
    {"RDMA Rnr Nak Retry Err", &NDIS_STATS_INFO::RDMARnrNakRetryErr},
    {"RDMA Req Cqe Error", &NDIS_STATS_INFO::RDMAReqCqeError},
    {"RDMA Req Remote Access Errors", &NDIS_STATS_INFO::RDMAReqRemoteAccessErrors},
    {"RDMA Req Remote Invalid Rqst", &NDIS_STATS_INFO::RDMAReqRemoteInvalidRqst},
    {"RDMA Resp Cqe Error", &NDIS_STATS_INFO::RDMARespCqeError},
    {"RDMA Resp Local Length Error", &NDIS_STATS_INFO::RDMARespLocalLengthError},
    {"RDMA Resp Remote Access Errors", &NDIS_STATS_INFO::RDMARespRemoteAccessErrors},
};
// Group G, in the order the displays print it.
const GenU64 kGroupG[] = {
    {"Transmit OK", &NDIS_GENERAL_STATISTICS_EX::xmit_ok},
    {"Receive OK", &NDIS_GENERAL_STATISTICS_EX::rcv_ok},
    {"Transmit Error", &NDIS_GENERAL_STATISTICS_EX::xmit_error},
    {"Receive Error", &NDIS_GENERAL_STATISTICS_EX::rcv_error},
    {"Receive No Buffer", &NDIS_GENERAL_STATISTICS_EX::rcv_no_buffer},
    {"Directed Bytes Transmit", &NDIS_GENERAL_STATISTICS_EX::directed_bytes_xmit},
    {"Directed Frames Transmit", &NDIS_GENERAL_STATISTICS_EX::directed_frames_xmit},
    {"Multicast Bytes Transmit", &NDIS_GENERAL_STATISTICS_EX::multicast_bytes_xmit},
    {"Multicast Frames Transmit", &NDIS_GENERAL_STATISTICS_EX::multicast_frames_xmit},
    {"Broadcast Bytes Transmit", &NDIS_GENERAL_STATISTICS_EX::broadcast_bytes_xmit},
    {"Broadcast Frames Transmit", &NDIS_GENERAL_STATISTICS_EX::broadcast_frames_xmit},
    {"Directed Bytes Receive", &NDIS_GENERAL_STATISTICS_EX::directed_bytes_rcv},
    {"Directed Frames Receive", &NDIS_GENERAL_STATISTICS_EX::directed_frames_rcv},
    {"Multicast Bytes Receive", &NDIS_GENERAL_STATISTICS_EX::multicast_bytes_rcv},
    {"Multicast Frames Receive", &NDIS_GENERAL_STATISTICS_EX::multicast_frames_rcv},
    {"Broadcast Bytes Receive", &NDIS_GENERAL_STATISTICS_EX::broadcast_bytes_rcv},
    {"Broadcast Frames Receive", &NDIS_GENERAL_STATISTICS_EX::broadcast_frames_rcv},
    {"Receive CRC Error", &NDIS_GENERAL_STATISTICS_EX::rcv_crc_error},
    {"Transmit Queue Length", &NDIS_GENERAL_STATISTICS_EX::transimit_queue_length},
    {"Receive Discards", &NDIS_GENERAL_STATISTICS_EX::rcv_discards},
    {"Transmit Discards", &NDIS_GENERAL_STATISTICS_EX::xmit_discards},
    {"Bytes Receive", &NDIS_GENERAL_STATISTICS_EX::bytes_rcv},
    {"Bytes Transmit", &NDIS_GENERAL_STATISTICS_EX::bytes_xmit},
    {"Receive Error Alignment", &NDIS_GENERAL_STATISTICS_EX::rcv_error_alignment},
    {"Transmit One Collision", &NDIS_GENERAL_STATISTICS_EX::xmit_one_collision},
    {"Transmit Deferred", &NDIS_GENERAL_STATISTICS_EX::xmit_deferred},
    {"Transmit More Collisions", &NDIS_GENERAL_STATISTICS_EX::xmit_more_collisions},
    {"Transmit Max Collisions", &NDIS_GENERAL_STATISTICS_EX::xmit_max_collisions},
    {"Receive Overrun", &NDIS_GENERAL_STATISTICS_EX::rcv_overrun},
    {"Transmit Underrun", &NDIS_GENERAL_STATISTICS_EX::xmit_underrun},
    {"Transmit Heartbeat Failure", &NDIS_GENERAL_STATISTICS_EX::xmit_heartbeat_failure},
    {"Transmit Times CRS Lost", &NDIS_GENERAL_STATISTICS_EX::xmit_times_crs_lost},
    {"Transmit Late Collisions", &NDIS_GENERAL_STATISTICS_EX::xmit_late_collisions},
};
// Group D: the parent function's link-diagnostic counters.
const TslyU64 kGroupD[] = {
    {"Chip Mode", &NDIS_TSLY_STATS_INFO::ChipMode},
    {"MFW Link State", &NDIS_TSLY_STATS_INFO::MfwLinkState},
    {"Pcs Link", &NDIS_TSLY_STATS_INFO::PcsLink},
    {"Mac Fault", &NDIS_TSLY_STATS_INFO::MacFault},
    {"Rx Signal Detect", &NDIS_TSLY_STATS_INFO::RxSignalDetect},
    {"Link Speed", &NDIS_TSLY_STATS_INFO::LinkSpeed},
    {"Module", &NDIS_TSLY_STATS_INFO::Module},
    {"Flow Control", &NDIS_TSLY_STATS_INFO::FlowControl},
    {"Autoneg", &NDIS_TSLY_STATS_INFO::Autoneg},
    {"AnLpAdvSpeeds", &NDIS_TSLY_STATS_INFO::AnLpAdvSpeeds},
    {"AnLpAdvFlowControl", &NDIS_TSLY_STATS_INFO::AnLpAdvFlowControl},
    {"TxPreFir", &NDIS_TSLY_STATS_INFO::TxPreFir},
    {"TxMainFir", &NDIS_TSLY_STATS_INFO::TxMainFir},
    {"TxPostFir", &NDIS_TSLY_STATS_INFO::TxPostFir},
    {"RxDfe", &NDIS_TSLY_STATS_INFO::RxDfe},
    {"LinkChangeCount", &NDIS_TSLY_STATS_INFO::LinkChangeCount},
    {"LfaCount", &NDIS_TSLY_STATS_INFO::LfaCount},
    {"LfaState", &NDIS_TSLY_STATS_INFO::LfaState},
    {"MfwRawLinkState", &NDIS_TSLY_STATS_INFO::MfwRawLinkState},
};

// Serves the FEC values, which are appended under a condition and straight from the device-access
// record, without a table. Each value is traced as it is added.
void AppendNamed(const char* name, U64 value, std::vector<NAME_VALUE_PAIR>& vList) {
  NAME_VALUE_PAIR pair;
  pair.Name = name;
  pair.Value = value;
  LINENO_LOG.Print(kNdisStatsLogDetail, "TmNdisDeviceImp::GetStatsInfo_V2: %s = %llu\n", name,
                   static_cast<unsigned long long>(value));
  vList.push_back(pair);
}

}  // namespace

// Reads the general and Ethernet statistics first and the maker's statistics second. Both reads
// must succeed; the second then replaces every counter the first one filled, so the values of the
// first remain in info only when the second fails.
ErrorStatus TmNdisDeviceImp::GetNdisStatsInfo(NDIS_STATS_INFO& info) {
  // Cleared before the first read so that either error return leaves the record marked invalid,
  // whatever it held before.
  info.valid = 0;
  Vt_GENERAL_STATISTICS64 gen;
  Vt_ETHERNET_STATISTICS64 eth;
  memset(&gen, 0, sizeof gen);
  memset(&eth, 0, sizeof eth);
  U32 uRet = VtmapiGetNicStatistics64Ex(muHdl, &gen, &eth);
  if (uRet != 0) {
    LINENO_LOG.Print(kNdisStatsLogFailure,
                     "VtmapiGetNicStatistics64Ex() call in TmNdisDeviceImp::GetNdisStatsInfo()failed "
                     "return code = %lu\r\n",
                     static_cast<unsigned long>(uRet));
    return TmUtility::GetErrorStatusCode(uRet);
  }
  // The basic record keeps its collision counters in 32 bits, so only the low half of a larger
  // count survives: 0x100000005 becomes 5.
  info.SingleCollisionFrames = static_cast<U32>(eth.xmit_one_collision);
  info.MultipleCollisionFrames = static_cast<U32>(eth.xmit_more_collisions);
  info.DeferredTransmissions = static_cast<U32>(eth.xmit_deferred);
  info.LateCollisions = static_cast<U32>(eth.xmit_late_collisions);
  info.ExcessiveCollisions = static_cast<U32>(eth.xmit_max_collisions);
  info.CarrierSenseErrors = static_cast<U32>(eth.xmit_times_crs_lost);
  info.PacketsTransmitted = gen.xmit_ok;
  info.PacketsReceived = gen.rcv_ok;
  info.TotalTransmitError = gen.xmit_error;
  info.TotalReceiveError = gen.rcv_error;
  info.DirectedFramesTransmitted = gen.directed_frames_xmit;
  info.MulticastFramesTransmitted = gen.multicast_frames_xmit;
  info.BroadcastFramesTransmitted = gen.broadcast_frames_xmit;
  info.DirectedFramesReceived = gen.directed_frames_rcv;
  info.MulticastFramesReceived = gen.multicast_frames_rcv;
  info.BroadcastFramesReceived = gen.broadcast_frames_rcv;

  Vt_TSLY_STATISTICS_EX stats;
  uRet = ReadTslyStats(muHdl, stats);
  // At this point info already holds the counters from the first read, but valid is still 0, so a
  // caller must check the status or the valid word before using them.
  if (uRet != 0) {
    LINENO_LOG.Print(kNdisStatsLogFailure,
                     "VtmapiGetTSLYNicStatisticsEx() call in TmNdisDeviceImp::GetNdisStatsInfo()failed "
                     "return code = %lu\r\n",
                     static_cast<unsigned long>(uRet));
    return TmUtility::GetErrorStatusCode(uRet);
  }
  const Vt_TSLY_STATISTICS& s = stats.tsly_statistics;
  // From here the sixteen counters set above are overwritten with the maker's figures, so a
  // successful result does not mix the two sources.
  info.SingleCollisionFrames = static_cast<U32>(s.dot3StatsSingleCollisionFrames);
  info.MultipleCollisionFrames = static_cast<U32>(s.dot3StatsMultipleCollisionFrames);
  info.DeferredTransmissions = static_cast<U32>(s.dot3StatsDeferredTransmissions);
  info.LateCollisions = static_cast<U32>(s.dot3StatsLateCollisions);
  // Set to 0 and not left at the value from the first read, as are the carrier sense counter and
  // the two error totals below. GetNdisGeneralStatsEx reports the Ethernet and general figures for
  // these.
  info.ExcessiveCollisions = 0;
  info.CarrierSenseErrors = 0;
  info.PacketsTransmitted = s.TotalPacketsTransmitted;
  info.PacketsReceived = s.TotalPacketsReceived;
  info.TotalTransmitError = 0;
  info.TotalReceiveError = 0;
  info.DirectedFramesTransmitted = s.ifHCOutUcastPkts;
  info.MulticastFramesTransmitted = s.ifHCOutMulticastPkts;
  info.BroadcastFramesTransmitted = s.ifHCOutBroadcastPkts;
  info.DirectedFramesReceived = s.ifHCInUcastPkts;
  info.MulticastFramesReceived = s.ifHCInMulticastPkts;
  info.BroadcastFramesReceived = s.ifHCInBroadcastPkts;
  // This method does not ask for the offload stack; the connection count is read in
  // GetNdisTslyStatsInfo, into a different record.
  info.OffloadTCPConnections = 0;
  // The RDMA counters lie in the extended record itself, outside the tsly_statistics part that s
  // refers to. They have no counterpart in the first read.
  info.RDMASentBytes = stats.rdma_sent_bytes;
  info.RDMASentPkts = stats.rdma_sent_pkts;
  info.RDMARcvBytes = stats.rdma_rcv_bytes;
  info.RDMARcvPkts = stats.rdma_rcv_pkts;
  info.RDMAIcrcErrors = stats.rdma_icrc_errors;
  info.RDMARetransmitEvents = stats.rdma_retransmit_events;
  info.RDMASilentDrops = stats.rdma_silent_drops;
  info.RDMARnrNacksSent = stats.rdma_rnr_nacks_sent;
  info.RDMAEcnPktRcv = stats.rdma_ecn_pkt_rcv;
  info.RDMACnpPktRcv = stats.rdma_cnp_pkt_rcv;
  info.RDMACnpPktSent = stats.rdma_cnp_pkt_sent;
  info.RDMACnpPktReject = stats.rdma_cnp_pkt_reject;
  info.RDMAImpliedNakSeqErr = stats.rdma_implied_nak_seq_err;
  info.RDMADuplicateRequest = stats.rdma_duplicate_request;
  info.RDMALocalAckTimeoutErr = stats.rdma_local_ack_timeout_err;
  info.RDMAOutOfSequence = stats.rdma_out_of_sequence;
  info.RDMAPacketSeqErr = stats.rdma_packet_seq_err;
  info.RDMARnrNakRetryErr = stats.rdma_rnr_nak_retry_err;
  info.RDMAReqCqeError = stats.rdma_req_cqe_error;
  info.RDMAReqRemoteAccessErrors = stats.rdma_req_remote_access_errors;
  info.RDMAReqRemoteInvalidRqst = stats.rdma_req_remote_invalid_request;
  info.RDMARespCqeError = stats.rdma_resp_cqe_error;
  info.RDMARespLocalLengthError = stats.rdma_resp_local_length_error;
  info.RDMARespRemoteAccessErrors = stats.rdma_resp_remote_access_errors;
  // Set last, once both reads have succeeded and every field has been written.
  info.valid = 1;
  return eOk;
}

// Combines two records from a single call: 23 counters from the general one and 10 from the
// Ethernet one, which together are the 33 rows of group G. No valid word is set here, so the
// returned status is the only sign of success.
ErrorStatus TmNdisDeviceImp::GetNdisGeneralStatsEx(NDIS_GENERAL_STATISTICS_EX& Stats) {
  Vt_GENERAL_STATISTICS_EX gen;
  Vt_ETHERNET_STATISTICS_EX eth;
  memset(&gen, 0, sizeof gen);
  memset(&eth, 0, sizeof eth);
  // The version words go in after the clearing, which would wipe them, and before the call that
  // receives the records.
  gen.version = 1;
  eth.version = 1;
  U32 uRet = VtmapiGetNicStatisticsV3(muHdl, &gen, &eth);
  if (uRet != 0) {
    LINENO_LOG.Print(kNdisStatsLogFailure,
                     "VtmapiGetNicStatisticsV3() call in TmNdisDeviceImp::GetNdisGeneralStatsEx()failed "
                     "return code = %lu\r\n",
                     static_cast<unsigned long>(uRet));
    // Stats has not been touched at this point, so on failure it keeps whatever the caller had in
    // it.
    return TmUtility::GetErrorStatusCode(uRet);
  }
  Stats.xmit_ok = gen.xmit_ok;
  Stats.rcv_ok = gen.rcv_ok;
  Stats.xmit_error = gen.xmit_error;
  Stats.rcv_error = gen.rcv_error;
  Stats.rcv_no_buffer = gen.rcv_no_buffer;
  Stats.directed_bytes_xmit = gen.directed_bytes_xmit;
  Stats.directed_frames_xmit = gen.directed_frames_xmit;
  Stats.multicast_bytes_xmit = gen.multicast_bytes_xmit;
  Stats.multicast_frames_xmit = gen.multicast_frames_xmit;
  Stats.broadcast_bytes_xmit = gen.broadcast_bytes_xmit;
  Stats.broadcast_frames_xmit = gen.broadcast_frames_xmit;
  Stats.directed_bytes_rcv = gen.directed_bytes_rcv;
  Stats.directed_frames_rcv = gen.directed_frames_rcv;
  Stats.multicast_bytes_rcv = gen.multicast_bytes_rcv;
  Stats.multicast_frames_rcv = gen.multicast_frames_rcv;
  Stats.broadcast_bytes_rcv = gen.broadcast_bytes_rcv;
  Stats.broadcast_frames_rcv = gen.broadcast_frames_rcv;
  Stats.rcv_crc_error = gen.rcv_crc_error;
  Stats.transimit_queue_length = gen.transimit_queue_length;
  Stats.rcv_discards = gen.rcv_discards;
  Stats.bytes_rcv = gen.bytes_rcv;
  Stats.bytes_xmit = gen.bytes_xmit;
  Stats.xmit_discards = gen.xmit_discards;
  // From here the values come from the Ethernet record; those above come from the general one.
  Stats.rcv_error_alignment = eth.rcv_error_alignment;
  Stats.xmit_one_collision = eth.xmit_one_collision;
  Stats.xmit_more_collisions = eth.xmit_more_collisions;
  Stats.xmit_deferred = eth.xmit_deferred;
  Stats.xmit_max_collisions = eth.xmit_max_collisions;
  Stats.rcv_overrun = eth.rcv_overrun;
  Stats.xmit_underrun = eth.xmit_underrun;
  Stats.xmit_heartbeat_failure = eth.xmit_heartbeat_failure;
  Stats.xmit_times_crs_lost = eth.xmit_times_crs_lost;
  Stats.xmit_late_collisions = eth.xmit_late_collisions;
  // Only the trace narrows these counters to int. The record keeps the full value, so a large
  // count can look different in the log.
  LINENO_LOG.Print(kNdisStatsLogDetail, "TmNdisDeviceImp::GetNdisGeneralStatsEx() directed_frames_xmit = %d\r\n",
                   static_cast<int>(Stats.directed_frames_xmit));
  LINENO_LOG.Print(kNdisStatsLogDetail,
                   "TmNdisDeviceImp::GetNdisGeneralStatsEx() multicast_frames_xmit = %d\r\n",
                   static_cast<int>(Stats.multicast_frames_xmit));
  return eOk;
}

// Works only for the NIC types accepted by IsTessalyType. It needs the maker's statistics and the
// offload stack, and a failure of either fails the whole call.
ErrorStatus TmNdisDeviceImp::GetNdisTslyStatsInfo(NDIS_TSLY_STATS_INFO& info) {
  // Comes before the type check so that an unsupported adapter also leaves the record marked
  // invalid.
  info.valid = 0;
  if (!IsTessalyType()) {
    LINENO_LOG.Print(kNdisStatsLogFailure,
                     "TmNdisDeviceImp::GetNdisTslyStatsInfo()failed because m_AdaptEx is not "
                     "Tessaly\r\n");
    return eFailed;
  }
  Vt_TSLY_STATISTICS_EX stats;
  U32 uRet = ReadTslyStats(muHdl, stats);
  if (uRet != 0) {
    LINENO_LOG.Print(kNdisStatsLogFailure,
                     "VtmapiGetTSLYNicStatisticsEx() call in TmNdisDeviceImp::GetNdisTslyStatsInfo()"
                     "failed return code = %lu\r\n",
                     static_cast<unsigned long>(uRet));
    return TmUtility::GetErrorStatusCode(uRet);
  }
  // The NIC type is passed along with the raw record. This runs before the second read, so info
  // can be partly filled when that read fails; valid then still says 0.
  FillTslyStatsInfo(stats, m_AdaptEx.adap_info.nic_type, info);

  Vt_OFFLOAD_STACK_INFO stack;
  memset(&stack, 0, sizeof stack);
  stack.version = kOffloadStackVersion;
  uRet = VtmapiGetOffloadStackInfo(muHdl, 0, &stack);
  if (uRet != 0) {
    LINENO_LOG.Print(kNdisStatsLogFailure,
                     "VtmapiGetOffloadStackInfo() call in TmNdisDeviceImp::GetNdisTslyStatsInfo()"
                     "failed return code = %lu\r\n",
                     static_cast<unsigned long>(uRet));
    return TmUtility::GetErrorStatusCode(uRet);
  }
  // Added after FillTslyStatsInfo because the count comes from the separate offload-stack record
  // and not from stats.
  info.OffloadTCPConnections = stack.tcp_list_cnt;
  // The FEC counters are taken from the statistics already read above, without another device
  // call, and only when the stored adapter record carries the KL flag.
  if ((m_AdaptEx.flags & VTMAPI_VTMK8YXX_KLDEVICE) != 0) CopyFecCounters(stats, info);
  info.valid = 1;
  return eOk;
}

// Appends the groups in a fixed order: basic, RDMA, general, FEC, diagnostics. Only a failure of
// the basic read is returned as an error; a later group that cannot be read is left out and the
// call still returns eOk. With everything available the list grows by 96 entries on a KL device: 6
// + 10 + 24 + 33 + 4 + 19.
ErrorStatus TmNdisDeviceImp::GetStatsInfo_V2(std::vector<NAME_VALUE_PAIR>& vList) {
  NDIS_STATS_INFO basic;
  ErrorStatus status = GetNdisStatsInfo(basic);
  // Nothing has been appended yet, so on this error the caller's list is unchanged.
  if (status != eOk) {
    LINENO_LOG.Print(kNdisStatsLogFailure,
                     "GetNdisStatsInfo() call in TmNdisDeviceImp::GetStatsInfo_V2()failed return code "
                     "= %lu\r\n",
                     static_cast<unsigned long>(status));
    return status;
  }
  // The list is never cleared here, so a caller that reuses one gets the new entries after the old
  // ones.
  AppendGroup(kGroupA32, basic, vList, false);
  AppendGroup(kGroupA64, basic, vList, false);
  AppendGroup(kGroupR, basic, vList, false);

  NDIS_GENERAL_STATISTICS_EX general;
  // A failure here drops only group G; the method itself has already traced it.
  if (GetNdisGeneralStatsEx(general) == eOk) AppendGroup(kGroupG, general, vList, false);

  // The cast is not checked at run time, so the parent of a NIC device must be a TmFunction.
  // Without a parent the list ends after the general group and the call still succeeds.
  TmFunction* pFunc = static_cast<TmFunction*>(GetParent());
  if (pFunc == nullptr) return eOk;

  Vt_ADAPTER_INFO_EX adaptEx;
  // The returned status of the call below is not examined. If that call leaves the record alone,
  // the cleared flags lead to the branch without FEC entries.
  memset(&adaptEx, 0, sizeof adaptEx);
  adaptEx.version = kNdisStatsAdapterInfoVersion;
  pFunc->GetVtAdapterInfo(adaptEx);
  LINENO_LOG.Print(kNdisStatsLogDetail, "TmNdisDeviceImp::GetStatsInfo_V2: AdaptEx.flags %lx\n ",
                   static_cast<unsigned long>(adaptEx.flags));
  // Either flag admits the four FEC entries; the KLP flag alone adds a fifth, "Tx Pre2 Fir". A
  // device with only the KL flag therefore gets four.
  if ((adaptEx.flags & (VTMAPI_VTMK8YXX_KLDEVICE | VTMAPI_VTMK8YXX_KLPDEVICE)) != 0) {
    Vt_TSLY_STATISTICS_EX stats;
    // Read with the parent function's handle and not with muHdl, so these values are fetched
    // separately from the statistics behind the basic group.
    U32 uRet = ReadTslyStats(pFunc->GetHandle(), stats);
    // Traced at detail level, not as a failure, because the FEC entries are optional and the
    // diagnostics below are still tried.
    if (uRet != 0) {
      LINENO_LOG.Print(kNdisStatsLogDetail,
                       "TmNdisDeviceImp::GetStatsInfo_V2: calling VtmapiGetTSLYNicStatisticsEx: "
                       "failed uRet %d.\n",
                       static_cast<int>(uRet));
    } else {
      AppendNamed("FEC Mode", stats.FecMode, vList);
      AppendNamed("FEC Core Err Count", stats.FecCoreErrCnt, vList);
      AppendNamed("FEC UnCore Err Count", stats.FecUnCoreErrCnt, vList);
      AppendNamed("FEC Rsvd", stats.FecRsvd, vList);
      if ((adaptEx.flags & VTMAPI_VTMK8YXX_KLPDEVICE) != 0)
        AppendNamed("Tx Pre2 Fir", stats.TxPre2Fir, vList);
    }
  } else {
    LINENO_LOG.Print(kNdisStatsLogDetail,
                     "TmNdisDeviceImp::GetStatsInfo_V2: : AdaptEx.flags Not KL device %lx.\n",
                     static_cast<unsigned long>(adaptEx.flags));
  }

  NDIS_TSLY_STATS_INFO diag;
  // The diagnostic values come from the parent function; its status decides whether diag may be
  // used, and the valid word is not looked at.
  ErrorStatus funcStatus = pFunc->GetNICVltnStatsInfo(diag);
  LINENO_LOG.Print(kNdisStatsLogDetail,
                   "TmNdisDeviceImp::GetStatsInfo_V2:  pFunc->GetNICVltnStatsInfo returns %u.\n",
                   static_cast<unsigned>(funcStatus));
  // The groups already appended stay in the list, so a missing entry, not the status, tells the
  // caller that the diagnostics were unavailable.
  if (funcStatus != eOk) return eOk;
  AppendGroup(kGroupD, diag, vList, true);
  return eOk;
}
