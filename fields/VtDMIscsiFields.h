// The iSCSI device's records: the device, its initiator counters, its
// negotiation defaults, its IPv4 and IPv6 address sets, its sessions with
// their counters and connections; one row a field in record order
// (VtDMFields.h says how lists are used):
//   F(a, kind, n, name, wire, wname)
// wire: the agent's IscsiFunction, IscsiStats, IscsiNegotiationInfo,
//   IscsiIpv4Addresses, IscsiIpAddresses, IscsiSessionInfo,
//   IscsiSessionStats and IscsiConnection, member wname; the agent writes
//   it, the client's transform reads it back; the tags of
//   VtDMStorageFields.h (W, ID, AGENT, VERSION, NO_W, V6) and:
//     V4TEXT   the address number as dotted text (empty when the library
//              refuses the number, as for 0); the client takes the text's
//              number
//     PORTAL   a portal inside the record, converted by its own list with
//              the session rule (VtDMStorageFields.h)
//     CLIENT   the agent leaves wname 0; the client reads it
//     W_TREE   the session's name and id: carried by the sessions' counters
//              in the adapter tree, not by the single session's read
// Whatever the wire record has beyond these rows (the device's negotiation
// members, the reserved words) stays 0.
#ifndef VTDM_ISCSI_FIELDS_H
#define VTDM_ISCSI_FIELDS_H

#include "VtDMFields.h"

// clang-format off
// VtDM_ISCSI_R_INFO (read only)
#define VTDM_ISCSI_INFO_FIELDS(F, a) \
  F(a, U64,  _,        Version,       VERSION, _)               \
  F(a, TEXT, 256,      InstanceId,    W,       acInstanceId)    \
  F(a, TEXT, 256,      Description,   W,       acDescription)   \
  F(a, TEXT, 256,      Title,         W,       acTitle)         \
  F(a, TEXT, 256,      InitiatorName, W,       acInitiatorName) \
  F(a, TEXT, 64,       DriverVersion, W,       acDriverVersion) \
  F(a, TEXT, 64,       DriverDate,    W,       acDriverDate)    \
  F(a, TEXT, 64,       DriverName,    W,       acDriverName)    \
  F(a, REC,  VtDM_MAC, MACAddress,    W,       mac)             \
  F(a, U32,  _,        Handle,        ID,      iUniqueId)       \
  F(a, U32S, 32,       Reserved,      NO_W,    _)               \
  F(a, BOOL, _,        DriverLoaded,  W,       bDriverLoaded)   \
  F(a, U8S,  3,        Padding,       NO_W,    _)

// VtDM_ISCSI_STATS_R_INFO (read only)
#define VTDM_ISCSI_STATS_FIELDS(F, a) \
  F(a, U64,  _,  Version,                            NO_W, _)                                   \
  F(a, U32S, 32, Reserved,                           NO_W, _)                                   \
  F(a, U64,  _,  UniqueAdapterId,                    NO_W, _)                                   \
  F(a, U32,  _,  LoginAcceptRsps,                    W,    iLoginAcceptRsps)                    \
  F(a, U32,  _,  LoginOtherFailRsps,                 W,    iLoginOtherFailRsps)                 \
  F(a, U32,  _,  LoginRedirectRsps,                  W,    iLoginRedirectRsps)                  \
  F(a, U32,  _,  LoginAuthFailRsps,                  W,    iLoginAuthFailRsps)                  \
  F(a, U32,  _,  LoginAuthenticateFails,             W,    iLoginAuthenticateFails)             \
  F(a, U32,  _,  LoginNegotiateFails,                W,    iLoginNegotiateFails)                \
  F(a, U32,  _,  LogoutNormals,                      W,    iLogoutNormals)                      \
  F(a, U32,  _,  LogoutOtherCodes,                   W,    iLogoutOtherCodes)                   \
  F(a, U32,  _,  LoginFailures,                      W,    iLoginFailures)                      \
  F(a, U32,  _,  SessionDigestErrorCount,            W,    iSessionDigestErrorCount)            \
  F(a, U32,  _,  SessionConnectionTimeoutErrorCount, W,    iSessionConnectionTimeoutErrorCount) \
  F(a, U32,  _,  SessionFormatErrorCount,            W,    iSessionFormatErrorCount)            \
  F(a, U32,  _,  SessionFailureCount,                W,    iSessionFailureCount)                \
  F(a, U32,  _,  OffloadTCPConnections,              W,    iOffloadTCPConnections)              \
  F(a, U8S,  4,  Padding,                            NO_W, _)

