// Records of the PCI function that its interface class also shows: the
// function information record and the extended link status (which the NIC
// device fills the same way).
#ifndef VTDM_OBJIMP_TMFUNCTIONTYPES_H
#define VTDM_OBJIMP_TMFUNCTIONTYPES_H

#include "TmLinkTypes.h"
#include "TmTypes.h"
#include "VtmapiApi.h"  // Vt_LINK_STATUS_EX and its nested records

#include "TslyString.h"

#include <cstdint>

// The function information record (GetFunctionInfo).
struct FUNCTION_R_INFO {
  U32 FunctionNumber = 0;
  TslyString InstanceId;
  TslyString Description;
  TslyString Title;
  TslyString DriverVersion;
  TslyString DriverDate;
  TslyString DriverName;
  bool DriverLoaded = false;
  eLinkStatus LinkState = kLinkDown;
  TslyString PermanentMacAddress;
  U32 InterruptRequest = 0;
  U32 MsiVersion = 0;
  TslyString MemoryAddress;
  U32 valid = 0;
  U32 mf_mode = 0;
  U32 SupportedFlags = 0;
  U32 FlowCtrl = 0;
  TslyString iSCSIMACAddr;  // 12 upper-case hex digits
  TslyString FCoEMACAddr;   // 12 upper-case hex digits
  U8 FCoENodeWWN[8] = {};
  U8 FCoEPortWWN[8] = {};
  U32 ext_phy_config = 0;
  U32 ext_phy_config2 = 0;
  U32 phy_link_speed_mbps = 0;
  U32 MaxPhyPorts = 0;
  U32 port_default_cfg = 0;
  U32 virtualization_caps = 0;
  U32 virtualization_props = 0;
  U32 DriverInterfaceVersionMajor = 0;
  U32 DriverInterfaceVersionMinor = 0;
  U32 DrvBuildVerNum = 0;
  U16 SupportedTestFlags = 0;
  U16 SupportedTestCount = 0;
};

enum ePrefixOrigin : uint32_t {
  kIpPrefixOriginOther = 0,
  kIpPrefixOriginManual = 1,
  kIpPrefixOriginWellKnown = 2,
  kIpPrefixOriginDhcp = 3,
  kIpPrefixOriginRouterAdvertisement = 4,
};

enum eSuffixOrigin : uint32_t {
  kIpSuffixOriginOther = 0,
  kIpSuffixOriginManual = 1,
  kIpSuffixOriginWellKnown = 2,
  kIpSuffixOriginDhcp = 3,
  kIpSuffixOriginLinkLayerAddress = 4,
  kIpSuffixOriginRandom = 5,
};

enum eDadState : uint32_t {
  kIpDadStateInvalid = 0,
  kIpDadStateTentative = 1,
  kIpDadStateDuplicate = 2,
  kIpDadStateDeprecated = 3,
  kIpDadStatePreferred = 4,
};

// The IPv6 unicast address of the extended link status.
struct IP_UNICAST_ADDRESS {
  U32 valid = 0;
  U32 Flags = 0;
  Vt_IP_ADDRESS Address = {};
  U8 PrefixLength = 0;
  U8 reserved1[35] = {};
  ePrefixOrigin PrefixOrigin = kIpPrefixOriginOther;
  eSuffixOrigin SuffixOrigin = kIpSuffixOriginOther;
  eDadState DadState = kIpDadStateInvalid;
  U32 ValidLifetime = 0;
  U32 PreferredLifetime = 0;
  U32 LeaseLifetime = 0;
  U8 reserved2[32] = {};
};

// The extended link status (GetLinkStatusExInfo of a function or NIC device).
// return_code carries the device's temperature in half degrees Celsius.
struct LINK_STATUS_EX {
  U32 version = 0;
  Vt_LINK_STATUS link_status = {};
  U32 line_speed_Kbps = 0;
  U32 driver_loaded = 0;
  U32 major_version_number = 0;
  U32 minor_version_number = 0;
  U32 dhcp_enabled = 0;
  TslyString ip_addr;
  TslyString subnet_mask;
  TslyString default_gateway;
  TslyString current_mac_addr;
  TslyString permanent_mac_addr;
  IP_UNICAST_ADDRESS ipv6;
  Vt_OFFLOAD_TCP_IP_CHECKSUM ol_802_3_tcpip_chksum = {};
  Vt_OFFLOAD_TCP_LARGE_SEND ol_802_3_lso = {};
  Vt_OFFLOAD_TCP_CONNECTION ol_802_3_tcp_conn = {};
  Vt_TASK_OFFLOAD ol_task = {};
  Vt_TCP_CONNECTION_OFFLOAD ol_conn = {};
  Vt_IP_ADAPTER_GATEWAY_ADDRESS gateway_v6 = {};
  U32 ipv6_flags = 0;
  U32 return_code = 0;
  U32 SupportedFlags = 0;
  U32 mtu = 0;
  U32 phy_link_speed_mbps = 0;
  U32 flow_ctrl = 0;
};

#endif
