// The agent's team converters: with this library (no teaming) every team
// procedure's converter answers 2 and builds nothing, the configuration
// text going out as one zero byte; the fills of a team's and a virtual NIC's
// wire records, given hand-made library records, write each field as the
// record lists say (addresses as text by family, the object's handle).
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ApiTestUtil.h"
#include "AgentLog.h"
#include "RpcTeamConverters.h"
#include "TestRoot.h"
#include "TreeExpect.h"

namespace {

template <class T>
T Zeroed() {
  T t;
  memset(&t, 0, sizeof t);
  return t;
}

template <class T>
bool AllZero(const T& t) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(&t);
  for (size_t i = 0; i < sizeof t; ++i)
    if (bytes[i] != 0) return false;
  return true;
}

template <size_t N>
std::string Text(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

TEST(TeamConverters, WithoutTeamingEveryConverterAnswersTwoAndBuildsNothing) {
  vtdm_test::ApiOnHost api;
  ASSERT_EQ(VtDM_eOk, api.status);
  TeamInfo* teams = nullptr;
  EXPECT_EQ(2, VTLX_RPC_GetTeamInfo(0, &teams));
  EXPECT_EQ(nullptr, teams);
  VirtualNIC* nics = nullptr;
  EXPECT_EQ(2, VTLX_RPC_GetVirNicInfo(0x10, &nics));
  EXPECT_EQ(nullptr, nics);
  auto stats = Zeroed<TeamStats>();
  EXPECT_EQ(2, VTLX_RPC_GetTeamStats(0x10, &stats));
  EXPECT_TRUE(AllZero(stats));
  auto nicStats = Zeroed<VirtualNICStats>();
  EXPECT_EQ(2, VTLX_RPC_GetTeamVirNicStats(0x11, &nicStats));
  EXPECT_TRUE(AllZero(nicStats));
  auto driver = Zeroed<TeamDriverInfo>();
  EXPECT_EQ(2, VTLX_RPC_GetTeamDriverInfo(0, &driver));
  // The agent's routine of the procedure no client reaches it by answers the same.
  vtlx_test::StartRequestFrame();
  GenericRequest request;
  memset(&request, 0, sizeof request);
  PGetTeamDriverInfoResponse* slot = getteamdriverinfo_1_svc(&request, nullptr);
  ASSERT_NE(nullptr, slot);
  ASSERT_NE(nullptr, *slot);
  EXPECT_EQ(2, (*slot)->status.iStatus);
  auto config = Zeroed<TeamConfig>();
  EXPECT_EQ(2, VTLX_RPC_GetTeamConfig(0, 0, &config));
  EXPECT_EQ(0, config.iLength);
  ASSERT_EQ(1u, config.acConfig.acConfig_len);
  ASSERT_NE(nullptr, config.acConfig.acConfig_val);
  EXPECT_EQ('\0', config.acConfig.acConfig_val[0]);
  free(config.acConfig.acConfig_val);
}

TEST(TeamConverters, TeamRecordFields) {
  auto r = Zeroed<VtDM_TEAM_INFO>();
  strcpy(r.TeamName, "Team7");
  strcpy(r.Description, "two ports");
  r.TeamType = 3;
  r.TeamMode = 9;      // not carried
  r.uHyperVMode = 8;   // not carried
  r.ProbeEnable = 1;
  r.ProbeFrequency = 4;
  r.ProbeRetries = 5;
  r.ProbeRetryFrequency = 6;
  r.GroupState = 2;
  r.ll_vlan_id = 42;
  // Link targets: IPv4 10.0.0.1, IPv6 fe80::1, a family of 10 (left zero).
  r.LinkTargetIPAddrs[0].sin_family = 2;
  inet_pton(AF_INET, "10.0.0.1", r.LinkTargetIPAddrs[0].addr);
  r.LinkTargetIPAddrs[1].sin_family = 23;
  inet_pton(AF_INET6, "fe80::1", r.LinkTargetIPAddrs[1].addr);
  r.LinkTargetIPAddrs[2].sin_family = 10;
  inet_pton(AF_INET, "10.0.0.3", r.LinkTargetIPAddrs[2].addr);
  r.probe_target_ip_2.sin_family = 2;
  inet_pton(AF_INET, "192.168.1.10", r.probe_target_ip_2.addr);
  r.probe_phy_ip[7].sin_family = 2;
  inet_pton(AF_INET, "172.16.0.8", r.probe_phy_ip[7].addr);
  r.probe_phy_ipv6[0].sin_family = 23;
  inet_pton(AF_INET6, "fd00::8", r.probe_phy_ipv6[0].addr);

  // The conversion's lines: an address of a list by its place, a single one
  // by its name, a probe pair's without its family, another family as such.
  vtdm_test::ScopedFreshRoot root;
  root.Write("/etc/vtlxagent.properties", "host.vtlxagent.log.level=400\n");
  setLoggingLevel();
  auto w = Zeroed<TeamInfo>();
  testing::internal::CaptureStdout();
  vtlx::FillTeamInfo(w, r, 0x5005);
  const std::string log = testing::internal::GetCapturedStdout();
  for (const char* line : {"] IPv4 LinkTargetIPAddrs[0] 10.0.0.1\n", "] IPv6 LinkTargetIPAddrs[1] fe80::1\n",
                           "] Invalid LinkTargetIPAddrs[2] Type=10\n", "] Invalid probeTargetIP1 Type=0\n",
                           "] IPv4 probeTargetIP2 192.168.1.10\n", "] probe_phy_ipv4[7] 172.16.0.8\n",
                           "] probe_phy_ipv6[0] fd00::8\n"})
    EXPECT_NE(std::string::npos, log.find(line)) << line << "\n" << log;
  EXPECT_EQ(0x5005, w.iUniqueId);
  EXPECT_EQ("Team7", Text(w.acTeamName));
  EXPECT_EQ("two ports", Text(w.acDescription));
  EXPECT_EQ(3, w.iTeamType);
  EXPECT_EQ(0, w.iTeamMode);
  EXPECT_EQ(0, w.iHyperVMode);
  EXPECT_EQ(0, w.iMode);
  EXPECT_EQ(1, w.bProbeEnable);
  EXPECT_EQ(0, w.iProbeEnable);
  EXPECT_EQ(4, w.iProbeFrequency);
  EXPECT_EQ(5, w.iProbeRetries);
  EXPECT_EQ(6, w.iProbeRetryFrequency);
  EXPECT_EQ(2, w.iGroupState);
  EXPECT_EQ(42, w.iTerVaneVLANID);
  EXPECT_EQ("10.0.0.1", Text(w.LinkTargetIPAddrs[0].acIPAddress));
  EXPECT_EQ(2, w.LinkTargetIPAddrs[0].wType);
  EXPECT_EQ("fe80::1", Text(w.LinkTargetIPAddrs[1].acIPv6Str));
  EXPECT_EQ(23, w.LinkTargetIPAddrs[1].wType);
  EXPECT_TRUE(AllZero(w.LinkTargetIPAddrs[2]));
  EXPECT_TRUE(AllZero(w.probeTargetIP1));
  EXPECT_EQ("192.168.1.10", Text(w.probeTargetIP2.acIPAddress));
  EXPECT_EQ("172.16.0.8", Text(w.probe_phy_ipv4[7].acIPAddress));
  EXPECT_EQ("fd00::8", Text(w.probe_phy_ipv6[0].acIPv6Str));
  // Member NICs are not the fill's.
  EXPECT_EQ(0, w.iPhyNICHandleCount);
}

TEST(TeamConverters, VirtualNicRecordFields) {
  auto r = Zeroed<VtDM_VIR_NIC_INFO>();
  strcpy(r.Title, "vnic title");
  strcpy(r.Description, "vnic description");
  const VtDM_UINT8 mac[6] = {0x02, 0x00, 0x00, 0x11, 0x22, 0x33};
  memcpy(r.CurrentMacAddr.MAC_Address, mac, 6);
  r.DriverLoaded = 1;
  r.LinkStatus = 1;
  r.VlanId = 20;
  strcpy(r.VlanName, "sales");
  strcpy(r.ProductName, "virtual adapter");
  strcpy(r.SubnetMask, "255.255.255.0");  // not carried
  r.major_version_number = 3;
  r.minor_version_number = 4;
  r.dhcp_enabled = 1;
  r.RSSCaps = 7;
  r.Stats.SendQueued = 99;  // not carried

  auto w = Zeroed<VirtualNIC>();
  vtlx::FillVirtualNic(w, r, 0x6006);
  EXPECT_EQ(0x6006, w.iUniqueId);
  EXPECT_EQ("vnic title", Text(w.acTitle));
  EXPECT_EQ("vnic description", Text(w.acDescription));
  for (int i = 0; i < 6; ++i) EXPECT_EQ(mac[i], w.currentMAC.acbytes[i]) << i;
  EXPECT_EQ(1, w.bDriverLoaded);
  EXPECT_EQ(1, w.iLinkStatus);
  EXPECT_EQ(20, w.iVLANId);
  EXPECT_EQ("sales", Text(w.acVLANName));
  EXPECT_EQ("virtual adapter", Text(w.acProductName));
  EXPECT_EQ("", Text(w.acSubnetMask));
  EXPECT_EQ(3, w.iMajorVersionNumber);
  EXPECT_EQ(4, w.iMinorVersionNumber);
  EXPECT_EQ(1, w.bDhcpEnabled);
  EXPECT_EQ(7, w.iRSSCaps);
  EXPECT_EQ(0, w.Stats.iSendQueued);
}

}  // namespace
