// The statistic name tables as rules: first value wins in the 64-bit pair,
// last value in the version-3 pair and the maker record, version-2 rows,
// letter case, and the marking of counters not delivered.
#include "NicStatistics.h"
#include "StatTables.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace vtdm::stats;

TEST(StatTables64, FirstValueWinsAndPrefilledFieldsStay) {
  Vt_GENERAL_STATISTICS64 gen = {};
  Vt_ETHERNET_STATISTICS64 eth = {};
  gen.rcv_crc_error = 42;  // pre-filled by the caller
  GetWx3EthStats64(&gen, &eth, "tx_ucast_packets", 10);
  GetWx3EthStats64(&gen, &eth, "tx_ucast_packets", 11);
  GetWx3EthStats64(&gen, &eth, "rx_crc_errors", 5);
  GetWx3EthStats64(&gen, &eth, "TX_MULT_COLLISIONS", 6);  // letter case ignored
  GetWx3EthStats64(&gen, &eth, "tx_multi_collisions", 7);  // the second generation's name
  EXPECT_EQ(10u, gen.directed_frames_xmit);
  EXPECT_EQ(42u, gen.rcv_crc_error);
  EXPECT_EQ(6u, eth.xmit_more_collisions);

  Vt_ETHERNET_STATISTICS64 eth2 = {};
  GetZv2EthStats64(nullptr, &eth2, "tx_multi_collisions", 7);
  GetZv2EthStats64(nullptr, &eth2, "tx_carrier_errors", 8);
  GetZv2EthStats64(nullptr, &eth2, "tx_ucast_packets", 9);  // no general record: ignored
  EXPECT_EQ(7u, eth2.xmit_more_collisions);
  EXPECT_EQ(8u, eth2.xmit_times_crs_lost);
}

TEST(StatTablesV3, LastValueWinsAndSetsTheBit) {
  Vt_GENERAL_STATISTICS_EX gen = {};
  Vt_ETHERNET_STATISTICS_EX eth = {};
  GetWx3EthStatsV3(&gen, &eth, "tx_mcast_packets", 3);
  GetWx3EthStatsV3(&gen, &eth, "tx_mcast_packets", 4);
  GetWx3EthStatsV3(&gen, &eth, "rx_discards", 5);
  GetWx3EthStatsV3(&gen, &eth, "Tx_Errors", 6);
  GetWx3EthStatsV3(&gen, &eth, "tx_late_collisions", 7);
  GetWx3EthStatsV3(&gen, &eth, "tx_bytes", 8);  // a second-generation row only
  EXPECT_EQ(4u, gen.multicast_frames_xmit);
  EXPECT_EQ(5u, gen.rcv_discards);
  EXPECT_EQ(6u, gen.xmit_error);
  EXPECT_EQ(0u, gen.bytes_xmit);
  EXPECT_EQ(0x100u | 0x80000u | 0x4u, gen.SupportedStatistics);
  EXPECT_EQ(7u, eth.xmit_late_collisions);
  EXPECT_EQ(0x200u, eth.SupportedStatistics);

  Vt_GENERAL_STATISTICS_EX g2 = {};
  GetZv2EthStatsV3(&g2, nullptr, "tx_bytes", 8);
  GetZv2EthStatsV3(&g2, nullptr, "rx_bytes", 9);
  GetZv2EthStatsV3(&g2, nullptr, "tx_errors", 1);  // Wexa only
  EXPECT_EQ(8u, g2.bytes_xmit);
  EXPECT_EQ(9u, g2.bytes_rcv);
  EXPECT_EQ(0x300000u, g2.SupportedStatistics);

  // With no general record the Ethernet rows still apply.
  Vt_ETHERNET_STATISTICS_EX e2 = {};
  GetWx3EthStatsV3(nullptr, &e2, "tx_carrier_sense_errors", 2);
  EXPECT_EQ(2u, e2.xmit_times_crs_lost);
  EXPECT_EQ(0x100u, e2.SupportedStatistics);
}

TEST(StatTablesMaker, VersionOneGetsOnlyTheUnmarkedRows) {
  for (uint64_t version : {1u, 2u}) {
    Vt_TSLY_STATISTICS s = {};
    s.version = version;
    size_t filled = 0;
    uint64_t v = 100;
    for (size_t i = 0; i < kWx3MakerTable.count; ++i) GetWx3EthStats(&s, kWx3MakerTable.rows[i].name, ++v);
    const uint64_t* w = &s.version;
    for (size_t i = 1; i < sizeof s / 8; ++i) filled += w[i] != 0;
    EXPECT_EQ(version == 1 ? 13u : kWx3MakerTable.count, filled) << version;
  }
  Vt_TSLY_STATISTICS s = {};
  s.version = 2;
  GetK373EthStats(&s, "rx_long_length_errors", 5);  // "Rx_Long_Length_Errors" in the table
  GetK373EthStats(&s, "rx_oversize_packets", 6);
  EXPECT_EQ(6u, s.dot3StatsFrameTooLongs);
  GetRvuEthStats(&s, "mac_tx_multi_collison", 7);
  EXPECT_EQ(7u, s.dot3StatsMultipleCollisionFrames);
  GetK8YXXEthStats(&s, "rx_4095_byte_packets", 8);
  EXPECT_EQ(8u, s.etherStatsPkts2048Octetsto4095Octets);
  GetK8V47EthStats(&s, "rx_pause_frames", 9);
  EXPECT_EQ(9u, s.xoffPauseFramesReceived);
  GetK8V47EthStats(&s, "rx_pause_frames", 10);
  EXPECT_EQ(10u, s.xoffPauseFramesReceived);  // the last value stays
}

TEST(StatTables64, MarkingCountersNotDelivered) {
  const uint64_t kNo = kStatNotSupported;
  for (int failed : {0, 1}) {
    Vt_GENERAL_STATISTICS64 gen = {};
    Vt_ETHERNET_STATISTICS64 eth = {};
    gen.directed_frames_xmit = 3;
    gen.xmit_error = 4;
    eth.rcv_overrun = 5;
    SetNicStatatistics64(&gen, &eth, failed);
    // Non-zero counters are never touched.
    EXPECT_EQ(3u, gen.directed_frames_xmit);
    EXPECT_EQ(4u, gen.xmit_error);
    EXPECT_EQ(5u, eth.rcv_overrun);
    // Counters no table fills.
    EXPECT_EQ(kNo, gen.rcv_no_buffer);
    EXPECT_EQ(kNo, gen.transimit_queue_length);
    EXPECT_EQ(kNo, gen.broadcast_bytes_rcv);
    EXPECT_EQ(kNo, eth.xmit_heartbeat_failure);
    // Table-fed counters: a real zero after a good read.
    uint64_t want = failed ? kNo : 0;
    EXPECT_EQ(want, gen.xmit_ok);
    EXPECT_EQ(want, gen.rcv_crc_error);
    EXPECT_EQ(want, gen.broadcast_frames_rcv);
    EXPECT_EQ(want, eth.rcv_error_alignment);
    EXPECT_EQ(want, eth.xmit_late_collisions);
  }
}
