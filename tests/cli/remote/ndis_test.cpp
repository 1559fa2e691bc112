// The NIC (NDIS) devices of the demo host on both roads of the host API: the
// records, addresses and counters the library gives and those a vtlxremote
// serving an equal demo host on a root of its own gives agree, and the members answer their argument
// and host checks as the interface states.
#include "ApiTestUtil.h"
#include "HostApi.h"
#include "AgentProcess.h"
#include "RemoteSettings.h"
#include "RemoteTestUtil.h"
#include "TestRoot.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

using remote_test::List;
using remote_test::Records;
using remote_test::V;

std::vector<uint32_t> Nics(uint32_t hostId) {
  std::vector<uint32_t> nics;
  for (uint32_t a : List(GAM_GetAdapterHandles, hostId))
    for (uint32_t p : List(GAM_GetPhyPortHandles, a))
      for (uint32_t f : List(GAM_GetFunctionHandles, p))
        for (uint32_t n : List(GAM_GetNdisHandles, f)) nics.push_back(n);
  return nics;
}

using Info = std::tuple<std::string, std::string, std::string, std::string, std::string, std::string, std::string,
                        std::string, uint64_t, uint32_t, uint32_t, int, int, int, std::string, std::string>;

std::string Mac(const VtDM_MAC& m) { return std::string(reinterpret_cast<const char*>(m.MAC_Address), 6); }

Info Fields(const GAM_NDIS_R_INFO& r) {
  return Info{r.InstanceId, r.Description, r.Title, r.DriverVersion, r.DriverName, Mac(r.MacAddress),
              Mac(r.PermanentMacAddr), r.TeamName, V(r.MaxSpeed), V(r.MTU), V(r.OffloadCapabilities),
              static_cast<int>(r.LinkState), r.DriverLoaded, r.IsTOESupported, r.SubnetMask, r.DefaultGateway};
}

using Address = std::tuple<std::string, uint16_t, uint8_t>;  // bytes, family, IPv6 flag

struct View {
  std::vector<Info> infos;
  std::vector<std::vector<Address>> addresses;
  std::vector<std::vector<uint64_t>> counters;  // the library part of the NIC counters
  std::vector<std::vector<uint64_t>> general;
  std::vector<std::map<std::string, uint64_t>> named;
  std::vector<uint32_t> mtus;
};

View Look(uint32_t hostId) {
  View v;
  const std::vector<uint32_t> nics = Nics(hostId);
  for (uint32_t n : nics) {
    GAM_NDIS_R_INFO info;
    memset(&info, 0, sizeof info);
    EXPECT_EQ(0, GAM_GetNdisInfoByHandle(n, &info)) << n;
    v.infos.push_back(Fields(info));
    v.mtus.push_back(V(info.MTU));

    // A device with nothing to report may be refused on one road and answered
    // empty on the other (the agent answers an address read of a device
    // without addresses with a failure, the library a counter read of a
    // device without named counters): what is compared is then empty on both.
    uint32_t count = 0;
    const bool addressed = GAM_GetNdisIPAddresses(n, &count, nullptr) == 0;
    if (!addressed) count = 0;
    Records<GAM_IPADDR> addrs(count);
    if (addressed) {
      EXPECT_EQ(0, GAM_GetNdisIPAddresses(n, &count, addrs.data())) << n;
    }
    std::vector<Address> a;
    for (const auto& r : addrs.records)
      a.push_back(Address{std::string(reinterpret_cast<const char*>(r.addr), 16), V(r.sin_family), r.Padding[0]});
    v.addresses.push_back(a);

    GAM_NDIS_STATS_INFO stats;
    memset(&stats, 0, sizeof stats);
    GAM_NDIS_STATS_INFO* sp[1] = {&stats};
    uint32_t one[1] = {n};
    EXPECT_EQ(0, GAM_GetNdisStatsInfo(hostId, 1, one, sp)) << n;
    std::vector<uint64_t> c;
#define NDIS_COUNTER(name) c.push_back(V(stats.Ndis.name));
    VTDM_NDIS_STATS_COUNTERS64(NDIS_COUNTER)
    VTDM_NDIS_STATS_COUNTERS32(NDIS_COUNTER)
#undef NDIS_COUNTER
    v.counters.push_back(c);

    GAM_NDIS_GENERAL_STATISTICS_EX general;
    memset(&general, 0, sizeof general);
    GAM_NDIS_GENERAL_STATISTICS_EX* gp[1] = {&general};
    EXPECT_EQ(0, GAM_GetNdisGeneralStatisticsEx(hostId, 1, one, gp)) << n;
    std::vector<uint64_t> g{V(general.SupportedStatistics)};
#define NDIS_GENERAL(name) g.push_back(V(general.name));
    VTDM_NDIS_GENERAL_COUNTERS(NDIS_GENERAL)
#undef NDIS_GENERAL
    v.general.push_back(g);

    uint32_t names = 0;
    const bool counted = GAM_GetNdisStatsInfo_V2(hostId, n, &names, nullptr) == 0;
    if (!counted) names = 0;
    Records<GAM_NDIS_STATS_INFO_V2> named(names);
    if (counted) {
      EXPECT_EQ(0, GAM_GetNdisStatsInfo_V2(hostId, n, &names, named.data())) << n;
    }

    std::map<std::string, uint64_t> m;
    for (const auto& r : named.records) m[r.Name] = V(r.Value);
    v.named.push_back(m);
  }
  return v;
}

