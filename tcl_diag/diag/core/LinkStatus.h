// The extended link status of a NIC as the device-access API hands it out,
// and the readers that fill it for the statistics entry points
// (VtmapiRetrieveLinkStatusEx, VtmapiRetrieveMultiLinkStatus). The family's
// adapter-info update (ChipFamily.h) refreshes a port before it is read.
//
// Vt_LINK_STATUS_EX is a record of the device-access API (664 bytes); it is
// kept here, with its only filler.
#ifndef VTDM_CORE_LINK_STATUS_H
#define VTDM_CORE_LINK_STATUS_H

#include "VtmapiStatus.h"
#include "VtmapiTypes.h"

#include <cstdint>

typedef struct Vt_LINK_STATUS {
  uint32_t link_status;  // 1 when the link is up
  uint32_t local_Rx_status;
  uint32_t remote_Rx_status;
  uint32_t auto_negotiation_mode;
  uint32_t requested_media_type;
  uint32_t duplex_mode;
  uint32_t link_speed;  // line-speed code, 0 when unknown
} Vt_LINK_STATUS;

// Each direction's word is read whole or as its one-bit flags, from bit 0 up.
typedef struct Vt_OFFLOAD_TCP_IP_CHECKSUM {
  uint32_t valid;
  union {
    uint32_t V4Transmit_flags;
    struct { uint32_t IpOptionsSupported : 1, TcpOptionsSupported : 1, TcpChecksum : 1, UdpChecksum : 1, IpChecksum : 1; } V4Transmit;
  };
  union {
    uint32_t V4Receive_flags;
    struct { uint32_t IpOptionsSupported : 1, TcpOptionsSupported : 1, TcpChecksum : 1, UdpChecksum : 1, IpChecksum : 1; } V4Receive;
  };
  union {
    uint32_t V6Transmit_flags;
    struct { uint32_t IpOptionsSupported : 1, TcpOptionsSupported : 1, TcpChecksum : 1, UdpChecksum : 1; } V6Transmit;
  };
  union {
    uint32_t V6Receive_flags;
    struct { uint32_t IpOptionsSupported : 1, TcpOptionsSupported : 1, TcpChecksum : 1, UdpChecksum : 1; } V6Receive;
  };
} Vt_OFFLOAD_TCP_IP_CHECKSUM;

typedef struct Vt_OFFLOAD_TCP_LARGE_SEND {
  uint32_t valid, MaxOffLoadSize, MinSegmentCount, TcpOptions, IpOptions;
} Vt_OFFLOAD_TCP_LARGE_SEND;

typedef struct Vt_OFFLOAD_TCP_CONNECTION {
  uint32_t valid, SupportIp4, SupportIp6, SupportIp6ExtensionHeaders, SupportSack,
      TcpConnectionOffloadCapacity;
} Vt_OFFLOAD_TCP_CONNECTION;

// Task offload: the checksum, large-send (two forms) and IPsec capabilities,
// all 32-bit words.
typedef struct Vt_TCP_IP_CHECKSUM_OFFLOAD {
  struct { uint32_t Encapsulation, IpOptionsSupported, TcpOptionsSupported, TcpChecksum, UdpChecksum, IpChecksum; } IPv4Transmit, IPv4Receive;
  struct { uint32_t Encapsulation, IpExtensionHeadersSupported, TcpOptionsSupported, TcpChecksum, UdpChecksum; } IPv6Transmit, IPv6Receive;
} Vt_TCP_IP_CHECKSUM_OFFLOAD;

typedef struct Vt_TCP_LARGE_SEND_OFFLOAD_V1 {
  struct { uint32_t Encapsulation, MaxOffLoadSize, MinSegmentCount, TcpOptions, IpOptions; } IPv4;
} Vt_TCP_LARGE_SEND_OFFLOAD_V1;