// VtDM_ISCSI_NEGOTIATION_R_INFO (read only)
#define VTDM_ISCSI_NEGOTIATION_FIELDS(F, a) \
  F(a, U64,  _,  Version,             NO_W, _)                     \
  F(a, U32,  _,  MaxOutstandingR2T,   W,    iMaxOutstandingR2T)    \
  F(a, U32,  _,  FirstBurstLength,    W,    iFirstBurstLength)     \
  F(a, U32,  _,  MaxBurstLength,      W,    iMaxBurstLength)       \
  F(a, U32,  _,  ErrorRecoveryLevel,  W,    iErrorRecoveryLevel)   \
  F(a, U32,  _,  DefaultTimeToWait,   W,    iDefaultTimeToWait)    \
  F(a, U32,  _,  DefaultTimeToRetain, W,    iDefaultTimeToRetain)  \
  F(a, U32,  _,  MaxConnections,      W,    iMaxConnections)       \
  F(a, U32S, 32, Reserved,            NO_W, _)                     \
  F(a, BOOL, _,  InitialR2T,          W,    bInitialR2T)           \
  F(a, BOOL, _,  ImmediateData,       W,    bImmediateData)        \
  F(a, BOOL, _,  DataSequenceInOrder, W,    bDataSequenceInOrder)  \
  F(a, BOOL, _,  DataPDUInOrder,      W,    bDataPDUInOrder)

// VtDM_ISCSI_IPV4_RT (read only)
#define VTDM_ISCSI_IPV4_FIELDS(F, a) \
  F(a, U64,  _,  Version,        VERSION, _)                \
  F(a, U32S, 32, Reserved,       NO_W,    _)                \
  F(a, U32,  _,  Handle,         NO_W,    _)                \
  F(a, U32,  _,  Flags,          W,       iFlags)           \
  F(a, U32,  _,  IpV4Address,    V4TEXT,  acIPv4Str)        \
  F(a, U32,  _,  EnableDHCP,     W,       iEnableDHCP)      \
  F(a, U32,  _,  DefaultGateway, V4TEXT,  acDefaultGateway) \
  F(a, U32,  _,  SubnetMask,     V4TEXT,  acSubnetMask)     \
  F(a, U32,  _,  ReturnCode,     NO_W,    _)                \
  F(a, U8S,  4,  Padding,        NO_W,    _)

// VtDM_ISCSI_IPV6_RT (read only)
#define VTDM_ISCSI_IPV6_FIELDS(F, a) \
  F(a, U64,  _,  Version,             VERSION, _)                    \
  F(a, U32S, 32, Reserved,            NO_W,    _)                    \
  F(a, U8S,  16, DefaultGateway,      V6,      defaultGateway)       \
  F(a, U8S,  16, SubnetMask,          V6,      subnetMask)           \
  F(a, U8S,  16, IpV6Address,         V6,      ipAddress)            \
  F(a, U32,  _,  Handle,              NO_W,    _)                    \
  F(a, U32,  _,  UseLinkLocalAddress, CLIENT,  iUseLinkLocalAddress) \
  F(a, U32,  _,  Flags,               W,       iFlags)               \
  F(a, U32,  _,  EnableDHCP,          W,       iEnableDHCP)          \
  F(a, U32,  _,  FlowInfo,            CLIENT,  iFlowInfo)            \
  F(a, U32,  _,  ScopeId,             W,       iScopeId)             \
  F(a, U32,  _,  ReturnCode,          CLIENT,  iStatus)              \
  F(a, U8S,  4,  Padding,             NO_W,    _)

