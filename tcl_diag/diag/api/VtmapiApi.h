// The device-access API as the object model sees it: NIC enumeration and
// handle look-up, the NIC records (Vt_ADAPTER_INFO_EX and the maker's
// Vt_TSLY_ADAPTER_INFO_EX), the advanced-parameter entry points and their
// text builders, and the DCBX, LLDP, DCB NVRAM, SR-IOV, resource, transceiver
// and OEM-inventory entry points with the records they carry.
//
// Every entry point returns a VTMAPI_STATUS (VtmapiStatus.h; 0 success) and
// names its NIC by the handle the device access core gave it. The common
// frame: log the entry, take the library lock, 39 when the library is not
// started (the lock is left first), look the handle up (4 when unknown),
// leave the lock, then the entry point's own checks and the family routine,
// whose status is passed through unchanged.
//
// Records handed out are plain records of fixed layout; the caller allocates
// them and sets `version` first. A field is filled only from the version that
// introduced it; a version the entry point does not serve gives 54.
//
// Variable-length texts (parameter keys, descriptions, choice lists) are
// sequences of NUL-terminated strings ended by one extra NUL in one caller
// buffer; the needed length is always stored; a buffer that is too short gives
// 3; no buffer is a length query.
#ifndef VTDM_API_VTMAPI_API_H
#define VTDM_API_VTMAPI_API_H

#include "AdvParams.h"         // PARAM_INFO, PARAM_ENUM_MAP (the parameter catalogue)
#include "DcbxTypes.h"         // DCBX_ADMIN_CFG, DCBX_APP_ENTRY
#include "LinkStatus.h"        // offload records, Vt_LINK_STATUS_EX
#include "VtmapiStatus.h"      // VTMAPI_STATUS and the VTMAPI_ codes
#include "VtmapiTslyTypes.h"   // Vt_TSLY_ADAPTER_INFO(_EX), line-speed/link/duplex/media codes
#include "VtmapiTypes.h"       // Vt_ADAPTER_INFO, NIC types, flag bits, IPv6 records

#include <cstddef>
#include <cstdint>

struct _ADAPTER_INFO;

// --- NIC records ------------------------------------------------------------

// Highest record versions served.
constexpr uint32_t VT_ADAPTER_INFO_EX_MAX_VERSION = 16;
constexpr uint32_t VT_TSLY_ADAPTER_INFO_EX_MAX_VERSION = 13;

// Media types beyond those of VtmapiTslyTypes.h.
constexpr uint32_t VT_MEDIA_SERDES = 5;
constexpr uint32_t VT_MEDIA_SERDES_SGMII = 6;
constexpr uint32_t VT_MEDIA_XGXS = 7;
constexpr uint32_t VT_MEDIA_XGXS_SGMII = 8;
constexpr uint32_t VT_MEDIA_KR = 10;

