// The host API's records. Where a record has a twin among the management C
// API's records it is that record under its GAM_ name (one definition, one
// layout), so the local road hands the caller's record straight to the
// library. The few records that differ from their twins, and those of the host
// API itself, are defined here, each with its own size check.
#ifndef VTDM_CLI_GAM_RECORDS_H
#define VTDM_CLI_GAM_RECORDS_H

#include "GamResourceFields.h"
#include "VtDMAPI.h"

#include <stdint.h>

typedef int32_t GAM_STATUS;

// The twins: the library's records under the host API's names.
typedef VtDM_AdapterEntry GAM_AdapterEntry;
typedef VtDM_AdapterEntry GAM_AdapterInfo;
typedef VtDM_VPD_INFO GAM_VPD_INFO;
typedef VtDM_FIRMWARE_INFO GAM_FIRMWARE_INFO;
typedef VtDM_FUNCTION_R_INFO GAM_FunctionInfo;
typedef VtDM_PORTINFO GAM_PortInfo;
typedef VtDM_NDIS_R_INFO GAM_NDIS_R_INFO;
typedef VtDM_ADVANCED_PARAM_INFO GAM_ADVANCED_PARAM_INFO;
typedef VtDM_ENUM_VALUE_DESC_PAIR GAM_ENUM_VALUE_DESC_PAIR;
typedef VtDM_ENUM_VALUE_DESC_PAIR_V2 GAM_ENUM_VALUE_DESC_PAIR_V2;
typedef VtDM_LINK_STATUS_EX_INFO GAM_LINK_STATUS_EX_INFO;
typedef VtDM_PHYSICAL_PORT_STATS_R_INFO GAM_StatsInfo;
typedef VtDM_PHYSICAL_PORT_DCBX_INFO GAM_DCBXInfo;
typedef VtDM_PHYSICAL_PORT_LLDP_INFO GAM_LLDPInfo;
typedef VtDM_PHYSICAL_PORT_DCBX_CFG_PARAMS GAM_DCBX_CFG_PARAMS;
typedef VtDM_PHYSICAL_PORT_LLDP_CFG_PARAMS GAM_LLDP_CFG_PARAMS;
typedef VtDM_DMIDATA GAM_DMIDATA;
typedef VtDM_NIC_VLTN_STATS_INFO GAM_NIC_VLTN_STATS_INFO;
typedef VtDM_NDIS_GENERAL_STATISTICS_EX GAM_NDIS_GENERAL_STATISTICS_EX;
typedef VtDM_NDIS_STATS_INFO_V2 GAM_NDIS_STATS_INFO_V2;
typedef VtDM_IPADDR GAM_IPADDR;
typedef VtDM_IP_ADDRESS GAM_IP_ADDRESS;
typedef VtDM_SystemInfo GAM_SystemInfo;
typedef VtDM_VersionInfo GAM_VersionInfo;
typedef VtDM_EVENT_DATA GAM_EVENT_DATA;
// A port's boot agent settings.
typedef VtDM_RBX_BOOT_CFG_INFO GAM_RBX_BOOT_CFG_INFO;
typedef VtDM_ISCSI_BOOT_CFG_INFO GAM_ISCSI_BOOT_CFG_INFO;
typedef VtDM_ISCSI_BOOT_SOURCE_INFO GAM_ISCSI_BOOT_SOURCE_INFO;
typedef VtDM_ISCSI_BOOT_MPIO_INFO GAM_ISCSI_BOOT_MPIO_INFO;
// A function's NIV configuration.
typedef VtDM_NIV_CFG GAM_NIV_CFG;
// A function's partitioning of either generation, its VLAN table and its
// SR-IOV records.
typedef VtDM_NIC_PART_CFG GAM_NIC_PART_CFG;
typedef VtDM_K8YXX_NIC_PART_CFG GAM_K8YXX_NIC_PART_CFG;
typedef VtDM_NIC_VLAN_TABLE_CFG GAM_NIC_VLAN_TABLE_CFG;
typedef VtDM_SRIOV_SWITCH_INFO GAM_SRIOV_SWITCH_INFO;
typedef VtDM_SRIOV_SWITCH_STATS GAM_SRIOV_SWITCH_STATS;
typedef VtDM_SRIOV_VF_INFO GAM_SRIOV_VF_INFO;
typedef VtDM_SRIOV_VF_STATS GAM_SRIOV_VF_STATS;
// An FCoE device, its VN ports, counters and configuration.
typedef VtDM_FCOE_R_INFO GAM_FCOE_R_INFO;
typedef VtDM_VNPORT_R_INFO GAM_VNPORT_R_INFO;
typedef VtDM_FCOE_HBA_STATISTICS GAM_FCOE_HBA_STATISTICS;
typedef VtDM_FCOE_GENERAL_CFG_INFO GAM_FCOE_GENERAL_CFG_INFO;
typedef VtDM_FCOE_BOOT_SOURCE_INFO GAM_FCOE_BOOT_SOURCE_INFO;
typedef VtDM_FCOE_BOOT_CFG_INFO GAM_FCOE_BOOT_CFG_INFO;
// The storage objects that the iSCSI and FCoE sides share: targets, LUNs,
// the LUNs' volumes and sessions, portals.
typedef VtDM_TARGET_R_INFO GAM_TARGET_R_INFO;
typedef VtDM_LUN_R_INFO GAM_LUN_R_INFO;
typedef VtDM_VOLUME_R_INFO GAM_VOLUME_R_INFO;
typedef VtDM_LUN_SESSION_R_INFO GAM_LUN_SESSION_R_INFO;
typedef VtDM_PORTAL_R_INFO GAM_PORTAL_R_INFO;
// An iSCSI device, its counters, negotiation defaults and addresses, its
// sessions with their counters and connections.
typedef VtDM_ISCSI_R_INFO GAM_ISCSI_R_INFO;
typedef VtDM_ISCSI_STATS_R_INFO GAM_ISCSI_STATS_R_INFO;
typedef VtDM_ISCSI_NEGOTIATION_R_INFO GAM_ISCSI_NEGOTIATION_R_INFO;
typedef VtDM_ISCSI_IPV4_RT GAM_ISCSI_IPV4_RT;
typedef VtDM_ISCSI_IPV6_RT GAM_ISCSI_IPV6_RT;
typedef VtDM_ISCSI_SESSION_R_INFO GAM_ISCSI_SESSION_R_INFO;
typedef VtDM_ISCSI_SESSION_STATS_INFO GAM_ISCSI_SESSION_STATS_INFO;
typedef VtDM_ISCSI_CONNECTION_R_INFO GAM_ISCSI_CONNECTION_R_INFO;
// An iSCSI device's general configuration and iface files, and a
// target's persistent logins.
typedef VtDM_ISCSI_GENERAL_CFG_EX_INFO GAM_ISCSI_GENERAL_CFG_EX_INFO;
typedef VtDM_GENERAL_CFG_ENTRY GAM_GENERAL_CFG_ENTRY;
typedef VtDM_IFACE_FILE_INFO GAM_IFACE_FILE_INFO;
typedef VtDM_ISCSI_IFACE_INFO GAM_ISCSI_IFACE_INFO;
typedef VtDM_ISCSI_IFACE_INFO_EX GAM_ISCSI_IFACE_INFO_EX;
typedef VtDM_ISCSI_PERSISTENT_LOGIN_INFO GAM_ISCSI_PERSISTENT_LOGIN_INFO;
// One diagnostic test and its outcome.
typedef VtDM_DiagParams GAM_DiagParams;
// A NIC team, its counters, its virtual NICs and theirs, the teaming
// driver's version.
typedef VtDM_TEAM_INFO GAM_TEAM_INFO;
typedef VtDM_TEAM_STATS GAM_TEAM_STATS;
typedef VtDM_VIR_NIC_INFO GAM_VIR_NIC_INFO;
typedef VtDM_VIR_NIC_STATS GAM_VIR_NIC_STATS;
typedef VtDM_TEAM_DRIVER_INFO GAM_TEAM_DRIVER_INFO;
// The parts of the records above under the host API's own names.
typedef VtDM_DCBX_ADMIN_PRIORITY_APP_TABLE GAM_DCBX_ADMIN_PRIORITY_APP_TABLE;
typedef VtDM_GENERAL_CFG_IPV4 GAM_GENERAL_CFG_IPV4;
typedef VtDM_GENERAL_CFG_IPV6 GAM_GENERAL_CFG_IPV6;
typedef VtDM_INTERRUPT_INFO GAM_INTERRUPT_INFO;
typedef VtDM_IPSEC_OFFLOAD_V1 GAM_IPSEC_OFFLOAD_V1;
typedef VtDM_IP_ADAPTER_GATEWAY_ADDRESS GAM_IP_ADAPTER_GATEWAY_ADDRESS;
typedef VtDM_IP_UNICAST_ADDRESS GAM_IP_UNICAST_ADDRESS;
typedef VtDM_ISCIS_IPV6_ADDR GAM_ISCIS_IPV6_ADDR;
typedef VtDM_K8YXX_PART_FUNC_CFG GAM_K8YXX_PART_FUNC_CFG;
typedef VtDM_K8YXX_PART_PORT_CFG GAM_K8YXX_PART_PORT_CFG;
typedef VtDM_LINK_STATUS GAM_LINK_STATUS;
typedef VtDM_OFFLOAD_TCP_CONNECTION GAM_OFFLOAD_TCP_CONNECTION;
typedef VtDM_OFFLOAD_TCP_IP_CHECKSUM GAM_OFFLOAD_TCP_IP_CHECKSUM;
typedef VtDM_OFFLOAD_TCP_LARGE_SEND GAM_OFFLOAD_TCP_LARGE_SEND;
typedef VtDM_PART_FUNC_CFG GAM_PART_FUNC_CFG;
typedef VtDM_PART_PORT_CFG GAM_PART_PORT_CFG;
typedef VtDM_PHYSICAL_PORT_DCBX_CFG_PARAMS GAM_PHYSICAL_PORT_DCBX_CFG_PARAMS;
typedef VtDM_PHYSICAL_PORT_LLDP_CFG_PARAMS GAM_PHYSICAL_PORT_LLDP_CFG_PARAMS;
typedef VtDM_SRIOV_NAME GAM_SRIOV_NAME;
typedef VtDM_SRIOV_VF_HDR GAM_SRIOV_VF_HDR;
typedef VtDM_TASK_OFFLOAD GAM_TASK_OFFLOAD;
typedef VtDM_TCP_CONNECTION_OFFLOAD GAM_TCP_CONNECTION_OFFLOAD;
typedef VtDM_TCP_IP_CHECKSUM_OFFLOAD GAM_TCP_IP_CHECKSUM_OFFLOAD;
typedef VtDM_TCP_LARGE_SEND_OFFLOAD_V1 GAM_TCP_LARGE_SEND_OFFLOAD_V1;
typedef VtDM_TCP_LARGE_SEND_OFFLOAD_V2 GAM_TCP_LARGE_SEND_OFFLOAD_V2;
typedef VtDM_VLAN_FUNC_CFG GAM_VLAN_FUNC_CFG;
typedef VtDM_VLAN_PORT_CFG GAM_VLAN_PORT_CFG;
typedef VtDM_WWN GAM_WWN;

