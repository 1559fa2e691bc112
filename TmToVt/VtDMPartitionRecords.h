// Partitioning, NIV, VLAN-table and SR-IOV records of the management C API.
// Plain C, byte-packed: the reserved members are declared fields.
#ifndef VTDM_PARTITION_RECORDS_H
#define VTDM_PARTITION_RECORDS_H

#include "VtDMApiTypes.h"

VTDM_PACK_BEGIN

// --- SR-IOV ---------------------------------------------------------------------
typedef struct VtDM_SRIOV_NAME {
  VtDM_UINT16 length;
  VtDM_UINT16 name[257];
} VtDM_SRIOV_NAME;

typedef struct VtDM_SRIOV_VF_HDR {
  VtDM_UINT8 relative_vf_id;
  VtDM_UINT8 vf_port_instance;
  VtDM_UINT8 num_of_active_vf_chains;
  VtDM_UINT8 features_flag;
  VtDM_UINT32 reserved[7];
} VtDM_SRIOV_VF_HDR;

typedef struct VtDM_SRIOV_VF_INFO {
  VtDM_UINT32 version;  // must be 1
  VtDM_SRIOV_VF_HDR vf_header;
  VtDM_UINT8 bus_no;
  VtDM_UINT8 device_no;
  VtDM_UINT8 function_no;
  VtDM_UINT8 reserve_1;
  VtDM_UINT8 num_of_QPs_requested_by_VM;
  VtDM_UINT8 num_of_QPs_requested_by_VF;
  VtDM_UINT8 num_of_QPs_allocated_to_VF;
  VtDM_UINT8 QPs_numbers_validator;
  VtDM_UINT32 reserve_2[2];
  VtDM_SRIOV_NAME vm_name;
  VtDM_SRIOV_NAME vm_friendly_name;
  VtDM_SRIOV_NAME vport_name;
  VtDM_SRIOV_NAME vf_vport_nic_name;
  VtDM_UINT32 reserve_3[16];
} VtDM_SRIOV_VF_INFO;

typedef struct VtDM_SRIOV_VF_STATS {
  VtDM_UINT32 version;  // must be 1
  VtDM_SRIOV_VF_HDR vf_header;
  VtDM_UINT64 total_sent_bytes;
  VtDM_UINT64 total_sent_pkts;
  VtDM_UINT64 total_recv_bytes;
  VtDM_UINT64 total_recv_pkts;
  VtDM_UINT64 reserve[48];
} VtDM_SRIOV_VF_STATS;

typedef struct VtDM_SRIOV_SWITCH_INFO {
  VtDM_UINT32 version;  // must be 1
  VtDM_UINT8 switch_type;
  VtDM_UINT8 num_of_hw_available_vfs;
  VtDM_UINT8 num_of_available_vfs;
  VtDM_UINT8 max_vf_chains_per_vf;
  VtDM_UINT8 vf_chains_pool_size;
  VtDM_UINT8 vmq_chains_pool_size;
  VtDM_UINT8 reserved[2];
  VtDM_SRIOV_NAME switch_friendly_name;
} VtDM_SRIOV_SWITCH_INFO;

typedef struct VtDM_SRIOV_SWITCH_STATS {
  VtDM_UINT32 version;  // must be 1
  VtDM_UINT8 switch_type;
  VtDM_UINT8 num_of_active_vfs;
  VtDM_UINT8 num_of_rejected_vfs;
  VtDM_UINT8 num_of_malicious_vfs;
  VtDM_UINT8 num_of_active_vmqs;
  VtDM_UINT8 num_of_rejected_vmqs;
  VtDM_UINT8 reserved[2];
} VtDM_SRIOV_SWITCH_STATS;

// --- NIC partitioning (older generation) ---------------------------------------
typedef struct VtDM_PART_PORT_CFG {
  VtDM_UINT8 flow_control;
  VtDM_UINT8 reserved1[3];
  VtDM_UINT32 reserved[16];
} VtDM_PART_PORT_CFG;

typedef struct VtDM_PART_FUNC_CFG {
  VtDM_UINT8 flags;
  VtDM_UINT8 min_bw;
  VtDM_UINT16 max_bw;
  VtDM_UINT64 net_mac_addr;
  VtDM_UINT64 iscsi_mac_addr;
  VtDM_UINT64 fcoe_mac_addr;
  VtDM_UINT64 fcoe_node_wwn;
  VtDM_UINT64 fcoe_port_wwn;
  VtDM_UINT32 pf_allocation;
  VtDM_UINT32 reserved[9];
} VtDM_PART_FUNC_CFG;

