// The records of an FCoE device: its description, its virtual N_Ports, its
// HBA counters and its general and boot configuration, one row a field in
// record order (VtDMFields.h says how lists are used):
//   F(a, kind, n, name, wire, wname, om, oname[, model, mname])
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
// om: the object model's twin (TmFCoETypes.h: FCOE_R_INFO, VNPORT_R_INFO,
//   FCOE_HBA_STATISTICS, FCOE_GENERAL_CFG_INFO, FCOE_BOOT_SOURCE_INFO,
//   FCOE_BOOT_CFG_INFO), which the C API fills the record from and, for the
//   configurations, builds from the record:
//     OM          the twin's field of the same name: a text as text (bounded,
//                 terminated), a flag as a flag, a MAC address or WWN as its
//                 bytes, a number as a number
//     OM_AS       the twin's field oname, the same way
//     OM_MACTEXT  the twin keeps the MAC address as text in oname (hex byte
//                 pairs); an address whose first byte is 0 is not written
//                 into the twin
//     OM_EACH     an array of nested records, entry by entry, with the
//                 nested record's own list
//     OM_HANDLE   the handle of the object read, not in the twin
//     OM_CALLER   filled by the C API call from another read
//     NO_OM       not in the twin
// model (the boot configuration's lists alone, after om): the command line
//   model's FCOE_BOOT_CFG_INFO, whose boot targets are FcoeBootSource:
//     M         the field of the same name: a text as text (bounded and
//               terminated toward the host), a flag as bool, a number as
//               number
//     M_VERSION mname, the model's valid word, is the record's Version
//     M_SOURCES mname, the boot targets, by their own list
//     M_WWN     the world wide name's eight bytes
//     M_MAC     the MAC address as "%.2x:" text; toward the host the digits
//               are read with or without the colons
//     NO_M      not held; zero toward the host
#ifndef VTDM_FCOE_FIELDS_H
#define VTDM_FCOE_FIELDS_H

#include "VtDMFields.h"

// clang-format off
// VtDM_FCOE_R_INFO (read only)
#define VTDM_FCOE_INFO_FIELDS(F, a) \
  F(a, U64,  _,   Version,            NO_W,  _, NO_OM, _) \
  F(a, TEXT, 256, InstanceId,         W,     _, OM, _) \
  F(a, TEXT, 256, Description,        W,     _, OM, _) \
  F(a, TEXT, 256, Title,              W,     _, OM, _) \
  F(a, TEXT, 256, FriendlyName,       W,     _, OM_AS, NodeFriendlyName) \
  F(a, TEXT, 4,   PortId,             W,     _, NO_OM, _) \
  F(a, TEXT, 64,  DriverVersion,      W,     _, OM, _) \
  F(a, TEXT, 64,  DriverDate,         W,     _, OM, _) \
  F(a, TEXT, 64,  DriverName,         W,     _, OM, _) \
  F(a, U32S, 32,  Reserved,           NO_W,  _, NO_OM, _) \
  F(a, REC,  VtDM_MAC, MACAddress,    W_AS,  macAddress, OM_MACTEXT, MACAddress) \
  F(a, REC,  VtDM_WWN, WWNN,          W_AS,  wwnn, OM_AS, Wwnn) \
  F(a, REC,  VtDM_WWN, WWPN,          W_AS,  wwpn, OM_AS, Wwpn) \
  F(a, U32,  _,   Handle,             W_ID,  iUniqueId, OM_HANDLE, _) \
  F(a, U32,  _,   VLANID,             W,     _, OM_AS, VLANId) \
  F(a, U32,  _,   MTU,                W,     _, OM, _) \
  F(a, ENUM, eVtDM_FCFSelMethod, FCFSelectionMethod, W, _, OM, _) \
  F(a, BOOL, _,   DriverLoaded,       W,     _, OM, _) \
  F(a, BOOL, _,   UseFIP,             W,     _, OM, _) \
  F(a, U8S,  2,   Padding,            NO_W,  _, NO_OM, _)