VTDM_PACK_BEGIN

// The host information: the library's 920 bytes (whose last four are its
// padding) with the agent's version text starting inside that padding.
typedef struct GAM_HostInfo {
  VtDM_UINT64 Version;
  char HostName[256];
  char HostVersion[256];
  char SystemGUID[256];
  VtDM_UINT32 Reserved[32];
  VtDM_UINT32 Handle;
  VtDM_UINT32 Type;
  VtDM_UINT32 Platform;
  VtDM_UINT8 Reserved2;
  char AgentVersion[260];
} GAM_HostInfo;

// The NIC statistics with the team-member counters only the agent fills.
typedef struct GAM_NDIS_STATS_INFO {
  VtDM_NDIS_STATS_INFO Ndis;
  VtDM_UINT64 TeamPhyCounters[12];
} GAM_NDIS_STATS_INFO;

// The transceiver texts and 16 bytes neither road writes.
typedef struct GAM_TransInfo {
  VtDM_PHYSICAL_PORT_TRANSCEIVER_INFO Trans;
  VtDM_UINT8 Unused[16];
} GAM_TransInfo;

// One physical disk (filled by the agent road only).
typedef struct GAM_PHYSICAL_DISK_INFO {
  char Name[256];
  VtDM_UINT64 Value1;
  VtDM_UINT64 Value2;
  VtDM_UINT8 Reserved[128];
} GAM_PHYSICAL_DISK_INFO;