// The extended NIC record. The comment of each group names the lowest
// version that fills it; "never" fields keep what the caller put there.
typedef struct Vt_ADAPTER_INFO_EX {
  uint32_t version;  // set by the caller: 1 to 16
  uint32_t flags;    // 1: VTMAPI_NO_MINIPORT ... VTMAPI_VTMK8YXX_KLPDEVICE
  Vt_ADAPTER_INFO adap_info;  // 1
  uint32_t vendor_id;         // 1: PCI ids
  uint32_t device_id;
  uint32_t subsystem_vendor_id;
  uint32_t subsystem_id;
  uint8_t manufacturer[80];  // 1
  uint32_t revision;         // 1: the PCI location block, ten words
  uint32_t bus_no;
  uint32_t device_no;
  uint32_t function_no;
  uint32_t ui_number;
  uint32_t mem_base_low;
  uint32_t mem_base_high;
  uint32_t irq;
  uint32_t phy_id;
  uint32_t phy_addr;
  uint32_t chip_rev_id;  // 1: mapped chip revision; 0xFFFFFFFF when unknown
  uint32_t media_type;   // 1
  uint32_t line_speed;   // 2: line-speed code
  uint32_t link_status;  // 2: 4 up, 5 down
  uint32_t duplex_mode;  // 2: 0 unknown, 1 half, 2 full
  uint32_t upper_misc_host_ctrl_reg;  // 3: raw chip-revision word
  uint8_t driver_name[32];            // 4
  uint32_t driver_size;               // 4
  uint8_t driver_interface_type[16];  // 4
  uint32_t driver_interface_version_major;  // 4
  uint32_t driver_interface_version_minor;  // 4
  uint32_t internal_ram_size;               // 4
  uint32_t bus_type;                        // 4
  uint32_t arch_type;                       // 6
  uint64_t max_speed;                       // 5
  uint32_t mtu;                             // 5
  uint32_t in_diag;                         // 5: another party holds diagnostics mode
  uint32_t bar_size;                        // 7
  uint32_t mem_base_low2;                   // 7
  uint32_t mem_base_high2;                  // 7
  uint32_t bar_size2;                       // 7
  Vt_IP_UNICAST_ADDRESS ipv6;               // 8
  Vt_IP_ADAPTER_GATEWAY_ADDRESS gateway_v6; // 8
  uint32_t ipv6_flags;                      // 8
  uint32_t iscsi_handle;                    // 9 (NIC types 4, 5, 6)
  uint32_t fcoe_handle;                     // 9 (NIC types 4, 5, 6)
  int8_t team_name[40];                     // never
  uint32_t team_id;                         // never
  uint32_t line_speed_Kbps;                 // 9
  uint32_t team_type;                       // never
  uint32_t drv_build_ver_num;               // 9
  uint32_t reserved;                        // 1: low word of the port speed capabilities
  Vt_OFFLOAD_TCP_IP_CHECKSUM ol_802_3_tcpip_chksum;  // never
  Vt_OFFLOAD_TCP_LARGE_SEND ol_802_3_lso;            // never
  Vt_OFFLOAD_TCP_CONNECTION ol_802_3_tcp_conn;       // never
  Vt_TASK_OFFLOAD ol_task;                           // never
  Vt_TCP_CONNECTION_OFFLOAD ol_conn;                 // never
  uint32_t ndis_handle;  // never
  uint32_t wsd_handle;   // never
  uint32_t diag_handle;  // never
  uint64_t max_xmit_link_speed;  // 9 (NIC types 4, 5, 6)
  uint64_t max_rcv_link_speed;
  uint64_t xmit_link_speed;
  uint64_t rcv_link_speed;
  uint32_t rss_caps;               // never
  uint32_t rss_num_interrupt_msg;  // never
  uint32_t rss_num_rcv_que;        // never
  uint32_t major_version_number;   // 10
  uint32_t minor_version_number;   // 10
  uint32_t domain_no;              // 11
  uint32_t brisk_an_capability;    // 12 (NIC type 6)
  uint32_t brisk_an_state;
  uint32_t drvr_speed;
  uint32_t mfw_speed;
  uint32_t fec_an_mode;
  uint32_t fec_an_mode_type;
  uint32_t fec_force_mode;
  uint32_t fec_force_mode_type;
  uint32_t fec_mode;                 // never
  uint32_t oem_mode;                 // 13 (NIC types 5, 6)
  uint32_t sys_lockdown_capability;  // 14 (NIC type 6)
  uint32_t sys_lockdown_state;
  uint32_t port_shut_down_mode;      // 15 (NIC type 6)
  uint64_t port_speed_caps;          // 16 (NIC type 6)
  uint64_t reserved1[10];            // never
} Vt_ADAPTER_INFO_EX;

static_assert(offsetof(Vt_ADAPTER_INFO_EX, adap_info) == 8, "Vt_ADAPTER_INFO_EX layout");
static_assert(offsetof(Vt_ADAPTER_INFO_EX, max_speed) % 8 == 0 &&
                  offsetof(Vt_ADAPTER_INFO_EX, max_xmit_link_speed) % 8 == 0 &&
                  offsetof(Vt_ADAPTER_INFO_EX, port_speed_caps) % 8 == 0,
              "Vt_ADAPTER_INFO_EX 64-bit fields are naturally aligned");

// --- DCBX, LLDP, DCB NVRAM ----------------------------------------------------

constexpr uint32_t VT_DCBX_PARAMS_VERSION = 4;
constexpr uint32_t VT_LLDP_PARAMS_VERSION = 2;

