// The entries of a function's partitioning and VLAN-table records and the
// SR-IOV records, one row a field in record order (VtDMFields.h says how
// lists are used):
//   F(a, kind, n, name, wire, wname)
// wire: the agent's NicPartPortConfig, NicPartFunctionConfig,
//   NIVPortConfig, NIVFunctionConfig,
//   NicVLANPortConfig, NicVLANFunctionConfig, SRIOVSwitchInfo,
//   SRIOVSwitchStats, SriovVFHeader, SriovVFInfo and SriovVFStats:
//     W_AS     the number wname, both ways; a write keeps the low-order bits
//              that fit the field
//     W_MAC    a MAC address held in the first six bytes of the field, the
//              MACAddress wname (bytes 6 and 7 written 0)
//     W_WWN    a WWN held in the eight bytes of the field, the WWN wname
//     W_FLAG   a switch, the wire's boolean wname: any value but 0 is 1
//     W_BYTES  the byte array wname of the same width, both ways
//     W_HEAD16 the first 16 bytes of the field, the 16-byte array wname
//     W_FIRST  written only: the first byte of the field takes the number
//              wname of a request; a read leaves wname 0
//     W_LOW32  read only: the number wname is the low 32 bits of the field;
//              a write leaves the field 0
//     W_NAME   a name of 16-bit characters with its length, the SRIOVName
//              wname (one character a unit, cut to the wire's width less its
//              terminator)
//     W_HDR    the VF header, the SriovVFHeader wname
//     W_CNT    a 64-bit counter, the eight-byte counter wname
//     NO_W     not carried
// Which function entries belong to which port is the records' layout, not a
// field's: port p of P owns the entries p, p + P, p + 2P and so on.
#ifndef VTDM_PARTITION_FIELDS_H
#define VTDM_PARTITION_FIELDS_H

#include "VtDMFields.h"

// clang-format off
// VtDM_PART_PORT_CFG (first generation)
#define VTDM_PART_PORT_FIELDS(F, a) \
  F(a, U8,   _,  flow_control, W_AS,    iFlowControl) \
  F(a, U8S,  3,  reserved1,    W_FIRST, iReserved)    \
  F(a, U32S, 16, reserved,     NO_W,    _)

// VtDM_PART_FUNC_CFG (first generation)
#define VTDM_PART_FUNC_FIELDS(F, a) \
  F(a, U8,   _, flags,          W_AS,  iflags)        \
  F(a, U8,   _, min_bw,         W_AS,  iMinBW)        \
  F(a, U16,  _, max_bw,         W_AS,  iMaxBW)        \
  F(a, U64,  _, net_mac_addr,   W_MAC, netMAC)        \
  F(a, U64,  _, iscsi_mac_addr, W_MAC, iSCSIMAC)      \
  F(a, U64,  _, fcoe_mac_addr,  W_MAC, fcoeMAC)       \
  F(a, U64,  _, fcoe_node_wwn,  W_WWN, fcoeWWNN)      \
  F(a, U64,  _, fcoe_port_wwn,  W_WWN, fcoeWWPN)      \
  F(a, U32,  _, pf_allocation,  W_AS,  iPFAllocation) \
  F(a, U32S, 9, reserved,       NO_W,  _)

// VtDM_K8YXX_PART_PORT_CFG (Zr4 generation)
#define VTDM_K8YXX_PART_PORT_FIELDS(F, a) \
  F(a, U8,   _,  flow_control,          W_AS,    iFlowControl) \
  F(a, U8S,  3,  reserved1,             NO_W,    _)            \
  F(a, U32,  _,  default_mode_protocol, W_AS,    iReserved)    \
  F(a, U64,  _,  lldp_mac,              W_LOW32, iReserved1)   \
  F(a, U32S, 13, reserved,              NO_W,    _)

