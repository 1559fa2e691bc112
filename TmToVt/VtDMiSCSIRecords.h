// iSCSI records of the management C API: the iSCSI device's information,
// counters, negotiation parameters and addresses; portals, sessions, their
// counters and connections; targets, LUNs and persistent logins. Plain C.
// The target and LUN records also serve the FCoE targets and LUNs.
#ifndef VTDM_ISCSI_RECORDS_H
#define VTDM_ISCSI_RECORDS_H

#include "VtDMApiTypes.h"
#include "VtDMFunctionRecords.h"  // VtDM_WWN

// How the host came to know a target (same numbers as the object model's).
typedef enum {
  VtDM_kStaticTarget = 0,
  VtDM_kISNSDiscovered = 1,
  VtDM_kSendTargetDiscovered = 2,
  VtDM_kPersistTarget = 3,
  VtDM_kOtherTarget = 4,
  VtDM_kHBADiscovered = 5,
  VtDM_kISER = 6,
} eVtDM_TargetType;

// SCSI peripheral device types, numbered as the SCSI Primary Commands do.
typedef enum {
  kDIRECT_ACCESS_BLOCK_DEVICE = 0,
  VtDM_kSEQUENTIAL_ACCESS_DEVICE = 1,
  VtDM_kPRINTER_DEVICE = 2,
  VtDM_kPROCESSOR_DEVICE = 3,
  VtDM_kWRITE_ONCE_DEVICE = 4,
  VtDM_kCD_DVD_DEVICE = 5,
  VtDM_kSCANNER_DEVICE = 6,
  VtDM_kOPTICAL_MEMORY_DEVICE = 7,
  VtDM_kMEDIUM_CHANGER_DEVICE = 8,
  VtDM_kCOMMUNICATIONS_DEVICE = 9,
  VtDM_kINVALID_DEVICE_1 = 10,
  VtDM_kINVALID_DEVICE_2 = 11,
  VtDM_kSTORAGE_ARRAY_CONTROLLER_DEVICE = 12,
  VtDM_kENCLOSURE_SERVICES_DEVICE = 13,
  VtDM_kSIMPLIFIED_DIRECT_ACCESS_DEVICE = 14,
  VtDM_kOPTICAL_CARD_DEVICE = 15,
  VtDM_kBRIDGE_CONTROLLER_DEVICE = 16,
  VtDM_kOBJECT_BASED_STORAGE_DEVICE = 17,
} eVtDM_SCSI_DEVICE_TYPE;

VTDM_PACK_BEGIN

typedef struct VtDM_ISCSI_R_INFO {
  VtDM_UINT64 Version;  // must be 1
  VtDM_UINT8 InstanceId[256];
  VtDM_UINT8 Description[256];
  VtDM_UINT8 Title[256];
  VtDM_UINT8 InitiatorName[256];
  VtDM_UINT8 DriverVersion[64];
  VtDM_UINT8 DriverDate[64];
  VtDM_UINT8 DriverName[64];
  VtDM_MAC MACAddress;
  VtDM_UINT32 Handle;
  VtDM_UINT32 Reserved[32];
  VtDM_Boolean DriverLoaded;
  VtDM_UINT8 Padding[3];
} VtDM_ISCSI_R_INFO;

typedef struct VtDM_ISCSI_STATS_R_INFO {
  VtDM_UINT64 Version;  // must be 1
  VtDM_UINT32 Reserved[32];
  VtDM_UINT64 UniqueAdapterId;
  VtDM_UINT32 LoginAcceptRsps;
  VtDM_UINT32 LoginOtherFailRsps;
  VtDM_UINT32 LoginRedirectRsps;
  VtDM_UINT32 LoginAuthFailRsps;
  VtDM_UINT32 LoginAuthenticateFails;
  VtDM_UINT32 LoginNegotiateFails;
  VtDM_UINT32 LogoutNormals;
  VtDM_UINT32 LogoutOtherCodes;
  VtDM_UINT32 LoginFailures;
  VtDM_UINT32 SessionDigestErrorCount;
  VtDM_UINT32 SessionConnectionTimeoutErrorCount;
  VtDM_UINT32 SessionFormatErrorCount;
  VtDM_UINT32 SessionFailureCount;
  VtDM_UINT32 OffloadTCPConnections;
  VtDM_UINT8 Padding[4];
} VtDM_ISCSI_STATS_R_INFO;

