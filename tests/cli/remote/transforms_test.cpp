// The record transforms of ports, functions and the extended link status,
// against hand-made wire records.
#include "HostApi.h"
#include "IscsiGenCfgTransforms.h"
#include "LinkStatusTransforms.h"
#include "PortTransforms.h"
#include "RecordTransforms.h"
#include "RemoteSettings.h"
#include "TestRoot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

template <class T>
T V(T value) {
  return value;
}

template <class R>
R Zeroed() {
  R r;
  memset(&r, 0, sizeof r);
  return r;
}

void SetMac(MACAddress& mac, int last) {
  const short bytes[6] = {0x02, 0x11, 0x22, 0xA0, 0xB0, static_cast<short>(last)};
  memcpy(mac.acbytes, bytes, sizeof bytes);
}

TEST(PortTransform, CountsTheFunctionsAndTakesThePhyConfigurationOfTheFirst) {
  Function functions[3];
  memset(functions, 0, sizeof functions);
  functions[0].iExtPhyConfig = 0x11;
  functions[0].iExtPhyConfig2 = 0x22;
  functions[1].iExtPhyConfig = 0x33;
  functions[0].next = &functions[1];
  functions[1].next = &functions[2];
  PortInfo wire = Zeroed<PortInfo>();
  strcpy(wire.acDescription, "port one");
  wire.iUniqueId = 77;
  wire.iPortNumber = 0x10002;  // the host API keeps 16 bits
  wire.iReserved[0] = 5;
  wire.iReserved[2] = 7;
  wire.iReserved[3] = 9;
  wire.functions = functions;
  GAM_PortInfo info;
  memset(&info, 0xEE, sizeof info);
  EXPECT_EQ(0, gu_xform_GamPortInfo_And_RpcPortInfo(&info, &wire, 1));
  EXPECT_EQ(2u, V(info.Version));
  EXPECT_STREQ("port one", info.Description);
  EXPECT_EQ(77u, V(info.Handle));
  EXPECT_EQ(2, V(info.PortNumber));
  EXPECT_EQ(3u, V(info.FunctionsPerPort));
  EXPECT_EQ(0x11u, V(info.ext_phy_config));
  EXPECT_EQ(0x22u, V(info.ext_phy_config2));
  EXPECT_EQ(5u, V(info.iReserved0));
  EXPECT_EQ(7u, V(info.iReserved2));
  EXPECT_EQ(0u, V(info.port_speed_caps));

  wire.functions = nullptr;
  gu_xform_GamPortInfo_And_RpcPortInfo(&info, &wire, 1);
  EXPECT_EQ(0u, V(info.FunctionsPerPort));
  EXPECT_EQ(0u, V(info.ext_phy_config));
  // The other direction changes neither record.
  const GAM_PortInfo before = info;
  const PortInfo wireBefore = wire;
  gu_xform_GamPortInfo_And_RpcPortInfo(&info, &wire, 0);
  EXPECT_EQ(0, memcmp(&before, &info, sizeof info));
  EXPECT_EQ(0, memcmp(&wireBefore, &wire, sizeof wire));
  EXPECT_EQ(1, gu_xform_GamPortInfo_And_RpcPortInfo(nullptr, &wire, 1));
}

