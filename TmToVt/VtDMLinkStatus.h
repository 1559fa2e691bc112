// The extended link status record of the management C API
// (VtDM_GetLinkStatusExInfo): link and driver state, IPv4 and IPv6
// configuration, MAC addresses and offload capabilities of a PCI function or
// NIC device, in one fixed binary layout that the agent and the command line
// utility copy further.
#ifndef VTDM_LINK_STATUS_H
#define VTDM_LINK_STATUS_H

#include "VtDMApiTypes.h"

// Line-speed code as the device-access layer reports it (0 unknown).
typedef VtDM_UINT32 eVtDM_LINK_SPEED;

typedef enum {
  VtDM_IpPrefixOriginOther = 0,
  VtDM_IpPrefixOriginManual = 1,
  VtDM_IpPrefixOriginWellKnown = 2,
  VtDM_IpPrefixOriginDhcp = 3,
  VtDM_IpPrefixOriginRouterAdvertisement = 4,
} eVtDM_IP_PREFIX_ORIGIN;

typedef enum {
  VtDM_IpSuffixOriginOther = 0,
  VtDM_IpSuffixOriginManual = 1,
  VtDM_IpSuffixOriginWellKnown = 2,
  VtDM_IpSuffixOriginDhcp = 3,
  VtDM_IpSuffixOriginLinkLayerAddress = 4,
  VtDM_IpSuffixOriginRandom = 5,
} eVtDM_IP_SUFFIX_ORIGIN;

typedef enum {
  VtDM_IpDadStateInvalid = 0,
  VtDM_IpDadStateTentative = 1,
  VtDM_IpDadStateDuplicate = 2,
  VtDM_IpDadStateDeprecated = 3,
  VtDM_IpDadStatePreferred = 4,
} eVtDM_IP_DAD_STATE;

// Bits of the checksum flag words (the IPv6 words have no IpChecksum bit).
#define VTDM_CSUM_IP_OPTIONS_SUPPORTED 0x1u
#define VTDM_CSUM_TCP_OPTIONS_SUPPORTED 0x2u
#define VTDM_CSUM_TCP_CHECKSUM 0x4u
#define VTDM_CSUM_UDP_CHECKSUM 0x8u
#define VTDM_CSUM_IP_CHECKSUM 0x10u
#define VTDM_CSUM_V4_BITS 0x1Fu
#define VTDM_CSUM_V6_BITS 0x0Fu

VTDM_PACK_BEGIN

typedef struct VtDM_LINK_STATUS {
  VtDM_UINT32 link_status;  // 1 up, 0 otherwise
  VtDM_UINT32 local_Rx_status;
  VtDM_UINT32 remote_Rx_status;
  VtDM_UINT32 auto_negotiation_mode;
  VtDM_UINT32 requested_media_type;
  VtDM_UINT32 duplex_mode;
  eVtDM_LINK_SPEED link_speed;
} VtDM_LINK_STATUS;

typedef struct VtDM_IP_UNICAST_ADDRESS {
  VtDM_UINT32 Flags;
  VtDM_IP_ADDRESS Address;
  VtDM_UINT8 PrefixLength;
  VtDM_UINT8 reserved1[35];
  eVtDM_IP_PREFIX_ORIGIN ePrefixOrigin;
  eVtDM_IP_SUFFIX_ORIGIN eSuffixOrigin;
  eVtDM_IP_DAD_STATE eDadState;
  VtDM_UINT32 ValidLifetime;
  VtDM_UINT32 PreferredLifetime;
  VtDM_UINT32 LeaseLifetime;
  VtDM_UINT8 reserved2[32];
} VtDM_IP_UNICAST_ADDRESS;

typedef struct VtDM_IP_ADAPTER_GATEWAY_ADDRESS {
  VtDM_IP_ADDRESS Address;
} VtDM_IP_ADAPTER_GATEWAY_ADDRESS;

// Four flag words; the bits are the VTDM_CSUM_ values above.
typedef struct VtDM_OFFLOAD_TCP_IP_CHECKSUM {
  VtDM_UINT32 V4Transmit_flags;
  VtDM_UINT32 V4Receive_flags;
  VtDM_UINT32 V6Transmit_flags;
  VtDM_UINT32 V6Receive_flags;
} VtDM_OFFLOAD_TCP_IP_CHECKSUM;

typedef struct VtDM_OFFLOAD_TCP_LARGE_SEND {
  VtDM_UINT32 MaxOffLoadSize;
  VtDM_UINT32 MinSegmentCount;
  VtDM_UINT32 TcpOptions;
  VtDM_UINT32 IpOptions;
} VtDM_OFFLOAD_TCP_LARGE_SEND;

typedef struct VtDM_OFFLOAD_TCP_CONNECTION {
  VtDM_UINT32 SupportIp4;
  VtDM_UINT32 SupportIp6;
  VtDM_UINT32 SupportIp6ExtensionHeaders;
  VtDM_UINT32 SupportSack;
  VtDM_UINT32 TcpConnectionOffloadCapacity;
} VtDM_OFFLOAD_TCP_CONNECTION;

typedef struct VtDM_TCP_IP_CHECKSUM_V4 {
  VtDM_UINT32 Encapsulation, IpOptionsSupported, TcpOptionsSupported, TcpChecksum, UdpChecksum,
      IpChecksum;
} VtDM_TCP_IP_CHECKSUM_V4;

typedef struct VtDM_TCP_IP_CHECKSUM_V6 {
  VtDM_UINT32 Encapsulation, IpExtensionHeadersSupported, TcpOptionsSupported, TcpChecksum,
      UdpChecksum;
} VtDM_TCP_IP_CHECKSUM_V6;