typedef struct VtDM_ISCSI_NEGOTIATION_R_INFO {
  VtDM_UINT64 Version;  // must be 1
  VtDM_UINT32 MaxOutstandingR2T;
  VtDM_UINT32 FirstBurstLength;
  VtDM_UINT32 MaxBurstLength;
  VtDM_UINT32 ErrorRecoveryLevel;
  VtDM_UINT32 DefaultTimeToWait;
  VtDM_UINT32 DefaultTimeToRetain;
  VtDM_UINT32 MaxConnections;
  VtDM_UINT32 Reserved[32];
  VtDM_Boolean InitialR2T;
  VtDM_Boolean ImmediateData;
  VtDM_Boolean DataSequenceInOrder;
  VtDM_Boolean DataPDUInOrder;
} VtDM_ISCSI_NEGOTIATION_R_INFO;

typedef struct VtDM_ISCSI_IPV4_RT {
  VtDM_UINT64 Version;  // must be 1
  VtDM_UINT32 Reserved[32];
  VtDM_UINT32 Handle;
  VtDM_UINT32 Flags;
  VtDM_UINT32 IpV4Address;
  VtDM_UINT32 EnableDHCP;
  VtDM_UINT32 DefaultGateway;
  VtDM_UINT32 SubnetMask;
  VtDM_UINT32 ReturnCode;
  VtDM_UINT8 Padding[4];
} VtDM_ISCSI_IPV4_RT;

typedef struct VtDM_ISCSI_IPV6_RT {
  VtDM_UINT64 Version;  // must be 1
  VtDM_UINT32 Reserved[32];
  VtDM_UINT8 DefaultGateway[16];
  VtDM_UINT8 SubnetMask[16];
  VtDM_UINT8 IpV6Address[16];
  VtDM_UINT32 Handle;
  VtDM_UINT32 UseLinkLocalAddress;
  VtDM_UINT32 Flags;
  VtDM_UINT32 EnableDHCP;
  VtDM_UINT32 FlowInfo;
  VtDM_UINT32 ScopeId;
  VtDM_UINT32 ReturnCode;
  VtDM_UINT8 Padding[4];
} VtDM_ISCSI_IPV6_RT;

// A portal: initiator, discovery or target portal. IpV4Address 0 means the
// portal is given by its IPv6 address.
typedef struct VtDM_PORTAL_R_INFO {
  VtDM_UINT64 Version;  // must be 1
  VtDM_UINT8 HBAInstanceName[512];
  VtDM_UINT32 Reserved[32];
  VtDM_UINT8 IpV6Address[16];
  VtDM_INT32 PortNumber;
  VtDM_UINT32 InitiatorPort;
  VtDM_UINT32 IpV4Address;
  VtDM_Boolean IsIPv4;
  VtDM_UINT8 Padding[3];
} VtDM_PORTAL_R_INFO;

typedef struct VtDM_ISCSI_SESSION_R_INFO {
  VtDM_UINT64 Version;  // must be 1
  VtDM_UINT8 TargetName[256];
  VtDM_PORTAL_R_INFO InitiatorPortal;
  VtDM_PORTAL_R_INFO TargetPortal;
  VtDM_UINT64 SessionID;
  VtDM_UINT64 SessionID2;
  VtDM_UINT32 TSIH;
  VtDM_UINT32 SCSIBusNumber;
  VtDM_UINT32 SCSITargetNumber;
  VtDM_UINT32 Handle;
  VtDM_UINT32 MaxOutstandingR2T;
  VtDM_UINT32 MaxUnsolicitedFirstDataBurstLength;
  VtDM_UINT32 MaxDataBurstLength;
  VtDM_UINT32 DefaultTimeToWait;
  VtDM_UINT32 DefaultTimeToRetain;
  VtDM_UINT32 Reserved[32];
  VtDM_Boolean Connected;
  VtDM_Boolean InitialR2T;
  VtDM_Boolean ImmediateData;
  VtDM_Boolean DataSequenceInOrder;
  VtDM_Boolean DataPDUInOrder;
  VtDM_UINT8 ErrorRecoveryLevel;
  VtDM_UINT8 Padding[6];
} VtDM_ISCSI_SESSION_R_INFO;