// Credentials for an agent; the password is plain text in the caller's
// memory and crosses the wire only enciphered.
typedef struct GAM_AUTH_RECORD {
  char UserName[128];
  char Password[128];
  VtDM_UINT8 Reserved[128];
  VtDM_UINT32 Settings[3];
  VtDM_UINT8 Reserved2[4];
} GAM_AUTH_RECORD;

// The caller's description of a host to connect.
#define GAM_HOST_ADDRESS_LEN 64
typedef struct GAM_CONNECT_RECORD {
  char HostAddress[GAM_HOST_ADDRESS_LEN];
  VtDM_UINT32 UseLocal;
  GAM_IPADDR IPAddress;
  VtDM_UINT32 UseRPC;
  VtDM_UINT32 IsLocalHost;
  VtDM_UINT8 Reserved[404];
  GAM_AUTH_RECORD RemoteAuth;
  GAM_AUTH_RECORD LocalAuth;
} GAM_CONNECT_RECORD;

// The versions of the host API (its first 128 bytes) and of the library.
typedef struct GAM_LIBRARY_VERSIONS {
  GAM_VersionInfo GamVersion;
  char GamIdText[112];
  VtDM_VersionInfo LibraryVersion;
} GAM_LIBRARY_VERSIONS;

// The offload resource configuration of a PCI function (Version 1): the
// eighteen counts, ten switches and the storage words of its field list.
typedef struct GAM_RESOURCE_CONFIG_PARAMS {
  GAM_RESOURCE_CONFIG_FIELDS(VTDM_ROW_DECL, _)
} GAM_RESOURCE_CONFIG_PARAMS;

