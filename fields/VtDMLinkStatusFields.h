// The extended link status of the management C API and its parts, one list
// a record, one row a field in record order (VtDMFields.h says how lists are
// used). The object model's record is LINK_STATUS_EX (its parts are the
// device-access records of the same field names), the wire's the agent's
// LinkStatusInfo, the command line model's twin LinkStatusExInfo: a layout
// of its own, with the parts in blocks that open with a valid word.
#ifndef VTDM_LINK_STATUS_FIELDS_H
#define VTDM_LINK_STATUS_FIELDS_H

#include "VtDMFields.h"

// clang-format off

// VtDM_LINK_STATUS_EX_INFO:
//   F(a, kind, n, name, om, src, wire, wname, model, mname)
// om: from the object model's LINK_STATUS_EX (src: its field's name)
//   SAME     the field of the same name
//   BIT      the field of the same name, 1 when it is not 0
//   IPV4     the dotted text src, kept as text in the address (family 2)
//   MAC      the hexadecimal text src
//   PART     the part of the same name, by the part's list
//   WHOLE    the part of the same name, copied whole past its valid word
//   NO_OM    the caller's
// wire: the agent's LinkStatusInfo, member wname
//   W_AS     the same value
//   PART     the part, by the part's list
//   RAW      the sixteen address bytes as they are, in the text member
//   ADDR     the address as text (the IPv4 text when it has a number)
//   MAC      the six bytes
//   GW_TEXT  the IPv6 address as text
//   VERSION  not carried; the client sets 1
// model: LinkStatusExInfo
//   SAME     the field of the same name
//   VALID    its valid word
//   FLAT     the part's fields, under their own names
//   IP_TEXT  the address as text
//   MAC_TEXT the twelve hexadecimal digits
//   BLOCK    the block mname: valid 1, then the part
#define VTDM_LINK_STATUS_EX_FIELDS(F, a) \
  F(a, U64, _,                               version,               NO_OM, _,                  VERSION, _,                     VALID,    _)          \
  F(a, REC, VtDM_LINK_STATUS,                link_status,           PART,  _,                  PART,    linkStatus,            FLAT,     _)          \
  F(a, U32, _,                               line_speed_Kbps,       SAME,  _,                  W_AS,    iLineSpeedKBPS,        SAME,     _)          \
  F(a, U32, _,                               driver_loaded,         BIT,   _,                  W_AS,    iDriverLoaded,         SAME,     _)          \
  F(a, U32, _,                               major_version_number,  SAME,  _,                  W_AS,    iMajorVersionNumber,   SAME,     _)          \
  F(a, U32, _,                               minor_version_number,  SAME,  _,                  W_AS,    iMinorVersionNumber,   SAME,     _)          \
  F(a, U32, _,                               dhcp_enabled,          SAME,  _,                  W_AS,    iDHCPEnabled,          SAME,     _)          \
  F(a, REC, VtDM_IPADDR,                     IPAddress,             IPV4,  ip_addr,            RAW,     ipAddress,             IP_TEXT,  _)          \
  F(a, REC, VtDM_IPADDR,                     IPSubnetMask,          IPV4,  subnet_mask,        ADDR,    IPSubnetMask,          IP_TEXT,  _)          \
  F(a, REC, VtDM_IPADDR,                     IPDefaultGateway,      IPV4,  default_gateway,    ADDR,    IPDefaultGateway,      IP_TEXT,  _)          \
  F(a, REC, VtDM_MAC,                        CurrentMacAddr,        MAC,   current_mac_addr,   MAC,     CurrentMacAddr,        MAC_TEXT, _)          \
  F(a, REC, VtDM_MAC,                        PermanentMacAddr,      MAC,   permanent_mac_addr, MAC,     PermanentMacAddr,      MAC_TEXT, _)          \
  F(a, REC, VtDM_IP_UNICAST_ADDRESS,         ipv6,                  PART,  _,                  PART,    ipv6,                  BLOCK,    ipv6)       \
  F(a, REC, VtDM_IP_ADAPTER_GATEWAY_ADDRESS, gateway_v6,            PART,  _,                  GW_TEXT, acGateway_v6,          BLOCK,    gateway_v6) \
  F(a, REC, VtDM_OFFLOAD_TCP_IP_CHECKSUM,    ol_802_3_tcpip_chksum, PART,  _,                  PART,    ol_802_3_tcpip_chksum, BLOCK,    chksum)     \
  F(a, REC, VtDM_OFFLOAD_TCP_LARGE_SEND,     ol_802_3_lso,          PART,  _,                  PART,    ol_802_3_lso,          BLOCK,    lso)        \
  F(a, REC, VtDM_OFFLOAD_TCP_CONNECTION,     ol_802_3_tcp_conn,     PART,  _,                  PART,    ol_802_3_tcp_conn,     BLOCK,    tcp_conn)   \
  F(a, REC, VtDM_TASK_OFFLOAD,               ol_task,               WHOLE, _,                  PART,    ol_task,               BLOCK,    task)       \
  F(a, REC, VtDM_TCP_CONNECTION_OFFLOAD,     ol_conn,               PART,  _,                  PART,    ol_conn,               BLOCK,    conn)       \
  F(a, U32, _,                               ipv6_flags,            SAME,  _,                  W_AS,    iIPv6Flags,            SAME,     _)          \
  F(a, U32, _,                               return_code,           SAME,  _,                  W_AS,    iReturnCode,           SAME,     _)          \
  F(a, U32, _,                               SupportedFlags,        SAME,  _,                  W_AS,    iSupportedFlags,       SAME,     _)          \
  F(a, U32, _,                               mtu,                   SAME,  _,                  W_AS,    iMTU,                  SAME,     _)          \
  F(a, U32, _,                               phy_link_speed_mbps,   SAME,  _,                  W_AS,    iPhyLinkSpeedMBPS,     SAME,     _)          \
  F(a, U32, _,                               flow_ctrl,             SAME,  _,                  W_AS,    iFlowControl,          SAME,     _)         