typedef struct VtDM_ISCSI_SESSION_STATS_INFO {
  VtDM_UINT64 Version;  // must be 1
  VtDM_UINT8 SessionName[256];
  VtDM_UINT32 Reserved[32];
  VtDM_UINT64 SessionId;
  VtDM_UINT64 BytesSent;
  VtDM_UINT64 BytesReceived;
  VtDM_UINT64 PDUCommandsSent;
  VtDM_UINT64 PDUResponsesReceived;
  VtDM_UINT64 DigestErrors;
  VtDM_UINT64 ConnectionTimeoutErrors;
  VtDM_UINT64 FormatErrors;
} VtDM_ISCSI_SESSION_STATS_INFO;

typedef struct VtDM_ISCSI_CONNECTION_R_INFO {
  VtDM_UINT64 Version;  // must be 1
  VtDM_UINT64 ConnectionID;
  VtDM_UINT32 Handle;
  VtDM_UINT32 AuthType;  // 0 none, 1 CHAP, 2 mutual CHAP
  VtDM_UINT32 MaxReceiveDataSegmentLength;
  VtDM_UINT32 MaxTransmitDataSegmentLength;
  VtDM_UINT32 Reserved[32];
  VtDM_UINT8 HeaderDigest;
  VtDM_UINT8 DataDigest;
  VtDM_Boolean ActiveiSCSIVersion;
  VtDM_UINT8 Padding[5];
} VtDM_ISCSI_CONNECTION_R_INFO;

typedef struct VtDM_LUN_R_INFO {
  VtDM_UINT64 Version;  // must be 1
  VtDM_UINT8 DeviceName[256];
  VtDM_UINT8 ProductId[64];
  VtDM_UINT8 VendorId[64];
  VtDM_UINT8 ProductRevision[64];
  VtDM_UINT32 Reserved[32];
  VtDM_WWN WWULN;
  VtDM_UINT64 Capacity;
  VtDM_UINT32 Handle;
  VtDM_UINT32 SCSIUnitNumber;
  VtDM_UINT32 Lun;
  eVtDM_SCSI_DEVICE_TYPE DeviceType;
} VtDM_LUN_R_INFO;

typedef struct VtDM_TARGET_R_INFO {
  VtDM_UINT64 Version;  // must be 1
  VtDM_UINT8 TargetIQNName[256];
  VtDM_UINT8 TargetAlias[256];
  VtDM_UINT8 Id[256];
  VtDM_UINT8 ProductId[64];
  VtDM_UINT8 VendorId[64];
  VtDM_UINT8 ProductRevision[64];
  VtDM_UINT32 PortId;
  VtDM_UINT32 Reserved[32];
  VtDM_WWN NodeName;
  VtDM_WWN PortName;
  VtDM_UINT32 Handle;
  eVtDM_TargetType Type;
  VtDM_UINT32 FCID;
  VtDM_UINT32 SCSIBusNumber;
  VtDM_UINT32 SCSITargetNumber;
  VtDM_UINT32 NumberLUNs;
  VtDM_Boolean PersistencyFlag;
  VtDM_UINT8 Padding[4];
} VtDM_TARGET_R_INFO;

typedef struct VtDM_ISCSI_PERSISTENT_LOGIN_INFO {
  VtDM_UINT64 Version;  // must be 1
  VtDM_UINT8 HBAInstanceName[512];
  VtDM_PORTAL_R_INFO Portal;
} VtDM_ISCSI_PERSISTENT_LOGIN_INFO;

VTDM_PACK_END

VTDM_RECORD_SIZE(VtDM_ISCSI_R_INFO, 1370);
VTDM_RECORD_SIZE(VtDM_ISCSI_STATS_R_INFO, 204);
VTDM_RECORD_SIZE(VtDM_ISCSI_NEGOTIATION_R_INFO, 168);
VTDM_RECORD_SIZE(VtDM_ISCSI_IPV4_RT, 168);
VTDM_RECORD_SIZE(VtDM_ISCSI_IPV6_RT, 216);
VTDM_RECORD_SIZE(VtDM_PORTAL_R_INFO, 680);
VTDM_RECORD_SIZE(VtDM_ISCSI_SESSION_R_INFO, 1816);
VTDM_RECORD_SIZE(VtDM_ISCSI_SESSION_STATS_INFO, 456);
VTDM_RECORD_SIZE(VtDM_ISCSI_CONNECTION_R_INFO, 168);
VTDM_RECORD_SIZE(VtDM_LUN_R_INFO, 616);
VTDM_RECORD_SIZE(VtDM_TARGET_R_INFO, 1145);
VTDM_RECORD_SIZE(VtDM_ISCSI_PERSISTENT_LOGIN_INFO, 1200);

#endif