typedef struct VtDM_NIC_PART_CFG {
  VtDM_UINT32 version;  // must be 5
  VtDM_UINT32 flags;
  VtDM_PART_PORT_CFG port_cfg[2];
  VtDM_PART_FUNC_CFG func_cfg[8];
  VtDM_PART_PORT_CFG port_cfg2[2];
  VtDM_UINT32 prevent_fcoe;
  VtDM_UINT32 sriov;
  VtDM_UINT32 sriov_supported;
  VtDM_UINT32 prevent_iscsi;
} VtDM_NIC_PART_CFG;

// --- NIC partitioning (Zr4 generation) ------------------------------------------
typedef struct VtDM_K8YXX_PART_PORT_CFG {
  VtDM_UINT8 flow_control;
  VtDM_UINT8 reserved1[3];
  VtDM_UINT32 default_mode_protocol;
  VtDM_UINT64 lldp_mac;
  VtDM_UINT32 reserved[13];
} VtDM_K8YXX_PART_PORT_CFG;

typedef struct VtDM_K8YXX_PART_FUNC_CFG {
  VtDM_UINT8 flags;
  VtDM_UINT8 min_bw;
  VtDM_UINT16 max_bw;
  VtDM_UINT64 mac_addr;
  VtDM_UINT64 fcoe_node_wwn;
  VtDM_UINT64 fcoe_port_wwn;
  VtDM_UINT32 pf_allocation;
  VtDM_UINT32 func_cap;
  VtDM_UINT32 reserved[8];
} VtDM_K8YXX_PART_FUNC_CFG;

typedef struct VtDM_K8YXX_NIC_PART_CFG {
  VtDM_UINT32 version;  // must be 8
  VtDM_UINT32 flags;
  VtDM_K8YXX_PART_PORT_CFG port_cfg[4];
  VtDM_K8YXX_PART_FUNC_CFG func_cfg[16];
  VtDM_UINT32 sriov;
  VtDM_UINT32 default_mode_dev_caps;
} VtDM_K8YXX_NIC_PART_CFG;

// --- NIV --------------------------------------------------------------------------
typedef struct VtDM_NIV_PORT_CFG {
  VtDM_UINT8 flow_control;
  VtDM_UINT8 reserved1[3];
  VtDM_UINT32 reserved[10];
} VtDM_NIV_PORT_CFG;

typedef struct VtDM_NIV_FUNC_CFG {
  VtDM_UINT32 bw_weight;
  VtDM_UINT32 bw_max;
  VtDM_UINT8 flags;
  VtDM_UINT8 remote_boot;
  VtDM_UINT8 profile;
  VtDM_UINT8 reserved1[5];
  VtDM_UINT64 net_mac_addr;
  VtDM_UINT64 iscsi_mac_addr;
  VtDM_UINT64 fcoe_mac_addr;
  VtDM_UINT64 fcoe_node_wwn;
  VtDM_UINT64 fcoe_port_wwn;
  char profile_name[80];
  VtDM_UINT32 reserved[10];
} VtDM_NIV_FUNC_CFG;

typedef struct VtDM_NIV_CFG {
  VtDM_UINT32 version;  // must be 3
  VtDM_UINT32 flags;
  VtDM_UINT32 reserved[4];
  VtDM_NIV_PORT_CFG port_cfg[4];
  VtDM_NIV_FUNC_CFG func_cfg[8];
  VtDM_UINT32 prevent_fcoe;
  VtDM_UINT32 prevent_iscsi;
} VtDM_NIV_CFG;

// --- NIC VLAN table -----------------------------------------------------------------
typedef struct VtDM_VLAN_PORT_CFG {
  VtDM_UINT8 VlanMode;
  VtDM_UINT8 Reserved1[63];
  VtDM_UINT32 Reserved[16];
} VtDM_VLAN_PORT_CFG;

typedef struct VtDM_VLAN_FUNC_CFG {
  VtDM_UINT16 VlanID;
  VtDM_UINT8 VlanPriority;
  VtDM_UINT8 Reserved[61];
  VtDM_UINT8 VlanIdPool[512];  // one bit per VLAN id
  VtDM_UINT32 Reserved1[16];
} VtDM_VLAN_FUNC_CFG;

typedef struct VtDM_NIC_VLAN_TABLE_CFG {
  VtDM_UINT32 Version;  // must be 1
  VtDM_UINT32 Flags;
  VtDM_VLAN_PORT_CFG PortCfg[4];
  VtDM_VLAN_FUNC_CFG FuncCfg[16];
  VtDM_UINT32 Reserved[16];
} VtDM_NIC_VLAN_TABLE_CFG;

VTDM_PACK_END

#endif
