// The NIC journey: the NIC device view, a NIC device selected by its MAC
// address, its vital signs, its statistics (their values where the host
// description's stat lines give the driver's counters: the frames sent and
// received by kind, and their sums), and its "Jumbo Packet" advanced
// parameter read, changed, read back (in the parameter and in the vital
// signs' MTU) and set back, on host 0, on host 1 and with both hosts listed.
// Expected texts: the NIC display and advanced parameter formats, with the
// values of the host descriptions (address, MTU; the builder gives a network
// function the MAC 02:6B:00:<bus>:00:<4 x function>).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Journey.h"

namespace {

using journey::Golden;
using journey::Hosts;
using journey::Outcome;
using journey::Readable;
using journey::Target;
using journey::View;

std::string VitalRow(const std::string& label, const std::string& value) {
  char row[160];
  snprintf(row, sizeof row, "%-25s : %s\r\n", label.c_str(), value.c_str());
  return row;
}

// "cfg Advanced "Jumbo Packet"": the parameter's current setting and its
// range, 1500 to 9000 by 500 with 1500 by default.
std::string JumboPacket(const std::string& current) {
  return "\nJumbo Packet\n--------------------------------------------\nCurrent setting:\t\t\t" + current +
         "\n\nValid settings:\t\t\t\t1500 - 9000 inclusive\n\t\t\t\t\twith increments of 500\n\t\t\t\t\t1500 (Default)\n";
}

struct NicCase {
  int host;
  const char* mac;
  const char* ipv4;
  const char* mtu;
  // golden/ text of the general and IEEE 802.3 statistics, from the stat
  // lines of the host description; null: the description gives none
  const char* stats;
};

const NicCase kNicCases[] = {
    {0, "026B00030000", "192.168.20.11", "1500", nullptr},
    {0, "026B00050004", "192.168.51.11", "1500", nullptr},
    {1, "026B00080000", "192.168.80.21", "1500", "stats_demo-agent-host_eth0.txt"},
    {1, "026B00080004", "192.168.81.21", "1500", "stats_demo-agent-host_eth1.txt"},
    {1, "026B00090000", "192.168.90.21", "1500", nullptr},
    {1, "026B00090004", "192.168.91.21", "1500", nullptr},
};

class NicJourney : public ::testing::TestWithParam<View> {
 protected:
  void SetUp() override { ASSERT_TRUE(hosts_.ready()); }
  Outcome Run(const NicCase& c, const std::string& command) {
    return hosts_.Run(GetParam(), Target("ndis", "mac", c.mac), command);
  }
  Hosts& hosts_ = Hosts::Get();
};

TEST_P(NicJourney, NicViewListsTheDevicesOfTheView) {
  const Outcome list = hosts_.Run(GetParam(), "list ndis");
  EXPECT_EQ(0, list.status) << Readable(list.text);
  EXPECT_EQ(Golden(std::string("list_ndis_") + journey::ViewName(GetParam()) + ".txt"), list.text)
      << Readable(list.text);
}

TEST_P(NicJourney, VitalSignsShowTheAddressesAndTheMtu) {
  for (const NicCase& c : kNicCases) {
    if (!journey::Lists(GetParam(), c.host)) continue;
    SCOPED_TRACE(c.mac);
    const Outcome info = Run(c, "info");
    EXPECT_EQ(0, info.status) << Readable(info.text);
    EXPECT_EQ(0u, info.text.find("\r\nVital Signs              \r\n-----------\r\n" + VitalRow("NDIS MAC Address", c.mac) +
                                 VitalRow("Permanent MAC Address", c.mac) + VitalRow("IPV4 Address", c.ipv4)))
        << Readable(info.text);
    EXPECT_NE(std::string::npos, info.text.find(VitalRow("MTU", c.mtu))) << Readable(info.text);
  }
}

TEST_P(NicJourney, StatisticsAreShown) {
  for (const NicCase& c : kNicCases) {
    if (!journey::Lists(GetParam(), c.host)) continue;
    SCOPED_TRACE(c.mac);
    const Outcome stats = Run(c, "stats");
    EXPECT_EQ(0, stats.status) << Readable(stats.text);
    EXPECT_FALSE(stats.text.empty());
    EXPECT_EQ(std::string::npos, stats.text.find("ailed")) << Readable(stats.text);
    if (c.stats) {
      EXPECT_NE(std::string::npos, stats.text.find(Golden(c.stats))) << Readable(stats.text);
    }
  }
}

// The change lands in the host's own adapter: the parameter and the MTU of
// the vital signs read back changed, and both are set back.
TEST_P(NicJourney, JumboPacketIsReadChangedReadBackAndSetBack) {
  for (const NicCase& c : kNicCases) {
    if (!journey::Lists(GetParam(), c.host)) continue;
    SCOPED_TRACE(c.mac);
    const Outcome read = Run(c, "cfg Advanced \"Jumbo Packet\"");
    EXPECT_EQ(0, read.status) << Readable(read.text);
    EXPECT_EQ(JumboPacket(c.mtu), read.text) << Readable(read.text);

    const Outcome set = Run(c, "cfg Advanced \"Jumbo Packet=5000\"");
    EXPECT_EQ(0, set.status) << Readable(set.text);
    EXPECT_EQ("", set.text);
    EXPECT_EQ(JumboPacket("5000"), Run(c, "cfg Advanced \"Jumbo Packet\"").text);
    const Outcome info = Run(c, "info");
    EXPECT_NE(std::string::npos, info.text.find(VitalRow("MTU", "5000"))) << Readable(info.text);

    const Outcome back = Run(c, std::string("cfg Advanced \"Jumbo Packet=") + c.mtu + "\"");
    EXPECT_EQ(0, back.status) << Readable(back.text);
    EXPECT_EQ(JumboPacket(c.mtu), Run(c, "cfg Advanced \"Jumbo Packet\"").text);
    EXPECT_NE(std::string::npos, Run(c, "info").text.find(VitalRow("MTU", c.mtu)));
  }
}

INSTANTIATE_TEST_SUITE_P(Host0, NicJourney, ::testing::Values(View::kHost0));
INSTANTIATE_TEST_SUITE_P(Host1, NicJourney, ::testing::Values(View::kHost1));
INSTANTIATE_TEST_SUITE_P(BothHosts, NicJourney, ::testing::Values(View::kBoth));

}  // namespace
