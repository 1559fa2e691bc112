// Records the chip-family routines of the device-access API fill or read and
// the API passes through unchanged: DCBX, LLDP, DCB NVRAM, SR-IOV, resource
// configuration and decoded transceiver data. Plain records of fixed layout;
// the caller sets `version` first.
#ifndef VTDM_CHIPS_CHIP_API_RECORDS_H
#define VTDM_CHIPS_CHIP_API_RECORDS_H

#include "DcbxTypes.h"  // DCBX_ADMIN_CFG, DCBX_APP_ENTRY, Vt_DCBX_PARAMS

#include <cstddef>
#include <cstdint>

// --- DCBX, LLDP, DCB NVRAM ----------------------------------------------------

constexpr uint32_t VT_DCBX_PARAMS_VERSION = 4;
constexpr uint32_t VT_LLDP_PARAMS_VERSION = 2;

// Vt_DCBX_PARAMS: DcbxTypes.h.

typedef struct Vt_LLDP_CFG {
  uint32_t overwrite_settings;
  uint32_t msg_tx_hold;
  uint32_t msg_fast_tx;
  uint32_t tx_credit_max;
  uint32_t msg_tx_interval;
  uint32_t tx_fast;
  uint32_t reserved[20];
} Vt_LLDP_CFG;

// The LLDP record. The neighbour's Chassis ID and Port ID TLVs: each word
// holds four consecutive TLV bytes, the first in its most significant byte.
typedef struct Vt_LLDP_PARAMS {
  uint32_t version;  // 2
  Vt_LLDP_CFG cfg;
  uint32_t admin_status;
  uint32_t remote_chassis_id[65];
  uint32_t remote_port_id[65];
  uint32_t local_chassis_id[2];
  uint32_t local_port_id[2];
} Vt_LLDP_PARAMS;
static_assert(sizeof(Vt_LLDP_PARAMS) == 648, "Vt_LLDP_PARAMS is 648 bytes");

// DCB settings the adapter applies at boot, as its NVRAM configuration holds
// them.
constexpr uint32_t VT_DCB_NVRAM_CFG_VERSION = 1;
typedef struct Vt_DCB_NVRAM_CFG {
  uint32_t version;           // 1
  uint32_t dcb_enable;        // DCB on at boot
  uint32_t dcbx_mode;         // 0 disabled, 1 IEEE, 2 CEE, 3 dynamic
  uint32_t reserved[13];
} Vt_DCB_NVRAM_CFG;
static_assert(sizeof(Vt_DCB_NVRAM_CFG) == 64, "Vt_DCB_NVRAM_CFG is 16 words");

// --- SR-IOV -------------------------------------------------------------------

// A name of 16-bit characters, one character a unit; `length` counts units.
typedef struct Vt_SRIOV_NAME {
  uint16_t length;
  uint16_t name[257];
} Vt_SRIOV_NAME;

typedef struct Vt_SRIOV_SWITCH_STATS {
  uint32_t version;  // 1
  uint8_t switch_type;
  uint8_t num_of_active_vfs;
  uint8_t num_of_rejected_vfs;
  uint8_t num_of_malicious_vfs;
  uint8_t num_of_active_vmqs;
  uint8_t num_of_rejected_vmqs;
  uint8_t reserved[2];
} Vt_SRIOV_SWITCH_STATS;

typedef struct Vt_SRIOV_SWITCH_INFO {
  uint32_t version;  // 1
  uint8_t switch_type;
  uint8_t num_of_hw_available_vfs;
  uint8_t num_of_available_vfs;
  uint8_t max_vf_chains_per_vf;
  uint8_t vf_chains_pool_size;
  uint8_t vmq_chains_pool_size;
  uint8_t reserved[2];
  Vt_SRIOV_NAME switch_friendly_name;
} Vt_SRIOV_SWITCH_INFO;

typedef struct Vt_SRIOV_VF_HDR {
  uint8_t relative_vf_id;
  uint8_t vf_port_instance;
  uint8_t num_of_active_vf_chains;
  uint8_t features_flag;
  uint32_t reserved[7];
} Vt_SRIOV_VF_HDR;

typedef struct Vt_SRIOV_VF_STATS {
  uint32_t version;  // 1
  Vt_SRIOV_VF_HDR vf_header;
  uint64_t total_sent_bytes;
  uint64_t total_sent_pkts;
  uint64_t total_recv_bytes;
  uint64_t total_recv_pkts;
  uint64_t reserve[48];
} Vt_SRIOV_VF_STATS;

typedef struct Vt_SRIOV_VF_INFO {
  uint32_t version;  // 1
  Vt_SRIOV_VF_HDR vf_header;
  uint8_t bus_no;
  uint8_t device_no;
  uint8_t function_no;
  uint8_t reserve_1;
  uint8_t num_of_QPs_requested_by_VM;
  uint8_t num_of_QPs_requested_by_VF;
  uint8_t num_of_QPs_allocated_to_VF;
  uint8_t QPs_numbers_validator;
  uint32_t reserve_2[2];
  Vt_SRIOV_NAME vm_name;
  Vt_SRIOV_NAME vm_friendly_name;
  Vt_SRIOV_NAME vport_name;
  Vt_SRIOV_NAME vf_vport_nic_name;
  uint32_t reserve_3[16];
} Vt_SRIOV_VF_INFO;

static_assert(sizeof(Vt_SRIOV_NAME) == 516, "Vt_SRIOV_NAME is 516 bytes");
static_assert(sizeof(Vt_SRIOV_SWITCH_STATS) == 12, "Vt_SRIOV_SWITCH_STATS is 12 bytes");
static_assert(sizeof(Vt_SRIOV_SWITCH_INFO) == 528, "Vt_SRIOV_SWITCH_INFO is 528 bytes");
static_assert(sizeof(Vt_SRIOV_VF_HDR) == 32, "Vt_SRIOV_VF_HDR is 32 bytes");
static_assert(sizeof(Vt_SRIOV_VF_STATS) == 456, "Vt_SRIOV_VF_STATS is 456 bytes");
static_assert(sizeof(Vt_SRIOV_VF_INFO) == 2180, "Vt_SRIOV_VF_INFO is 2180 bytes");

// The record whose version VtmapiGetSRIOVVFVC looks at (above 8: the child
// lists are searched too).
typedef struct Vt_SRIOV_VF_VC {
  uint32_t version;
  uint32_t reserved[3];
} Vt_SRIOV_VF_VC;

// --- Resource configuration, transceiver data -----------------------------------

constexpr uint32_t VT_RES_CFG_VERSION = 3;
// Offload resources of a function, kept in the adapter's NVRAM configuration.
typedef struct Vt_RES_CFG {
  uint32_t version;        // must be 3
  uint32_t l2_enable;      // NIC (layer 2) function on
  uint32_t iscsi_enable;   // iSCSI offload on
  uint32_t fcoe_enable;    // FCoE offload on
  uint32_t max_iscsi_conn; // iSCSI connections reserved
  uint32_t reserved[11];
} Vt_RES_CFG;
static_assert(sizeof(Vt_RES_CFG) == 64, "Vt_RES_CFG is 16 words");

// The transceiver's SFF-8472 pages at two-wire addresses A0h and A2h.
typedef struct Vt_DECODED_SFP_DATA {
  uint32_t version;  // 1
  uint8_t dataA0[256];
  uint8_t dataA2[256];
  uint32_t reserved[7];
} Vt_DECODED_SFP_DATA;
static_assert(sizeof(Vt_DECODED_SFP_DATA) == 544, "Vt_DECODED_SFP_DATA layout");

#endif
