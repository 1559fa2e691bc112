// Records of the NIC (NDIS) device operations of the management C API: the
// interface record, its counters in three forms. Plain C.
#ifndef VTDM_NDIS_RECORDS_H
#define VTDM_NDIS_RECORDS_H

#include "VtDMApiTypes.h"
#include "VtDMPortRecords.h"

typedef enum {
  VtDM_kLoadBalancing = 0,
  VtDM_kStandBy = 1,
} eVtDM_TeamMemberType;

// The counters of VtDM_NDIS_GENERAL_STATISTICS_EX after SupportedStatistics,
// in record order (also the order of the object model's record).
#define VTDM_NDIS_GENERAL_COUNTERS(X)                                                        \
  X(xmit_ok) X(rcv_ok) X(xmit_error) X(rcv_error) X(rcv_no_buffer) X(directed_bytes_xmit)    \
  X(directed_frames_xmit) X(multicast_bytes_xmit) X(multicast_frames_xmit)                   \
  X(broadcast_bytes_xmit) X(broadcast_frames_xmit) X(directed_bytes_rcv)                     \
  X(directed_frames_rcv) X(multicast_bytes_rcv) X(multicast_frames_rcv) X(broadcast_bytes_rcv) \
  X(broadcast_frames_rcv) X(rcv_crc_error) X(transimit_queue_length) X(rcv_discards)          \
  X(bytes_rcv) X(bytes_xmit) X(xmit_discards) X(rcv_error_alignment) X(xmit_one_collision)    \
  X(xmit_more_collisions) X(xmit_deferred) X(xmit_max_collisions) X(rcv_overrun)             \
  X(xmit_underrun) X(xmit_heartbeat_failure) X(xmit_times_crs_lost) X(xmit_late_collisions)

// The 64-bit and 32-bit counters of VtDM_NDIS_STATS_INFO, in record order.
#define VTDM_NDIS_STATS_COUNTERS64(X)                                                        \
  X(PacketsTransmitted) X(PacketsReceived) X(TotalTransmitError) X(TotalReceiveError)        \
  X(DirectedFramesTransmitted) X(MulticastFramesTransmitted) X(BroadcastFramesTransmitted)   \
  X(DirectedFramesReceived) X(MulticastFramesReceived) X(BroadcastFramesReceived)
#define VTDM_NDIS_STATS_COUNTERS32(X)                                                        \
  X(SingleCollisionFrames) X(MultipleCollisionFrames) X(DeferredTransmissions)               \
  X(LateCollisions) X(ExcessiveCollisions) X(CarrierSenseErrors) X(OffloadTCPConnections)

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
  VtDM_UINT64 Version;  // must be 1
  VtDM_UINT32 Reserved[32];
#define VTDM_FIELD64(name) VtDM_UINT64 name;
#define VTDM_FIELD32(name) VtDM_UINT32 name;
  VTDM_NDIS_STATS_COUNTERS64(VTDM_FIELD64)
  VTDM_NDIS_STATS_COUNTERS32(VTDM_FIELD32)
} VtDM_NDIS_STATS_INFO;

typedef struct VtDM_NDIS_GENERAL_STATISTICS_EX {
  VtDM_UINT64 Version;  // must be 1
  VtDM_UINT64 SupportedStatistics;
  VTDM_NDIS_GENERAL_COUNTERS(VTDM_FIELD64)
#undef VTDM_FIELD64
#undef VTDM_FIELD32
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
