// Statistic names of the "rivulet" driver in the maker record and in its
// extended record.
#include "StatTables.h"

#include <cstddef>

namespace vtdm {
namespace stats {
namespace {

#define F(field) offsetof(Vt_TSLY_STATISTICS, field)

// The driver spells "mac_tx_multi_collison" so.
constexpr MakerRow kStatTableRvuRows[] = {
    {"tx_bytes", F(ifOutOctets), false},
    {"rx_bytes", F(ifInOctets), false},
    {"mac_tx_one_collision", F(dot3StatsSingleCollisionFrames), false},
    {"mac_tx_multi_collison", F(dot3StatsMultipleCollisionFrames), false},
    {"mac_tx_fifo_err", F(dot3StatsCarrierSenseErrors), false},
    {"mac_rx_total_mcst", F(ifHCInMulticastPkts), true},
    {"mac_rx_total_bcst", F(ifHCInBroadcastPkts), true},
    {"mac_tx_mcast_pkts", F(ifHCOutMulticastPkts), true},
    {"mac_tx_bcast_pkts", F(ifHCOutBroadcastPkts), true},
    {"tx_errors", F(ifOutErrors), false},
    {"rx_err_drop", F(ifInDiscards), true},
    {"rx_errors", F(ifInErrors), false},
};

#undef F
#define X(field) offsetof(Vt_TSLY_STATISTICS_EX, field)

constexpr MakerRow kStatTableRvuExtraRows[] = {
    {"mac_tx_total_collisions", X(TxTotalCollisions), false},
    {"mac_tx_ctl_packets", X(TxMacCtrlFrames), false},
};

}  // namespace

const Table<MakerRow> kRvuMakerTable = MakeTable(kStatTableRvuRows);
const Table<MakerRow> kRvuExtraTable = MakeTable(kStatTableRvuExtraRows);

}  // namespace stats
}  // namespace vtdm

#undef X
