// Statistic names of the 64-bit and version-3 pairs: Wexa, the second
// generation (also Morvik) and Zr4, whose driver names its frame counters
// "pkts".
#include "StatTables.h"

namespace vtdm {
namespace stats {
namespace {

constexpr PairRow kWexaGeneral64[] = {
    {"tx_ucast_packets", kGenDirectedFramesXmit}, {"tx_mcast_packets", kGenMulticastFramesXmit},
    {"tx_bcast_packets", kGenBroadcastFramesXmit}, {"rx_ucast_packets", kGenDirectedFramesRcv},
    {"rx_mcast_packets", kGenMulticastFramesRcv}, {"rx_bcast_packets", kGenBroadcastFramesRcv},
    {"rx_crc_errors", kGenRcvCrcError},
};

constexpr PairRow kWexaGeneralV3[] = {
    {"tx_errors", kGenXmitError},                 {"rx_errors", kGenRcvError},
    {"tx_ucast_packets", kGenDirectedFramesXmit}, {"tx_mcast_packets", kGenMulticastFramesXmit},
    {"tx_bcast_packets", kGenBroadcastFramesXmit}, {"rx_ucast_packets", kGenDirectedFramesRcv},
    {"rx_mcast_packets", kGenMulticastFramesRcv}, {"rx_bcast_packets", kGenBroadcastFramesRcv},
    {"rx_discards", kGenRcvDiscards},             {"rx_crc_errors", kGenRcvCrcError},
};

constexpr PairRow kWexaEthernet[] = {
    {"rx_align_errors", kEthRcvErrorAlignment},
    {"tx_single_collisions", kEthXmitOneCollision},
    {"tx_mult_collisions", kEthXmitMoreCollisions},
    {"tx_deferred", kEthXmitDeferred},
    {"tx_excessive_collisions", kEthXmitMaxCollisions},
    {"tx_carrier_sense_errors", kEthXmitTimesCrsLost},
    {"tx_late_collisions", kEthXmitLateCollisions},
};

constexpr PairRow kZv2General64[] = {
    {"tx_ucast_packets", kGenDirectedFramesXmit}, {"tx_mcast_packets", kGenMulticastFramesXmit},
    {"tx_bcast_packets", kGenBroadcastFramesXmit}, {"rx_ucast_packets", kGenDirectedFramesRcv},
    {"rx_mcast_packets", kGenMulticastFramesRcv}, {"rx_bcast_packets", kGenBroadcastFramesRcv},
    {"rx_crc_errors", kGenRcvCrcError},
};

constexpr PairRow kZv2GeneralV3[] = {
    {"tx_ucast_packets", kGenDirectedFramesXmit}, {"tx_mcast_packets", kGenMulticastFramesXmit},
    {"tx_bcast_packets", kGenBroadcastFramesXmit}, {"rx_ucast_packets", kGenDirectedFramesRcv},
    {"rx_mcast_packets", kGenMulticastFramesRcv}, {"rx_bcast_packets", kGenBroadcastFramesRcv},
    {"tx_bytes", kGenBytesXmit},                  {"rx_bytes", kGenBytesRcv},
    {"rx_discards", kGenRcvDiscards},             {"rx_crc_errors", kGenRcvCrcError},
};

constexpr PairRow kZv2Ethernet[] = {
    {"rx_align_errors", kEthRcvErrorAlignment},
    {"tx_single_collisions", kEthXmitOneCollision},
    {"tx_multi_collisions", kEthXmitMoreCollisions},
    {"tx_deferred", kEthXmitDeferred},
    {"tx_excess_collisions", kEthXmitMaxCollisions},
    {"tx_carrier_errors", kEthXmitTimesCrsLost},
    {"tx_late_collisions", kEthXmitLateCollisions},
};

// The Zr4 driver's counters reach the general and IEEE records under its
// own names (its IEEE counters are named as the second generation's):
// without them a Zr4 port showed 0 for every frame it counted.
constexpr PairRow kOzdeGeneral64[] = {
    {"tx_ucast_pkts", kGenDirectedFramesXmit}, {"tx_mcast_pkts", kGenMulticastFramesXmit},
    {"tx_bcast_pkts", kGenBroadcastFramesXmit}, {"rx_ucast_pkts", kGenDirectedFramesRcv},
    {"rx_mcast_pkts", kGenMulticastFramesRcv}, {"rx_bcast_pkts", kGenBroadcastFramesRcv},
    {"rx_crc_errors", kGenRcvCrcError},
};

constexpr PairRow kOzdeGeneralV3[] = {
    {"tx_ucast_pkts", kGenDirectedFramesXmit}, {"tx_mcast_pkts", kGenMulticastFramesXmit},
    {"tx_bcast_pkts", kGenBroadcastFramesXmit}, {"rx_ucast_pkts", kGenDirectedFramesRcv},
    {"rx_mcast_pkts", kGenMulticastFramesRcv}, {"rx_bcast_pkts", kGenBroadcastFramesRcv},
    {"rx_discards", kGenRcvDiscards},          {"rx_crc_errors", kGenRcvCrcError},
};

}  // namespace

const PairTables kWexaPairTables = {MakeTable(kWexaGeneral64), MakeTable(kWexaGeneralV3),
                                    MakeTable(kWexaEthernet)};
const PairTables kZv2PairTables = {MakeTable(kZv2General64), MakeTable(kZv2GeneralV3),
                                   MakeTable(kZv2Ethernet)};
const PairTables kOzdePairTables = {MakeTable(kOzdeGeneral64), MakeTable(kOzdeGeneralV3),
                                    MakeTable(kZv2Ethernet)};

}  // namespace stats
}  // namespace vtdm
