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
#include "ChipApiRecords.h"    // DCBX, LLDP, DCB NVRAM, SR-IOV, resource and transceiver records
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

// The entry points are C functions.
extern "C" {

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

// The port's iSCSI boot configuration block as NVRAM stores it. Get with a
// null buffer stores the block's length only; a shorter buffer gives 3 with
// the length stored. Set takes exactly the block's length (5 otherwise).
VTMAPI_STATUS VtmapiGetIscsiCfg(uint32_t handle, uint32_t* buffer, uint32_t* length);
VTMAPI_STATUS VtmapiSetIscsiCfg(uint32_t handle, const uint32_t* block, uint32_t length);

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

}  // extern "C"

// The description text and the choice list of one descriptor.
uint32_t GetNicParamInfo(_ADAPTER_INFO* adapter, const PARAM_INFO* param, char* info,
                         uint32_t* infoLength, char* enumList, uint32_t* enumLength);
// A choice list from the driver, by key; other keys: 0, nothing touched.
uint32_t GetNicParamEnumInfoFromEthtool(_ADAPTER_INFO* adapter, const PARAM_INFO* param,
                                        char* list, uint32_t* length);

extern "C" {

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

}  // extern "C"

#endif