typedef struct Vt_IPSEC_OFFLOAD_V1 {
  struct { uint32_t Encapsulation, AhEspCombined, TransportTunnelCombined, IPv4Options, Flags; } Supported;
  struct { uint32_t Md5, Sha_1, Transport, Tunnel, Send, Receive; } IPv4AH;
  struct { uint32_t Des, Reserved, TripleDes, NullEsp, Transport, Tunnel, Send, Receive; } IPv4ESP;
} Vt_IPSEC_OFFLOAD_V1;

typedef struct Vt_TCP_LARGE_SEND_OFFLOAD_V2 {
  struct { uint32_t Encapsulation, MaxOffLoadSize, MinSegmentCount; } IPv4;
  struct { uint32_t Encapsulation, MaxOffLoadSize, MinSegmentCount, IpExtensionHeadersSupported, TcpOptionsSupported; } IPv6;
} Vt_TCP_LARGE_SEND_OFFLOAD_V2;

typedef struct Vt_TASK_OFFLOAD {
  uint32_t valid;
  Vt_TCP_IP_CHECKSUM_OFFLOAD Checksum;
  Vt_TCP_LARGE_SEND_OFFLOAD_V1 LsoV1;
  Vt_IPSEC_OFFLOAD_V1 IPsecV1;
  Vt_TCP_LARGE_SEND_OFFLOAD_V2 LsoV2;
  uint32_t Flags;
} Vt_TASK_OFFLOAD;

typedef struct Vt_TCP_CONNECTION_OFFLOAD {
  uint32_t valid, Encapsulation, SupportIPv4, SupportIPv6, SupportIPv6ExtensionHeaders, SupportSack,
      TcpConnectionOffloadCapacity, Flags;
} Vt_TCP_CONNECTION_OFFLOAD;

typedef struct Vt_LINK_STATUS_EX {
  uint32_t version;  // 1 to 4
  Vt_LINK_STATUS link_status;
  uint32_t line_speed_Kbps;
  uint32_t driver_loaded;
  uint32_t major_version_number;
  uint32_t minor_version_number;
  uint32_t dhcp_enabled;
  char ip_addr[20];
  char subnet_mask[20];
  char default_gateway[20];
  char current_mac_addr[20];
  char permanent_mac_addr[20];
  Vt_IP_UNICAST_ADDRESS ipv6;
  Vt_OFFLOAD_TCP_IP_CHECKSUM ol_802_3_tcpip_chksum;
  Vt_OFFLOAD_TCP_LARGE_SEND ol_802_3_lso;
  Vt_OFFLOAD_TCP_CONNECTION ol_802_3_tcp_conn;
  Vt_TASK_OFFLOAD ol_task;
  Vt_TCP_CONNECTION_OFFLOAD ol_conn;
  uint32_t handle;
  Vt_IP_ADAPTER_GATEWAY_ADDRESS gateway_v6;
  uint32_t ipv6_flags;
  uint32_t return_code;
  uint32_t SupportedFlags;
  uint32_t mtu;
  uint32_t phy_link_speed_mbps;     // version 2 and up
  uint32_t flow_ctrl;               // version 3 and up
  uint32_t temperature_in_half_celsius;  // version 4
} Vt_LINK_STATUS_EX;
static_assert(sizeof(Vt_TASK_OFFLOAD) == 56 * 4, "task offload record");
static_assert(sizeof(Vt_LINK_STATUS_EX) == 664, "extended link-status record");

// Fills the record for the NIC handle (IP data only when withIp is 1): 0,
// 39 library not initialised, 4 unknown handle, 54 record version not 1 to
// 4, or the failing status of the driver read.
VTMAPI_STATUS RetrieveLinkStatusEx(uint32_t handle, Vt_LINK_STATUS_EX* status, uint32_t withIp);

// Refreshes the IP data of every adapter, then copies it into each record
// found by its handle (unknown handles get return_code 4). Always 0.
VTMAPI_STATUS GetAllIPInfo(Vt_LINK_STATUS_EX** status, uint32_t count);

#endif