// VtDM_LINK_STATUS (the wire's LinkStatus; the model holds the fields flat,
// under their own names): F(a, kind, n, name, om, wire, wname)
// om: SAME the object model's field of the same name; ONE 1 when that
//   field is 1, else 0. wire: W_AS the member wname.
#define VTDM_LINK_STATUS_FIELDS(F, a) \
  F(a, U32,  _,                link_status,           ONE,  W_AS, iLinkStatus)          \
  F(a, U32,  _,                local_Rx_status,       SAME, W_AS, iLocalRxStatus)       \
  F(a, U32,  _,                remote_Rx_status,      SAME, W_AS, iRemoteRxStatus)      \
  F(a, U32,  _,                auto_negotiation_mode, SAME, W_AS, iAutoNegotiationMode) \
  F(a, U32,  _,                requested_media_type,  SAME, W_AS, iRequestedMediaType)  \
  F(a, U32,  _,                duplex_mode,           SAME, W_AS, iDuplexMode)          \
  F(a, ENUM, eVtDM_LINK_SPEED, link_speed,            SAME, W_AS, iLinkSpeed)

// VtDM_IP_UNICAST_ADDRESS (the wire's UnicastIPAddress):
//   F(a, kind, n, name, om, src, wire, wname, model)
// om: SAME the field of the same name; AS the field src; BYTES the field of
//   the same name, byte for byte; NONE not filled.
// wire: W_AS the member wname; ADDR6 the address as IPv6 text in the
//   address record wname; NO_W not carried.
// model: M in the model's IPv6 entry; NO_M not carried.
#define VTDM_IP_UNICAST_FIELDS(F, a) \
  F(a, U32,  _,                      Flags,             SAME,  _,            W_AS,  iFlags,             M)    \
  F(a, REC,  VtDM_IP_ADDRESS,        Address,           BYTES, _,            ADDR6, address,            M)    \
  F(a, U8,   _,                      PrefixLength,      SAME,  _,            W_AS,  iPrefixLength,      M)    \
  F(a, U8S,  35,                     reserved1,         NONE,  _,            NO_W,  _,                  NO_M) \
  F(a, ENUM, eVtDM_IP_PREFIX_ORIGIN, ePrefixOrigin,     AS,    PrefixOrigin, W_AS,  iPrefixOrigin,      M)    \
  F(a, ENUM, eVtDM_IP_SUFFIX_ORIGIN, eSuffixOrigin,     AS,    SuffixOrigin, W_AS,  iSuffixOrigin,      M)    \
  F(a, ENUM, eVtDM_IP_DAD_STATE,     eDadState,         AS,    DadState,     W_AS,  iDADState,          M)    \
  F(a, U32,  _,                      ValidLifetime,     SAME,  _,            W_AS,  iValidLifetime,     M)    \
  F(a, U32,  _,                      PreferredLifetime, SAME,  _,            W_AS,  iPreferredLifetime, M)    \
  F(a, U32,  _,                      LeaseLifetime,     SAME,  _,            W_AS,  iLeaseLifetime,     M)    \
  F(a, U8S,  32,                     reserved2,         NONE,  _,            NO_W,  _,                  NO_M)

// VtDM_OFFLOAD_TCP_IP_CHECKSUM (the wire's TCP_IP_ChecksumOffload):
//   F(a, kind, n, name, bits, wsub)
// bits: the flag bits the word may hold (VTDM_CSUM_<bits>_BITS); the object
//   model's word and the model's are cut to them. The wire carries the word
//   as i<name> and its bits, one per member, in wsub (V4 words with the IP
//   checksum bit too).
#define VTDM_OFFLOAD_CHECKSUM_FIELDS(F, a) \
  F(a, U32, _, V4Transmit_flags, V4, IPv4Transmit) \
  F(a, U32, _, V4Receive_flags,  V4, IPv4Receive)  \
  F(a, U32, _, V6Transmit_flags, V6, IPv6Transmit) \
  F(a, U32, _, V6Receive_flags,  V6, IPv6Receive)