TEST(PortTransform, ADcbxConfigurationReadAndWrittenBackKeepsItsAdminValues) {
  PhysicalPortDCBXCfg wire = Zeroed<PhysicalPortDCBXCfg>();
  wire.AdminPriorityApp[2] = DCBXPriorityAppTable{1, 3, 2, 0x8906};
  memcpy(wire.acAdminConfigurationBwPercentage, "\x0a\x14\x1e\x28\x00\x00\x00\x00", 8);
  wire.iAdminDcbxVersion = 2;
  wire.iAdminPfcBitmap = 0x08;
  wire.iAdminDefaultPriority = 3;
  wire.iValid = 0x7F;
  wire.iDCBCurrentOperStateBitmap = 0x0F;
  wire.bDcbEnable = 1;
  wire.bAdminPfcWilling = 1;
  wire.bAdminAppPriorityWilling = 1;
  GAM_DCBX_CFG_PARAMS config;
  memset(&config, 0xEE, sizeof config);
  gu_xform_GamDCBXCfg_And_RpcDCBXCfg(&config, &wire, 1);
  EXPECT_EQ(1u, V(config.Version));
  EXPECT_EQ(0x8906u, V(config.AdminPriorityApp[2].AppId));
  EXPECT_EQ(0x28, config.AdminConfigurationBwPercentage[3]);
  EXPECT_EQ(0x08u, V(config.AdminPfcBitmap));
  EXPECT_EQ(1, config.DcbEnable);
  EXPECT_EQ(1, config.AdminAppPriorityWilling);
  EXPECT_EQ(0, config.AdminEtsWilling);
  EXPECT_EQ(0u, V(config.DCBRetrieveMethod));

  config.DCBRetrieveMethod = 5;
  PhysicalPortDCBXCfg back;
  memset(&back, 0xEE, sizeof back);
  gu_xform_GamDCBXCfg_And_RpcDCBXCfg(&config, &back, 0);
  EXPECT_EQ(0, memcmp(&wire, &back, sizeof wire));
}

TEST(PortTransform, BootSettingsGoByNameBothWays) {
  PhyPortBootConfig wire = Zeroed<PhyPortBootConfig>();
  wire.iBootProtocol = 4;
  wire.iBootStrapType = 2;
  wire.iBannerTimeout = 15;
  wire.iHotKey = 1;
  wire.iLinkSpeed = 13;
  wire.iVLANID = 1023;
  wire.iBootRetryCount = 6;
  wire.iValid = 0x3FF;
  wire.iReserved = wire.iReserved1 = 77;
  wire.bBannerEnabled = 1;
  wire.bOptionROM = 0;
  wire.bPrebootWakeOnLAN = 1;
  wire.bVLANMode = 0;
  wire.bPreventFCoE = 1;
  wire.bPreventISCSI = 0;
  GAM_RBX_BOOT_CFG_INFO gam;
  memset(&gam, 0x5A, sizeof gam);
  gu_xform_GamBootCfg_And_RpcBootCfg(&gam, &wire, 1);
  EXPECT_EQ(1u, V(gam.Version));
  EXPECT_EQ(4u, V(gam.BootProtocol));
  EXPECT_EQ(2u, V(gam.BootStrapType));
  EXPECT_EQ(15u, V(gam.BannerTimeout));
  EXPECT_EQ(1u, V(gam.HotKey));
  EXPECT_EQ(13u, V(gam.LinkSpeed));
  EXPECT_EQ(1023u, V(gam.VLANID));
  EXPECT_EQ(6u, V(gam.BootRetryCount));
  EXPECT_EQ(0x3FFu, V(gam.Valid));
  EXPECT_EQ(1u, V(gam.prevent_fcoe));
  EXPECT_EQ(0u, V(gam.prevent_iscsi));
  EXPECT_EQ(1, V(gam.BannerEnabled));
  EXPECT_EQ(0, V(gam.OptionROM));
  EXPECT_EQ(1, V(gam.PrebootWakeOnLAN));
  EXPECT_EQ(0, V(gam.VLANMode));
  // Nothing else is carried: the rest of the record is cleared.
  for (uint32_t word : gam.Reserved) EXPECT_EQ(0u, word);
  for (uint8_t byte : gam.Padding) EXPECT_EQ(0, byte);

  // And back: the same values, the wire's spare fields cleared; the record's
  // Version is 1 afterwards too.
  PhyPortBootConfig back;
  memset(&back, 0x5A, sizeof back);
  gam.Version = 0;
  gam.prevent_iscsi = 1;
  gam.OptionROM = 1;
  gu_xform_GamBootCfg_And_RpcBootCfg(&gam, &back, 0);
  EXPECT_EQ(1u, V(gam.Version));
  PhyPortBootConfig expected = wire;
  expected.iReserved = expected.iReserved1 = 0;
  expected.bPreventISCSI = 1;
  expected.bOptionROM = 1;
  EXPECT_EQ(0, memcmp(&expected, &back, sizeof back));
}

