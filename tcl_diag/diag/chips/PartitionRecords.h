// Records of the partitioning, NIV and VLAN-table settings that cross the
// device-access API: plain records in caller-owned memory, all members
// unsigned, MAC addresses and world wide names in 64-bit members (a MAC
// address in the low 48 bits, its first byte most significant). The caller
// sets `version` first.
#ifndef VTDM_CHIPS_PARTITION_RECORDS_H
#define VTDM_CHIPS_PARTITION_RECORDS_H

#include <cstddef>
#include <cstdint>

// NIC VLAN table of a partitioned K8V47-family adapter.
typedef struct Vt_NIC_VLAN_PORT_CFG {
  uint8_t vlan_mode;
  uint8_t reserved1[63];
  uint32_t reserved[16];
} Vt_NIC_VLAN_PORT_CFG;

typedef struct Vt_NIC_VLAN_FUNC_CFG {
  uint16_t pvid;  // port VLAN id
  uint8_t pcp;    // priority code point
  uint8_t rsvd[61];
  uint8_t trunk_vlan_bitmap[512];  // one bit per VLAN id, id 0 in bit 0 of byte 0
  uint32_t rsvd1[16];
} Vt_NIC_VLAN_FUNC_CFG;

typedef struct Vt_NIC_VLAN_TABLE_CFG {
  uint32_t version;
  uint32_t flags;
  Vt_NIC_VLAN_PORT_CFG port_cfg[4];
  Vt_NIC_VLAN_FUNC_CFG func_cfg[16];
  uint32_t reserved[16];
} Vt_NIC_VLAN_TABLE_CFG;

// NIC partitioning of the K8V47 family.
typedef struct Vt_NIC_PART_PORT_CFG {
  uint8_t flow_control;
  uint8_t reserved1[3];
  uint32_t reserved[16];
} Vt_NIC_PART_PORT_CFG;

typedef struct Vt_NIC_PART_FUNC_CFG {
  uint8_t flags;
  uint8_t min_bw;
  uint16_t max_bw;
  uint64_t net_mac_addr;
  uint64_t iscsi_mac_addr;
  uint64_t fcoe_mac_addr;
  uint64_t fcoe_node_wwn;
  uint64_t fcoe_port_wwn;
  uint32_t pf_allocation;
  uint32_t reserved[10];
} Vt_NIC_PART_FUNC_CFG;

typedef struct Vt_NIC_PART_CFG {
  uint32_t version;
  uint32_t flags;
  Vt_NIC_PART_PORT_CFG port_cfg[2];
  Vt_NIC_PART_FUNC_CFG func_cfg[8];
  Vt_NIC_PART_PORT_CFG port_cfg2[2];  // ports 2 and 3
  uint32_t prevent_fcoe;
  uint32_t sriov;
  uint32_t sriov_supported;
  uint32_t prevent_iscsi;
} Vt_NIC_PART_CFG;

// NIC partitioning of the K8YXX family (KLP devices included).
typedef struct Vt_K8YXX_PART_PORT_CFG {
  uint8_t flow_control;
  uint8_t reserved1[3];
  uint32_t default_mode_protocol;
  uint64_t lldp_mac;
  uint32_t reserved[13];
} Vt_K8YXX_PART_PORT_CFG;

typedef struct Vt_K8YXX_PART_FUNC_CFG {
  uint8_t flags;
  uint8_t min_bw;
  uint16_t max_bw;
  uint64_t mac_addr;
  uint64_t fcoe_node_wwn;
  uint64_t fcoe_port_wwn;
  uint32_t pf_allocation;
  uint32_t func_cap;
  uint32_t reserved[8];
} Vt_K8YXX_PART_FUNC_CFG;

typedef struct Vt_K8YXX_NIC_PART_CFG {
  uint32_t version;
  uint32_t flags;  // bit 0: partitioned mode; 0: default mode
  Vt_K8YXX_PART_PORT_CFG port_cfg[4];
  Vt_K8YXX_PART_FUNC_CFG func_cfg[16];
  uint32_t sriov;
  uint32_t default_mode_dev_caps;  // filled from version 8
} Vt_K8YXX_NIC_PART_CFG;

// NIV (VNTAG) configuration of the K8V47 family.
typedef struct Vt_NIV_PORT_CFG {
  uint8_t flow_control;
  uint8_t reserved1[3];
  uint32_t reserved[10];
} Vt_NIV_PORT_CFG;

typedef struct Vt_NIV_FUNC_CFG {
  uint32_t bw_weight;
  uint32_t bw_max;
  uint8_t flags;
  uint8_t remote_boot;
  uint8_t profile;
  uint8_t reserved1[5];
  uint64_t net_mac_addr;
  uint64_t iscsi_mac_addr;
  uint64_t fcoe_mac_addr;
  uint64_t fcoe_node_wwn;
  uint64_t fcoe_port_wwn;
  char profile_name[80];
  uint32_t reserved[10];
} Vt_NIV_FUNC_CFG;

typedef struct Vt_NIV_CFG {
  uint32_t version;
  uint32_t flags;
  uint32_t reserved[4];
  Vt_NIV_PORT_CFG port_cfg[4];
  Vt_NIV_FUNC_CFG func_cfg[8];
  uint32_t prevent_fcoe;
  uint32_t prevent_iscsi;
} Vt_NIV_CFG;

// The NIV port profiles of a port: the port's 5,120-byte profile block as
// NVRAM holds it. Version 1.
constexpr uint32_t kNivProfileBlockSize = 5120;
typedef struct Vt_NIV_PORT_PROFILE {
  uint32_t version;
  uint32_t length;  // bytes of profiles that follow
  uint8_t profiles[kNivProfileBlockSize];
} Vt_NIV_PORT_PROFILE;

// Record versions served.
constexpr uint32_t kNicPartCfgVersion = 5;
constexpr uint32_t kK8yxxNicPartCfgVersionMin = 1;
constexpr uint32_t kK8yxxNicPartCfgVersion = 8;  // default_mode_dev_caps from here on
constexpr uint32_t kNivCfgVersionMin = 1;
constexpr uint32_t kNivCfgVersion = 3;
constexpr uint32_t kVlanTableCfgVersion = 1;
constexpr uint32_t kNivPortProfileVersion = 1;

static_assert(sizeof(Vt_NIC_VLAN_FUNC_CFG) == 640, "Vt_NIC_VLAN_FUNC_CFG layout");
static_assert(sizeof(Vt_NIC_VLAN_TABLE_CFG) == 8 + 4 * 128 + 16 * 640 + 64, "Vt_NIC_VLAN_TABLE_CFG layout");
static_assert(offsetof(Vt_NIC_PART_FUNC_CFG, net_mac_addr) == 8, "Vt_NIC_PART_FUNC_CFG layout");
static_assert(offsetof(Vt_K8YXX_NIC_PART_CFG, func_cfg) == 8 + 4 * 72, "Vt_K8YXX_NIC_PART_CFG layout");

#endif
