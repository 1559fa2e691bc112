// Statistic names each driver reports through ETHTOOL_GSTRINGS: the names the
// library's statistics tables read, in the driver's order.
#include "SimFamilyData.h"

namespace vtdm {
namespace sim {
namespace {

// Position carries meaning here: ethtool pairs the name at index i of ETHTOOL_GSTRINGS with the
// value at index i of ETHTOOL_GSTATS, so inserting or moving an entry shifts the index of those
// behind it. A dropped comma does the same silently, since C++ joins adjacent string literals into
// one name and the array gets an element shorter. Names must also stay below ETH_GSTRING_LEN (32
// bytes with the terminator); the longest here, such as "rx_1523_to_2047_octet_packets", take 29
// characters.
const char* const kWx3[] = {
    "rx_octets", "rx_fragments", "rx_ucast_packets", "rx_mcast_packets", "rx_bcast_packets",
    "rx_fcs_errors", "rx_align_errors", "rx_xon_pause_rcvd", "rx_xoff_pause_rcvd",
    "rx_mac_ctrl_rcvd", "rx_xoff_entered", "rx_frame_too_long_errors", "rx_jabbers",
    "rx_undersize_packets", "rx_in_length_errors", "rx_out_length_errors",
    "rx_64_or_less_octet_packets", "rx_65_to_127_octet_packets", "rx_128_to_255_octet_packets",
    "rx_256_to_511_octet_packets", "rx_512_to_1023_octet_packets",
    "rx_1024_to_1522_octet_packets", "rx_1523_to_2047_octet_packets",
    "rx_2048_to_4095_octet_packets", "rx_4096_to_8191_octet_packets",
    "rx_8192_to_9022_octet_packets", "rx_mac_errors", "tx_octets", "tx_collisions",
    "tx_xon_sent", "tx_xoff_sent", "tx_flow_control", "tx_mac_errors", "tx_single_collisions",
    "tx_mult_collisions", "tx_deferred", "tx_excessive_collisions", "tx_late_collisions",
    "tx_collide_2times", "tx_collide_3times", "tx_collide_4times", "tx_collide_5times",
    "tx_collide_6times", "tx_collide_7times", "tx_collide_8times", "tx_collide_9times",
    "tx_collide_10times", "tx_collide_11times", "tx_collide_12times", "tx_collide_13times",
    "tx_collide_14times", "tx_collide_15times", "tx_ucast_packets", "tx_mcast_packets",
    "tx_bcast_packets", "tx_carrier_sense_errors", "tx_discards", "tx_errors",
    "dma_writeq_full", "dma_write_prioq_full", "rxbds_empty", "rx_discards", "rx_errors",
    "rx_threshold_hit", "dma_readq_full", "dma_read_prioq_full", "tx_comp_queue_full",
    "ring_set_send_prod_index", "ring_status_update", "nic_irqs", "nic_avoided_irqs",
    "nic_tx_threshold_hit", "rx_crc_errors",
};

// Byte totals are "rx_bytes" and "tx_bytes" here, not the "octets" of kWx3, and collision counts
// say "multi" where kWx3 says "mult", so a lookup by name can't be carried from one table to the
// other. Pause frames are split into xon and xoff in both directions.
const char* const kKzx2[] = {
    "rx_bytes", "rx_error_bytes", "tx_bytes", "tx_error_bytes", "rx_ucast_packets",
    "rx_mcast_packets", "rx_bcast_packets", "tx_ucast_packets", "tx_mcast_packets",
    "tx_bcast_packets", "tx_mac_errors", "tx_carrier_errors", "rx_crc_errors",
    "rx_align_errors", "tx_single_collisions", "tx_multi_collisions", "tx_deferred",
    "tx_excess_collisions", "tx_late_collisions", "tx_total_collisions", "rx_fragments",
    "rx_jabbers", "rx_undersize_packets", "rx_oversize_packets", "rx_64_byte_packets",
    "rx_65_to_127_byte_packets", "rx_128_to_255_byte_packets", "rx_256_to_511_byte_packets",
    "rx_512_to_1023_byte_packets", "rx_1024_to_1522_byte_packets",
    "rx_1523_to_9022_byte_packets", "rx_xon_frames", "rx_xoff_frames", "tx_xon_frames",
    "tx_xoff_frames", "rx_mac_ctrl_frames", "rx_filtered_packets", "rx_discards",
    "rx_mac_errors", "rx_long_length_errors",
};

// Not a subset of kKzx2 that could share its indexes: "tx_bytes" is entry 2 there and entry 15
// here, because the receive names all come first. Pause frames have one name per direction, and
// there are no frame-size names.
const char* const kKzx2x[] = {
    "rx_bytes", "rx_error_bytes", "rx_ucast_packets", "rx_mcast_packets", "rx_bcast_packets",
    "rx_crc_errors", "rx_align_errors", "rx_undersize_packets", "rx_oversize_packets",
    "rx_fragments", "rx_jabbers", "rx_discards", "rx_filtered_packets", "rx_pause_frames",
    "rx_mac_ctrl_frames", "tx_bytes", "tx_error_bytes", "tx_ucast_packets", "tx_mcast_packets",
    "tx_bcast_packets", "tx_mac_errors", "tx_carrier_errors", "tx_single_collisions",
    "tx_multi_collisions", "tx_deferred", "tx_excess_collisions", "tx_late_collisions",
    "tx_total_collisions", "tx_pause_frames",
};

// Bytes have no single total; they are split into unicast, multicast and broadcast. Receive size
// names give one bound ("rx_127_byte_packets") while transmit names give a range
// ("tx_65_to_127_byte_packets"), so one can't be formed from the other by swapping the prefix.
// "rx_1518_byte_packets" follows "rx_4095_byte_packets", so the sizes must not be assumed to
// ascend.
const char* const kOzde[] = {
    "rx_ucast_bytes", "rx_mcast_bytes", "rx_bcast_bytes", "rx_ucast_pkts", "rx_mcast_pkts",
    "rx_bcast_pkts", "tx_ucast_bytes", "tx_mcast_bytes", "tx_bcast_bytes", "tx_ucast_pkts",
    "tx_mcast_pkts", "tx_bcast_pkts", "rx_64_byte_packets", "rx_127_byte_packets",
    "rx_255_byte_packets", "rx_511_byte_packets", "rx_1023_byte_packets",
    "rx_1522_byte_packets", "rx_2047_byte_packets", "rx_4095_byte_packets",
    "rx_1518_byte_packets", "rx_9216_byte_packets", "rx_16383_byte_packets",
    "rx_crc_errors", "rx_mac_ctrl_frames", "rx_pause_frames", "rx_pfc_frames",
    "rx_align_errors", "rx_carrier_errors", "rx_oversize_packets", "rx_jabbers",
    "rx_undersize_packets", "rx_fragments", "rx_discards", "tx_64_byte_packets",
    "tx_65_to_127_byte_packets", "tx_128_to_255_byte_packets", "tx_256_to_511_byte_packets",
    "tx_512_to_1023_byte_packets", "tx_1024_to_1518_byte_packets",
    "tx_1519_to_2047_byte_packets", "tx_2048_to_4095_byte_packets",
    "tx_4096_to_9216_byte_packets", "tx_9217_to_16383_byte_packets", "tx_pause_frames",
    "tx_pfc_frames", "tx_lpi_entry_count", "tx_total_collisions", "tx_single_collisions",
    "tx_multi_collisions", "tx_deferred", "tx_excess_collisions", "tx_late_collisions",
    "tx_mac_errors", "tx_carrier_errors", "tx_mac_ctrl_frames", "brb_truncates",
    "brb_discards", "no_buff_discards", "mftag_filter_discards", "mac_filter_discards",
    "coalesced_pkts", "coalesced_events", "coalesced_aborts_num", "non_coalesced_pkts",
    "coalesced_bytes", "rx_hw_errors", "rx_alloc_errors",
};

// The plain totals "rx_packets" and "tx_packets" appear in no other table here.
const char* const kOther[] = {
    "rx_packets", "tx_packets", "rx_bytes", "tx_bytes", "rx_errors", "tx_errors",
};

// Taking the array by reference lets the compiler deduce N, so the count follows the table when
// names are added or removed; a plain pointer would not compile.
template <size_t N>
NameList List(const char* const (&a)[N]) {
  // N is the exact number of names, 6 for kOther, with no null entry marking the end. The arrays
  // have static storage, so the pointer stays valid for the whole run.
  return NameList{a, N};
}

}  // namespace

// The tables are local to this source file, so these functions are the way other sources reach
// them.
NameList Wx3StatNames() { return List(kWx3); }
NameList Kzx2StatNames() { return List(kKzx2); }
NameList Kzx2xStatNames() { return List(kKzx2x); }
NameList OzdeStatNames() { return List(kOzde); }
NameList OtherStatNames() { return List(kOther); }

}  // namespace sim
}  // namespace vtdm
