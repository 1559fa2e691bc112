// The ethtool statistics dialogue against simulated drivers, and the
// /proc/net/dev reader.
#include "EthtoolStats.h"
#include "StatTestUtil.h"

#include <cerrno>
#include <unistd.h>

using namespace vtdm_test;
using vtdm::SimFamily;

namespace {

void SimFault(const std::string& ifname, const std::string& request, int e) {
  std::string err;
  ASSERT_TRUE(vtdm::SetSimFault(vtdm::SysRoot(), ifname, request, e, &err)) << err;
}

void SimSet(const std::string& ifname, const std::string& key, const std::string& value) {
  std::string err;
  ASSERT_TRUE(vtdm::SetSimState(vtdm::SysRoot(), ifname, key, value, &err)) << err;
}

const char kHeader3[] =
    "Inter-|   Receive                                                |  Transmit\n"
    " face |bytes    packets errs drop fifo frame compressed multicast|bytes    packets errs "
    "drop fifo colls carrier compressed\n";

}  // namespace

TEST(EthtoolStatsDialogue, RetriesUnderThePrefixedName) {
  ADAPTER_INFO nic = StatNic("eth9", SimFamily::kMorvik);
  SimSet("eth9", "p_alias", "1");
  for (const char* r : {"gdrvinfo.plain", "gstats.plain", "gstrings.plain"}) SimFault("eth9", r, EOPNOTSUPP);
  std::vector<std::string> names = DriverStatNames("peth9");
  Vt_TSLY_STATISTICS s = {};
  s.version = 1;
  EXPECT_EQ(1, EthtoolGetStats(&nic, &s));
  EXPECT_EQ(LastValueOf(names, "tx_bytes", true), s.ifOutOctets);
  EXPECT_NE(0u, s.ifOutOctets);
  EXPECT_EQ(0u, s.ifHCInUcastPkts) << "a version-2 row";
}

TEST(EthtoolStatsDialogue, FailedReadMarksEveryEmptyCounter) {
  ADAPTER_INFO nic = StatNic("eth9", SimFamily::kWexa);
  SimFault("eth9", "gstrings", EIO);
  Vt_GENERAL_STATISTICS64 gen = {};
  Vt_ETHERNET_STATISTICS64 eth = {};
  gen.rcv_ok = 12;
  EXPECT_EQ(0, EthtoolGetNicStatistics64(&nic, &gen, &eth));
  EXPECT_EQ(12u, gen.rcv_ok);
  const uint64_t* g = &gen.xmit_ok;
  for (size_t i = 0; i < sizeof gen / 8; ++i) {
    if (i != 1) {
      EXPECT_EQ(kStatNotSupported, g[i]) << i;
    }
  }
  const uint64_t* e = &eth.rcv_error_alignment;
  for (size_t i = 0; i < sizeof eth / 8; ++i) EXPECT_EQ(kStatNotSupported, e[i]) << i;

  Vt_GENERAL_STATISTICS_EX v3 = {};
  v3.SupportedStatistics = 0x5;
  EXPECT_EQ(0, EthtoolGetNicStatisticsV3(&nic, &v3, nullptr));
  Vt_TSLY_STATISTICS s = {};
  EXPECT_EQ(0, EthtoolGetStats(&nic, &s));
  SimFault("eth9", "gstrings", 0);
  std::string err;
  ASSERT_TRUE(vtdm::SetSimFault(vtdm::SysRoot(), "", "socket", EMFILE, &err)) << err;
  Vt_GENERAL_STATISTICS64 g2 = {};
  Vt_ETHERNET_STATISTICS64 e2 = {};
  EXPECT_EQ(0, EthtoolGetNicStatistics64(&nic, &g2, &e2));
  EXPECT_EQ(kStatNotSupported, g2.xmit_ok);
  ASSERT_TRUE(vtdm::SetSimFault(vtdm::SysRoot(), "", "socket", 0, &err)) << err;
}

TEST(EthtoolStatsDialogue, Zr4FramesComeUnderItsDriversNames) {
  // A Zr4 port's driver names its frame counters "pkts": the pair is filled
  // from them, the sums computed, the counters no driver delivers marked.
  ADAPTER_INFO nic = StatNic("eth9", SimFamily::kZr4);
  const std::vector<std::string> names = DriverStatNames("eth9");
  auto v = [&](const char* name) { return LastValueOf(names, name, false); };
  ASSERT_NE(0u, v("tx_ucast_pkts"));
  Vt_GENERAL_STATISTICS64 gen = {};
  Vt_ETHERNET_STATISTICS64 eth = {};
  EXPECT_EQ(1, EthtoolGetNicStatistics64(&nic, &gen, &eth));
  EXPECT_EQ(v("tx_ucast_pkts") + v("tx_mcast_pkts") + v("tx_bcast_pkts"), gen.xmit_ok);
  EXPECT_EQ(v("rx_ucast_pkts"), gen.directed_frames_rcv);
  EXPECT_EQ(v("rx_crc_errors"), gen.rcv_crc_error);
  EXPECT_EQ(v("tx_deferred"), eth.xmit_deferred);
  EXPECT_EQ(v("rx_align_errors"), eth.rcv_error_alignment);
  EXPECT_EQ(kStatNotSupported, gen.multicast_bytes_xmit);
  EXPECT_EQ(kStatNotSupported, eth.xmit_underrun);

  Vt_GENERAL_STATISTICS_EX v3 = {};
  v3.SupportedStatistics = 0xF0;
  EXPECT_EQ(1, EthtoolGetNicStatisticsV3(&nic, &v3, nullptr));
  EXPECT_EQ(v("rx_mcast_pkts"), v3.multicast_frames_rcv);
  EXPECT_EQ(v("rx_ucast_pkts") + v("rx_mcast_pkts") + v("rx_bcast_pkts"), v3.rcv_ok);
}