TEST(FunctionTransform, TakesTheAddressesOfTheFirstChildOfEachKind) {
  Function wire = Zeroed<Function>();
  wire.iUniqueId = 9;
  SetMac(wire.permanentMAC, 1);
  SetMac(wire.iSCSIMACAddr, 2);
  SetMac(wire.FCoEMACAddr, 3);
  memcpy(wire.FCoENodeWWN.acWWN, "\x20\x00\x00\x11\x22\x33\x44\x55", 8);
  memset(wire.acMemoryAddress, 0xCC, sizeof wire.acMemoryAddress);
  memcpy(wire.acMemoryAddress, "0xfe00", 6);
  GAM_FunctionInfo info;
  gu_xform_GamFunctionInfo_And_RpcFunctionInfo(&info, &wire, 1);
  EXPECT_EQ(1, info.PermanentMacAddress.MAC_Address[5]);
  EXPECT_EQ(2, info.iSCSIMACAddr.MAC_Address[5]);
  EXPECT_EQ(3, info.FCoEMACAddr.MAC_Address[5]);
  EXPECT_EQ(0x55, info.FCoENodeWWN.WWN[7]);
  EXPECT_STREQ("0xfe00", info.MemoryAddress);
  EXPECT_EQ(9u, V(info.Handle));

  NicFunction nic = Zeroed<NicFunction>();
  SetMac(nic.MacAddress, 0x41);
  IscsiFunction iscsi = Zeroed<IscsiFunction>();
  SetMac(iscsi.mac, 0x42);
  FCoEFunction fcoe = Zeroed<FCoEFunction>();
  SetMac(fcoe.macAddress, 0x43);
  memcpy(fcoe.wwpn.acWWN, "\x21\x00\x00\x11\x22\x33\x44\x66", 8);
  wire.nicFunctions = &nic;
  wire.iscsiFunctions = &iscsi;
  wire.fcoeFunctions = &fcoe;
  gu_xform_GamFunctionInfo_And_RpcFunctionInfo(&info, &wire, 1);
  EXPECT_EQ(0x41, info.PermanentMacAddress.MAC_Address[5]);
  EXPECT_EQ(0x42, info.iSCSIMACAddr.MAC_Address[5]);
  EXPECT_EQ(0x43, info.FCoEMACAddr.MAC_Address[5]);
  EXPECT_EQ(0x66, info.FCoEPortWWN.WWN[7]);
  EXPECT_EQ(0, info.FCoENodeWWN.WWN[0]) << "the child's node name, which is empty";
}