typedef struct VtDM_TCP_IP_CHECKSUM_OFFLOAD {
  VtDM_TCP_IP_CHECKSUM_V4 IPv4Transmit, IPv4Receive;
  VtDM_TCP_IP_CHECKSUM_V6 IPv6Transmit, IPv6Receive;
} VtDM_TCP_IP_CHECKSUM_OFFLOAD;

typedef struct VtDM_TCP_LARGE_SEND_OFFLOAD_V1 {
  struct {
    VtDM_UINT32 Encapsulation, MaxOffLoadSize, MinSegmentCount, TcpOptions, IpOptions;
  } IPv4;
} VtDM_TCP_LARGE_SEND_OFFLOAD_V1;

typedef struct VtDM_IPSEC_OFFLOAD_V1 {
  struct {
    VtDM_UINT32 Encapsulation, AhEspCombined, TransportTunnelCombined, IPv4Options, Flags;
  } Supported;
  struct {
    VtDM_UINT32 Md5, Sha_1, Transport, Tunnel, Send, Receive;
  } IPv4AH;
  struct {
    VtDM_UINT32 Des, Reserved, TripleDes, NullEsp, Transport, Tunnel, Send, Receive;
  } IPv4ESP;
} VtDM_IPSEC_OFFLOAD_V1;

typedef struct VtDM_TCP_LARGE_SEND_OFFLOAD_V2 {
  struct {
    VtDM_UINT32 Encapsulation, MaxOffLoadSize, MinSegmentCount;
  } IPv4;
  struct {
    VtDM_UINT32 Encapsulation, MaxOffLoadSize, MinSegmentCount, IpExtensionHeadersSupported,
        TcpOptionsSupported;
  } IPv6;
} VtDM_TCP_LARGE_SEND_OFFLOAD_V2;

typedef struct VtDM_TASK_OFFLOAD {
  VtDM_TCP_IP_CHECKSUM_OFFLOAD Checksum;
  VtDM_TCP_LARGE_SEND_OFFLOAD_V1 LsoV1;
  VtDM_IPSEC_OFFLOAD_V1 IPsecV1;
  VtDM_TCP_LARGE_SEND_OFFLOAD_V2 LsoV2;
  VtDM_UINT32 Flags;
} VtDM_TASK_OFFLOAD;

typedef struct VtDM_TCP_CONNECTION_OFFLOAD {
  VtDM_UINT32 Encapsulation;
  VtDM_UINT32 SupportIPv4;
  VtDM_UINT32 SupportIPv6;
  VtDM_UINT32 SupportIPv6ExtensionHeaders;
  VtDM_UINT32 SupportSack;
  VtDM_UINT32 TcpConnectionOffloadCapacity;
  VtDM_UINT32 Flags;
} VtDM_TCP_CONNECTION_OFFLOAD;

typedef struct VtDM_LINK_STATUS_EX_INFO {
  VtDM_UINT64 version;  // set by the caller, must be 1
  VtDM_LINK_STATUS link_status;
  VtDM_UINT32 line_speed_Kbps;
  VtDM_UINT32 driver_loaded;
  VtDM_UINT32 major_version_number;
  VtDM_UINT32 minor_version_number;
  VtDM_UINT32 dhcp_enabled;
  VtDM_IPADDR IPAddress;
  VtDM_IPADDR IPSubnetMask;
  VtDM_IPADDR IPDefaultGateway;
  VtDM_MAC CurrentMacAddr;
  VtDM_MAC PermanentMacAddr;
  VtDM_IP_UNICAST_ADDRESS ipv6;
  VtDM_IP_ADAPTER_GATEWAY_ADDRESS gateway_v6;
  VtDM_OFFLOAD_TCP_IP_CHECKSUM ol_802_3_tcpip_chksum;
  VtDM_OFFLOAD_TCP_LARGE_SEND ol_802_3_lso;
  VtDM_OFFLOAD_TCP_CONNECTION ol_802_3_tcp_conn;
  VtDM_TASK_OFFLOAD ol_task;
  VtDM_TCP_CONNECTION_OFFLOAD ol_conn;
  VtDM_UINT32 ipv6_flags;
  VtDM_UINT32 return_code;
  VtDM_UINT32 SupportedFlags;
  VtDM_UINT32 mtu;
  VtDM_UINT32 phy_link_speed_mbps;
  VtDM_UINT32 flow_ctrl;
} VtDM_LINK_STATUS_EX_INFO;

VTDM_PACK_END

VTDM_RECORD_SIZE(VtDM_LINK_STATUS, 28);
VTDM_RECORD_SIZE(VtDM_IP_UNICAST_ADDRESS, 124);
VTDM_RECORD_SIZE(VtDM_IP_ADAPTER_GATEWAY_ADDRESS, 28);
VTDM_RECORD_SIZE(VtDM_OFFLOAD_TCP_IP_CHECKSUM, 16);
VTDM_RECORD_SIZE(VtDM_OFFLOAD_TCP_LARGE_SEND, 16);
VTDM_RECORD_SIZE(VtDM_OFFLOAD_TCP_CONNECTION, 20);
VTDM_RECORD_SIZE(VtDM_TASK_OFFLOAD, 220);
VTDM_RECORD_SIZE(VtDM_TCP_CONNECTION_OFFLOAD, 28);
VTDM_RECORD_SIZE(VtDM_LINK_STATUS_EX_INFO, 624);

#endif
