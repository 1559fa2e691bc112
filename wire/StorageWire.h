// The storage objects that the iSCSI and the FCoE sides share (targets,
// LUNs, volumes, the sessions that reach a LUN) and the iSCSI device's
// records (the device, its counters, negotiation defaults, address sets,
// sessions, their connections and counters) between the C API's records and
// the wire's, expanded from their field lists (VtDMStorageFields.h,
// VtDMIscsiFields.h). The agent answers them, the client reads them back;
// the addresses travel by the program's own conversions (PortalWire.h).
#ifndef VTDM_WIRE_STORAGE_WIRE_H
#define VTDM_WIRE_STORAGE_WIRE_H

#include "PortalWire.h"
#include "VtDMIscsiFields.h"
#include "VtDMStorageFields.h"

namespace vtwire {

// What the answering end knows of a record beyond the record itself.
struct StoragePlace {
  VtDM_UINT32 handle = 0;  // the handle the record was read with (ID rows)
  bool hostLevel = false;  // a host's own iSCSI target (HOST rows)
  bool tree = true;        // the sessions' counters of the adapter tree (W_TREE rows)
};

// The records: X(C API record, wire record, field list).
#define VTWIRE_STORAGE_RECORDS(X)                                            \
  X(VtDM_TARGET_R_INFO, VtTarget, VTDM_TARGET_FIELDS)                        \
  X(VtDM_LUN_R_INFO, VtLUN, VTDM_LUN_FIELDS)                                 \
  X(VtDM_VOLUME_R_INFO, VolumeInfo, VTDM_VOLUME_FIELDS)                      \
  X(VtDM_LUN_SESSION_R_INFO, LUNSession, VTDM_LUN_SESSION_FIELDS)            \
  X(VtDM_ISCSI_R_INFO, IscsiFunction, VTDM_ISCSI_INFO_FIELDS)                \
  X(VtDM_ISCSI_STATS_R_INFO, IscsiStats, VTDM_ISCSI_STATS_FIELDS)            \
  X(VtDM_ISCSI_NEGOTIATION_R_INFO, IscsiNegotiationInfo, VTDM_ISCSI_NEGOTIATION_FIELDS) \
  X(VtDM_ISCSI_IPV4_RT, IscsiIpv4Addresses, VTDM_ISCSI_IPV4_FIELDS)          \
  X(VtDM_ISCSI_IPV6_RT, IscsiIpAddresses, VTDM_ISCSI_IPV6_FIELDS)            \
  X(VtDM_ISCSI_SESSION_R_INFO, IscsiSessionInfo, VTDM_ISCSI_SESSION_FIELDS)  \
  X(VtDM_ISCSI_CONNECTION_R_INFO, IscsiConnection, VTDM_ISCSI_CONNECTION_FIELDS) \
  X(VtDM_ISCSI_SESSION_STATS_INFO, IscsiSessionStats, VTDM_ISCSI_SESSION_STATS_FIELDS)

// Toward the wire only the rows the record carries are written; from the
// wire the record is expected cleared (VERSION rows say 1, the rows only the
// agent carries are read only with the agent's rows).
#define VTWIRE_STORAGE_DECL(R, W, list)                                                                 \
  void StorageToWire(W& w, const R& r, const Side& side, const StoragePlace& place,                    \
                     const PortalAddresses& addresses);                                                 \
  void StorageFromWire(R& r, const W& w, const Side& side, const PortalAddresses& addresses);
VTWIRE_STORAGE_RECORDS(VTWIRE_STORAGE_DECL)

}  // namespace vtwire

#endif
