// The records of an FCoE device: its description, its virtual N_Ports, its
// HBA counters and its general and boot configuration, one row a field in
// record order (VtDMFields.h says how lists are used):
//   F(a, kind, n, name, wire, wname)
// Kinds besides those of VtDMFields.h: REC with n VtDM_MAC or VtDM_WWN is a
// MAC address or a world wide name.
// wire: the agent's FCoEFunction, VNPort, FCoEStats, FCoEGeneralConfig,
//   FCoEBootConfigInfo and FCoEBootSourceInfo:
//     W        the field of the same name behind its kind's prefix (ac a
//              text, i a word or an eight-byte counter, b a flag, none a MAC
//              address or a WWN), written by the agent, carried by the
//              client both ways
//     W_AS     wname, the same way
//     W_ID     wname carries the handle by which the object was asked for,
//              never the record's own; the client takes the handle from it
//     W_CLIENT the wire has the field but the agent leaves it 0; the client
//              carries it
//     W_SECRET a CHAP secret: the agent answers it blank and a set that
//              leaves it blank keeps the stored one; the client carries it
//     W_EACH   an array of nested records into wname, entry by entry, with
//              the nested record's own list
//     NO_W     not carried
#ifndef VTDM_FCOE_FIELDS_H
#define VTDM_FCOE_FIELDS_H

#include "VtDMFields.h"

// clang-format off
// VtDM_FCOE_R_INFO (read only)
#define VTDM_FCOE_INFO_FIELDS(F, a) \
  F(a, U64,  _,   Version,            NO_W,  _)         \
  F(a, TEXT, 256, InstanceId,         W,     _)         \
  F(a, TEXT, 256, Description,        W,     _)         \
  F(a, TEXT, 256, Title,              W,     _)         \
  F(a, TEXT, 256, FriendlyName,       W,     _)         \
  F(a, TEXT, 4,   PortId,             W,     _)         \
  F(a, TEXT, 64,  DriverVersion,      W,     _)         \
  F(a, TEXT, 64,  DriverDate,         W,     _)         \
  F(a, TEXT, 64,  DriverName,         W,     _)         \
  F(a, U32S, 32,  Reserved,           NO_W,  _)         \
  F(a, REC,  VtDM_MAC, MACAddress,    W_AS,  macAddress) \
  F(a, REC,  VtDM_WWN, WWNN,          W_AS,  wwnn)      \
  F(a, REC,  VtDM_WWN, WWPN,          W_AS,  wwpn)      \
  F(a, U32,  _,   Handle,             W_ID,  iUniqueId) \
  F(a, U32,  _,   VLANID,             W,     _)         \
  F(a, U32,  _,   MTU,                W,     _)         \
  F(a, ENUM, eVtDM_FCFSelMethod, FCFSelectionMethod, W, _) \
  F(a, BOOL, _,   DriverLoaded,       W,     _)         \
  F(a, BOOL, _,   UseFIP,             W,     _)         \
  F(a, U8S,  2,   Padding,            NO_W,  _)

// VtDM_VNPORT_R_INFO (read only)
#define VTDM_VNPORT_FIELDS(F, a) \
  F(a, U64,  _,   Version,               NO_W, _)         \
  F(a, REC,  VtDM_MAC, FPMAMacAddress,   W,    _)         \
  F(a, REC,  VtDM_WWN, FabricName,       W,    _)         \
  F(a, REC,  VtDM_MAC, FCFMacAddress,    W,    _)         \
  F(a, TEXT, 256, Id,                    W,    _)         \
  F(a, U8S,  16,  NPIVTag,               W_AS, acNPIVTag) \
  F(a, U64,  _,   SupportedSpeed,        NO_W, _)         \
  F(a, U32S, 30,  Reserved,              NO_W, _)         \
  F(a, REC,  VtDM_WWN, FCFNodeWWN,       W,    _)         \
  F(a, REC,  VtDM_WWN, FCFPortWWN,       W,    _)         \
  F(a, REC,  VtDM_WWN, WWPN,             W,    _)         \
  F(a, REC,  VtDM_WWN, WWNN,             W,    _)         \
  F(a, REC,  VtDM_WWN, ParentWWPN,       W,    _)         \
  F(a, U64,  _,   Speed,                 W,    _)         \
  F(a, U32,  _,   Handle,                W_ID, iHandle)   \
  F(a, U32,  _,   PortFCID,              W,    _)         \
  F(a, U32,  _,   FCMap,                 W,    _)         \
  F(a, U32,  _,   LinkKeepaliveInterval, W,    _)         \
  F(a, U16,  _,   FabricVLAN,            W,    _)         \
  F(a, U8,   _,   FabricPriority,        W,    _)         \
  F(a, U8,   _,   PortType,              W,    _)         \
  F(a, U8S,  4,   Padding,               NO_W, _)