// VtDM_K8YXX_PART_FUNC_CFG (Zr4 generation)
#define VTDM_K8YXX_PART_FUNC_FIELDS(F, a) \
  F(a, U8,   _, flags,         W_AS,  iflags)        \
  F(a, U8,   _, min_bw,        W_AS,  iMinBW)        \
  F(a, U16,  _, max_bw,        W_AS,  iMaxBW)        \
  F(a, U64,  _, mac_addr,      W_MAC, netMAC)        \
  F(a, U64,  _, fcoe_node_wwn, W_WWN, fcoeWWNN)      \
  F(a, U64,  _, fcoe_port_wwn, W_WWN, fcoeWWPN)      \
  F(a, U32,  _, pf_allocation, W_AS,  iPFAllocation) \
  F(a, U32,  _, func_cap,      W_AS,  iReserved)     \
  F(a, U32S, 8, reserved,      NO_W,  _)

// VtDM_NIV_PORT_CFG (the wire's NIVPortConfig)
#define VTDM_NIV_PORT_CFG_FIELDS(F, a) \
  F(a, U8,   _,  flow_control, W_AS, iFlowControl) \
  F(a, U8S,  3,  reserved1,    NO_W, _)            \
  F(a, U32S, 10, reserved,     NO_W, _)

// VtDM_NIV_FUNC_CFG (the wire's NIVFunctionConfig)
#define VTDM_NIV_FUNC_CFG_FIELDS(F, a) \
  F(a, U32,  _,  bw_weight,      W_AS,    iBWWeight)     \
  F(a, U32,  _,  bw_max,         W_AS,    iBWMax)        \
  F(a, U8,   _,  flags,          W_AS,    iFlags)        \
  F(a, U8,   _,  remote_boot,    W_FLAG,  bRemoteBoot)   \
  F(a, U8,   _,  profile,        W_FLAG,  bProfile)      \
  F(a, U8S,  5,  reserved1,      NO_W,    _)             \
  F(a, U64,  _,  net_mac_addr,   W_MAC,   netMAC)        \
  F(a, U64,  _,  iscsi_mac_addr, W_MAC,   iSCSIMAC)      \
  F(a, U64,  _,  fcoe_mac_addr,  W_MAC,   fcoeMAC)       \
  F(a, U64,  _,  fcoe_node_wwn,  W_WWN,   fcoeWWNN)      \
  F(a, U64,  _,  fcoe_port_wwn,  W_WWN,   fcoeWWPN)      \
  F(a, TEXT, 80, profile_name,   W_BYTES, acProfileName) \
  F(a, U32S, 10, reserved,       NO_W,    _)

// VtDM_VLAN_PORT_CFG
#define VTDM_VLAN_PORT_FIELDS(F, a) \
  F(a, U8,   _,  VlanMode,  W_AS,     iVlanMode)   \
  F(a, U8S,  63, Reserved1, W_BYTES,  acReserved1) \
  F(a, U32S, 16, Reserved,  W_HEAD16, acReserved)

// VtDM_VLAN_FUNC_CFG
#define VTDM_VLAN_FUNC_FIELDS(F, a) \
  F(a, U16,  _,   VlanID,       W_AS,     iVlanID)       \
  F(a, U8,   _,   VlanPriority, W_AS,     iVlanPriority) \
  F(a, U8S,  61,  Reserved,     W_BYTES,  acReserved)    \
  F(a, U8S,  512, VlanIdPool,   W_BYTES,  VlanIdPool)    \
  F(a, U32S, 16,  Reserved1,    W_HEAD16, acReserved1)

// VtDM_SRIOV_VF_HDR
#define VTDM_SRIOV_VF_HDR_FIELDS(F, a) \
  F(a, U8,   _, relative_vf_id,          W_AS, iRelativeVFId)   \
  F(a, U8,   _, vf_port_instance,        W_AS, iVFPortInstance) \
  F(a, U8,   _, num_of_active_vf_chains, W_AS, iActiveVFChains) \
  F(a, U8,   _, features_flag,           W_AS, iFeaturesFlag)   \
  F(a, U32S, 7, reserved,                NO_W, _)