// VtDM_ISCSI_SESSION_R_INFO (read only)
#define VTDM_ISCSI_SESSION_FIELDS(F, a) \
  F(a, U64,  _,                  Version,                            NO_W,   _)                                   \
  F(a, TEXT, 256,                TargetName,                         W,      acTargetName)                        \
  F(a, REC,  VtDM_PORTAL_R_INFO, InitiatorPortal,                    PORTAL, InitiatorPortal)                     \
  F(a, REC,  VtDM_PORTAL_R_INFO, TargetPortal,                       PORTAL, TargetPortal)                        \
  F(a, U64,  _,                  SessionID,                          W,      iSessionID)                          \
  F(a, U64,  _,                  SessionID2,                         W,      iSessionID2)                         \
  F(a, U32,  _,                  TSIH,                               W,      iTSIH)                               \
  F(a, U32,  _,                  SCSIBusNumber,                      W,      iSCSIBusNumber)                      \
  F(a, U32,  _,                  SCSITargetNumber,                   W,      iSCSITargetNumber)                   \
  F(a, U32,  _,                  Handle,                             ID,     iHandle)                             \
  F(a, U32,  _,                  MaxOutstandingR2T,                  W,      iMaxOutstandingR2T)                  \
  F(a, U32,  _,                  MaxUnsolicitedFirstDataBurstLength, W,      iMaxUnsolicitedFirstDataBurstLength) \
  F(a, U32,  _,                  MaxDataBurstLength,                 W,      iMaxDataBurstLength)                 \
  F(a, U32,  _,                  DefaultTimeToWait,                  W,      iDefaultTimeToWait)                  \
  F(a, U32,  _,                  DefaultTimeToRetain,                W,      iDefaultTimeToRetain)                \
  F(a, U32S, 32,                 Reserved,                           NO_W,   _)                                   \
  F(a, BOOL, _,                  Connected,                          W,      bConnected)                          \
  F(a, BOOL, _,                  InitialR2T,                         W,      bInitialR2T)                         \
  F(a, BOOL, _,                  ImmediateData,                      W,      bImmediateData)                      \
  F(a, BOOL, _,                  DataSequenceInOrder,                W,      bDataSequenceInOrder)                \
  F(a, BOOL, _,                  DataPDUInOrder,                     W,      bDataPDUInOrder)                     \
  F(a, U8,   _,                  ErrorRecoveryLevel,                 W,      iErrorRecoveryLevel)                 \
  F(a, U8S,  6,                  Padding,                            NO_W,   _)

// VtDM_ISCSI_SESSION_STATS_INFO (read only)
#define VTDM_ISCSI_SESSION_STATS_FIELDS(F, a) \
  F(a, U64,  _,   Version,                 VERSION, _)                        \
  F(a, TEXT, 256, SessionName,             W_TREE,  acSessionName)            \
  F(a, U32S, 32,  Reserved,                NO_W,    _)                        \
  F(a, U64,  _,   SessionId,               W_TREE,  iSessionId)               \
  F(a, U64,  _,   BytesSent,               W,       iBytesSent)               \
  F(a, U64,  _,   BytesReceived,           W,       iBytesReceived)           \
  F(a, U64,  _,   PDUCommandsSent,         W,       iPDUCommandsSent)         \
  F(a, U64,  _,   PDUResponsesReceived,    W,       iPDUResponsesReceived)    \
  F(a, U64,  _,   DigestErrors,            W,       iDigestErrors)            \
  F(a, U64,  _,   ConnectionTimeoutErrors, W,       iConnectionTimeoutErrors) \
  F(a, U64,  _,   FormatErrors,            W,       iFormatErrors)

// VtDM_ISCSI_CONNECTION_R_INFO (read only)
#define VTDM_ISCSI_CONNECTION_FIELDS(F, a) \
  F(a, U64,  _,  Version,                      VERSION, _)                             \
  F(a, U64,  _,  ConnectionID,                 W,       iConnectionID)                 \
  F(a, U32,  _,  Handle,                       ID,      iHandle)                       \
  F(a, U32,  _,  AuthType,                     W,       iAuthType)                     \
  F(a, U32,  _,  MaxReceiveDataSegmentLength,  W,       iMaxReceiveDataSegmentLength)  \
  F(a, U32,  _,  MaxTransmitDataSegmentLength, W,       iMaxTransmitDataSegmentLength) \
  F(a, U32S, 32, Reserved,                     NO_W,    _)                             \
  F(a, U8,   _,  HeaderDigest,                 W,       iHeaderDigest)                 \
  F(a, U8,   _,  DataDigest,                   W,       iDataDigest)                   \
  F(a, BOOL, _,  ActiveiSCSIVersion,           W,       bActiveiSCSIVersion)           \
  F(a, U8S,  5,  Padding,                      NO_W,    _)
// clang-format on

#endif
