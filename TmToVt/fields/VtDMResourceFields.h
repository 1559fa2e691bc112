// VtDM_RESOURCE_CONFIG_PARAMS (GAM_RESOURCE_CONFIG_PARAMS): the offload
// resource configuration of a PCI function, one row a field in record order
// (VtDMFields.h says how lists are used):
//   F(a, kind, n, name, om, omname, wire, model, mpart, wrule)
// om: how the object model's Vt_RES_CFG holds the field
//     OM       its member omname (a count, or 0/1 for a protocol switch)
//     PERSONA  the storage personality, derived from the storage switches
//              (1 FCoE alone on, 2 iSCSI alone on, 0 otherwise)
//     NO_OM    not kept by the device; read as 0, not written
// wire: the agent's ResourceConfigParams
//     W        i<name>
//     W_B      b<name>, a bool on the wire
//     NO_W     not carried
// model: the command line model's RESOURCE_CFG (mpart: its member or bit)
//     M        the member mpart
//     M_BOOL   the member mpart, 0 or 1
//     M_FLAG   bit mpart of Flags
//     M_PFLAG  bit mpart of ProtocolFlags
//     M_RSS    the function's TOE RSS state (read, and requested when written)
//     M_CHIMNEY the function's TOE chimney state (requested when written)
//     NO_M     not held
// wrule: which adapter types the model writes the field for: ALL, T4
//     (type 4 only) or T56 (types 5 and 6)
#ifndef VTDM_RESOURCE_FIELDS_H
#define VTDM_RESOURCE_FIELDS_H

#include "VtDMFields.h"

// clang-format off
#define VTDM_RESOURCE_CONFIG_FIELDS(F, a) \
  F(a,  U64,  _,  Version,                       NO_OM,    _,               NO_W,  M,          Version,                     ALL) \
  F(a,  U32,  _,  ToeAuxConnections,             NO_OM,    _,               W,     NO_M,       _,                           ALL) \
  F(a,  U32,  _,  ToeReservedConnections,        NO_OM,    _,               W,     M,          ToeReservedConnections,      T4) \
  F(a,  U32,  _,  ToeMaxConnections,             NO_OM,    _,               W,     M,          ToeMaxConnections,           T56) \
  F(a,  U32,  _,  ToeConnectionLimit,            NO_OM,    _,               W,     M,          ToeConnectionLimit,          T56) \
  F(a,  U32,  _,  IscsiAuxConnections,           NO_OM,    _,               W,     NO_M,       _,                           ALL) \
  F(a,  U32,  _,  IscsiReservedConnections,      NO_OM,    _,               W,     M,          IscsiReservedConnections,    T4) \
  F(a,  U32,  _,  IscsiMaxConnections,           OM,       max_iscsi_conn,  W,     M,          IscsiMaxConnections,         T56) \
  F(a,  U32,  _,  IscsiPendingTask,              NO_OM,    _,               W,     M,          IscsiPendingTasks,           ALL) \
  F(a,  U32,  _,  FcoeAuxConnections,            NO_OM,    _,               W,     NO_M,       _,                           ALL) \
  F(a,  U32,  _,  FcoeMaxConnections,            NO_OM,    _,               W,     M,          FcoeMaxConnections,          T56) \
  F(a,  U32,  _,  FcoePendingTask,               NO_OM,    _,               W,     M,          FcoePendingTasks,            T56) \
  F(a,  U32,  _,  FcoePendingTaskSession,        NO_OM,    _,               W,     M,          FcoePendingTasksPerSession,  T56) \
  F(a,  U32,  _,  RdmaAuxConnections,            NO_OM,    _,               W,     NO_M,       _,                           ALL) \
  F(a,  U32,  _,  RdmaReservedConnections,       NO_OM,    _,               W,     M,          RdmaReservedConnections,     T4) \
  F(a,  U32,  _,  RdmaMaxConnections,            NO_OM,    _,               W,     M,          RdmaMaxConnections,          T56) \
  F(a,  U32,  _,  IserAuxConnections,            NO_OM,    _,               W,     NO_M,       _,                           ALL) \
  F(a,  U32,  _,  IserReservedConnections,       NO_OM,    _,               W,     M,          IserReservedConnections,     T4) \
  F(a,  U32,  _,  MemoryConsumption,             NO_OM,    _,               W,     M,          MemoryConsumption,           T56) \
  F(a,  U8,   _,  ToeRssPossible,                NO_OM,    _,               W_B,   M_BOOL,     ToeRssPossible,              T56) \
  F(a,  U8,   _,  EnableToeRSS,                  NO_OM,    _,               W_B,   M_RSS,      _,                           T56) \
  F(a,  U8,   _,  EnableNDIS,                    OM,       l2_enable,       W_B,   M_FLAG,     0x4u,                        ALL) \
  F(a,  U8,   _,  EnableTOEChimney,              NO_OM,    _,               W_B,   M_CHIMNEY,  _,                           ALL) \
  F(a,  U8,   _,  EnableISCSI,                   OM,       iscsi_enable,    W_B,   M_FLAG,     0x8u,                        ALL) \
  F(a,  U8,   _,  EnableFCOE,                    OM,       fcoe_enable,     W_B,   M_FLAG,     0x20u,                       ALL) \
  F(a,  U8,   _,  EnableRDMA,                    NO_OM,    _,               W_B,   M_FLAG,     0x10u,                       ALL) \
  F(a,  U8,   _,  FirstComeFirstServedDisabled,  NO_OM,    _,               W_B,   M_FLAG,     0x80000000u,                 T4) \
  F(a,  U8,   _,  ConfigToeIpv6,                 NO_OM,    _,               W_B,   M_PFLAG,    0x1u,                        T4) \
  F(a,  U8,   _,  ConfigIscsiIpv6,               NO_OM,    _,               W_B,   M_PFLAG,    0x2u,                        T4) \
  F(a,  U32,  _,  PreventFCoE,                   NO_OM,    _,               W_B,   M,          PreventFCoE,                 ALL) \
  F(a,  U32,  _,  PreventISCSI,                  NO_OM,    _,               W_B,   M,          PreventISCSI,                ALL) \
  F(a,  U32,  _,  StorageEnum,                   PERSONA,  _,               W,     M,          StorageEnum,                 ALL)
// clang-format on

#endif
