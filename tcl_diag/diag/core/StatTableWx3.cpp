// Statistic names of the "wx3" driver (Wexa) in the maker record.
#include "StatTables.h"

#include <cstddef>

namespace vtdm {
namespace stats {
namespace {

#define F(field) offsetof(Vt_TSLY_STATISTICS, field)

constexpr MakerRow kStatTableWx3Rows[] = {
    {"tx_octets", F(ifOutOctets), false},
    {"rx_octets", F(ifInOctets), false},
    {"rx_align_errors", F(dot3StatsAlignmentErrors), false},
    {"rx_fcs_errors", F(dot3StatsFCSErrors), false},
    {"tx_single_collisions", F(dot3StatsSingleCollisionFrames), false},
    {"tx_mult_collisions", F(dot3StatsMultipleCollisionFrames), false},
    {"tx_deferred", F(dot3StatsDeferredTransmissions), false},
    {"tx_late_collisions", F(dot3StatsLateCollisions), false},
    {"tx_excessive_collisions", F(dot3StatsExcessiveCollisions), false},
    {"tx_mac_errors", F(dot3StatsInternalMacTransmitErrors), false},
    {"Rx_MAC_Errors", F(dot3StatsInternalMacReceiveErrors), false},
    {"tx_carrier_sense_errors", F(dot3StatsCarrierSenseErrors), false},
    {"rx_frame_too_long_errors", F(dot3StatsFrameTooLongs), false},
    {"rx_fragments", F(etherStatsFragments), true},
    {"rx_ucast_packets", F(ifHCInUcastPkts), true},
    {"rx_mcast_packets", F(ifHCInMulticastPkts), true},
    {"rx_bcast_packets", F(ifHCInBroadcastPkts), true},
    {"rx_xon_pause_rcvd", F(xonPauseFramesReceived), true},
    {"rx_xoff_pause_rcvd", F(xoffPauseFramesReceived), true},
    {"rx_mac_ctrl_rcvd", F(macControlFramesReceived), true},
    {"rx_xoff_entered", F(xoffStateEntered), true},
    {"rx_jabbers", F(etherStatsJabbers), true},
    {"rx_undersize_packets", F(etherStatsUndersizePkts), true},
    {"rx_in_length_errors", F(inRangeLengthError), true},
    {"rx_out_length_errors", F(outRangeLengthError), true},
    {"rx_64_or_less_octet_packets", F(etherStatsPkts64Octets), true},
    {"rx_65_to_127_octet_packets", F(etherStatsPkts65Octetsto127Octets), true},
    {"rx_128_to_255_octet_packets", F(etherStatsPkts128Octetsto255Octets), true},
    {"rx_256_to_511_octet_packets", F(etherStatsPkts256Octetsto511Octets), true},
    {"rx_512_to_1023_octet_packets", F(etherStatsPkts512Octetsto1023Octets), true},
    {"rx_1024_to_1522_octet_packets", F(etherStatsPkts1024Octetsto1522Octets), true},
    {"rx_1523_to_2047_octet_packets", F(etherStatsPkts1523Octetsto2047Octets), true},
    {"rx_2048_to_4095_octet_packets", F(etherStatsPkts2048Octetsto4095Octets), true},
    {"rx_4096_to_8191_octet_packets", F(etherStatsPkts4096Octetsto8191Octets), true},
    {"rx_8192_to_9022_octet_packets", F(etherStatsPkts8192Octetsto9022Octets), true},
    {"tx_collisions", F(etherStatsCollisions), true},
    {"tx_xon_sent", F(outXonSent), true},
    {"tx_xoff_sent", F(outXoffSent), true},
    {"tx_flow_control", F(flowControlDone), true},
    {"tx_collide_2times", F(dot3Collided2Times), true},
    {"tx_collide_3times", F(dot3Collided3Times), true},
    {"tx_collide_4times", F(dot3Collided4Times), true},
    {"tx_collide_5times", F(dot3Collided5Times), true},
    {"tx_collide_6times", F(dot3Collided6Times), true},
    {"tx_collide_7times", F(dot3Collided7Times), true},
    {"tx_collide_8times", F(dot3Collided8Times), true},
    {"tx_collide_9times", F(dot3Collided9Times), true},
    {"tx_collide_10times", F(dot3Collided10Times), true},
    {"tx_collide_11times", F(dot3Collided11Times), true},
    {"tx_collide_12times", F(dot3Collided12Times), true},
    {"tx_collide_13times", F(dot3Collided13Times), true},
    {"tx_collide_14times", F(dot3Collided14Times), true},
    {"tx_collide_15times", F(dot3Collided15Times), true},
    {"tx_ucast_packets", F(ifHCOutUcastPkts), true},
    {"tx_mcast_packets", F(ifHCOutMulticastPkts), true},
    {"tx_bcast_packets", F(ifHCOutBroadcastPkts), true},
    {"tx_discards", F(ifOutDiscards), true},
    {"tx_errors", F(ifOutErrors), true},
    {"dma_writeq_full", F(nicDmaWriteQueueFull), true},
    {"dma_write_prioq_full", F(nicDmaWriteHighPriQueueFull), true},
    {"rxbds_empty", F(nicNoMoreRxBDs), true},
    {"rx_discards", F(ifInDiscards), true},
    {"rx_errors", F(ifInErrors), true},
    {"rx_threshold_hit", F(nicRecvThresholdHit), true},
    {"dma_readq_full", F(nicDmaReadQueueFull), true},
    {"dma_read_prioq_full", F(nicDmaReadHighPriQueueFull), true},
    {"tx_comp_queue_full", F(nicSendDataCompQueueFull), true},
    {"ring_set_send_prod_index", F(nicRingSetSendProdIndex), true},
    {"ring_status_update", F(nicRingStatusUpdate), true},
    {"nic_irqs", F(nicInterrupts), true},
    {"nic_avoided_irqs", F(nicAvoidedInterrupts), true},
    {"nic_tx_threshold_hit", F(nicSendThresholdHit), true},
};

}  // namespace

const Table<MakerRow> kWx3MakerTable = MakeTable(kStatTableWx3Rows);

}  // namespace stats
}  // namespace vtdm

#undef F
