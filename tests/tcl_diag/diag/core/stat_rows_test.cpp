// The Morvik ("kzx2x") and second-generation statistic names, row by row as
// written down by hand: each name fills its own field and no other, so two
// rows of a table that trade places are caught.
#include "NicStatistics.h"

#include <cstddef>
#include <cstring>
#include <gtest/gtest.h>

namespace {

struct Row {
  const char* name;
  size_t offset;  // the field the name fills
  bool v2Only;    // filled only in a record of version 2
};

#define M(field) offsetof(Vt_TSLY_STATISTICS, field)

// Every row of the "kzx2x" maker record table.
const Row kMorvikMakerRows[] = {
    {"tx_bytes", M(ifOutOctets), false},
    {"rx_bytes", M(ifInOctets), false},
    {"rx_align_errors", M(dot3StatsAlignmentErrors), false},
    {"rx_crc_errors", M(dot3StatsFCSErrors), false},
    {"tx_single_collisions", M(dot3StatsSingleCollisionFrames), false},
    {"tx_multi_collisions", M(dot3StatsMultipleCollisionFrames), false},
    {"tx_deferred", M(dot3StatsDeferredTransmissions), false},
    {"tx_late_collisions", M(dot3StatsLateCollisions), false},
    {"tx_excess_collisions", M(dot3StatsExcessiveCollisions), false},
    {"tx_mac_errors", M(dot3StatsInternalMacTransmitErrors), false},
    {"tx_carrier_errors", M(dot3StatsCarrierSenseErrors), false},
    {"rx_oversize_packets", M(dot3StatsFrameTooLongs), false},
    {"rx_fragments", M(etherStatsFragments), true},
    {"rx_ucast_packets", M(ifHCInUcastPkts), true},
    {"rx_mcast_packets", M(ifHCInMulticastPkts), true},
    {"rx_bcast_packets", M(ifHCInBroadcastPkts), true},
    {"rx_pause_frames", M(xoffPauseFramesReceived), true},
    {"rx_mac_ctrl_frames", M(macControlFramesReceived), true},
    {"rx_jabbers", M(etherStatsJabbers), true},
    {"rx_undersize_packets", M(etherStatsUndersizePkts), true},
    {"tx_pause_frames", M(outXoffSent), true},
    {"tx_ucast_packets", M(ifHCOutUcastPkts), true},
    {"tx_mcast_packets", M(ifHCOutMulticastPkts), true},
    {"tx_bcast_packets", M(ifHCOutBroadcastPkts), true},
    {"rx_discards", M(ifInDiscards), true},
};

// The 8-byte words of a record that are not 0, by offset.
template <class Rec>
std::vector<size_t> Filled(const Rec& rec, size_t from) {
  std::vector<size_t> out;
  const char* base = reinterpret_cast<const char*>(&rec);
  for (size_t off = from; off + 8 <= sizeof rec; off += 8) {
    uint64_t v;
    memcpy(&v, base + off, 8);
    if (v != 0) out.push_back(off);
  }
  return out;
}

uint64_t At(const void* rec, size_t offset) {
  uint64_t v;
  memcpy(&v, static_cast<const char*>(rec) + offset, 8);
  return v;
}

TEST(MorvikStatNames, EachNameFillsItsOwnMakerField) {
  for (uint64_t version : {1u, 2u}) {
    for (const Row& r : kMorvikMakerRows) {
      Vt_TSLY_STATISTICS s;
      memset(&s, 0, sizeof s);
      s.version = version;
      GetK8V47EthStats(&s, r.name, 4242);
      const bool applies = version == 2 || !r.v2Only;
      const std::vector<size_t> want = applies ? std::vector<size_t>{r.offset} : std::vector<size_t>{};
      EXPECT_EQ(want, Filled(s, 8)) << r.name << " version " << version;
      if (applies) {
        EXPECT_EQ(4242u, At(&s, r.offset)) << r.name;
      }
    }
  }
  // Names are compared without regard to case; the other families' names are not Morvik's.
  Vt_TSLY_STATISTICS s;
  memset(&s, 0, sizeof s);
  s.version = 2;
  GetK8V47EthStats(&s, "TX_Bytes", 5);
  EXPECT_EQ(5u, s.ifOutOctets);
  for (const char* other : {"tx_octets", "rx_fcs_errors", "Rx_MAC_Errors", "rx_xon_frames",
                            "tx_xoff_frames", "rx_64_byte_packets", "tx_errors"})
    GetK8V47EthStats(&s, other, 9);
  EXPECT_EQ(std::vector<size_t>{M(ifOutOctets)}, Filled(s, 8));
}

#undef M

// The 64-bit pair of NIC types 4 and 5 (second generation and Morvik).
#define G(field) offsetof(Vt_GENERAL_STATISTICS64, field)
#define E(field) offsetof(Vt_ETHERNET_STATISTICS64, field)

struct PairRow {
  const char* name;
  bool general;
  size_t offset;
};

const PairRow kZv2Pair64Rows[] = {
    {"tx_ucast_packets", true, G(directed_frames_xmit)},
    {"tx_mcast_packets", true, G(multicast_frames_xmit)},
    {"tx_bcast_packets", true, G(broadcast_frames_xmit)},
    {"rx_ucast_packets", true, G(directed_frames_rcv)},
    {"rx_mcast_packets", true, G(multicast_frames_rcv)},
    {"rx_bcast_packets", true, G(broadcast_frames_rcv)},
    {"rx_crc_errors", true, G(rcv_crc_error)},
    {"rx_align_errors", false, E(rcv_error_alignment)},
    {"tx_single_collisions", false, E(xmit_one_collision)},
    {"tx_multi_collisions", false, E(xmit_more_collisions)},
    {"tx_deferred", false, E(xmit_deferred)},
    {"tx_excess_collisions", false, E(xmit_max_collisions)},
    {"tx_carrier_errors", false, E(xmit_times_crs_lost)},
    {"tx_late_collisions", false, E(xmit_late_collisions)},
};

#undef G
#undef E

TEST(MorvikStatNames, EachNameFillsItsOwnPairCounter) {
  for (const PairRow& r : kZv2Pair64Rows) {
    Vt_GENERAL_STATISTICS64 gen;
    Vt_ETHERNET_STATISTICS64 eth;
    memset(&gen, 0, sizeof gen);
    memset(&eth, 0, sizeof eth);
    GetZv2EthStats64(&gen, &eth, r.name, 31);
    const std::vector<size_t> one{r.offset}, none{};
    EXPECT_EQ(r.general ? one : none, Filled(gen, 0)) << r.name;
    EXPECT_EQ(r.general ? none : one, Filled(eth, 0)) << r.name;
    EXPECT_EQ(31u, At(r.general ? static_cast<const void*>(&gen) : &eth, r.offset)) << r.name;
  }
}

// The version-3 general rows of types 4 and 5: the byte counters, the
// discards and the frame counters; each sets its counter and its bit.
TEST(MorvikStatNames, VersionThreeGeneralRows) {
  struct V3Row {
    const char* name;
    size_t offset;
    uint32_t bit;
  } const rows[] = {
      {"tx_bytes", offsetof(Vt_GENERAL_STATISTICS_EX, bytes_xmit), 21},
      {"rx_bytes", offsetof(Vt_GENERAL_STATISTICS_EX, bytes_rcv), 20},
      {"rx_discards", offsetof(Vt_GENERAL_STATISTICS_EX, rcv_discards), 19},
      {"rx_crc_errors", offsetof(Vt_GENERAL_STATISTICS_EX, rcv_crc_error), 17},
      {"tx_ucast_packets", offsetof(Vt_GENERAL_STATISTICS_EX, directed_frames_xmit), 6},
      {"rx_bcast_packets", offsetof(Vt_GENERAL_STATISTICS_EX, broadcast_frames_rcv), 16},
  };
  for (const V3Row& r : rows) {
    Vt_GENERAL_STATISTICS_EX gen;
    memset(&gen, 0, sizeof gen);
    GetZv2EthStatsV3(&gen, nullptr, r.name, 12);
    EXPECT_EQ(12u, At(&gen, r.offset)) << r.name;
    EXPECT_EQ(1ull << r.bit, gen.SupportedStatistics) << r.name;
  }
  Vt_GENERAL_STATISTICS_EX gen;
  memset(&gen, 0, sizeof gen);
  GetZv2EthStatsV3(&gen, nullptr, "tx_errors", 12);  // a Wexa row only
  GetZv2EthStatsV3(&gen, nullptr, "rx_errors", 12);
  EXPECT_EQ(0u, gen.SupportedStatistics);
}

}  // namespace