// VtDM_SRIOV_VF_INFO
#define VTDM_SRIOV_VF_INFO_FIELDS(F, a) \
  F(a, U32,  _,                 version,                    NO_W,   _)                    \
  F(a, REC,  VtDM_SRIOV_VF_HDR, vf_header,                  W_HDR,  vfHeader)             \
  F(a, U8,   _,                 bus_no,                     W_AS,   iBus)                 \
  F(a, U8,   _,                 device_no,                  W_AS,   iDevice)              \
  F(a, U8,   _,                 function_no,                W_AS,   iFunction)            \
  F(a, U8,   _,                 reserve_1,                  NO_W,   _)                    \
  F(a, U8,   _,                 num_of_QPs_requested_by_VM, W_AS,   iQPsRequestedByVM)    \
  F(a, U8,   _,                 num_of_QPs_requested_by_VF, W_AS,   iQPsRequestedByVF)    \
  F(a, U8,   _,                 num_of_QPs_allocated_to_VF, W_AS,   iQPsAllocatedToVF)    \
  F(a, U8,   _,                 QPs_numbers_validator,      W_AS,   iQPsNumbersValidator) \
  F(a, U32S, 2,                 reserve_2,                  NO_W,   _)                    \
  F(a, REC,  VtDM_SRIOV_NAME,   vm_name,                    W_NAME, vmName)               \
  F(a, REC,  VtDM_SRIOV_NAME,   vm_friendly_name,           W_NAME, vmFriendlyName)       \
  F(a, REC,  VtDM_SRIOV_NAME,   vport_name,                 W_NAME, vportName)            \
  F(a, REC,  VtDM_SRIOV_NAME,   vf_vport_nic_name,          W_NAME, vfVportNicName)       \
  F(a, U32S, 16,                reserve_3,                  NO_W,   _)

// VtDM_SRIOV_VF_STATS
#define VTDM_SRIOV_VF_STATS_FIELDS(F, a) \
  F(a, U32,  _,                 version,          NO_W,  _)              \
  F(a, REC,  VtDM_SRIOV_VF_HDR, vf_header,        W_HDR, vfHeader)       \
  F(a, U64,  _,                 total_sent_bytes, W_CNT, totalSentBytes) \
  F(a, U64,  _,                 total_sent_pkts,  W_CNT, totalSentPkts)  \
  F(a, U64,  _,                 total_recv_bytes, W_CNT, totalRecvBytes) \
  F(a, U64,  _,                 total_recv_pkts,  W_CNT, totalRecvPkts)  \
  F(a, U64S, 48,                reserve,          NO_W,  _)

// VtDM_SRIOV_SWITCH_INFO
#define VTDM_SRIOV_SWITCH_INFO_FIELDS(F, a) \
  F(a, U32, _,               version,                 NO_W,   _)                  \
  F(a, U8,  _,               switch_type,             W_AS,   iSwitchType)        \
  F(a, U8,  _,               num_of_hw_available_vfs, W_AS,   iHWAvailableVFs)    \
  F(a, U8,  _,               num_of_available_vfs,    W_AS,   iAvailableVFs)      \
  F(a, U8,  _,               max_vf_chains_per_vf,    W_AS,   iMaxVFChainsPerVF)  \
  F(a, U8,  _,               vf_chains_pool_size,     W_AS,   iVFChainsPoolSize)  \
  F(a, U8,  _,               vmq_chains_pool_size,    W_AS,   iVMQChainsPoolSize) \
  F(a, U8S, 2,               reserved,                NO_W,   _)                  \
  F(a, REC, VtDM_SRIOV_NAME, switch_friendly_name,    W_NAME, switchFriendlyName)

// VtDM_SRIOV_SWITCH_STATS
#define VTDM_SRIOV_SWITCH_STATS_FIELDS(F, a) \
  F(a, U32, _, version,              NO_W, _)             \
  F(a, U8,  _, switch_type,          W_AS, iSwitchType)   \
  F(a, U8,  _, num_of_active_vfs,    W_AS, iActiveVFs)    \
  F(a, U8,  _, num_of_rejected_vfs,  W_AS, iRejectedVFs)  \
  F(a, U8,  _, num_of_malicious_vfs, W_AS, iMaliciousVFs) \
  F(a, U8,  _, num_of_active_vmqs,   W_AS, iActiveVMQs)   \
  F(a, U8,  _, num_of_rejected_vmqs, W_AS, iRejectedVMQs) \
  F(a, U8S, 2, reserved,             NO_W, _)
// clang-format on

#endif