// The offload capabilities (the object model's part and the model's block
// hold the same fields under the same names):
//   F(a, kind, n, name, wire, wname)
// wire: W the member i<name>; FLAG the member wname, 1 when the value is
//   not 0 (the client takes it back as it comes).
// VtDM_OFFLOAD_TCP_LARGE_SEND (the wire's OffloadTCPLargeSend).
#define VTDM_OFFLOAD_LSO_FIELDS(F, a) \
  F(a, U32, _, MaxOffLoadSize,  W,    _)           \
  F(a, U32, _, MinSegmentCount, W,    _)           \
  F(a, U32, _, TcpOptions,      FLAG, bTcpOptions) \
  F(a, U32, _, IpOptions,       FLAG, bIpOptions)

// VtDM_OFFLOAD_TCP_CONNECTION (the wire's OffloadTCPConnection).
#define VTDM_OFFLOAD_TCP_CONN_FIELDS(F, a) \
  F(a, U32, _, SupportIp4,                   FLAG, bSupportIPv4)                 \
  F(a, U32, _, SupportIp6,                   FLAG, bSupportIPv6)                 \
  F(a, U32, _, SupportIp6ExtensionHeaders,   FLAG, bSupportIPv6ExtensionHeaders) \
  F(a, U32, _, SupportSack,                  FLAG, bSupportsAck)                 \
  F(a, U32, _, TcpConnectionOffloadCapacity, W,    _)

// VtDM_TCP_CONNECTION_OFFLOAD (the wire's OffloadTCPConnection too).
#define VTDM_TCP_CONN_OFFLOAD_FIELDS(F, a) \
  F(a, U32, _, Encapsulation,                W,    _)                            \
  F(a, U32, _, SupportIPv4,                  FLAG, bSupportIPv4)                 \
  F(a, U32, _, SupportIPv6,                  FLAG, bSupportIPv6)                 \
  F(a, U32, _, SupportIPv6ExtensionHeaders,  FLAG, bSupportIPv6ExtensionHeaders) \
  F(a, U32, _, SupportSack,                  FLAG, bSupportsAck)                 \
  F(a, U32, _, TcpConnectionOffloadCapacity, W,    _)                            \
  F(a, U32, _, Flags,                        W,    _)

// VtDM_TCP_IP_CHECKSUM_V4 and VtDM_TCP_IP_CHECKSUM_V6, the checksum parts
// of the task offload (the wire's TCP_IP_ChecksumOffload_IPv4 and _IPv6):
//   F(a, kind, n, name, wire, wname), wire W: the member i<name>.
#define VTDM_TASK_CHECKSUM_V4_FIELDS(F, a) \
  F(a, U32, _, Encapsulation,       W, _) \
  F(a, U32, _, IpOptionsSupported,  W, _) \
  F(a, U32, _, TcpOptionsSupported, W, _) \
  F(a, U32, _, TcpChecksum,         W, _) \
  F(a, U32, _, UdpChecksum,         W, _) \
  F(a, U32, _, IpChecksum,          W, _)
#define VTDM_TASK_CHECKSUM_V6_FIELDS(F, a) \
  F(a, U32, _, Encapsulation,               W, _) \
  F(a, U32, _, IpExtensionHeadersSupported, W, _) \
  F(a, U32, _, TcpOptionsSupported,         W, _) \
  F(a, U32, _, TcpChecksum,                 W, _) \
  F(a, U32, _, UdpChecksum,                 W, _)

// The other parts of the task offload, the same way (the wire's TCP_LSO_V1_IPv4,
// IPSEC_OFFLOAD_V1_Support, _IPv4AH, _IPv4ESP, TCP_LSO_V2_IPv4 and _IPv6):
//   F(a, kind, n, name, wire, wname), wire W: the member i<name>; W_AGENT:
//   the agent sends it, the client leaves it zero.
#define VTDM_TASK_LSO_V1_V4_FIELDS(F, a) \
  F(a, U32, _, Encapsulation,   W, _) \
  F(a, U32, _, MaxOffLoadSize,  W, _) \
  F(a, U32, _, MinSegmentCount, W, _) \
  F(a, U32, _, TcpOptions,      W, _) \
  F(a, U32, _, IpOptions,       W, _)