TEST(LinkStatusTransform, CarriesTheOffloadFlagWordsAndAddresses) {
  LinkStatusInfo wire = Zeroed<LinkStatusInfo>();
  wire.iLineSpeedKBPS = 10000000;
  wire.iMTU = 9000;
  wire.iFlowControl = 3;
  wire.linkStatus.iLinkStatus = 1;
  wire.linkStatus.iLinkSpeed = 10000;
  strcpy(wire.ipAddress.acIPAddress, "10.0.0.1");
  strcpy(wire.ipv6.address.acIPv6Str, "fe80::1");
  wire.ipv6.address.wType = 1;
  wire.ipv6.iPrefixLength = 64;
  SetMac(wire.CurrentMacAddr, 0x51);
  // Flag words that disagree with the individual support values win.
  wire.ol_802_3_tcpip_chksum.iV4Transmit_flags = 0x1F;
  wire.ol_802_3_tcpip_chksum.IPv4Transmit.iTcpChecksum = 0;
  wire.ol_802_3_lso.iMaxOffLoadSize = 65536;
  wire.ol_802_3_lso.bTcpOptions = 1;
  wire.ol_task.iFlags = 6;
  wire.ol_task.LsoV2.ipv6.iTcpOptionsSupported = 1;
  wire.ol_task.IPsecV1.IPv4ESP.iTripleDes = 1;
  wire.ol_conn.iEncapsulation = 2;
  wire.ol_conn.bSupportsAck = 1;
  GAM_LINK_STATUS_EX_INFO info;
  memset(&info, 0xEE, sizeof info);
  gu_xform_GamLinkStatEx_And_RpcLinkStatInfo(&info, &wire, 1);
  EXPECT_EQ(1u, V(info.version));
  EXPECT_EQ(10000000u, V(info.line_speed_Kbps));
  EXPECT_EQ(9000u, V(info.mtu));
  EXPECT_EQ(3u, V(info.flow_ctrl));
  EXPECT_EQ(1u, V(info.link_status.link_status));
  EXPECT_EQ(10000u, V(info.link_status.link_speed));
  // An IPv4 address is its dotted text, as the library gives it.
  EXPECT_STREQ("10.0.0.1", reinterpret_cast<const char*>(info.IPAddress.addr));
  EXPECT_EQ(2, V(info.IPAddress.sin_family));
  EXPECT_EQ(0x51, info.CurrentMacAddr.MAC_Address[5]);
  EXPECT_EQ(64, info.ipv6.PrefixLength);
  EXPECT_EQ(23, V(info.ipv6.Address.sa_family));
  EXPECT_EQ(0xFE, info.ipv6.Address.sa_data[6]) << "the IPv6 place of a socket address";
  EXPECT_EQ(0x01, info.ipv6.Address.sa_data[21]);
  EXPECT_EQ(0x1Fu, V(info.ol_802_3_tcpip_chksum.V4Transmit_flags));
  EXPECT_EQ(65536u, V(info.ol_802_3_lso.MaxOffLoadSize));
  EXPECT_EQ(1u, V(info.ol_802_3_lso.TcpOptions));
  EXPECT_EQ(6u, V(info.ol_task.Flags));
  EXPECT_EQ(1u, V(info.ol_task.LsoV2.IPv6.TcpOptionsSupported));
  EXPECT_EQ(1u, V(info.ol_task.IPsecV1.IPv4ESP.TripleDes));
  EXPECT_EQ(2u, V(info.ol_conn.Encapsulation));
  EXPECT_EQ(1u, V(info.ol_conn.SupportSack));
  // An empty gateway text leaves the gateway all zero.
  const VtDM_IP_ADAPTER_GATEWAY_ADDRESS none = {};
  EXPECT_EQ(0, memcmp(&none, &info.gateway_v6, sizeof none));
}

}  // namespace

// The byte form of an address: the kind picks the field the bytes travel in.
TEST(AddressTransform, TheByteFormCarriesTheBytesInTheFieldOfTheirKind) {
  GAM_IPADDR v4;
  memset(&v4, 0, sizeof v4);
  const uint8_t bytes[16] = {192, 168, 7, 9, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  memcpy(v4.addr, bytes, 16);
  IPAddress wire;
  memset(&wire, 0, sizeof wire);
  gu_xform_GamIPAddr_And_RpcIPAddr2(&v4, &wire, 0);
  EXPECT_EQ(0, wire.wType);
  EXPECT_EQ(0, memcmp(wire.acIPAddress, bytes, 16)) << "raw bytes in the text field";
  EXPECT_EQ(0, wire.wIPAddress[0]);
  GAM_IPADDR back;
  memset(&back, 0, sizeof back);
  gu_xform_GamIPAddr_And_RpcIPAddr2(&back, &wire, 1);
  EXPECT_EQ(0, memcmp(back.addr, bytes, 16));
  EXPECT_EQ(2, back.sin_family);

  GAM_IPADDR v6 = v4;
  v6.Padding[0] = 1;
  memset(&wire, 0, sizeof wire);
  gu_xform_GamIPAddr_And_RpcIPAddr2(&v6, &wire, 0);
  EXPECT_EQ(1, wire.wType);
  EXPECT_EQ(192, wire.wIPAddress[0]);
  EXPECT_EQ(12, wire.wIPAddress[15]);
  EXPECT_EQ('\0', wire.acIPAddress[0]);
  memset(&back, 0, sizeof back);
  gu_xform_GamIPAddr_And_RpcIPAddr2(&back, &wire, 1);
  EXPECT_EQ(0, memcmp(back.addr, bytes, 16));
  EXPECT_EQ(23, back.sin_family);
  EXPECT_EQ(1, back.Padding[0]);
}

TEST(AddressTransform, TheSmallHelpers) {
  const uint8_t v6[16] = {0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  const uint8_t prefix[16] = {0xfd, 0x00, 0, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};  // fd00:10::
  int kind = 7;
  gu_DetermineTypeGamIPAddr(v6, &kind);
  EXPECT_EQ(1, kind);
  gu_DetermineTypeGamIPAddr(prefix, &kind);
  EXPECT_EQ(0, kind) << "a text ending in :: is no IPv6 address here";
  uint8_t counters[4] = {1, 2, 3, 4}, into[4] = {9, 9, 9, 9};
  gu_CopyStatWord(into, counters, 0);
  EXPECT_EQ(9, into[0]);
  gu_CopyStatWord(into, counters, 3);
  EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 9}), std::vector<uint8_t>(into, into + 4));
  gu_FreeIfValid(nullptr);
  gu_FreeIfValid(malloc(8));
  const uint8_t zero[16] = {};
  EXPECT_EQ(1, gu_IsZeroIPv6(zero));
  EXPECT_EQ(0, gu_IsZeroIPv6(v6));
  const uint16_t none[6] = {}, one[6] = {0, 0, 0, 0, 0, 0x100};
  EXPECT_EQ(1, gu_IsEmptyWords6(none));
  EXPECT_EQ(0, gu_IsEmptyWords6(one));
}