// VtDM_VNPORT_R_INFO (read only)
#define VTDM_VNPORT_FIELDS(F, a) \
  F(a, U64,  _,   Version,               NO_W, _, NO_OM, _) \
  F(a, REC,  VtDM_MAC, FPMAMacAddress,   W,    _, OM, _) \
  F(a, REC,  VtDM_WWN, FabricName,       W,    _, OM, _) \
  F(a, REC,  VtDM_MAC, FCFMacAddress,    W,    _, OM, _) \
  F(a, TEXT, 256, Id,                    W,    _, OM, _) \
  F(a, U8S,  16,  NPIVTag,               W_AS, acNPIVTag, OM, _) \
  F(a, U64,  _,   SupportedSpeed,        NO_W, _, OM_CALLER, _) \
  F(a, U32S, 30,  Reserved,              NO_W, _, NO_OM, _) \
  F(a, REC,  VtDM_WWN, FCFNodeWWN,       W,    _, OM, _) \
  F(a, REC,  VtDM_WWN, FCFPortWWN,       W,    _, OM, _) \
  F(a, REC,  VtDM_WWN, WWPN,             W,    _, OM_AS, Wwpn) \
  F(a, REC,  VtDM_WWN, WWNN,             W,    _, OM_AS, Wwnn) \
  F(a, REC,  VtDM_WWN, ParentWWPN,       W,    _, OM_AS, ParentWwpn) \
  F(a, U64,  _,   Speed,                 W,    _, OM, _) \
  F(a, U32,  _,   Handle,                W_ID, iHandle, OM_HANDLE, _) \
  F(a, U32,  _,   PortFCID,              W,    _, OM, _) \
  F(a, U32,  _,   FCMap,                 W,    _, OM, _) \
  F(a, U32,  _,   LinkKeepaliveInterval, W,    _, OM, _) \
  F(a, U16,  _,   FabricVLAN,            W,    _, OM, _) \
  F(a, U8,   _,   FabricPriority,        W,    _, OM, _) \
  F(a, U8,   _,   PortType,              W,    _, OM, _) \
  F(a, U8S,  4,   Padding,               NO_W, _, NO_OM, _)

// VtDM_FCOE_HBA_STATISTICS (read only)
#define VTDM_FCOE_STATS_FIELDS(F, a) \
  F(a, U64,  _,  Version,                   NO_W,     _, NO_OM, _) \
  F(a, U32S, 32, Reserved,                  NO_W,     _, NO_OM, _) \
  F(a, U64,  _,  RxFCoEFrames,              W,        _, OM, _) \
  F(a, U64,  _,  RxFCoEBytes,               W,        _, OM, _) \
  F(a, U64,  _,  RxFCPFrames,               W,        _, OM, _) \
  F(a, U64,  _,  TxFCoEFrames,              W,        _, OM, _) \
  F(a, U64,  _,  TxFCoEBytes,               W,        _, OM, _) \
  F(a, U64,  _,  TxFCPFrames,               W,        _, OM, _) \
  F(a, U64,  _,  FCoEDropedFrames,          W,        _, OM, _) \
  F(a, U64,  _,  SequencesDropped,          W,        _, OM, _) \
  F(a, U64,  _,  FCCRCErrorFrames,          W,        _, OM, _) \
  F(a, U64,  _,  WrongFCoEVersionFrames,    W,        _, OM, _) \
  F(a, U64,  _,  EOFAFrames,                W,        _, OM, _) \
  F(a, U64,  _,  MissingFrames,             W,        _, OM, _) \
  F(a, U64,  _,  SequenceTimeouts,          W,        _, OM, _) \
  F(a, U64,  _,  ReadRequests,              W,        _, OM, _) \
  F(a, U64,  _,  WriteRequests,             W,        _, OM, _) \
  F(a, U64,  _,  ControlRequests,           W,        _, OM, _) \
  F(a, U64,  _,  ReadMegabytes,             W,        _, OM, _) \
  F(a, U64,  _,  WriteMegabytes,            W,        _, OM, _) \
  F(a, U64,  _,  FIPVlanNegotiations,       W,        _, OM, _) \
  F(a, U64,  _,  FIPFabricDiscoveries,      W,        _, OM, _) \
  F(a, U64,  _,  FLOGICount,                W,        _, OM, _) \
  F(a, U64,  _,  FDISCCount,                W,        _, OM, _) \
  F(a, U64,  _,  ULPTOVExpirations,         W,        _, OM, _) \
  F(a, U64,  _,  RECExpirations,            W,        _, OM, _) \
  F(a, U64,  _,  ABTSCount,                 W,        _, OM, _) \
  F(a, U64,  _,  SRRCount,                  W,        _, OM, _) \
  F(a, U64,  _,  ResetLUNCount,             W,        _, OM, _) \
  F(a, U64,  _,  ResetTargetCount,          W,        _, OM, _) \
  F(a, U64,  _,  SessionLevelRecoveryCount, W,        _, OM, _) \
  F(a, U64,  _,  LinkFailures,              W_CLIENT, _, OM, _)

