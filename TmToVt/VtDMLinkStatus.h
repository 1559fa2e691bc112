// The extended link status record of the management C API
// (VtDM_GetLinkStatusExInfo): link and driver state, IPv4 and IPv6
// configuration, MAC addresses and offload capabilities of a PCI function or
// NIC device, in one fixed binary layout that the agent and the command line
// utility copy further.
#ifndef VTDM_LINK_STATUS_H
#define VTDM_LINK_STATUS_H

#include "VtDMApiTypes.h"
#include "VtDMLinkStatusFields.h"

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
  VTDM_LINK_STATUS_FIELDS(VTDM_ROW_DECL, _)
} VtDM_LINK_STATUS;

typedef struct VtDM_IP_UNICAST_ADDRESS {
  VTDM_IP_UNICAST_FIELDS(VTDM_ROW_DECL, _)
} VtDM_IP_UNICAST_ADDRESS;

typedef struct VtDM_IP_ADAPTER_GATEWAY_ADDRESS {
  VtDM_IP_ADDRESS Address;
} VtDM_IP_ADAPTER_GATEWAY_ADDRESS;

// Four flag words; the bits are the VTDM_CSUM_ values above.
typedef struct VtDM_OFFLOAD_TCP_IP_CHECKSUM {
  VTDM_OFFLOAD_CHECKSUM_FIELDS(VTDM_ROW_DECL, _)
} VtDM_OFFLOAD_TCP_IP_CHECKSUM;

typedef struct VtDM_OFFLOAD_TCP_LARGE_SEND {
  VTDM_OFFLOAD_LSO_FIELDS(VTDM_ROW_DECL, _)
} VtDM_OFFLOAD_TCP_LARGE_SEND;

typedef struct VtDM_OFFLOAD_TCP_CONNECTION {
  VTDM_OFFLOAD_TCP_CONN_FIELDS(VTDM_ROW_DECL, _)
} VtDM_OFFLOAD_TCP_CONNECTION;

typedef struct VtDM_TCP_IP_CHECKSUM_V4 {
  VTDM_TASK_CHECKSUM_V4_FIELDS(VTDM_ROW_DECL, _)
} VtDM_TCP_IP_CHECKSUM_V4;

typedef struct VtDM_TCP_IP_CHECKSUM_V6 {
  VTDM_TASK_CHECKSUM_V6_FIELDS(VTDM_ROW_DECL, _)
} VtDM_TCP_IP_CHECKSUM_V6;

typedef struct VtDM_TCP_IP_CHECKSUM_OFFLOAD {
  VtDM_TCP_IP_CHECKSUM_V4 IPv4Transmit, IPv4Receive;
  VtDM_TCP_IP_CHECKSUM_V6 IPv6Transmit, IPv6Receive;
} VtDM_TCP_IP_CHECKSUM_OFFLOAD;

typedef struct VtDM_TCP_LARGE_SEND_OFFLOAD_V1 {
  struct {
    VTDM_TASK_LSO_V1_V4_FIELDS(VTDM_ROW_DECL, _)
  } IPv4;
} VtDM_TCP_LARGE_SEND_OFFLOAD_V1;

typedef struct VtDM_IPSEC_OFFLOAD_V1 {
  struct {
    VTDM_TASK_IPSEC_SUPPORTED_FIELDS(VTDM_ROW_DECL, _)
  } Supported;
  struct {
    VTDM_TASK_IPSEC_AH_FIELDS(VTDM_ROW_DECL, _)
  } IPv4AH;
  struct {
    VTDM_TASK_IPSEC_ESP_FIELDS(VTDM_ROW_DECL, _)
  } IPv4ESP;
} VtDM_IPSEC_OFFLOAD_V1;

typedef struct VtDM_TCP_LARGE_SEND_OFFLOAD_V2 {
  struct {
    VTDM_TASK_LSO_V2_V4_FIELDS(VTDM_ROW_DECL, _)
  } IPv4;
  struct {
    VTDM_TASK_LSO_V2_V6_FIELDS(VTDM_ROW_DECL, _)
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
  VTDM_TCP_CONN_OFFLOAD_FIELDS(VTDM_ROW_DECL, _)
} VtDM_TCP_CONNECTION_OFFLOAD;

typedef struct VtDM_LINK_STATUS_EX_INFO {
  VTDM_LINK_STATUS_EX_FIELDS(VTDM_ROW_DECL, _)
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
