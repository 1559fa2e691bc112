// Records and enumerations of the storage objects (iSCSI and FCoE devices,
// targets, sessions, connections, LUNs, portals, virtual N_Ports) as the
// storage interface classes and the host pass them.
//
// The records of the iSCSI device, its sessions, connections, targets, LUNs
// and portals are complete here; the configuration records and the FCoE
// records are declared only, and are completed together with the
// implementation classes that fill them.
#ifndef VTDM_TM_STORAGE_TYPES_H
#define VTDM_TM_STORAGE_TYPES_H

#include "TmTypes.h"
#include "TmUtilityTypes.h"  // HCTL_INFO, VOLUME_R_INFO, SCSI_DEVICE_TYPE
#include "TslyString.h"

#include <vector>

// How the host came to know an iSCSI target.
enum eTargetType : U32 {
  kStaticTarget = 0,
  kISNSDiscovered = 1,
  kSendTargetDiscovered = 2,
  kPersistTarget = 3,
  kOtherTarget = 4,
  kHBADiscovered = 5,
  kISER = 6,
};

// Authentication of an iSCSI login.
enum IscsiAuthTypes : U32 {
  IscsiNoAuthType = 0,
  IscsiChapAuthType = 1,        // the target authenticates the initiator
  IscsiMutualChapAuthType = 2,  // both directions
};

// A portal's information record, also the address record inside sessions and
// persistent logins. Fixed size, no text objects.
struct PORTAL_R_INFO {
  U32 IpV4Address;  // network byte order in memory; 0 for an IPv6 portal
  U8 IpV6Address[16];
  S32 PortNumber;  // TCP port; 0 for an initiator portal
  U8 HBAInstanceName[512];  // iface name, NUL padded; empty without an iface
  U32 InitiatorPort;
};

// A session through which a LUN is seen.
struct LUN_SESSION {
  U64 SessionID;
  U64 SessionID2;
};

// A LUN's record (iSCSI and FCoE LUNs fill the same one).
struct LUN_R_INFO {
  U32 SCSIUnitNumber = 0;
  SCSI_DEVICE_TYPE DeviceType = INVALID_DEVICE_1;
  U64 Capacity = 0xFFFFFFFFFFFFFFFFull;
  TslyString VendorID;
  TslyString ProductID;
  TslyString ProductRevision;
  TslyString DeviceName;
  U32 valid = 0;
  std::vector<VOLUME_R_INFO> Volumes;
  std::vector<LUN_SESSION> Sessions;
};

// An iSCSI session's record.
struct ISCSI_SESSION_R_INFO {
  U64 SessionID = 0;
  U64 SessionID2 = 0;
  bool Connected = false;
  PORTAL_R_INFO InitiatorPortal = {};
  PORTAL_R_INFO TargetPortal = {};
  U32 TSIH = 0;
  U32 SCSIBusNumber = 0;
  U32 SCSITargetNumber = 0;
  TslyString TargetName;
  bool InitialR2T = false;
  bool ImmediateData = false;
  U32 MaxOutstandingR2T = 0;
  U32 MaxUnsolicitedFirstDataBurstLength = 0;
  U32 MaxDataBurstLength = 0;
  bool DataSequenceInOrder = false;
  bool DataPDUInOrder = false;
  U8 ErrorRecoveryLevel = 0;
  U32 DefaultTimeToWait = 0xFFFFFFFF;
  U32 DefaultTimeToRetain = 0xFFFFFFFF;
};

// An iSCSI target's record.
struct ISCSI_TARGET_R_INFO {
  eTargetType TargetType = kStaticTarget;
  TslyString TargetIQNName;
  TslyString TargetAlias;
  U32 SCSIBusNumber = 0;
  U32 SCSITargetNumber = 0;
  bool PersistencyFlag = false;
  U32 valid = 0;  // 1 once an alias was set
};

// A persistent login of a target: the portal's address and port, and the
// open-iscsi iface it logs in through.
struct ISCSI_PERSISTENT_LOGIN_INFO {
  PORTAL_R_INFO Portal = {};
  TslyString HBAInstanceName;
};