// The client's pauses: whole seconds from 1000 ms on, milliseconds below.
TEST(AddressTransform, ThePausesOfTheClient) {
  vtdm_test::ScopedFakeClock clock;
  gu_SleepMilliseconds(2500);
  EXPECT_EQ(2000u, clock->slept());
  gu_SleepMilliseconds(250);
  EXPECT_EQ(2250u, clock->slept());
  EXPECT_EQ(0u, OSSSleep(3));
  EXPECT_EQ(5250u, clock->slept());
}

// The link status's parts on their own: the link's seven values by name,
// the checksum flag words whole (not the split integers), the LSO v1 values
// of the task offload; toward the wire a part is only cleared.
TEST(LinkStatusTransform, ThePartsOnTheirOwn) {
  LinkStatus link = {1, 2, 3, 4, 5, 6, 7, {}};  // status, local and remote Rx, autonegotiation, medium, duplex, speed
  GAM_LINK_STATUS status;
  memset(&status, 0x5A, sizeof status);
  gu_xform_GamLinkStat_And_RpcLinkStatus(&status, &link, 1);
  const uint32_t got[7] = {status.link_status,          status.local_Rx_status, status.remote_Rx_status,
                           status.auto_negotiation_mode, status.requested_media_type, status.duplex_mode,
                           static_cast<uint32_t>(status.link_speed)};
  for (uint32_t i = 0; i < 7; ++i) EXPECT_EQ(i + 1, got[i]) << i;
  gu_xform_GamLinkStat_And_RpcLinkStatus(&status, &link, 0);
  EXPECT_EQ(0, link.iLinkStatus);
  EXPECT_EQ(0, link.iLinkSpeed);

  TCP_IP_ChecksumOffload checksum;
  memset(&checksum, 0, sizeof checksum);
  checksum.iV4Transmit_flags = 0x13;
  checksum.iV6Receive_flags = 0x0C;
  checksum.IPv4Transmit.iTcpChecksum = 0;  // disagrees with its flag word
  checksum.IPv6Receive.iUdpChecksum = 1;
  GAM_OFFLOAD_TCP_IP_CHECKSUM flags;
  memset(&flags, 0x5A, sizeof flags);
  gu_xform_GamOffTcpCk_And_RpcOffTcpCk(&flags, &checksum, 1);
  const uint32_t words[4] = {flags.V4Transmit_flags, flags.V4Receive_flags, flags.V6Transmit_flags,
                             flags.V6Receive_flags};
  EXPECT_EQ((std::vector<uint32_t>{0x13, 0, 0, 0x0C}), std::vector<uint32_t>(words, words + 4));

  // Encapsulation, largest offload, fewest segments, TCP and IP options.
  TCP_LSO_V1 lso = {{2, 65536, 3, 1, 1, 0, 0}};
  GAM_TCP_LARGE_SEND_OFFLOAD_V1 v1;
  memset(&v1, 0x5A, sizeof v1);
  gu_xform_GamTcpLsoV1_And_RpcTcpLsoV1(&v1, &lso, 1);
  const uint32_t v4[5] = {v1.IPv4.Encapsulation, v1.IPv4.MaxOffLoadSize, v1.IPv4.MinSegmentCount,
                          v1.IPv4.TcpOptions, v1.IPv4.IpOptions};
  EXPECT_EQ((std::vector<uint32_t>{2, 65536, 3, 1, 1}), std::vector<uint32_t>(v4, v4 + 5));

  TaskOffload task = {};
  task.iFlags = 0x21;
  task.LsoV1 = lso;
  GAM_TASK_OFFLOAD whole;
  memset(&whole, 0x5A, sizeof whole);
  gu_xform_GamTaskOff_And_RpcTaskOff(&whole, &task, 1);
  EXPECT_EQ(0x21u, whole.Flags);
  EXPECT_EQ(65536u, whole.LsoV1.IPv4.MaxOffLoadSize);
  gu_xform_GamTaskOff_And_RpcTaskOff(&whole, &task, 0);
  EXPECT_EQ(0, task.iFlags);
  EXPECT_EQ(0, task.LsoV1.ipv4.iMaxOffLoadSize);
}