// The DCBX record, one form for the operational state and the configuration.
typedef struct Vt_DCBX_PARAMS {
  uint32_t version;  // 4
  DCBX_ADMIN_CFG cfg;
  uint32_t local_tc_supported;
  uint32_t local_pfc_caps;
  uint32_t remote_tc_supported;
  uint32_t remote_pfc_cap;
  uint32_t remote_ets_willing;
  uint32_t remote_ets_reco_valid;
  uint32_t remote_pfc_willing;
  uint32_t remote_app_priority_willing;
  uint32_t remote_configuration_bw_percentage[8];
  uint32_t remote_configuration_ets_pg[8];
  uint32_t remote_recommendation_bw_percentage[8];
  uint32_t remote_recommendation_ets_pg[8];
  uint32_t remote_pfc_bitmap;
  DCBX_APP_ENTRY remote_priority_app[16];
  uint32_t local_ets_enable;
  uint32_t local_pfc_enable;
  uint32_t local_configuration_bw_percentage[8];
  uint32_t local_configuration_ets_pg[8];
  uint32_t local_pfc_bitmap;
  DCBX_APP_ENTRY local_priority_app[16];
  uint32_t pfc_mismatch;
  uint32_t priority_app_mismatch;
  uint32_t dcbx_frames_sent;
  uint32_t dcbx_frames_received;
  uint64_t pfc_frames_sent;
  uint64_t pfc_frames_received;
  uint32_t dcb_current_oper_state_bitmap;
  uint32_t dcb_retrieve_method;
} Vt_DCBX_PARAMS;
static_assert(sizeof(Vt_DCBX_PARAMS) == 2288, "Vt_DCBX_PARAMS is 2288 bytes");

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
  uint32_t dcbx_mode;         // 0 disabled, 1 CEE, 2 IEEE, 3 dynamic
  uint32_t reserved[13];
} Vt_DCB_NVRAM_CFG;
static_assert(sizeof(Vt_DCB_NVRAM_CFG) == 64, "Vt_DCB_NVRAM_CFG is 16 words");

// --- SR-IOV -------------------------------------------------------------------