// An initiator IPv4 address of an iSCSI device's sessions.
struct Vt_ISCSI_IPV4_RT {
  U32 version = 0;
  U32 handle = 0;
  U32 flags = 0;
  U32 IpV4Address = 0;  // network byte order in memory
  U32 EnableDHCP = 0;
  U32 DefaultGateway = 0;
  U32 SubnetMask = 0;
  U32 return_code = 0;
};

// An initiator IPv6 address of an iSCSI device's sessions.
struct Vt_ISCSI_IPV6_RT {
  U32 version = 0;
  U32 handle = 0;
  U32 UseLinkLocalAddress = 0;
  U32 flags = 0;
  U32 EnableDHCP = 0;
  U8 IpV6Address[16] = {};
  U32 FlowInfo = 0;
  U32 ScopeId = 0;
  U8 DefaultGateway[16] = {};
  U8 SubnetMask[16] = {};
  U32 return_code = 0;
};

// An iSCSI device's information record.
struct ISCSI_R_INFO {
  TslyString InstanceId;
  TslyString Description;
  TslyString Title;
  TslyString DriverVersion;
  TslyString InitiatorName;
  TslyString DriverDate;
  TslyString DriverName;
  bool DriverLoaded = false;
  std::vector<Vt_ISCSI_IPV4_RT> IPV4Addrs;
  std::vector<Vt_ISCSI_IPV6_RT> IPV6Addrs;
  TslyString MACAddress;
  U32 valid = 0;  // 1 once the record is complete
};

// An iSCSI device's counters; 0xFFFFFFFF where a counter is not available.
struct ISCSI_STATS_R_INFO {
  U64 UniqueAdapterId = 0;
  U32 LoginAcceptRsps = 0;
  U32 LoginOtherFailRsps = 0;
  U32 LoginRedirectRsps = 0;
  U32 LoginAuthFailRsps = 0;
  U32 LoginAuthenticateFails = 0;
  U32 LoginNegotiateFails = 0;
  U32 LogoutNormals = 0;
  U32 LogoutOtherCodes = 0;
  U32 LoginFailures = 0;
  U32 SessionDigestErrorCount = 0;
  U32 SessionConnectionTimeoutErrorCount = 0;
  U32 SessionFormatErrorCount = 0;
  U32 SessionFailureCount = 0;
  U32 OffloadTCPConnections = 0;
  U32 valid = 0;
};

// A session's connection.
struct ISCSI_CONNECTION_R_INFO {
  U64 ConnectionID = 0;
  U32 AuthType = IscsiNoAuthType;
  U8 HeaderDigest = 0;
  U8 DataDigest = 0;
  bool ActiveiSCSIVersion = false;
  U32 MaxReceiveDataSegmentLength = 0;
  U32 MaxTransmitDataSegmentLength = 0;
};

// A session's counters.
struct ISCSI_SESSION_STATS_INFO {
  TslyString SessionName;  // "<target portal address>,<target name>"
  U64 SessionId = 0;
  U64 BytesSent = 0;
  U64 BytesReceived = 0;
  U64 PDUCommandsSent = 0;
  U64 PDUResponsesReceived = 0;
  U64 DigestErrors = 0;
  U64 ConnectionTimeoutErrors = 0;
  U64 FormatErrors = 0;
  U32 valid = 0;
};

// Completed with the storage implementation classes.
struct ISCSI_GENERAL_CFG_EX_INFO;
struct ISCSI_BOOT_CFG_INFO;
struct ISCSI_NEGOTIATION_R_INFO;
struct IFACE_FILE_INFO_EX;
struct _Vt_ISCSI_IFACE_INFO;
struct FCOE_R_INFO;
struct FCOE_GENERAL_CFG_INFO;
struct FCOE_BOOT_CFG_INFO;
struct FCOE_HBA_STATISTICS;
struct FCOE_TARGET_R_INFO;
struct VNPORT_R_INFO;
struct Vt_ADAPTER_INFO_EX;
struct Vt_TSLY_ADAPTER_INFO_EX;

#endif
