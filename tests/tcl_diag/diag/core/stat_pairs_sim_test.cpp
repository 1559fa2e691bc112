// The 64-bit and version-3 pair tables against simulated drivers that report
// every name of them.
#include "EthtoolStats.h"
#include "StatTables.h"
#include "StatTestUtil.h"

using namespace vtdm_test;
using namespace vtdm::stats;
using vtdm::SimFamily;

TEST(StatTablesOnDriver, PairsOfEveryFamily) {
  struct Case {
    SimFamily family;
    const PairTables* tables;
  } const cases[] = {{SimFamily::kWexa, &kWexaPairTables},
                     {SimFamily::kSecondGen, &kZv2PairTables},
                     {SimFamily::kMorvik, &kZv2PairTables}};
  for (const Case& c : cases) {
    ADAPTER_INFO nic = StatNic("eth9", c.family);
    std::vector<std::string> names = DriverStatNames("eth9");
    Vt_GENERAL_STATISTICS_EX gen = {};
    Vt_ETHERNET_STATISTICS_EX eth = {};
    gen.version = eth.version = 1;
    ASSERT_EQ(1, EthtoolGetNicStatisticsV3(&nic, &gen, &eth));
    uint64_t genBits = 3, ethBits = 0;
    for (size_t r = 0; r < c.tables->generalV3.count; ++r) {
      const PairRow& row = c.tables->generalV3.rows[r];
      EXPECT_NE(0u, LastValueOf(names, row.name, true)) << nic.driver_name << " lacks " << row.name;
      EXPECT_EQ(LastValueOf(names, row.name, true), *GeneralStatCounter(&gen, row.bit)) << row.name;
      genBits |= 1ull << row.bit;
    }
    for (size_t r = 0; r < c.tables->ethernet.count; ++r) {
      const PairRow& row = c.tables->ethernet.rows[r];
      EXPECT_NE(0u, LastValueOf(names, row.name, true)) << nic.driver_name << " lacks " << row.name;
      EXPECT_EQ(LastValueOf(names, row.name, true), *EthernetStatCounter(&eth, row.bit)) << row.name;
      ethBits |= 1ull << row.bit;
    }
    EXPECT_EQ(genBits, gen.SupportedStatistics) << nic.driver_name;
    EXPECT_EQ(ethBits, eth.SupportedStatistics) << nic.driver_name;
    EXPECT_EQ(gen.directed_frames_xmit + gen.multicast_frames_xmit + gen.broadcast_frames_xmit, gen.xmit_ok);

    Vt_GENERAL_STATISTICS64 g64 = {};
    Vt_ETHERNET_STATISTICS64 e64 = {};
    ASSERT_EQ(1, EthtoolGetNicStatistics64(&nic, &g64, &e64));
    for (size_t r = 0; r < c.tables->general64.count; ++r) {
      const PairRow& row = c.tables->general64.rows[r];
      EXPECT_EQ(LastValueOf(names, row.name, true), (&g64.xmit_ok)[row.bit]) << row.name;
    }
    EXPECT_EQ(kStatNotSupported, g64.rcv_no_buffer);
    EXPECT_EQ(kStatNotSupported, e64.rcv_overrun);
    EXPECT_EQ(eth.xmit_late_collisions, e64.xmit_late_collisions);
  }
}


namespace {

// The adapter's driver reports these statistic names instead of its family's.
void Names(const std::string& ifname, const std::vector<std::string>& names) {
  std::string list;
  for (size_t i = 0; i < names.size(); ++i) list += (i ? "," : "") + names[i];
  std::string values;
  for (size_t i = 0; i < names.size(); ++i) values += (i ? "," : "") + std::to_string(StatValue(i));
  std::string err;
  ASSERT_TRUE(vtdm::SetSimState(vtdm::SysRoot(), ifname, "stat_names", list, &err)) << err;
  ASSERT_TRUE(vtdm::SetSimState(vtdm::SysRoot(), ifname, "stats", values, &err)) << err;
}

}  // namespace