VTDM_PACK_END

VTDM_RECORD_SIZE(GAM_HostInfo, 1177);
VTDM_RECORD_SIZE(GAM_RESOURCE_CONFIG_PARAMS, 102);
VTDM_RECORD_SIZE(GAM_NDIS_STATS_INFO, 340);
VTDM_RECORD_SIZE(GAM_TransInfo, 472);
VTDM_RECORD_SIZE(GAM_PHYSICAL_DISK_INFO, 400);
VTDM_RECORD_SIZE(GAM_AUTH_RECORD, 400);
VTDM_RECORD_SIZE(GAM_CONNECT_RECORD, 1304);
VTDM_RECORD_SIZE(GAM_LIBRARY_VERSIONS, 144);

// Object kinds, numbered as the library numbers them.
enum GAM_ObjectType {
  GAM_kHost = 1,
  GAM_kPhysicalDevice = 2,
  GAM_kPhysicalPort = 3,
  GAM_kFunction = 4,
  GAM_kNDIS = 5,
  GAM_kiSCSI = 6,
  GAM_kFCOE = 7,
  GAM_kPortal = 8,
  GAM_kVNPort = 9,
  GAM_kTeam = 10,
  GAM_kiSCSISession = 11,
  GAM_kiSCSIConnection = 12,
  GAM_kiSCSITarget = 13,
  GAM_kiSCSILun = 14,
  GAM_kFCOETarget = 15,
  GAM_kFCOELun = 16,
  GAM_kVirNic = 17,
  GAM_kPortalGroup = 18,
  GAM_kTypeUnknown = 19,
};

// Statuses the host API produces itself.
#define GAM_STATUS_FAILED 0x70000001
#define GAM_STATUS_NOT_IMPLEMENTED 0x70000002
#define GAM_STATUS_NO_PARENT 0x70000006
#define GAM_STATUS_ADAPTER_NOT_FOUND 0x70000010
#define GAM_STATUS_INVALID_PARAMETER 0x70000015
#define GAM_STATUS_NOT_SUPPORTED 0x70000018
#define GAM_STATUS_NO_MEMORY 0x70000036
#define GAM_STATUS_NOT_FOUND 0x70000054
#define GAM_STATUS_ALLOC_FAILED 0x70000057
#define GAM_STATUS_HOST_NOT_FOUND 0x70000058
#define GAM_STATUS_BAD_FIRST_PARAM 0x70000059
#define GAM_STATUS_BAD_SECOND_PARAM 0x7000005A
#define GAM_STATUS_NO_PORTS 0x70000061
#define GAM_STATUS_NO_FUNCTIONS 0x70000062
#define GAM_STATUS_NO_PORT_CHILDREN 0x70000063
#define GAM_STATUS_NO_FCOE 0x70000064
#define GAM_STATUS_NO_ISCSI 0x70000065
#define GAM_STATUS_IPV4_TEXT_FAILED 0x700000A0
#define GAM_STATUS_IPV6_TEXT_FAILED 0x700000A1
#define GAM_STATUS_LOG_BAD_PARAM 0x700000B4
// The connection reached a host that is connected already, through the other
// road or under another address (the same host handle); *hostId names it.
#define GAM_STATUS_SAME_HOST 0x700000C0
// The agent's reply was refused: past the size the client takes or the wire's
// nesting, or undecodable; the host is not connected.
#define GAM_STATUS_REPLY_REFUSED 0x700000C1

#endif
