// Driver statistics a description's stat lines give: each named value is
// what the port's driver reports under that name, the other statistics keep
// the values the simulated adapter starts with, and a name the port's driver
// does not report fails the build with the line and the name.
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

}  // namespace
}  // namespace vtdm_test
