// The NIC journey: the NIC device view, a NIC device selected by its MAC
// address, its vital signs, its statistics (the values the host
// description's stat lines give the driver's counters), and its "Jumbo
// Packet" advanced parameter read, changed, read back (in the parameter and
// in the vital signs' MTU) and set back, on host 0, on host 1 and with both
// hosts listed.
// Expected texts: the NIC display and advanced parameter formats, with the
// values of the host descriptions (address, MTU; the builder gives a network
// function the MAC 02:6B:00:<bus>:00:<4 x function>); host 0's Morvik
// partitions carry FCoE and iSCSI and so show no SR-IOV statistics. The
// goldens were checked against the descriptions by hand.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <utility>

#include "Journey.h"

namespace journey {
namespace {

std::string VitalRow(const std::string& label, const std::string& value) { return Row("%-25s : %s\r\n", label, value); }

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
};

const NicCase kNicCases[] = {
    {0, "026B00030000", "192.168.20.11", "1500"}, {0, "026B00050004", "192.168.51.11", "1500"},
    {1, "026B00080000", "192.168.80.21", "1500"}, {1, "026B00080004", "192.168.81.21", "1500"},
    {1, "026B00090000", "192.168.90.21", "1500"}, {1, "026B00090004", "192.168.91.21", "1500"},
};

// The managed NIC devices of both hosts, each with counters of its own in
// the stat lines of its host's description.
struct NicStatsCase {
  int host;
  const char* mac;
  const char* ifname;
  // golden/ text of the whole display: the general, IEEE 802.3 and custom
  // statistics as the port's driver family names its counters, the frames
  // sent and received summed, and through the agent the large-send count it
  // carries as 0. Null: a Zr4 port of host 0, whose local road shows its
  // link statistics instead, each counter of the driver a row of its own.
  // Host 1's Zr4 ports (eth2, eth3) show the general view through the
  // agent: their goldens were written by hand from demo-agent.host's stat
  // lines (the driver's "pkts" frame counters and their sums, the CRC,
  // alignment, collision and deferral counters), checked against that file.
  const char* golden;
};

const NicStatsCase kNicStatsCases[] = {
    {0, "026B00020000", "eth0", "stats_demo-host_eth0.txt"},
    {0, "026B00030000", "eth1", "stats_demo-host_eth1.txt"},
    {0, "026B00030004", "eth2", "stats_demo-host_eth2.txt"},
    {0, "026B00040000", "eth3", "stats_demo-host_eth3.txt"},
    {0, "026B00040004", "eth4", "stats_demo-host_eth4.txt"},
    {0, "026B00050000", "eth5", nullptr},
    {0, "026B00050004", "eth6", nullptr},
    {1, "026B00080000", "eth0", "stats_demo-agent-host_eth0.txt"},
    {1, "026B00080004", "eth1", "stats_demo-agent-host_eth1.txt"},
    {1, "026B00090000", "eth2", "stats_demo-agent-host_eth2.txt"},
    {1, "026B00090004", "eth3", "stats_demo-agent-host_eth3.txt"},
};

// The counters the stat lines of a host's description ("stat <ifname>
// <name>=<value> ...") give an interface, by the driver's names.
std::map<std::string, std::string> DescribedCounters(int host, const std::string& ifname) {
  std::istringstream text(vtdm_test::ReadText(host == 0 ? DEMO_HOST : DEMO_AGENT_HOST));
  std::map<std::string, std::string> counters;
  std::string line;
  while (std::getline(text, line)) {
    std::istringstream words(line);
    std::string keyword, name, word;
    if (!(words >> keyword >> name) || keyword != "stat" || name != ifname) continue;
    while (words >> word) counters[word.substr(0, word.find('='))] = word.substr(word.find('=') + 1);
  }
  return counters;
}

// The rows of a Zr4 port's link statistics that its driver's frame and
// collision counters give: the row's name, the driver's name.
const std::pair<const char*, const char*> kZr4LinkRows[] = {
    {"Single Collision Frames", "tx_single_collisions"}, {"Multiple Collision Frames", "tx_multi_collisions"},
    {"Deferred Transmissions", "tx_deferred"},           {"Directed Frames Transmitted", "tx_ucast_pkts"},
    {"Multicast Frames Transmitted", "tx_mcast_pkts"},   {"Broadcast Frames Transmitted", "tx_bcast_pkts"},
    {"Directed Frames Received", "rx_ucast_pkts"},       {"Multicast Frames Received", "rx_mcast_pkts"},
    {"Broadcast Frames Received", "rx_bcast_pkts"},
};

class NicJourney : public Journey {
 protected:
  Outcome Run(const NicCase& c, const std::string& command) {
    return hosts_.Run(GetParam(), Target("ndis", "mac", c.mac), command);
  }
};

TEST_P(NicJourney, NicViewListsTheDevicesOfTheView) {
  ExpectList("list ndis", "list_ndis_");
}

TEST_P(NicJourney, VitalSignsShowTheAddressesAndTheMtu) {
  for (const NicCase& c : kNicCases) {
    if (!Lists(GetParam(), c.host)) continue;
    SCOPED_TRACE(c.mac);
    const Outcome info = Run(c, "info");
    EXPECT_EQ(0, info.status) << Readable(info.text);
    EXPECT_EQ(0u, info.text.find("\r\nVital Signs              \r\n-----------\r\n" + VitalRow("NDIS MAC Address", c.mac) +
                                 VitalRow("Permanent MAC Address", c.mac) + VitalRow("IPV4 Address", c.ipv4)))
        << Readable(info.text);
    EXPECT_NE(std::string::npos, info.text.find(VitalRow("MTU", c.mtu))) << Readable(info.text);
  }
}

TEST_P(NicJourney, StatisticsShowTheCountersOfTheDescription) {
  for (const NicStatsCase& c : kNicStatsCases) {
    if (!Lists(GetParam(), c.host)) continue;
    SCOPED_TRACE(c.mac);
    const Outcome stats = hosts_.Run(GetParam(), Target("ndis", "mac", c.mac), "stats");
    EXPECT_EQ(0, stats.status) << Readable(stats.text);
    if (c.golden) {
      EXPECT_EQ(Golden(c.golden), stats.text) << Readable(stats.text);
      continue;
    }
    // One pass of the link statistics: its input ends at once.
    EXPECT_EQ(0u, stats.text.find(Row("\r\n\r\n%-026s \r\n%s", "Statistics", "------------------        \r\n")))
        << Readable(stats.text);
    std::map<std::string, std::string> counters = DescribedCounters(c.host, c.ifname);
    for (const auto& row : kZr4LinkRows) {
      ASSERT_NE(0u, counters.count(row.second)) << row.second;
      EXPECT_NE(std::string::npos, stats.text.find(Row("\r\n%-026s %s\r\n", row.first, counters[row.second])))
          << row.first << "\n" << Readable(stats.text);
    }
    EXPECT_NE(std::string::npos, stats.text.find("Again(y/n) ?")) << Readable(stats.text);
  }
}

// The change lands in the host's own adapter: the parameter and the MTU of
// the vital signs read back changed, and both are set back.
TEST_P(NicJourney, JumboPacketIsReadChangedReadBackAndSetBack) {
  for (const NicCase& c : kNicCases) {
    if (!Lists(GetParam(), c.host)) continue;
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

JOURNEY_VIEWS(NicJourney);

}  // namespace
}  // namespace journey