// VtDM_FCOE_HBA_STATISTICS (read only)
#define VTDM_FCOE_STATS_FIELDS(F, a) \
  F(a, U64,  _,  Version,                   NO_W,     _) \
  F(a, U32S, 32, Reserved,                  NO_W,     _) \
  F(a, U64,  _,  RxFCoEFrames,              W,        _) \
  F(a, U64,  _,  RxFCoEBytes,               W,        _) \
  F(a, U64,  _,  RxFCPFrames,               W,        _) \
  F(a, U64,  _,  TxFCoEFrames,              W,        _) \
  F(a, U64,  _,  TxFCoEBytes,               W,        _) \
  F(a, U64,  _,  TxFCPFrames,               W,        _) \
  F(a, U64,  _,  FCoEDropedFrames,          W,        _) \
  F(a, U64,  _,  SequencesDropped,          W,        _) \
  F(a, U64,  _,  FCCRCErrorFrames,          W,        _) \
  F(a, U64,  _,  WrongFCoEVersionFrames,    W,        _) \
  F(a, U64,  _,  EOFAFrames,                W,        _) \
  F(a, U64,  _,  MissingFrames,             W,        _) \
  F(a, U64,  _,  SequenceTimeouts,          W,        _) \
  F(a, U64,  _,  ReadRequests,              W,        _) \
  F(a, U64,  _,  WriteRequests,             W,        _) \
  F(a, U64,  _,  ControlRequests,           W,        _) \
  F(a, U64,  _,  ReadMegabytes,             W,        _) \
  F(a, U64,  _,  WriteMegabytes,            W,        _) \
  F(a, U64,  _,  FIPVlanNegotiations,       W,        _) \
  F(a, U64,  _,  FIPFabricDiscoveries,      W,        _) \
  F(a, U64,  _,  FLOGICount,                W,        _) \
  F(a, U64,  _,  FDISCCount,                W,        _) \
  F(a, U64,  _,  ULPTOVExpirations,         W,        _) \
  F(a, U64,  _,  RECExpirations,            W,        _) \
  F(a, U64,  _,  ABTSCount,                 W,        _) \
  F(a, U64,  _,  SRRCount,                  W,        _) \
  F(a, U64,  _,  ResetLUNCount,             W,        _) \
  F(a, U64,  _,  ResetTargetCount,          W,        _) \
  F(a, U64,  _,  SessionLevelRecoveryCount, W,        _) \
  F(a, U64,  _,  LinkFailures,              W_CLIENT, _)

// VtDM_FCOE_GENERAL_CFG_INFO
#define VTDM_FCOE_GENERAL_CFG_FIELDS(F, a) \
  F(a, U32S, 32, Reserved,        NO_W, _) \
  F(a, U64,  _,  Version,         NO_W, _) \
  F(a, U32,  _,  LinkDownTimeout, W,    _) \
  F(a, U32,  _,  PortDownTimeout, W,    _)

// VtDM_FCOE_BOOT_SOURCE_INFO, one boot target of the boot configuration
#define VTDM_FCOE_BOOT_SOURCE_FIELDS(F, a) \
  F(a, REC,  VtDM_WWN, WWPN, W_AS, wwpn) \
  F(a, U16,  _,  LUN,        W,    _)    \
  F(a, BOOL, _,  Enabled,    W,    _)    \
  F(a, U8S,  5,  Padding,    NO_W, _)

// VtDM_FCOE_BOOT_CFG_INFO; Version stands after the MPIO MAC address
#define VTDM_FCOE_BOOT_CFG_FIELDS(F, a) \
  F(a, TEXT, 64, ChapID,                 W,        _)              \
  F(a, TEXT, 64, ChapSecret,             W_SECRET, _)              \
  F(a, TEXT, 64, ReversedChapID,         W,        _)              \
  F(a, TEXT, 64, ReversedChapSecret,     W_SECRET, _)              \
  F(a, TEXT, 64, SymbolicPortName,       W,        _)              \
  F(a, U32S, 32, Reserved,               NO_W,     _)              \
  F(a, RECS, (VtDM_FCOE_BOOT_SOURCE_INFO, 8), BootSourceInfo, W_EACH, bootSourceInfo) \
  F(a, REC,  VtDM_WWN, WWNN,             W_AS,     wwnn)           \
  F(a, REC,  VtDM_WWN, WWPN,             W_AS,     wwpn)           \
  F(a, REC,  VtDM_MAC, MPIOMACAddress,   W,        _)              \
  F(a, U64,  _,  Version,                NO_W,     _)              \
  F(a, U16,  _,  FIPVLAN,                W,        _)              \
  F(a, BOOL, _,  FIPVLANDiscovery,       W,        _)              \
  F(a, BOOL, _,  TargetAsFirstHDD,       W,        _)              \
  F(a, BOOL, _,  HBAMode,                W,        _)              \
  F(a, U8,   _,  BootToFCoETarget,       W,        _)              \
  F(a, U8,   _,  LinkUpDelay,            W,        _)              \
  F(a, U8,   _,  LUNBusyRetryCount,      W,        _)              \
  F(a, U8,   _,  FabricDiscoveryTimeout, W,        _)              \
  F(a, U8,   _,  AuthenticationMode,     W,        _)              \
  F(a, U8,   _,  FIPPriority,            W,        _)              \
  F(a, U8S,  5,  Padding,                NO_W,     _)
// clang-format on

// The HBA counters alone, X(name) each in record order (the object model's
// record has the same counters).
#define VTDM_FCOE_COUNTER_ROW(X, kind, n, name, wire, wname) VTDM_CAT(VTDM_FCOE_COUNTER_, wire)(X, name)
#define VTDM_FCOE_COUNTER_NO_W(X, name)
#define VTDM_FCOE_COUNTER_W(X, name) X(name)
#define VTDM_FCOE_COUNTER_W_CLIENT(X, name) X(name)
#define VTDM_FCOE_HBA_COUNTERS(X) VTDM_FCOE_STATS_FIELDS(VTDM_FCOE_COUNTER_ROW, X)

#endif