// One entry of the general configuration by its type: an IPv6 entry's
// address, gateway and prefix; an entry of another type keeps its type
// alone; an iface file's IPv6 address on its own.
TEST(IscsiGenCfgTransform, AnEntryConvertsTheMemberOfItsType) {
  GeneralConfigEntry wire;
  memset(&wire, 0, sizeof wire);
  wire.iEntryType = 1;
  strcpy(wire.IPv6Cfg.acAddress, "fd00:20::11");
  strcpy(wire.IPv6Cfg.acDefaultGateway, "fd00:20::1");
  wire.IPv6Cfg.iPrefixLength = 64;
  GAM_GENERAL_CFG_ENTRY entry;
  memset(&entry, 0x5A, sizeof entry);
  gu_xform_GamGenCfgEntry_And_RpcGenCfgEntry(&entry, &wire, 1);
  int type = 0;
  memcpy(&type, &entry.EntryType, sizeof type);  // read as the word it is
  EXPECT_EQ(1, type);
  EXPECT_STREQ("fd00:20::11", reinterpret_cast<const char*>(entry.IPv6Cfg.IPv6Address));
  EXPECT_STREQ("fd00:20::1", reinterpret_cast<const char*>(entry.IPv6Cfg.IPv6Gateways));
  GeneralConfigEntry back;
  memset(&back, 0x5A, sizeof back);
  back.next = nullptr;
  gu_xform_GamGenCfgEntry_And_RpcGenCfgEntry(&entry, &back, 0);
  EXPECT_EQ(1, back.iEntryType);
  EXPECT_STREQ("fd00:20::11", back.IPv6Cfg.acAddress);
  EXPECT_EQ(64, back.IPv6Cfg.iPrefixLength);
  EXPECT_EQ('\0', back.IPv4Cfg.acIPv4Str[0]) << "the wire entry starts cleared";

  wire.iEntryType = 7;
  gu_xform_GamGenCfgEntry_And_RpcGenCfgEntry(&entry, &wire, 1);
  memcpy(&type, &entry.EntryType, sizeof type);
  EXPECT_EQ(7, type);
  EXPECT_EQ('\0', entry.IPv6Cfg.IPv6Address[0]);

  GAM_ISCIS_IPV6_ADDR address;
  memset(&address, 0x5A, sizeof address);
  gu_xform_GamIscsiIpv6Addr_And_RpcGenCfgIpv6Addr(&address, &wire.IPv6Cfg, 1);
  EXPECT_STREQ("fd00:20::11", reinterpret_cast<const char*>(address.Address));
  EXPECT_EQ(64u, address.PrefixLen);
}
