// Statistic names of the "kzx2x" driver (Morvik) in the maker record.
#include "StatTables.h"

#include <cstddef>

namespace vtdm {
namespace stats {
namespace {

#define F(field) offsetof(Vt_TSLY_STATISTICS, field)

constexpr MakerRow kStatTableKzx2xRows[] = {
    {"tx_bytes", F(ifOutOctets), false},
    {"rx_bytes", F(ifInOctets), false},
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
    {"rx_ucast_packets", F(ifHCInUcastPkts), true},
    {"rx_mcast_packets", F(ifHCInMulticastPkts), true},
    {"rx_bcast_packets", F(ifHCInBroadcastPkts), true},
    {"rx_pause_frames", F(xoffPauseFramesReceived), true},
    {"rx_mac_ctrl_frames", F(macControlFramesReceived), true},
    {"rx_jabbers", F(etherStatsJabbers), true},
    {"rx_undersize_packets", F(etherStatsUndersizePkts), true},
    {"tx_pause_frames", F(outXoffSent), true},
    {"tx_ucast_packets", F(ifHCOutUcastPkts), true},
    {"tx_mcast_packets", F(ifHCOutMulticastPkts), true},
    {"tx_bcast_packets", F(ifHCOutBroadcastPkts), true},
    {"rx_discards", F(ifInDiscards), true},
};

}  // namespace

const Table<MakerRow> kKzx2xMakerTable = MakeTable(kStatTableKzx2xRows);

}  // namespace stats
}  // namespace vtdm

#undef F
