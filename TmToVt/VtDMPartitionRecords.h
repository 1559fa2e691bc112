// Partitioning, NIV, VLAN-table and SR-IOV records of the management C API.
// Plain C, byte-packed: the reserved members are declared fields.
#ifndef VTDM_PARTITION_RECORDS_H
#define VTDM_PARTITION_RECORDS_H

#include "VtDMApiTypes.h"
#include "VtDMPartitionFields.h"

VTDM_PACK_BEGIN

// --- SR-IOV ---------------------------------------------------------------------
typedef struct VtDM_SRIOV_NAME {
  VtDM_UINT16 length;
  VtDM_UINT16 name[257];
} VtDM_SRIOV_NAME;

typedef struct VtDM_SRIOV_VF_HDR {
  VTDM_SRIOV_VF_HDR_FIELDS(VTDM_ROW_DECL, _)
} VtDM_SRIOV_VF_HDR;

typedef struct VtDM_SRIOV_VF_INFO {
  VTDM_SRIOV_VF_INFO_FIELDS(VTDM_ROW_DECL, _)
} VtDM_SRIOV_VF_INFO;

typedef struct VtDM_SRIOV_VF_STATS {
  VTDM_SRIOV_VF_STATS_FIELDS(VTDM_ROW_DECL, _)
} VtDM_SRIOV_VF_STATS;

typedef struct VtDM_SRIOV_SWITCH_INFO {
  VTDM_SRIOV_SWITCH_INFO_FIELDS(VTDM_ROW_DECL, _)
} VtDM_SRIOV_SWITCH_INFO;

typedef struct VtDM_SRIOV_SWITCH_STATS {
  VTDM_SRIOV_SWITCH_STATS_FIELDS(VTDM_ROW_DECL, _)
} VtDM_SRIOV_SWITCH_STATS;

// --- NIC partitioning (older generation) ---------------------------------------
typedef struct VtDM_PART_PORT_CFG {
  VTDM_PART_PORT_FIELDS(VTDM_ROW_DECL, _)
} VtDM_PART_PORT_CFG;

typedef struct VtDM_PART_FUNC_CFG {
  VTDM_PART_FUNC_FIELDS(VTDM_ROW_DECL, _)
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
  VTDM_K8YXX_PART_PORT_FIELDS(VTDM_ROW_DECL, _)
} VtDM_K8YXX_PART_PORT_CFG;

typedef struct VtDM_K8YXX_PART_FUNC_CFG {
  VTDM_K8YXX_PART_FUNC_FIELDS(VTDM_ROW_DECL, _)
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
  VTDM_NIV_PORT_CFG_FIELDS(VTDM_ROW_DECL, _)
} VtDM_NIV_PORT_CFG;

typedef struct VtDM_NIV_FUNC_CFG {
  VTDM_NIV_FUNC_CFG_FIELDS(VTDM_ROW_DECL, _)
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
  VTDM_VLAN_PORT_FIELDS(VTDM_ROW_DECL, _)
} VtDM_VLAN_PORT_CFG;

typedef struct VtDM_VLAN_FUNC_CFG {
  VTDM_VLAN_FUNC_FIELDS(VTDM_ROW_DECL, _)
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
