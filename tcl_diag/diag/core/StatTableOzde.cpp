// Statistic names of the "ozde" driver (Zr4) in the maker record, and the
// names its extended record's additional Ethernet counters come from.
#include "StatTables.h"

#include <cstddef>

namespace vtdm {
namespace stats {
namespace {

#define F(field) offsetof(Vt_TSLY_STATISTICS, field)

constexpr MakerRow kStatTableOzdeRows[] = {
    {"rx_align_errors", F(dot3StatsAlignmentErrors), false},
    {"rx_crc_errors", F(dot3StatsFCSErrors), false},
    {"tx_single_collisions", F(dot3StatsSingleCollisionFrames), false},
    {"tx_multi_collisions", F(dot3StatsMultipleCollisionFrames), false},
    {"tx_deferred", F(dot3StatsDeferredTransmissions), false},
    {"tx_late_collisions", F(dot3StatsLateCollisions), false},
    {"tx_excess_collisions", F(dot3StatsExcessiveCollisions), false},
    {"tx_mac_errors", F(dot3StatsInternalMacTransmitErrors), false},
    {"tx_carrier_errors", F(dot3StatsCarrierSenseErrors), false},
    {"rx_oversize_packets", F(dot3StatsFrameTooLongs), false},
    {"rx_fragments", F(etherStatsFragments), true},
    {"rx_ucast_pkts", F(ifHCInUcastPkts), true},
    {"rx_mcast_pkts", F(ifHCInMulticastPkts), true},
    {"rx_bcast_pkts", F(ifHCInBroadcastPkts), true},
    {"rx_pause_frames", F(xoffPauseFramesReceived), true},
    {"rx_mac_ctrl_frames", F(macControlFramesReceived), true},
    {"rx_jabbers", F(etherStatsJabbers), true},
    {"rx_undersize_packets", F(etherStatsUndersizePkts), true},
    {"rx_64_byte_packets", F(etherStatsPkts64Octets), true},
    {"rx_127_byte_packets", F(etherStatsPkts65Octetsto127Octets), true},
    {"rx_255_byte_packets", F(etherStatsPkts128Octetsto255Octets), true},
    {"rx_511_byte_packets", F(etherStatsPkts256Octetsto511Octets), true},
    {"rx_1023_byte_packets", F(etherStatsPkts512Octetsto1023Octets), true},
    {"rx_1522_byte_packets", F(etherStatsPkts1024Octetsto1522Octets), true},
    {"rx_2047_byte_packets", F(etherStatsPkts1523Octetsto2047Octets), true},
    {"rx_4095_byte_packets", F(etherStatsPkts2048Octetsto4095Octets), true},
    {"tx_pause_frames", F(outXoffSent), true},
    {"tx_ucast_pkts", F(ifHCOutUcastPkts), true},
    {"tx_mcast_pkts", F(ifHCOutMulticastPkts), true},
    {"tx_bcast_pkts", F(ifHCOutBroadcastPkts), true},
    {"rx_discards", F(ifInDiscards), true},
};

#undef F
#define X(field) offsetof(Vt_TSLY_STATISTICS_EX, field)

// Compared with letter case, each always applied.
constexpr MakerRow kStatTableOzdeExtraRows[] = {
    {"rx_ucast_bytes", X(RxUcastBytes), false},
    {"rx_mcast_bytes", X(RxMcastBytes), false},
    {"rx_bcast_bytes", X(RxBcastBytes), false},
    {"rx_1518_byte_packets", X(Rx1518BytePackets), false},
    {"rx_9216_byte_packets", X(Rx9216BytePackets), false},
    {"rx_16383_byte_packets", X(Rx16383BytePackets), false},
    {"rx_carrier_errors", X(RxCarrierErrors), false},
    {"rx_pfc_frames", X(RxPfcFrames), false},
    {"tx_ucast_bytes", X(TxUcastBytes), false},
    {"tx_mcast_bytes", X(TxMcastBytes), false},
    {"tx_bcast_bytes", X(TxBcastBytes), false},
    {"tx_64_byte_packets", X(Tx64BytePackets), false},
    {"tx_65_to_127_byte_packets", X(Tx65To127BytePackets), false},
    {"tx_128_to_255_byte_packets", X(Tx128To255BytePackets), false},
    {"tx_256_to_511_byte_packets", X(Tx256To511BytePackets), false},
    {"tx_512_to_1023_byte_packets", X(Tx512To1023BytePackets), false},
    {"tx_1024_to_1518_byte_packets", X(Tx1024To1518BytePackets), false},
    {"tx_1519_to_2047_byte_packets", X(Tx1519To2047BytePackets), false},
    {"tx_2048_to_4095_byte_packets", X(Tx2048To4095BytePackets), false},
    {"tx_4096_to_9216_byte_packets", X(Tx4096To9216BytePackets), false},
    {"tx_9217_to_16383_byte_packets", X(Tx9217To16383BytePackets), false},
    {"tx_mac_ctrl_frames", X(TxMacCtrlFrames), false},
    {"tx_pfc_frames", X(TxPfcFrames), false},
    {"tx_lpi_entry_count", X(TxLpiEntryCount), false},
    {"tx_total_collisions", X(TxTotalCollisions), false},
    {"brb_truncates", X(BrbTruncates), false},
    {"brb_discards", X(BrbDiscards), false},
    {"no_buff_discards", X(NoBuffDiscards), false},
    {"mftag_filter_discards", X(MftagFilterDiscards), false},
    {"mac_filter_discards", X(MacFilterDiscards), false},
    {"coalesced_pkts", X(CoalescedPkts), false},
    {"coalesced_events", X(CoalescedEvents), false},
    {"coalesced_aborts_num", X(CoalescedAbortsNum), false},
    {"non_coalesced_pkts", X(NonCoalescedPkts), false},
    {"coalesced_bytes", X(CoalescedBytes), false},
    {"rx_hw_errors", X(RxHwErrors), false},
    {"rx_alloc_errors", X(RxAllocErrors), false},
};

}  // namespace

const Table<MakerRow> kOzdeMakerTable = MakeTable(kStatTableOzdeRows);
const Table<MakerRow> kOzdeExtraTable = MakeTable(kStatTableOzdeExtraRows);

}  // namespace stats
}  // namespace vtdm

#undef X
