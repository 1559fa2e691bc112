// Records of the NIC (NDIS) device operations of the management C API: the
// interface record, its counters in three forms. Plain C.
#ifndef VTDM_NDIS_RECORDS_H
#define VTDM_NDIS_RECORDS_H

#include "VtDMApiTypes.h"
#include "VtDMNdisStatsFields.h"
#include "VtDMPortRecords.h"

typedef enum {
  VtDM_kLoadBalancing = 0,
  VtDM_kStandBy = 1,
} eVtDM_TeamMemberType;

VTDM_PACK_BEGIN

typedef struct VtDM_NDIS_R_INFO {
  VtDM_UINT64 Version;  // must be 1
  char InstanceId[256];
  char Description[256];
  char Title[256];
  char DriverVersion[64];
  char DriverDate[64];
  char DriverName[64];
  VtDM_MAC MacAddress;
  VtDM_IPADDR TerVaneIP;
  VtDM_UINT64 MaxSpeed;
  VtDM_UINT32 Handle;
  VtDM_UINT32 OffloadCapabilities;
  VtDM_UINT32 MTU;
  VtDM_UINT32 Reserved[32];
  eVtDM_LinkStatus LinkState;
  VtDM_Boolean DriverLoaded;
  VtDM_Boolean IsTOESupported;
  char TeamName[40];
  eVtDM_TeamMemberType TeamMemberType;
  VtDM_UINT32 TeamMemberState;
  VtDM_UINT8 Padding[6];
  char ProductName[128];
  char SubnetMask[64];
  char DefaultGateway[64];
  VtDM_UINT32 major_version_number;
  VtDM_UINT32 minor_version_number;
  VtDM_UINT32 dhcp_enabled;
  VtDM_MAC PermanentMacAddr;
  VtDM_UINT32 VlanId;
  char VlanName[40];
  VtDM_UINT32 DuplexMode;
  VtDM_UINT32 RSSCaps;
  VtDM_UINT32 LineSpeedKbps;
} VtDM_NDIS_R_INFO;

typedef struct VtDM_NDIS_STATS_INFO {
  VTDM_NDIS_STATS_FIELDS(VTDM_ROW_DECL, _)
} VtDM_NDIS_STATS_INFO;

typedef struct VtDM_NDIS_GENERAL_STATISTICS_EX {
  VTDM_NDIS_GENERAL_FIELDS(VTDM_ROW_DECL, _)
} VtDM_NDIS_GENERAL_STATISTICS_EX;

// One named counter.
typedef struct VtDM_NDIS_STATS_INFO_V2 {
  VtDM_UINT64 Version;  // neither read nor written
  VtDM_UINT64 Value;
  char Name[128];  // at most 63 characters, always terminated
  VtDM_UINT64 Reserved[32];
  VtDM_UINT8 Padding[8];
} VtDM_NDIS_STATS_INFO_V2;

VTDM_PACK_END

VTDM_RECORD_SIZE(VtDM_NDIS_R_INFO, 1544);
VTDM_RECORD_SIZE(VtDM_NDIS_STATS_INFO, 244);
VTDM_RECORD_SIZE(VtDM_NDIS_GENERAL_STATISTICS_EX, 280);
VTDM_RECORD_SIZE(VtDM_NDIS_STATS_INFO_V2, 408);

#endif