// VtDM_FCOE_GENERAL_CFG_INFO
#define VTDM_FCOE_GENERAL_CFG_FIELDS(F, a) \
  F(a, U32S, 32, Reserved,        NO_W, _, NO_OM, _) \
  F(a, U64,  _,  Version,         NO_W, _, NO_OM, _) \
  F(a, U32,  _,  LinkDownTimeout, W,    _, OM, _) \
  F(a, U32,  _,  PortDownTimeout, W,    _, OM, _)

// VtDM_FCOE_BOOT_SOURCE_INFO, one boot target of the boot configuration
#define VTDM_FCOE_BOOT_SOURCE_FIELDS(F, a) \
  F(a, REC,  VtDM_WWN, WWPN, W_AS, wwpn, OM, _, M_WWN, _) \
  F(a, U16,  _,  LUN,        W,    _, OM, _, M, _) \
  F(a, BOOL, _,  Enabled,    W,    _, OM, _, M, _) \
  F(a, U8S,  5,  Padding,    NO_W, _, NO_OM, _, NO_M, _)

// VtDM_FCOE_BOOT_CFG_INFO; Version stands after the MPIO MAC address
#define VTDM_FCOE_BOOT_CFG_FIELDS(F, a) \
  F(a, TEXT, 64, ChapID,                 W,        _, OM, _, M, _) \
  F(a, TEXT, 64, ChapSecret,             W_SECRET, _, OM, _, M, _) \
  F(a, TEXT, 64, ReversedChapID,         W,        _, OM, _, M, _) \
  F(a, TEXT, 64, ReversedChapSecret,     W_SECRET, _, OM, _, M, _) \
  F(a, TEXT, 64, SymbolicPortName,       W,        _, OM, _, M, _) \
  F(a, U32S, 32, Reserved,               NO_W,     _, NO_OM, _, NO_M, _) \
  F(a, RECS, (VtDM_FCOE_BOOT_SOURCE_INFO, 8), BootSourceInfo, W_EACH, bootSourceInfo, OM_EACH, _, M_SOURCES, BootSources) \
  F(a, REC,  VtDM_WWN, WWNN,             W_AS,     wwnn, OM, _, M_WWN, _) \
  F(a, REC,  VtDM_WWN, WWPN,             W_AS,     wwpn, OM, _, M_WWN, _) \
  F(a, REC,  VtDM_MAC, MPIOMACAddress,   W,        _, OM_MACTEXT, MPIOMACAddress, M_MAC, _) \
  F(a, U64,  _,  Version,                NO_W,     _, NO_OM, _, M_VERSION, Valid) \
  F(a, U16,  _,  FIPVLAN,                W,        _, OM, _, M, _) \
  F(a, BOOL, _,  FIPVLANDiscovery,       W,        _, OM, _, M, _) \
  F(a, BOOL, _,  TargetAsFirstHDD,       W,        _, OM, _, M, _) \
  F(a, BOOL, _,  HBAMode,                W,        _, OM, _, M, _) \
  F(a, U8,   _,  BootToFCoETarget,       W,        _, OM, _, M, _) \
  F(a, U8,   _,  LinkUpDelay,            W,        _, OM, _, M, _) \
  F(a, U8,   _,  LUNBusyRetryCount,      W,        _, OM, _, M, _) \
  F(a, U8,   _,  FabricDiscoveryTimeout, W,        _, OM, _, M, _) \
  F(a, U8,   _,  AuthenticationMode,     W,        _, OM, _, M, _) \
  F(a, U8,   _,  FIPPriority,            W,        _, OM, _, M, _) \
  F(a, U8S,  5,  Padding,                NO_W,     _, NO_OM, _, NO_M, _)
// clang-format on

// The HBA counters alone, X(name) each in record order (the object model's
// record has the same counters).
#define VTDM_FCOE_COUNTER_ROW(X, kind, n, name, wire, wname, ...) VTDM_CAT(VTDM_FCOE_COUNTER_, wire)(X, name)
#define VTDM_FCOE_COUNTER_NO_W(X, name)
#define VTDM_FCOE_COUNTER_W(X, name) X(name)
#define VTDM_FCOE_COUNTER_W_CLIENT(X, name) X(name)
#define VTDM_FCOE_HBA_COUNTERS(X) VTDM_FCOE_STATS_FIELDS(VTDM_FCOE_COUNTER_ROW, X)

#endif