TEST(StatTablesOnDriver, RivuletDriver) {
  ADAPTER_INFO nic = StatNic("eth9", SimFamily::kZr4);
  snprintf(nic.driver_name, sizeof nic.driver_name, "rivulet");
  nic.adapter.nic_type = VT_NIC_RIVULET;
  std::vector<std::string> names;
  for (size_t r = 0; r < kRvuMakerTable.count; ++r) names.push_back(kRvuMakerTable.rows[r].name);
  for (size_t r = 0; r < kRvuExtraTable.count; ++r) names.push_back(kRvuExtraTable.rows[r].name);
  Names("eth9", names);
  Vt_TSLY_STATISTICS s = {};
  s.version = 2;
  ASSERT_EQ(1, EthtoolGetStats(&nic, &s));
  for (size_t r = 0; r < kRvuMakerTable.count; ++r) {
    uint64_t got;
    memcpy(&got, reinterpret_cast<const char*>(&s) + kRvuMakerTable.rows[r].offset, 8);
    EXPECT_EQ(StatValue(r), got) << kRvuMakerTable.rows[r].name;
  }
  Vt_TSLY_STATISTICS_EX ex = {};
  ASSERT_EQ(0, GetRvuStats(&nic, &ex));
  EXPECT_EQ(StatValue(kRvuMakerTable.count), ex.TxTotalCollisions);
  EXPECT_EQ(StatValue(kRvuMakerTable.count + 1), ex.TxMacCtrlFrames);
}

TEST(StatTablesOnDriver, DuplicatesCapitalsAndNoStatistics) {
  ADAPTER_INFO nic = StatNic("eth9", SimFamily::kMorvik);
  // tx_ucast_packets twice, a name in capitals.
  Names("eth9", {"tx_ucast_packets", "RX_BCAST_PACKETS", "tx_ucast_packets", "TX_BYTES"});
  Vt_GENERAL_STATISTICS64 g64 = {};
  Vt_ETHERNET_STATISTICS64 e64 = {};
  ASSERT_EQ(1, EthtoolGetNicStatistics64(&nic, &g64, &e64));
  EXPECT_EQ(StatValue(0), g64.directed_frames_xmit) << "the first value stays";
  EXPECT_EQ(StatValue(1), g64.broadcast_frames_rcv);
  Vt_GENERAL_STATISTICS_EX v3 = {};
  ASSERT_EQ(1, EthtoolGetNicStatisticsV3(&nic, &v3, nullptr));
  EXPECT_EQ(StatValue(2), v3.directed_frames_xmit) << "the last value stays";
  EXPECT_EQ(StatValue(3), v3.bytes_xmit);
  Vt_TSLY_STATISTICS s = {};
  s.version = 2;
  ASSERT_EQ(1, EthtoolGetStats(&nic, &s));
  EXPECT_EQ(StatValue(2), s.ifHCOutUcastPkts);
  EXPECT_EQ(StatValue(3), s.ifOutOctets);

  // The Zr4 extra reader compares with letter case.
  Names("eth9", {"RX_UCAST_BYTES", "rx_ucast_bytes"});
  Vt_TSLY_STATISTICS_EX ex = {};
  ASSERT_EQ(0, GetK8YXXAdditionalStats(&nic, &ex));
  EXPECT_EQ(StatValue(1), ex.RxUcastBytes);
  Names("eth9", {"RX_UCAST_BYTES"});
  ex.RxUcastBytes = 0;
  ASSERT_EQ(0, GetK8YXXAdditionalStats(&nic, &ex));
  EXPECT_EQ(0u, ex.RxUcastBytes);

  // A driver without statistics: the three readers succeed with nothing
  // filled, the extra readers fail.
  Names("eth9", {});
  Vt_GENERAL_STATISTICS64 g0 = {};
  Vt_ETHERNET_STATISTICS64 e0 = {};
  EXPECT_EQ(1, EthtoolGetNicStatistics64(&nic, &g0, &e0));
  EXPECT_EQ(0u, g0.xmit_ok);
  EXPECT_EQ(0u, g0.directed_frames_xmit);
  EXPECT_EQ(kStatNotSupported, g0.rcv_no_buffer);
  EXPECT_EQ(1, EthtoolGetStats(&nic, &s));
  EXPECT_EQ(1, GetK8YXXAdditionalStats(&nic, &ex));
  EXPECT_EQ(28, GetRvuStats(&nic, &ex));
}