#define VTDM_TASK_IPSEC_SUPPORTED_FIELDS(F, a) \
  F(a, U32, _, Encapsulation,           W, _) \
  F(a, U32, _, AhEspCombined,           W, _) \
  F(a, U32, _, TransportTunnelCombined, W, _) \
  F(a, U32, _, IPv4Options,             W, _) \
  F(a, U32, _, Flags,                   W, _)
#define VTDM_TASK_IPSEC_AH_FIELDS(F, a) \
  F(a, U32, _, Md5,       W, _) \
  F(a, U32, _, Sha_1,     W, _) \
  F(a, U32, _, Transport, W, _) \
  F(a, U32, _, Tunnel,    W, _) \
  F(a, U32, _, Send,      W, _) \
  F(a, U32, _, Receive,   W, _)
#define VTDM_TASK_IPSEC_ESP_FIELDS(F, a) \
  F(a, U32, _, Des,       W,       _) \
  F(a, U32, _, Reserved,  W_AGENT, _) \
  F(a, U32, _, TripleDes, W,       _) \
  F(a, U32, _, NullEsp,   W,       _) \
  F(a, U32, _, Transport, W,       _) \
  F(a, U32, _, Tunnel,    W,       _) \
  F(a, U32, _, Send,      W,       _) \
  F(a, U32, _, Receive,   W,       _)
#define VTDM_TASK_LSO_V2_V4_FIELDS(F, a) \
  F(a, U32, _, Encapsulation,   W, _) \
  F(a, U32, _, MaxOffLoadSize,  W, _) \
  F(a, U32, _, MinSegmentCount, W, _)
#define VTDM_TASK_LSO_V2_V6_FIELDS(F, a) \
  F(a, U32, _, Encapsulation,               W, _) \
  F(a, U32, _, MaxOffLoadSize,              W, _) \
  F(a, U32, _, MinSegmentCount,             W, _) \
  F(a, U32, _, IpExtensionHeadersSupported, W, _) \
  F(a, U32, _, TcpOptionsSupported,         W, _)

// The part lists above, for a converter that expands one function a list:
// X(list).
#define VTDM_TASK_OFFLOAD_PART_LISTS(X) \
  X(VTDM_TASK_CHECKSUM_V4_FIELDS)      \
  X(VTDM_TASK_CHECKSUM_V6_FIELDS)      \
  X(VTDM_TASK_LSO_V1_V4_FIELDS)        \
  X(VTDM_TASK_IPSEC_SUPPORTED_FIELDS)  \
  X(VTDM_TASK_IPSEC_AH_FIELDS)         \
  X(VTDM_TASK_IPSEC_ESP_FIELDS)        \
  X(VTDM_TASK_LSO_V2_V4_FIELDS)        \
  X(VTDM_TASK_LSO_V2_V6_FIELDS)

// VtDM_TASK_OFFLOAD (the wire's TaskOffload) by its parts, each converted by
// its list above; the object model's record and the model's block hold it
// whole: F(a, name, wname, list, wire)
// wire: PART     the part wname, by its list, both ways
//       PART_CLIENT the same, read by the client; the agent leaves it zero
//       WORD     the word wname
#define VTDM_TASK_OFFLOAD_PARTS(F, a) \
  F(a, Checksum.IPv4Transmit, Checksum.IPv4Transmit, VTDM_TASK_CHECKSUM_V4_FIELDS,     PART_CLIENT) \
  F(a, Checksum.IPv4Receive,  Checksum.IPv4Receive,  VTDM_TASK_CHECKSUM_V4_FIELDS,     PART)        \
  F(a, Checksum.IPv6Transmit, Checksum.IPv6Transmit, VTDM_TASK_CHECKSUM_V6_FIELDS,     PART_CLIENT) \
  F(a, Checksum.IPv6Receive,  Checksum.IPv6Receive,  VTDM_TASK_CHECKSUM_V6_FIELDS,     PART_CLIENT) \
  F(a, LsoV1.IPv4,            LsoV1.ipv4,            VTDM_TASK_LSO_V1_V4_FIELDS,       PART)        \
  F(a, IPsecV1.Supported,     IPsecV1.supported,     VTDM_TASK_IPSEC_SUPPORTED_FIELDS, PART)        \
  F(a, IPsecV1.IPv4AH,        IPsecV1.IPv4AH,        VTDM_TASK_IPSEC_AH_FIELDS,        PART)        \
  F(a, IPsecV1.IPv4ESP,       IPsecV1.IPv4ESP,       VTDM_TASK_IPSEC_ESP_FIELDS,       PART)        \
  F(a, LsoV2.IPv4,            LsoV2.ipv4,            VTDM_TASK_LSO_V2_V4_FIELDS,       PART)        \
  F(a, LsoV2.IPv6,            LsoV2.ipv6,            VTDM_TASK_LSO_V2_V6_FIELDS,       PART)        \
  F(a, Flags,                 iFlags,                _,                                WORD)

// clang-format on

#endif
