// Chip-level summary of an adapter record and the TCP/IP refresh on the
// demo host.
#include "ChipSummary.h"
#include "LibraryOnHost.h"
#include "PciDev.h"
#include "SimAdapter.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <string>

using namespace vtdm_test;

namespace {

std::string Ipv6Text(const Vt_IP_ADDRESS& a) {
  char text[INET6_ADDRSTRLEN] = "";
  inet_ntop(AF_INET6, reinterpret_cast<const uint8_t*>(&a) + VT_IP_ADDRESS_IPV6_OFFSET, text, sizeof text);
  return text;
}

TEST(ChipSummary, SpeedCodes) {
  struct Case {
    uint64_t bits;
    uint32_t code;
  } maxSpeeds[] = {
      {10000000ULL, 1},     {100000000ULL, 2},    {1000000000ULL, 3},   {2500000000ULL, 0},
      {10000000000ULL, 5},  {20000000000ULL, 6},  {25000000000ULL, 7},  {40000000000ULL, 8},
      {50000000000ULL, 9},  {100000000000ULL, 10}, {0, 0},              {200000000000ULL, 0},
  };
  for (const Case& c : maxSpeeds) {
    SCOPED_TRACE(c.bits);
    ADAPTER_INFO a{};
    a.max_speed = c.bits;
    Vt_TSLY_ADAPTER_INFO_EX ex{};
    UpdateTslyInfoEx(&a, &ex);
    EXPECT_EQ(ex.MaxSpeed, c.code);
  }
  struct Kbps {
    uint32_t code;
    uint32_t kbps;  // 77: left as the caller set it
  } lineSpeeds[] = {
      {1, 10000},     {2, 100000},     {3, 1000000},    {4, 77},        {5, 10000000}, {6, 20000000},
      {7, 25000000},  {8, 40000000},   {9, 50000000},   {10, 100000000}, {0, 77},      {11, 77},
  };
  for (const Kbps& k : lineSpeeds) {
    SCOPED_TRACE(k.code);
    ADAPTER_INFO a{};
    a.line_speed = k.code;
    Vt_TSLY_ADAPTER_INFO_EX ex{};
    ex.line_speed_Kbps = 77;
    UpdateTslyInfoEx(&a, &ex);
    EXPECT_EQ(ex.line_speed_Kbps, k.kbps);
    EXPECT_EQ(ex.tsly_info.line_speed, k.code);
  }
}

TEST(ChipSummary, CopiesTheRecordOfADemoPort) {
  LibraryOnHost lib("demo");
  ASSERT_EQ(lib.status, VTMAPI_OK);
  ADAPTER_INFO a = *lib.Live("eth3");
  a.phy_id = 0x1234;
  a.phy_addr = 3;
  a.media_type = VT_MEDIA_FIBER;
  a.duplex_mode = VT_DUPLEX_FULL;
  a.link_status = VT_LINK_UP;
  a.supported_flags = 0x8008;
  a.requested_media_type = 6;
  a.autoneg = 0;
  a.major_version_number = 7;
  a.minor_version_number = 14;
  a.drv_build_ver_num = 2;
  snprintf(a.adapter.permanent_mac_addr, sizeof a.adapter.permanent_mac_addr, "026B0004A0FF");
  Vt_TSLY_ADAPTER_INFO_EX ex;
  memset(&ex, 0xCD, sizeof ex);
  ex.version = 4;
  a.adapter.driver_loaded = 0;
  UpdateTslyInfoEx(&a, &ex);
  const Vt_TSLY_ADAPTER_INFO& t = ex.tsly_info;
  EXPECT_EQ(ex.version, 4u);
  EXPECT_EQ(ex.vlan_cfg, 0u);
  EXPECT_EQ(t.bus_no, a.bus_no);
  EXPECT_EQ(t.device_no, a.device_no);
  EXPECT_EQ(t.function_no, a.function_no);
  EXPECT_EQ(t.vendor_id, a.vendor_id);
  EXPECT_EQ(t.device_id, 0x168Eu);
  EXPECT_EQ(t.subsystem_vendor_id, a.subsystem_vendor_id);
  EXPECT_EQ(t.subsystem_id, a.subsystem_id);
  EXPECT_EQ(t.mem_base_low, a.mem_base_low);
  EXPECT_EQ(t.mem_base_high, a.mem_base_high);
  EXPECT_EQ(t.phy_id, 0x1234u);
  EXPECT_EQ(t.phy_addr, 3u);
  EXPECT_EQ(t.irq, a.irq);
  EXPECT_EQ(t.chip_rev, MapChipRev(&a));
  const uint8_t mac[8] = {0x02, 0x6B, 0x00, 0x04, 0xA0, 0xFF, 0, 0};
  EXPECT_EQ(memcmp(t.mac_address, mac, 8), 0);
  EXPECT_EQ(memcmp(t.node_address, mac, 8), 0);
  EXPECT_EQ(t.media_type, VT_MEDIA_FIBER);
  EXPECT_EQ(t.duplex_mode, VT_DUPLEX_FULL);
  EXPECT_EQ(t.link_status, VT_LINK_UP);
  EXPECT_EQ(t.drv_state, 0xCDCDCDCDu) << "a driver that is not loaded leaves the state";
  EXPECT_EQ(t.drv_major_ver, 7u);
  EXPECT_EQ(t.drv_minor_ver, 14u);
  EXPECT_EQ(ex.drv_build_ver, 2u);
  EXPECT_EQ(ex.SupportedFlags, 0x8008u);
  EXPECT_EQ(ex.RequestedMediaType, 6u);
  EXPECT_EQ(ex.DisableAutoNeg, 1u);
  EXPECT_EQ(ex.wol_cfg, 0xCDCDCDCDu) << "fields the summary does not own stay";
  a.adapter.driver_loaded = 1;
  a.autoneg = 1;
  UpdateTslyInfoEx(&a, &ex);
  EXPECT_EQ(ex.tsly_info.drv_state, 0u);
  EXPECT_EQ(ex.DisableAutoNeg, 0u);
}

TEST(TcpipInfo, AddressedPortWithGatewaysAndLease) {
  LibraryOnHost lib("demo");
  ASSERT_EQ(lib.status, VTMAPI_OK);
  ADAPTER_INFO a = *lib.Live("eth0");
  memset(a.adapter.ip_addr, 0, sizeof a.adapter.ip_addr);
  memset(&a.ipv6, 0, sizeof a.ipv6);
  memset(&a.gateway_v6, 0, sizeof a.gateway_v6);
  a.adapter.dhcp_enabled = 0;
  EXPECT_EQ(ReadTcpipInfoNET(&a), 1);
  EXPECT_STREQ(a.adapter.ip_addr, "192.168.10.11");
  EXPECT_STREQ(a.adapter.subnet_mask, "255.255.255.0");
  EXPECT_STREQ(a.adapter.default_gateway, "192.168.10.1");
  EXPECT_EQ(Ipv6Text(a.ipv6.Address), "fd00:10::11");
  EXPECT_EQ(Ipv6Text(a.gateway_v6.Address), "fd00:10::1");
  // The lease is checked against the address the record held before the
  // refresh; the next refresh sees the lease of the address read now.
  EXPECT_EQ(ReadTcpipInfoNET(&a), 1);
  EXPECT_EQ(a.adapter.dhcp_enabled, 1u);
}

TEST(TcpipInfo, MissingPiecesMakeTheRefreshIncomplete) {
  LibraryOnHost lib("demo");
  ASSERT_EQ(lib.status, VTMAPI_OK);
  // eth1: an address without a gateway or an IPv6 address.
  ADAPTER_INFO a = *lib.Live("eth1");
  EXPECT_EQ(ReadTcpipInfoNET(&a), 0);
  EXPECT_STREQ(a.adapter.ip_addr, "192.168.20.11");
  EXPECT_STREQ(a.adapter.subnet_mask, "255.255.255.0");
  EXPECT_EQ(a.adapter.dhcp_enabled, 0u);

  // eth0 without its IPv4 address (the kernel refuses SIOCGIFADDR): 0.0.0.0,
  // and the refresh still counts as complete; a failed mask request reads
  // 0.0.0.0 too, not the address.
  std::string err;
  ADAPTER_INFO b = *lib.Live("eth0");
  ASSERT_TRUE(vtdm::SetSimFault(lib.root(), "eth0", "ioctl.siocgifaddr", EADDRNOTAVAIL, &err)) << err;
  EXPECT_EQ(ReadTcpipInfoNET(&b), 1);
  EXPECT_STREQ(b.adapter.ip_addr, "0.0.0.0");
  EXPECT_STREQ(b.adapter.subnet_mask, "255.255.255.0");
  ASSERT_TRUE(vtdm::SetSimFault(lib.root(), "eth0", "ioctl.siocgifaddr", 0, &err)) << err;
  ASSERT_TRUE(vtdm::SetSimFault(lib.root(), "eth0", "ioctl.siocgifnetmask", EIO, &err)) << err;
  EXPECT_EQ(ReadTcpipInfoNET(&b), 1);
  EXPECT_STREQ(b.adapter.ip_addr, "192.168.10.11");
  EXPECT_STREQ(b.adapter.subnet_mask, "0.0.0.0");

  // No socket: 0, with the DHCP flag already refreshed.
  ASSERT_TRUE(vtdm::SetSimFault(lib.root(), "", "socket", EMFILE, &err)) << err;
  ADAPTER_INFO c = *lib.Live("eth0");
  snprintf(c.adapter.ip_addr, sizeof c.adapter.ip_addr, "192.168.10.11");
  c.adapter.dhcp_enabled = 0;
  snprintf(c.adapter.subnet_mask, sizeof c.adapter.subnet_mask, "keep");
  EXPECT_EQ(ReadTcpipInfoNET(&c), 0);
  EXPECT_EQ(c.adapter.dhcp_enabled, 1u);
  EXPECT_STREQ(c.adapter.subnet_mask, "keep");
}

}  // namespace
