// The link-status entry points on the demo host.
#include "DemoLibrary.h"
#include "LinkStatus.h"
#include "VtmapiStatistics.h"

using namespace vtdm_test;

TEST(LinkStatusEntry, OneNic) {
  Vt_LINK_STATUS_EX s = {};
  s.version = 4;
  EXPECT_EQ(VTMAPI_VTMAPI_NOT_INITIALIZED, VtmapiRetrieveLinkStatusEx(1, &s));
  DemoLibrary lib;
  ASSERT_EQ(VTMAPI_OK, lib.status);
  s.return_code = 77;
  ASSERT_EQ(VTMAPI_OK, VtmapiRetrieveLinkStatusEx(lib.Handle("eth0"), &s));
  EXPECT_EQ(1u, s.link_status.link_status);
  EXPECT_EQ(1000000u, s.line_speed_Kbps);
  EXPECT_EQ(1000u, s.phy_link_speed_mbps);
  EXPECT_EQ(0u, s.return_code);
  EXPECT_EQ(lib.Handle("eth0"), s.handle);
  EXPECT_EQ(1u, s.driver_loaded);
  EXPECT_STREQ("192.168.10.11", s.ip_addr);
  EXPECT_EQ(1u, s.dhcp_enabled);
  EXPECT_EQ(1500u, s.mtu);
  EXPECT_EQ(12u, strlen(s.permanent_mac_addr));

  // A port whose link is down reads no speed.
  Vt_LINK_STATUS_EX down = {};
  down.version = 4;
  ASSERT_EQ(VTMAPI_OK, VtmapiRetrieveLinkStatusEx(lib.Handle("eth4"), &down));
  EXPECT_EQ(0u, down.link_status.link_status);
  EXPECT_EQ(0u, down.line_speed_Kbps);
  EXPECT_STREQ("192.168.31.11", down.ip_addr);

  // Zr4: the port's speed in Mbit/s.
  Vt_LINK_STATUS_EX zr = {};
  zr.version = 2;
  ASSERT_EQ(VTMAPI_OK, VtmapiRetrieveLinkStatusEx(lib.Handle("eth5"), &zr));
  EXPECT_EQ(25000u, zr.phy_link_speed_mbps);
  EXPECT_EQ(0u, zr.flow_ctrl) << "a version-3 field";

  Vt_LINK_STATUS_EX bad = {};
  bad.version = 5;
  EXPECT_EQ(VTMAPI_UNSUPPORTED_VERSION, VtmapiRetrieveLinkStatusEx(lib.Handle("eth0"), &bad));
  bad.version = 4;
  EXPECT_EQ(VTMAPI_INVALID_HANDLE, VtmapiRetrieveLinkStatusEx(99, &bad));
  EXPECT_EQ(VTMAPI_INVALID_PARAMETER, VtmapiRetrieveLinkStatusEx(1, nullptr));

  // An iSCSI child: its enabled state only.
  ASSERT_NE(nullptr, tmapi.iscsi_list);
  Vt_LINK_STATUS_EX child = {};
  child.version = 4;
  ASSERT_EQ(VTMAPI_OK, VtmapiRetrieveLinkStatusEx(tmapi.iscsi_list->handle, &child));
  EXPECT_EQ(tmapi.iscsi_list->handle, child.handle);
  EXPECT_LE(child.driver_loaded, 1u);
  EXPECT_EQ(0u, child.line_speed_Kbps);
}

TEST(LinkStatusEntry, SeveralNics) {
  Vt_LINK_STATUS_EX a = {}, b = {}, c = {};
  Vt_LINK_STATUS_EX* all[] = {&a, &b, &c};
  EXPECT_EQ(VTMAPI_VTMAPI_NOT_INITIALIZED, VtmapiRetrieveMultiLinkStatus(all, 3));
  DemoLibrary lib;
  ASSERT_EQ(VTMAPI_OK, lib.status);
  a.version = b.version = c.version = 4;
  a.handle = lib.Handle("eth3");
  b.handle = 99;
  c.handle = lib.Handle("eth7");  // not a family the chip support reads
  ASSERT_EQ(VTMAPI_OK, VtmapiRetrieveMultiLinkStatus(all, 3));
  EXPECT_EQ(0u, a.return_code);
  EXPECT_EQ(1u, a.link_status.link_status);
  EXPECT_EQ(10000000u, a.line_speed_Kbps);
  EXPECT_STREQ("192.168.30.11", a.ip_addr) << "the IP data comes in one pass";
  EXPECT_EQ(VTMAPI_INVALID_HANDLE, b.return_code);
  EXPECT_NE(0u, c.return_code);
  EXPECT_STREQ("10.0.0.15", c.ip_addr);
}

// A checksum-offload word reads whole or as its flags from bit 0 up; the task
// offload record is 32-bit words only.
TEST(LinkStatusEntry, OffloadRecordsLayout) {
  Vt_OFFLOAD_TCP_IP_CHECKSUM ck = {};
  ck.V4Transmit_flags = 0x14;  // TcpChecksum and IpChecksum
  EXPECT_EQ(0u, ck.V4Transmit.IpOptionsSupported);
  EXPECT_EQ(0u, ck.V4Transmit.TcpOptionsSupported);
  EXPECT_EQ(1u, ck.V4Transmit.TcpChecksum);
  EXPECT_EQ(0u, ck.V4Transmit.UdpChecksum);
  EXPECT_EQ(1u, ck.V4Transmit.IpChecksum);
  ck.V6Receive.TcpOptionsSupported = 1;
  EXPECT_EQ(0x2u, ck.V6Receive_flags);
  EXPECT_EQ(0u, ck.V6Transmit_flags);
  EXPECT_EQ(20u, sizeof(Vt_OFFLOAD_TCP_IP_CHECKSUM));
  // valid, checksum 6+6+5+5, LSO v1 5, IPsec 5+6+8, LSO v2 3+5, Flags.
  EXPECT_EQ(4u * (1 + 22 + 5 + 19 + 8 + 1), sizeof(Vt_TASK_OFFLOAD));
  EXPECT_EQ(4u * 22, sizeof(Vt_TCP_IP_CHECKSUM_OFFLOAD));
  EXPECT_EQ(4u * 5, sizeof(Vt_TCP_LARGE_SEND_OFFLOAD_V1));
  EXPECT_EQ(4u * 19, sizeof(Vt_IPSEC_OFFLOAD_V1));
  EXPECT_EQ(4u * 8, sizeof(Vt_TCP_LARGE_SEND_OFFLOAD_V2));
}