class NdisBothRoads : public remote_test::RoadsTest {};

TEST_F(NdisBothRoads, RecordsAddressesAndCountersAreTheSameOnBothRoads) {
  const auto [r, l] = Roads(Look);

  // One NIC device per port of the description, each with its MTU.
  std::vector<uint32_t> mtus;
  for (const auto& a : vtdm_test::DemoDesc().adapters)
    for (const auto& p : a.ports) mtus.push_back(p.mtu);
  ASSERT_EQ(mtus.size(), r.infos.size());
  auto sorted = [](std::vector<uint32_t> v) {
    std::sort(v.begin(), v.end());
    return v;
  };
  EXPECT_EQ(sorted(mtus), sorted(r.mtus));
  EXPECT_EQ(l.infos, r.infos);
  EXPECT_EQ(l.addresses, r.addresses);
  EXPECT_EQ(l.counters, r.counters);
  EXPECT_EQ(l.general, r.general);
  EXPECT_EQ(l.named, r.named);
  size_t withAddress = 0, withCounters = 0;
  for (const auto& a : r.addresses) withAddress += !a.empty();
  for (const auto& m : r.named) withCounters += !m.empty();
  EXPECT_GT(withAddress, 0u);
  EXPECT_GT(withCounters, 0u);
}

TEST_F(NdisBothRoads, ChecksAndTheTeamMemberCountersOfEachRoad) {
  vtlx_test::AgentProcess agent(vtlx_test::AgentDemoRoot());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  uint32_t remoteId = Connect(remote_test::Remote());
  ASSERT_NE(0u, remoteId);
  std::vector<uint32_t> nics = Nics(remoteId);
  ASSERT_FALSE(nics.empty());

  GAM_NDIS_STATS_INFO stats;
  memset(&stats, 0xA5, sizeof stats);
  GAM_NDIS_STATS_INFO* sp[1] = {&stats};
  // An unknown host: 0, the record untouched.
  EXPECT_EQ(0, GAM_GetNdisStatsInfo(remoteId + 1, 1, &nics[0], sp));
  EXPECT_EQ(0xA5A5A5A5A5A5A5A5ull, V(stats.Ndis.Version));
  // The agent fills the team-member counters too (the demo host has no team:
  // they read 0).
  EXPECT_EQ(0, GAM_GetNdisStatsInfo(remoteId, 1, &nics[0], sp));
  EXPECT_EQ(1u, V(stats.Ndis.Version));
  for (size_t i = 0; i < 12; ++i) EXPECT_NE(0xA5A5A5A5A5A5A5A5ull, V(stats.TeamPhyCounters[i])) << i;

  GAM_NDIS_R_INFO info;
  GAM_NDIS_R_INFO* ip[1] = {&info};
  uint32_t zero[1] = {0};
  EXPECT_EQ(0x70000015, GAM_GetNdisInfo(remoteId + 1, 1, zero, ip)) << "before the host lookup";
  EXPECT_EQ(0x70000058, GAM_GetNdisInfo(remoteId + 1, 1, &nics[0], ip));
  EXPECT_EQ(0, GAM_GetNdisInfo(remoteId, 1, &nics[0], ip));
  EXPECT_EQ(nics[0], V(info.Handle));
  EXPECT_EQ(0x70000058, GAM_IsNdisBoundTo(0xDEAD0001u, "tcpip", nullptr));
  uint8_t bound = 7;
  // The agent answers the binding query with its "not supported" status.
  EXPECT_EQ(0x70000002, GAM_IsNdisBoundTo(nics[0], "tcpip", &bound));
  EXPECT_EQ(0x70000002, GAM_SetChimneyOffloadState(remoteId, 1));
  GAM_DisconnectHost(&remoteId);

  uint32_t localId = Connect(remote_test::Local());
  ASSERT_NE(0u, localId);
  nics = Nics(localId);
  ASSERT_FALSE(nics.empty());
  memset(&stats, 0xA5, sizeof stats);
  stats.Ndis.Version = 0;
  EXPECT_EQ(0, GAM_GetNdisStatsInfo(localId, 1, &nics[0], sp));
  for (size_t i = 0; i < 12; ++i)
    EXPECT_EQ(0xA5A5A5A5A5A5A5A5ull, V(stats.TeamPhyCounters[i])) << "the library leaves them";
  EXPECT_EQ(0x70000002, GAM_IsNdisBoundTo(nics[0], "tcpip", &bound));
  // A local address is IPv6 unless its family is 2.
  uint32_t count = 0;
  for (uint32_t n : nics) {
    count = 0;
    if (GAM_GetNdisIPAddresses(n, &count, nullptr) != 0) continue;
    Records<GAM_IPADDR> addrs(count);
    ASSERT_EQ(0, GAM_GetNdisIPAddresses(n, &count, addrs.data()));
    for (const auto& a : addrs.records) EXPECT_EQ(a.sin_family == 2 ? 0 : 1, a.Padding[0]);
  }
  GAM_DisconnectHost(&localId);
}

}  // namespace
