// GAM_RESOURCE_CONFIG_PARAMS: the offload resource configuration of a PCI
// function as the host API hands it over (a record of its own; the library
// has no twin). One row a field in record order (VtDMFields.h says how lists
// are used):
//   F(a, kind, n, name, wire, model, mpart, wrule)
// wire: the agent's ResourceConfigParams
//     W        i<name>
//     W_B      b<name>, a bool on the wire
//     NO_W     not carried
// model: the command line model's RESOURCE_CFG (mpart: its member or bit)
//     M        the member mpart
//     M_BOOL   the member mpart, 0 or 1
//     M_FLAG   bit mpart of Flags
//     M_PFLAG  bit mpart of ProtocolFlags, and of Flags as read
//     M_RSS    the function's TOE RSS state (read, and requested when written)
//     M_CHIMNEY the function's TOE chimney state (requested when written)
//     NO_M     not held
// wrule: which adapter types the model writes the field for: ALL, T4
//     (type 4 only) or T56 (types 5 and 6)
#ifndef VTDM_CLI_GAM_RESOURCE_FIELDS_H
#define VTDM_CLI_GAM_RESOURCE_FIELDS_H

#include "VtDMFields.h"

// clang-format off
#define GAM_RESOURCE_CONFIG_FIELDS(F, a) \
  F(a,  U64,  _,  Version,                       NO_W,  M,          Version,                     ALL) \
  F(a,  U32,  _,  ToeAuxConnections,             W,     NO_M,       _,                           ALL) \
  F(a,  U32,  _,  ToeReservedConnections,        W,     M,          ToeReservedConnections,      T4) \
  F(a,  U32,  _,  ToeMaxConnections,             W,     M,          ToeMaxConnections,           T56) \
  F(a,  U32,  _,  ToeConnectionLimit,            W,     M,          ToeConnectionLimit,          T56) \
  F(a,  U32,  _,  IscsiAuxConnections,           W,     NO_M,       _,                           ALL) \
  F(a,  U32,  _,  IscsiReservedConnections,      W,     M,          IscsiReservedConnections,    T4) \
  F(a,  U32,  _,  IscsiMaxConnections,           W,     M,          IscsiMaxConnections,         T56) \
  F(a,  U32,  _,  IscsiPendingTask,              W,     M,          IscsiPendingTasks,           ALL) \
  F(a,  U32,  _,  FcoeAuxConnections,            W,     NO_M,       _,                           ALL) \
  F(a,  U32,  _,  FcoeMaxConnections,            W,     M,          FcoeMaxConnections,          T56) \
  F(a,  U32,  _,  FcoePendingTask,               W,     M,          FcoePendingTasks,            T56) \
  F(a,  U32,  _,  FcoePendingTaskSession,        W,     M,          FcoePendingTasksPerSession,  T56) \
  F(a,  U32,  _,  RdmaAuxConnections,            W,     NO_M,       _,                           ALL) \
  F(a,  U32,  _,  RdmaReservedConnections,       W,     M,          RdmaReservedConnections,     T4) \
  F(a,  U32,  _,  RdmaMaxConnections,            W,     M,          RdmaMaxConnections,          T56) \
  F(a,  U32,  _,  IserAuxConnections,            W,     NO_M,       _,                           ALL) \
  F(a,  U32,  _,  IserReservedConnections,       W,     M,          IserReservedConnections,     T4) \
  F(a,  U32,  _,  MemoryConsumption,             W,     M,          MemoryConsumption,           T56) \
  F(a,  U8,   _,  ToeRssPossible,                W_B,   M_BOOL,     ToeRssPossible,              T56) \
  F(a,  U8,   _,  EnableToeRSS,                  W_B,   M_RSS,      _,                           T56) \
  F(a,  U8,   _,  EnableNDIS,                    W_B,   M_FLAG,     0x4u,                        ALL) \
  F(a,  U8,   _,  EnableTOEChimney,              W_B,   M_CHIMNEY,  _,                           ALL) \
  F(a,  U8,   _,  EnableISCSI,                   W_B,   M_FLAG,     0x8u,                        ALL) \
  F(a,  U8,   _,  EnableFCOE,                    W_B,   M_FLAG,     0x20u,                       ALL) \
  F(a,  U8,   _,  EnableRDMA,                    W_B,   M_FLAG,     0x10u,                       ALL) \
  F(a,  U8,   _,  FirstComeFirstServedDisabled,  W_B,   M_FLAG,     0x80000000u,                 T4) \
  F(a,  U8,   _,  ConfigToeIpv6,                 W_B,   M_PFLAG,    0x1u,                        T4) \
  F(a,  U8,   _,  ConfigIscsiIpv6,               W_B,   M_PFLAG,    0x2u,                        T4) \
  F(a,  U32,  _,  PreventFCoE,                   W_B,   M,          PreventFCoE,                 ALL) \
  F(a,  U32,  _,  PreventISCSI,                  W_B,   M,          PreventISCSI,                ALL) \
  F(a,  U32,  _,  StorageEnum,                   W,     M,          StorageEnum,                 ALL)
// clang-format on

#endif
