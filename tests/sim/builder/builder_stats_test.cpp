// Driver statistics a description's stat lines give: each named value is
// what the port's driver reports under that name, the other statistics keep
// the values the simulated adapter starts with, and a name the port's driver
// does not report fails the build with the line and the name. The counters
// of a port's storage functions that iscsistat and fcoestat lines give: the
// iSCSI offload driver's per-host files, the FC host's statistics (written
// in hexadecimal as the kernel does) and the FCoE driver's per-host lines,
// and the counters of the boot session through a port's iscsi child.
#include "HostBuilder.h"
#include "SimHost.h"
#include "SimPort.h"
#include "TestRoot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace vtdm_test {
namespace {

// The statistics the port's driver reports, by name.
std::map<std::string, uint64_t> DriverStats(const std::string& root, const std::string& ifname) {
  std::map<std::string, uint64_t> stats;
  std::unique_ptr<vtdm::sim::SimPort> p = vtdm::sim::SimPort::Open(root, ifname);
  if (!p) return stats;
  const std::vector<uint64_t> values = p->L("stats");
  for (size_t i = 0; i < p->family().stats.count && i < values.size(); ++i)
    stats[p->family().stats.names[i]] = values[i];
  return stats;
}

TEST(BuilderStats, StatLinesGiveThePortsDriverStatistics) {
  const std::string plain = BuildHost("adapter morvik\nport eth0\nport eth1\n");
  const std::string given = BuildHost(
      "adapter morvik\nport eth0\nport eth1\n"
      "stat eth0 rx_ucast_packets=52011 tx_deferred=2\n"
      "stat eth1 rx_ucast_packets=0x1000\n");
  const auto before0 = DriverStats(plain, "eth0"), before1 = DriverStats(plain, "eth1");
  auto after0 = DriverStats(given, "eth0"), after1 = DriverStats(given, "eth1");
  ASSERT_FALSE(before0.empty());
  EXPECT_EQ(52011u, after0["rx_ucast_packets"]);
  EXPECT_EQ(2u, after0["tx_deferred"]);
  EXPECT_EQ(0x1000u, after1["rx_ucast_packets"]);
  // The others as a host without stat lines has them.
  after0["rx_ucast_packets"] = before0.at("rx_ucast_packets");
  after0["tx_deferred"] = before0.at("tx_deferred");
  after1["rx_ucast_packets"] = before1.at("rx_ucast_packets");
  EXPECT_EQ(before0, after0);
  EXPECT_EQ(before1, after1);
}

TEST(BuilderStats, ANameTheDriverDoesNotReportFailsTheBuild) {
  ScopedTempDir dir("stats");
  std::string err;
  EXPECT_FALSE(vtdm::simhost::BuildHostFromText("adapter morvik\nport eth0\nstat eth0 rx_bytes=1 no_such_count=1\n",
                                                "t", dir.path() + "/root", nullptr, &err));
  EXPECT_NE(std::string::npos, err.find("line 3: the driver of eth0 reports no statistic \"no_such_count\"")) << err;
}

TEST(BuilderStats, StorageStatLinesGiveTheCountersOfThePortsStorageFunctions) {
  const char kHost[] =
      "adapter morvik\nport eth0\niscsi host=host5\nfcoe host=host6\n"
      "adapter zr4\nport eth1\nport eth2\nstorage fcoe host=host7 port=eth2\n";
  const std::string plain = BuildHost(kHost);
  const std::string given = BuildHost(std::string(kHost) +
                                      "iscsistat eth0 login_successes=1301 format_errors=1312\n"
                                      "fcoestat eth0 rx_words=3109 FLOGICount=3113 ResetLUNCount=3121\n"
                                      "fcoestat eth2 tx_frames=3606 SessionLevelRecoveryCount=3623\n"
                                      "stat eth0 rx_bytes=17\n");
  const std::string iscsi = "/sys/kernel/debug/kzx2i/iscsi_stats/host5/";
  EXPECT_EQ("1301\n", ReadText(given + iscsi + "login_successes"));
  EXPECT_EQ("1312\n", ReadText(given + iscsi + "format_errors"));
  EXPECT_EQ(ReadText(plain + iscsi + "login_failures"), ReadText(given + iscsi + "login_failures"));
  EXPECT_NE("", ReadText(plain + iscsi + "login_failures"));

  const std::string fc6 = "/sys/class/fc_host/host6/statistics/", fc7 = "/sys/class/fc_host/host7/statistics/";
  EXPECT_EQ("0xc25\n", ReadText(given + fc6 + "rx_words"));
  EXPECT_EQ("0xe16\n", ReadText(given + fc7 + "tx_frames"));
  EXPECT_EQ(ReadText(plain + fc6 + "rx_frames"), ReadText(given + fc6 + "rx_frames"));
  EXPECT_EQ(ReadText(plain + fc7 + "rx_words"), ReadText(given + fc7 + "rx_words"));

  // The driver's lines: the given values in their own lines, the others as built.
  const std::string scsi6 = ReadText(given + "/sys/class/scsi_host/host6/stats");
  const std::string plain6 = ReadText(plain + "/sys/class/scsi_host/host6/stats");
  EXPECT_EQ(0u, scsi6.find("FLOGICount: 3113\n")) << scsi6;
  EXPECT_NE(std::string::npos, scsi6.find("\nResetLUNCount: 3121\n")) << scsi6;
  EXPECT_EQ(plain6.substr(plain6.find("\nFDISCCount"), plain6.find("\nResetLUNCount") - plain6.find("\nFDISCCount")),
            scsi6.substr(scsi6.find("\nFDISCCount"), scsi6.find("\nResetLUNCount") - scsi6.find("\nFDISCCount")));
  const std::string scsi7 = ReadText(given + "/sys/class/scsi_host/host7/stats");
  EXPECT_NE(std::string::npos, scsi7.find("\nSessionLevelRecoveryCount: 3623\n")) << scsi7;
  // The driver's statistics of the port are the stat line's own.
  EXPECT_EQ(17u, DriverStats(given, "eth0")["rx_bytes"]);
}

TEST(BuilderStats, IscsistatLinesGiveTheBootSessionsCounters) {
  const char kHost[] = "adapter morvik\nport eth0 ipv4=10.0.0.1/24\niscsi\nboot eth0 target=iqn.x:a\n";
  const std::string plain = ReadText(BuildHost(kHost) + "/sim/iscsi/session1/stats");
  const std::string given = ReadText(BuildHost(std::string(kHost) +
                                               "iscsistat eth0 txdata_octets=51301001 timeout_err=1316\n") +
                                     "/sim/iscsi/session1/stats");
  EXPECT_EQ(0u, given.find("iSCSI SNMP:\ntxdata_octets: 51301001\n")) << given;
  EXPECT_NE(std::string::npos, given.find("\ntimeout_err: 1316\n")) << given;
  // The others as a host without the line has them.
  const auto between = [](const std::string& text) {
    const size_t from = text.find("\nrxdata_octets"), to = text.find("\ntimeout_err");
    return text.substr(from, to - from);
  };
  EXPECT_EQ(between(plain), between(given));
  EXPECT_NE(std::string::npos, plain.find("\nrxdata_octets: ")) << plain;
}

}  // namespace
}  // namespace vtdm_test
