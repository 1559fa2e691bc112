// The entries of a function's partitioning configuration (both
// generations), of its NIV configuration and of its VLAN table, and the
// SR-IOV records, between the C API's records and the wire's, expanded from
// their field lists (VtDMPartitionFields.h). Which
// entry belongs to which port of the wire's tree is each end's own walk.
// A converter writes only the fields its rows carry.
#ifndef VTDM_WIRE_PARTITION_WIRE_H
#define VTDM_WIRE_PARTITION_WIRE_H

#include "VtDMAPI.h"  // the C API before the wire protocol
#include "WireSide.h"
#include "vtlxremote.h"

namespace vtwire {

// The entries: X(C API record, wire record, field list). A W_FIRST row (a
// request's number into the first byte of the field) and a W_LOW32 row (the
// field's low 32 bits answered) travel as the side says.
#define VTWIRE_PARTITION_ENTRIES(X)                                                  \
  X(VtDM_PART_PORT_CFG, NicPartPortConfig, VTDM_PART_PORT_FIELDS)                    \
  X(VtDM_PART_FUNC_CFG, NicPartFunctionConfig, VTDM_PART_FUNC_FIELDS)                \
  X(VtDM_K8YXX_PART_PORT_CFG, NicPartPortConfig, VTDM_K8YXX_PART_PORT_FIELDS)        \
  X(VtDM_K8YXX_PART_FUNC_CFG, NicPartFunctionConfig, VTDM_K8YXX_PART_FUNC_FIELDS)    \
  X(VtDM_NIV_PORT_CFG, NIVPortConfig, VTDM_NIV_PORT_CFG_FIELDS)                      \
  X(VtDM_NIV_FUNC_CFG, NIVFunctionConfig, VTDM_NIV_FUNC_CFG_FIELDS)                  \
  X(VtDM_VLAN_PORT_CFG, NicVLANPortConfig, VTDM_VLAN_PORT_FIELDS)                    \
  X(VtDM_VLAN_FUNC_CFG, NicVLANFunctionConfig, VTDM_VLAN_FUNC_FIELDS)
#define VTWIRE_PARTITION_DECL(R, W, list)                                \
  void PartitionEntryToWire(W& w, const R& r, const Side& side); \
  void PartitionEntryFromWire(R& r, const W& w, const Side& side);
VTWIRE_PARTITION_ENTRIES(VTWIRE_PARTITION_DECL)

// The SR-IOV records. A name's characters and length travel by the side's
// text rule; the reading end's record is expected cleared.
#define VTWIRE_SRIOV_RECORDS(X)                                            \
  X(VtDM_SRIOV_SWITCH_INFO, SRIOVSwitchInfo, VTDM_SRIOV_SWITCH_INFO_FIELDS)    \
  X(VtDM_SRIOV_SWITCH_STATS, SRIOVSwitchStats, VTDM_SRIOV_SWITCH_STATS_FIELDS) \
  X(VtDM_SRIOV_VF_INFO, SriovVFInfo, VTDM_SRIOV_VF_INFO_FIELDS)                \
  X(VtDM_SRIOV_VF_STATS, SriovVFStats, VTDM_SRIOV_VF_STATS_FIELDS)
#define VTWIRE_SRIOV_DECL(R, W, list)                        \
  void SriovToWire(W& w, const R& r, const Side& side); \
  void SriovFromWire(R& r, const W& w);
VTWIRE_SRIOV_RECORDS(VTWIRE_SRIOV_DECL)
void SriovToWire(SriovVFHeader& w, const VtDM_SRIOV_VF_HDR& r);
void SriovFromWire(VtDM_SRIOV_VF_HDR& r, const SriovVFHeader& w);

}  // namespace vtwire

#endif
