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

// A W_FIRST row (a request's number into the first byte of the field) and a
// W_LOW32 row (the field's low 32 bits answered) travel as the side says.
void PartitionEntryToWire(NicPartPortConfig& w, const VtDM_PART_PORT_CFG& r, const Side& side);
void PartitionEntryFromWire(VtDM_PART_PORT_CFG& r, const NicPartPortConfig& w, const Side& side);
void PartitionEntryToWire(NicPartFunctionConfig& w, const VtDM_PART_FUNC_CFG& r, const Side& side);
void PartitionEntryFromWire(VtDM_PART_FUNC_CFG& r, const NicPartFunctionConfig& w, const Side& side);
void PartitionEntryToWire(NicPartPortConfig& w, const VtDM_K8YXX_PART_PORT_CFG& r, const Side& side);
void PartitionEntryFromWire(VtDM_K8YXX_PART_PORT_CFG& r, const NicPartPortConfig& w, const Side& side);
void PartitionEntryToWire(NicPartFunctionConfig& w, const VtDM_K8YXX_PART_FUNC_CFG& r, const Side& side);
void PartitionEntryFromWire(VtDM_K8YXX_PART_FUNC_CFG& r, const NicPartFunctionConfig& w, const Side& side);
void PartitionEntryToWire(NIVPortConfig& w, const VtDM_NIV_PORT_CFG& r, const Side& side);
void PartitionEntryFromWire(VtDM_NIV_PORT_CFG& r, const NIVPortConfig& w, const Side& side);
void PartitionEntryToWire(NIVFunctionConfig& w, const VtDM_NIV_FUNC_CFG& r, const Side& side);
void PartitionEntryFromWire(VtDM_NIV_FUNC_CFG& r, const NIVFunctionConfig& w, const Side& side);
void PartitionEntryToWire(NicVLANPortConfig& w, const VtDM_VLAN_PORT_CFG& r, const Side& side);
void PartitionEntryFromWire(VtDM_VLAN_PORT_CFG& r, const NicVLANPortConfig& w, const Side& side);
void PartitionEntryToWire(NicVLANFunctionConfig& w, const VtDM_VLAN_FUNC_CFG& r, const Side& side);
void PartitionEntryFromWire(VtDM_VLAN_FUNC_CFG& r, const NicVLANFunctionConfig& w, const Side& side);

// The SR-IOV records. A name's characters and length travel by the side's
// text rule; the reading end's record is expected cleared.
void SriovToWire(SRIOVSwitchInfo& w, const VtDM_SRIOV_SWITCH_INFO& r, const Side& side);
void SriovFromWire(VtDM_SRIOV_SWITCH_INFO& r, const SRIOVSwitchInfo& w);
void SriovToWire(SRIOVSwitchStats& w, const VtDM_SRIOV_SWITCH_STATS& r, const Side& side);
void SriovFromWire(VtDM_SRIOV_SWITCH_STATS& r, const SRIOVSwitchStats& w);
void SriovToWire(SriovVFInfo& w, const VtDM_SRIOV_VF_INFO& r, const Side& side);
void SriovFromWire(VtDM_SRIOV_VF_INFO& r, const SriovVFInfo& w);
void SriovToWire(SriovVFStats& w, const VtDM_SRIOV_VF_STATS& r, const Side& side);
void SriovFromWire(VtDM_SRIOV_VF_STATS& r, const SriovVFStats& w);
void SriovToWire(SriovVFHeader& w, const VtDM_SRIOV_VF_HDR& r);
void SriovFromWire(VtDM_SRIOV_VF_HDR& r, const SriovVFHeader& w);

}  // namespace vtwire

#endif
