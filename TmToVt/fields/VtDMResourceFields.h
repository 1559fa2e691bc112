// VtDM_RESOURCE_CONFIG_PARAMS (GAM_RESOURCE_CONFIG_PARAMS): the offload
// resource configuration of a PCI function, one row a field in record order
// (VtDMFields.h says how lists are used):
//   F(a, kind, n, name, om, omname, wire)
// om: how the object model's Vt_RES_CFG holds the field
//     OM       its member omname (a count, or 0/1 for a protocol switch)
//     PERSONA  the storage personality, derived from the storage switches
//              (1 FCoE alone on, 2 iSCSI alone on, 0 otherwise)
//     NO_OM    not kept by the device; read as 0, not written
// wire: the agent's ResourceConfigParams
//     W        i<name>
//     W_B      b<name>, a bool on the wire
//     NO_W     not carried
#ifndef VTDM_RESOURCE_FIELDS_H
#define VTDM_RESOURCE_FIELDS_H

#include "VtDMFields.h"

// clang-format off
#define VTDM_RESOURCE_CONFIG_FIELDS(F, a) \
  F(a, U64, _, Version,                      NO_OM,   _,              NO_W) \
  F(a, U32, _, ToeAuxConnections,            NO_OM,   _,              W)    \
  F(a, U32, _, ToeReservedConnections,       NO_OM,   _,              W)    \
  F(a, U32, _, ToeMaxConnections,            NO_OM,   _,              W)    \
  F(a, U32, _, ToeConnectionLimit,           NO_OM,   _,              W)    \
  F(a, U32, _, IscsiAuxConnections,          NO_OM,   _,              W)    \
  F(a, U32, _, IscsiReservedConnections,     NO_OM,   _,              W)    \
  F(a, U32, _, IscsiMaxConnections,          OM,      max_iscsi_conn, W)    \
  F(a, U32, _, IscsiPendingTask,             NO_OM,   _,              W)    \
  F(a, U32, _, FcoeAuxConnections,           NO_OM,   _,              W)    \
  F(a, U32, _, FcoeMaxConnections,           NO_OM,   _,              W)    \
  F(a, U32, _, FcoePendingTask,              NO_OM,   _,              W)    \
  F(a, U32, _, FcoePendingTaskSession,       NO_OM,   _,              W)    \
  F(a, U32, _, RdmaAuxConnections,           NO_OM,   _,              W)    \
  F(a, U32, _, RdmaReservedConnections,      NO_OM,   _,              W)    \
  F(a, U32, _, RdmaMaxConnections,           NO_OM,   _,              W)    \
  F(a, U32, _, IserAuxConnections,           NO_OM,   _,              W)    \
  F(a, U32, _, IserReservedConnections,      NO_OM,   _,              W)    \
  F(a, U32, _, MemoryConsumption,            NO_OM,   _,              W)    \
  F(a, U8,  _, ToeRssPossible,               NO_OM,   _,              W_B)  \
  F(a, U8,  _, EnableToeRSS,                 NO_OM,   _,              W_B)  \
  F(a, U8,  _, EnableNDIS,                   OM,      l2_enable,      W_B)  \
  F(a, U8,  _, EnableTOEChimney,             NO_OM,   _,              W_B)  \
  F(a, U8,  _, EnableISCSI,                  OM,      iscsi_enable,   W_B)  \
  F(a, U8,  _, EnableFCOE,                   OM,      fcoe_enable,    W_B)  \
  F(a, U8,  _, EnableRDMA,                   NO_OM,   _,              W_B)  \
  F(a, U8,  _, FirstComeFirstServedDisabled, NO_OM,   _,              W_B)  \
  F(a, U8,  _, ConfigToeIpv6,                NO_OM,   _,              W_B)  \
  F(a, U8,  _, ConfigIscsiIpv6,              NO_OM,   _,              W_B)  \
  F(a, U32, _, PreventFCoE,                  NO_OM,   _,              W_B)  \
  F(a, U32, _, PreventISCSI,                 NO_OM,   _,              W_B)  \
  F(a, U32, _, StorageEnum,                  PERSONA, _,              W)
// clang-format on

#endif