typedef struct Vt_SRIOV_NAME {
  uint16_t length;
  uint8_t name[514];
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

// --- Enumeration and handles --------------------------------------------------

// Records of phy_list without VTMAPI_NO_MINIPORT.
VTMAPI_STATUS VtmapiGetNumPhyNic(uint32_t* count);
// Every record of phy_list.
VTMAPI_STATUS VtmapiGetNumPhyNicEx(uint32_t* count);
// The handles of every phy_list record in list order; 3 (nothing written) when
// count is below their number.
VTMAPI_STATUS VtmapiGetAllPhyNicHandles(uint32_t* handles, uint32_t count);
// The basic records of the phy_list records with a driver; 3 as above.
VTMAPI_STATUS VtmapiGetAllPhyNic(Vt_ADAPTER_INFO* records, uint32_t count);
// The handle of the function whose interface name equals name ignoring case
// (phy_list, the virtual list, iscsi_list, fcoe_list); 5, 39 or 51.
VTMAPI_STATUS VtmapiGetHandleByServiceName(const char* name, uint32_t* handle);

// Refreshes the record's permanent MAC text by chip family; 36 for a driver
// or NIC type without a reader (also declared in ChipSupport.h for the core).
uint32_t GetPermMacAddr(_ADAPTER_INFO* adapter);

// Not available on this platform: 200 whatever the arguments.
VTMAPI_STATUS VtmapiGetISCSIConfig2(uint32_t handle, void* config, uint32_t* length);
VTMAPI_STATUS VtmapiSetISCSIConfig2(uint32_t handle, const void* config, uint32_t length);
VTMAPI_STATUS VtmapiGetISCSIRuntimeIPCount(uint32_t handle, uint32_t* count);
VTMAPI_STATUS VtmapiGetISCSIRuntimeIP(uint32_t handle, void* addresses, uint32_t count);
VTMAPI_STATUS VtmapiWriteFirmware2(uint32_t handle, const uint8_t* data, uint32_t length,
                                   uint32_t offset, uint32_t token);
VTMAPI_STATUS VtmapiReadFirmware2(uint32_t handle, uint8_t* buffer, uint32_t length,
                                  uint32_t offset, uint32_t token);

// --- NIC records --------------------------------------------------------------

// Refreshes the live record through the family routines, then fills the
// record from its version down; 54 for version 0 or above 16. A Zr4 storage
// function is answered by VtmapiGetVtAdapterVTMK8YxxInfoEx. With a version
// above 8 the handle of an iSCSI or FCoE child is found too.
VTMAPI_STATUS VtmapiGetPhyNic(uint32_t handle, Vt_ADAPTER_INFO_EX* info);
// The storage-function form: 131 for a Zr4 function that is not one; only
// versions 11 to 16 fill (others answer 0 with the record untouched).
VTMAPI_STATUS VtmapiGetVtAdapterVTMK8YxxInfoEx(uint32_t handle, Vt_ADAPTER_INFO_EX* info);
// The maker's record; 54 for version 0 or above 13; 15, 131, 28, 20, 36.
VTMAPI_STATUS VtmapiGetTSLYNicInfoEx(uint32_t handle, Vt_TSLY_ADAPTER_INFO_EX* info);
// The storage-function form (version not examined); 131 as above.
VTMAPI_STATUS VtmapiGetVtAdapterInfoEx(uint32_t handle, Vt_TSLY_ADAPTER_INFO_EX* info);

// --- Advanced parameters --------------------------------------------------------

// The parameter keys of the NIC (key list text); 36, 255, 5, 3.
VTMAPI_STATUS VtmapiGetTslyNicParamList(uint32_t handle, char* keys, uint32_t* length);
// One parameter: its current value text, its description text and its choice
// list. infoLength may be null (then only the current value); when it is given
// enumLength must be given too.
VTMAPI_STATUS VtmapiGetTslyNicParamInfo(uint32_t handle, const char* key, char* curValue,
                                        uint32_t* curValueLength, char* info,
                                        uint32_t* infoLength, char* enumList,
                                        uint32_t* enumLength);
// Sets one parameter; no value: 0 without change.
VTMAPI_STATUS VtmapiSetTslyNicParam2(uint32_t handle, const char* key, const char* value);

// The description text and the choice list of one descriptor.
uint32_t GetNicParamInfo(_ADAPTER_INFO* adapter, const PARAM_INFO* param, char* info,
                         uint32_t* infoLength, char* enumList, uint32_t* enumLength);
// A choice list from a table (rows before the one named "Invalid").
uint32_t GetNicParamEnumInfo(const PARAM_ENUM_MAP* table, char* list, uint32_t* length);
// A choice list from the driver, by key; other keys: 0, nothing touched.
uint32_t GetNicParamEnumInfoFromEthtool(_ADAPTER_INFO* adapter, const PARAM_INFO* param,
                                        char* list, uint32_t* length);

// --- DCBX, LLDP, DCB NVRAM, SR-IOV, resources, transceiver, OEM ----------------

VTMAPI_STATUS VtmapiGetDcbxParams(uint32_t handle, Vt_DCBX_PARAMS* params);
VTMAPI_STATUS VtmapiGetDcbxCfgParams(uint32_t handle, Vt_DCBX_PARAMS* params);
VTMAPI_STATUS VtmapiSetDcbxCfgParams(uint32_t handle, Vt_DCBX_PARAMS* params);
VTMAPI_STATUS VtmapiCommitDcbxCfgParams(uint32_t handle, Vt_DCBX_PARAMS* params);
VTMAPI_STATUS VtmapiGetLldpParams(uint32_t handle, Vt_LLDP_PARAMS* params);
VTMAPI_STATUS VtmapiGetDcbNvramCfg(uint32_t handle, Vt_DCB_NVRAM_CFG* cfg);
// 0 or 201 (takes effect at the next boot) on success.
VTMAPI_STATUS VtmapiSetDcbNvramCfg(uint32_t handle, Vt_DCB_NVRAM_CFG* cfg);

// The SR-IOV statistics and information calls need the lspci tool (8 without).
VTMAPI_STATUS VtmapiGetSRIOVSwitchStats(uint32_t handle, Vt_SRIOV_SWITCH_STATS* stats);
VTMAPI_STATUS VtmapiGetSRIOVSwitchInfo(uint32_t handle, Vt_SRIOV_SWITCH_INFO* info);
VTMAPI_STATUS VtmapiGetSRIOVVFStats(uint32_t handle, Vt_SRIOV_SWITCH_STATS* switchStats,
                                    uint32_t numEntries, Vt_SRIOV_VF_STATS* vfStats);
VTMAPI_STATUS VtmapiGetSRIOVVFInfo(uint32_t handle, uint32_t* count, Vt_SRIOV_VF_INFO* vfInfo);
VTMAPI_STATUS VtmapiSetSRIOVforSF(uint32_t handle, uint32_t sriov, uint32_t numOfVF);
VTMAPI_STATUS VtmapiGetSRIOVforSF(uint32_t handle, uint32_t* sriov, uint32_t* numOfVF);
// Number of VF virtual channels; 0 whenever the handle is found.
VTMAPI_STATUS VtmapiGetSRIOVVFVC(uint32_t handle, Vt_SRIOV_VF_VC* record, uint32_t* numVfVc);

VTMAPI_STATUS VtmapiSetResourceConfig(uint32_t handle, Vt_RES_CFG* cfg);
VTMAPI_STATUS VtmapiGetResourceConfig(uint32_t handle, Vt_RES_CFG* cfg);
VTMAPI_STATUS VtmapiGetDecodedSFPData(uint32_t handle, Vt_DECODED_SFP_DATA* data);
// The chip's configuration method; stored only when the query succeeds.
VTMAPI_STATUS VtmapiGetConfigMethod(uint32_t handle, uint32_t* method);
// Writes the OEM inventory document of a Zr4 NIC to path (replacing any file
// there, never following a link); 5, 36, 106.
VTMAPI_STATUS VtmapiGetOEMRequestedInfo(uint32_t handle, const char* path);

#endif