TEST(EthtoolStatsDialogue, MakerTotalsFromProcNetDev) {
  ADAPTER_INFO nic = StatNic("eth9", SimFamily::kSecondGen);
  Vt_TSLY_STATISTICS s = {};
  s.TotalPacketsReceived = 5;
  EXPECT_EQ(1, EthtoolGetStats(&nic, &s));  // no /proc/net/dev: totals untouched
  EXPECT_EQ(5u, s.TotalPacketsReceived);
  WriteText(vtdm::RootPath("/proc/net/dev"),
            std::string(kHeader3) +
                "  eth9: 1000 11 0 0 0 0 0 3 2000 22 0 0 0 0 0 0\n"
                "    lo: 1 1 0 0 0 0 0 0 1 1 0 0 0 0 0 0\n");
  EXPECT_EQ(1, EthtoolGetStats(&nic, &s));
  EXPECT_EQ(11u, s.TotalPacketsReceived);
  EXPECT_EQ(22u, s.TotalPacketsTransmitted);
}

TEST(ProcNetDev, FormatsAndAliases) {
  EXPECT_EQ(3, get_procnetdev_version(" face |bytes packets compressed"));
  EXPECT_EQ(2, get_procnetdev_version(" face |bytes packets"));
  EXPECT_EQ(1, get_procnetdev_version(" face |packets errs"));

  char name[256];
  struct Case {
    const char* line;
    const char* name;
    const char* rest;
  } const cases[] = {
      {"  eth0: 1 2", "eth0", " 1 2"},
      {"eth0:123 4", "eth0", "123 4"},
      {" eth0:1: 5 6", "eth0:1", " 5 6"},
      {"eth0:1 7", "eth0", "1 7"},
  };
  for (const Case& c : cases) {
    const char* rest = get_interface_name(name, c.line);
    EXPECT_STREQ(c.name, name) << c.line;
    EXPECT_STREQ(c.rest, rest) << c.line;
  }
  std::string longName(300, 'e');
  get_interface_name(name, (longName + ": 1").c_str());
  EXPECT_EQ(255u, strlen(name));

  // The alias line does not answer for eth0; version 1 has no byte counts.
  WriteText(vtdm::RootPath("/proc/net/dev"),
            "Inter-|   Receive |  Transmit\n"
            " face |packets errs drop fifo frame|packets errs drop fifo colls carrier\n"
            "eth0:1: 9 9 9 9 9 9 9 9 9 9 9\n"
            "  eth0: 10 1 2 3 4 20 5 6 7 8 9\n");
  proc_stats ps = {};
  ps.rx_bytes = 77;
  EXPECT_EQ(0, get_nicstats_proc("eth0", &ps));
  EXPECT_EQ(10u, ps.rx_packets);
  EXPECT_EQ(20u, ps.tx_packets);
  EXPECT_EQ(9u, ps.tx_carrier_errors);
  EXPECT_EQ(0u, ps.rx_bytes);
  proc_stats none = {};
  EXPECT_EQ(0, get_nicstats_proc("eth7", &none));
  EXPECT_EQ(0u, none.rx_packets);

  proc_stats v2 = {};
  v2.rx_multicast = 4;
  get_proc_stats_fields(" 100 1 2 3 4 5 200 6 7 8 9 10 11", &v2, 2);
  EXPECT_EQ(100u, v2.rx_bytes);
  EXPECT_EQ(200u, v2.tx_bytes);
  EXPECT_EQ(11u, v2.tx_carrier_errors);
  EXPECT_EQ(0u, v2.rx_multicast);
  proc_stats v3 = {};
  get_proc_stats_fields(" 100 1 2 3 4 5 6 7 200 8 9 10 11 12 13 14", &v3, 3);
  EXPECT_EQ(7u, v3.rx_multicast);
  EXPECT_EQ(14u, v3.tx_compressed);

  unlink(vtdm::RootPath("/proc/net/dev").c_str());
  EXPECT_EQ(21, get_nicstats_proc("eth0", &none));
}
