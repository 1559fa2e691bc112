// Device-access service entry points: raw NVRAM, firmware, PHY-firmware and
// NIC-memory access behind the privilege token, NVRAM configuration options,
// PCI and IP data of a NIC, management processors, interface control,
// diagnostics mode and the self tests, firmware information of the four chip
// families, the service name and private ioctl of a handle, and copies of
// BIOS memory.
//
// Every entry point returns a device-access status (VtmapiStatus.h; 0
// success) and never raises.
//
// Frames (see VtmapiLock.h for CanDoDiag / ValidateDiag):
//   - raw access (firmware, NIC memory, NVRAM configuration): the NIC must be
//     in diagnostics mode (VtmapiInitDiag) in this process, else 79; the work
//     is done on a copy of the adapter record;
//   - firmware information: diagnostics mode is taken for the length of the
//     call when the caller does not hold it, and left again on every path;
//   - the others: the handle is looked up under the library lock.
//
// Privilege token. The raw NVRAM, firmware, PHY-firmware, secure-NVRAM and
// NIC-memory entry points take a text that must equal, ignoring case, the
// library's access token. The token guards against calling these entry points
// by mistake; it is not an authorisation. Both the access token and a second,
// always refused token are settings whose defaults are built in.
#ifndef VTDM_API_VTMAPI_SERVICE_H
#define VTDM_API_VTMAPI_SERVICE_H

#include "VtmapiStatus.h"

#include <cstddef>
#include <cstdint>

// --- Privilege tokens ---------------------------------------------------------

// Built-in defaults: 38-character GUID texts ("{8-4-4-4-12}").
extern const char kVtmapiDefaultAccessToken[39];
extern const char kVtmapiDefaultRefusedToken[39];

// The access token the firmware front end passes (the current setting).
const char* VtmapiGetAccessToken(void);
// Replace the access or the refused token: 0, or 5 when the text is not a
// 38-character GUID text or equals the other token. A null text restores the
// built-in default.
VTMAPI_STATUS VtmapiSetAccessToken(const char* token);
VTMAPI_STATUS VtmapiSetRefusedToken(const char* token);

// --- Records --------------------------------------------------------------------

// The NVRAM configuration option records (Vt_NVM_CFG_OPTION, 208 bytes, and
// Vt_NVM_CFG_OPTION_LEN, 72 bytes) are defined once, with the Zr4 chip
// support that fills them.
#if __has_include("Zr4NvmCfg.h")
#include "Zr4NvmCfg.h"
#else
// One NVRAM configuration option (element of the option arrays).
typedef struct Vt_NVM_CFG_OPTION {
  uint32_t version;
  uint32_t option_id;
  uint32_t size;
  uint32_t entity_id;
  uint8_t value[128];
  uint8_t default_cfg;  // 1 in the only element: restore the default configuration
  uint8_t reserved1[3];
  uint32_t reserved[15];
} Vt_NVM_CFG_OPTION;

// The value length of one option (VtmapiGetNvmCFGOptionsLength): the caller
// sets version and option_id and zeroes the rest; size is filled in.
typedef struct Vt_NVM_CFG_OPTION_LEN {
  uint32_t version;
  uint32_t option_id;
  uint32_t size;
  uint32_t reserved[15];
} Vt_NVM_CFG_OPTION_LEN;
#endif

// Options of an extended secure NVRAM upgrade start, handed unchanged to the
// Zr4 chip support.
typedef struct Vt_SECURE_NVM_UPGRADE_OPTIONS {
  uint32_t version;
  uint32_t image_type;
  uint32_t flags;
  uint32_t reserved[13];
} Vt_SECURE_NVM_UPGRADE_OPTIONS;

// PCI data of a NIC; version 1 or 2 (2 adds the location words).
typedef struct Vt_NIC_PCI_INFO {
  uint16_t version;
  uint16_t vendor_id;
  uint16_t device_id;
  uint16_t subsystem_vendor_id;
  uint16_t subsystem_id;
  char manufacturer[82];
  uint32_t revision;
  uint32_t bus_no;
  uint32_t device_no;
  uint32_t function_no;
  uint32_t ui_number;
  uint32_t mem_base_low;
  uint32_t mem_base_high;
  uint32_t irq;
} Vt_NIC_PCI_INFO;

// NIC memory access kinds (VtmapiReadNicMem / VtmapiWriteNicMem).
constexpr uint32_t VTMAPI_NICMEM_INDIRECT_REG = 0;
constexpr uint32_t VTMAPI_NICMEM_INDIRECT_MEM = 1;
constexpr uint32_t VTMAPI_NICMEM_PHY_REG = 2;
constexpr uint32_t VTMAPI_NICMEM_MAC_REG = 3;
constexpr uint32_t VTMAPI_NICMEM_DEVICE_MEM = 4;

// IP information kinds (VtmapiGetIpAddrInfo) and its buffer size.
constexpr uint32_t VTMAPI_IPINFO_ADDRESS = 0;
constexpr uint32_t VTMAPI_IPINFO_SUBNET_MASK = 1;
constexpr uint32_t VTMAPI_IPINFO_GATEWAY = 2;
constexpr uint32_t VTMAPI_IPINFO_BUFFER_SIZE = 256;

// Management processor bits (VtmapiGetMgmtProcessors).
constexpr uint32_t VTMAPI_MGMT_PROC_ASF = 0x1;
constexpr uint32_t VTMAPI_MGMT_PROC_ASIC_REV_1_2 = 0x2;
constexpr uint32_t VTMAPI_MGMT_PROC_APE = 0x4;

// Interface control modes (VtmapiEnableDevice).
constexpr uint32_t VTMAPI_DEVICE_DISABLE = 0;
constexpr uint32_t VTMAPI_DEVICE_ENABLE = 1;
constexpr uint32_t VTMAPI_DEVICE_RESTART = 2;

// Loopback modes (VtmapiTestLoopBackEx).
constexpr uint32_t VTMAPI_LOOPBACK_MAC = 0;
constexpr uint32_t VTMAPI_LOOPBACK_PHY = 1;
constexpr uint32_t VTMAPI_LOOPBACK_EXTERNAL = 3;

// First-generation NVRAM header (bytes 0 to 511 as stored; multi-byte values
// big-endian except the two CRC words, which are stored least significant
// byte first).
constexpr uint32_t VT_FW_BOOTSTRAP_MAGIC = 0x669955AA;
constexpr uint32_t VT_FW_MANUFACT_OFFSET = 116;  // NVRAM offset of the manufacturing region
constexpr uint32_t VT_FW_MANUFACT_CRC_LEN = 136;
constexpr uint32_t VT_FW_BOOTSTRAP_CRC_LEN = 16;

typedef struct Vt_FW_MEDIA_BOOTSTRAP_REGION {
  uint32_t magic_value;
  uint32_t sram_start_addr;
  uint32_t code_len;
  uint32_t code_start_addr;
  uint32_t cksum;
} Vt_FW_MEDIA_BOOTSTRAP_REGION;

typedef struct Vt_FW_MEDIA_CODE_OFFSET_REGION {
  uint32_t sram_start_addr;
  uint32_t code_len;  // low 22 bits: length in 32-bit words; the image type above them
  uint32_t code_start_addr;
} Vt_FW_MEDIA_CODE_OFFSET_REGION;

typedef union Vt_FW_FEATURE_CONFIG {
  uint32_t word;
  struct {
    uint32_t wol_enable : 1;
    uint32_t pxe_enable : 1;
    uint32_t pxe_speed : 4;
    uint32_t force_pci : 1;
    uint32_t asf_enable : 1;
    uint32_t pxe_bar_size : 4;
    uint32_t disable_setup_msg : 1;
    uint32_t hot_key_option : 1;
    uint32_t pxe_bootstrap_type : 2;
    uint32_t pxe_timeout_msg : 4;
    uint32_t pxe_boot_protocol : 2;
    uint32_t lom_design : 1;
    uint32_t vaux_cutoff_delay : 2;
    uint32_t Wol_Limit_10 : 1;
    uint32_t link_idle : 1;
    uint32_t pxe_boot_protocol1 : 1;
    uint32_t cable_sense : 1;
    uint32_t rbx_vlan_enable : 1;
    uint32_t link_aware : 1;
    uint32_t link_speed_power : 1;
  } bits;
} Vt_FW_FEATURE_CONFIG;

typedef union Vt_FW_NIC_HW_CONFIG {
  uint32_t word;
  struct {
    uint32_t voltage_source : 2;
    uint32_t phy_led_mode : 2;
    uint32_t phy_type : 2;
    uint32_t forced_max_pci_retry : 1;
    uint32_t max_pci_retry : 3;
    uint32_t dual_mac_mode : 2;
    uint32_t reverse_nway : 1;
    uint32_t mini_pci : 1;
    uint32_t enable_auto_powerdown : 1;
    uint32_t tarvel_ext_led_mode : 2;
    uint32_t capacitive_coupling : 1;
    uint32_t txSerdesOverride : 1;
    uint32_t reserved : 13;
  } bits;
} Vt_FW_NIC_HW_CONFIG;

typedef union Vt_NIC_SHARED_CONFIG {
  uint32_t word;
  struct {
    uint32_t portSwap : 1;
    uint32_t L1ASPM_Debounce_En : 1;
    uint32_t FiberWoLCapable : 1;
    uint32_t DisablePowerSaving : 1;
    uint32_t HotPlugPwrBdgtCnt : 3;
    uint32_t reserved_7_10 : 4;
    uint32_t gpio0_output_enable : 1;
    uint32_t reserved_12 : 1;
    uint32_t gpio2_output_enable : 1;
    uint32_t gpio0_output_value : 1;
    uint32_t reserved_15 : 1;
    uint32_t gpio2_output_value : 1;
    uint32_t NC_SI_Package_ID_Method : 1;
    uint32_t NC_SI_package_ID : 2;
    uint32_t NC_SI_BMC_con_method : 1;
    uint32_t MC_SI_SMBus_Speed : 1;
    uint32_t link_flap_avoidance : 1;
    uint32_t aux_1g_support : 1;
    uint32_t compliance_mode : 1;
    uint32_t LTR_enable : 1;
    uint32_t TPH_features : 2;
    uint32_t reserved : 4;
  } bits;
} Vt_NIC_SHARED_CONFIG;

typedef struct Vt_FW_MEDIA_MANUFACT_REGION {
  uint8_t manuf_format_rev;
  uint8_t dir_cksum;
  uint16_t length;
  uint32_t reserved2;
  uint8_t mac_address[8];
  uint8_t part_number[16];
  uint8_t part_revision[2];
  uint16_t bootcode_fw_revision;  // major byte, then minor byte
  uint8_t manuf_data[4];
  uint16_t rbx_vlan_id;
  uint16_t rbx_vlan_id_b;
  uint16_t pci_dev_id;
  uint16_t pci_vend_id;
  uint16_t pci_sub_id;
  uint16_t pci_sub_vend_id;
  uint16_t cpu_clk;
  uint8_t smbus_addr1;
  uint8_t smbus_addr0;
  uint8_t backup_mac_address[8];
  uint8_t backup_mac_addressb[8];
  uint8_t power_dissipated[4];
  uint8_t power_consumed[4];
  Vt_FW_FEATURE_CONFIG feature_config;
  Vt_FW_NIC_HW_CONFIG hw_config;
  uint8_t mac_addressb[8];
  Vt_FW_FEATURE_CONFIG feature_configb;
  Vt_FW_NIC_HW_CONFIG hw_configb;
  Vt_NIC_SHARED_CONFIG shared_config;
  uint32_t Power_Budget0;
  uint32_t Power_Budget1;
  uint32_t dalmoor_use;
  uint16_t mac0_txSerdes_value;
  uint16_t mac1_txSerdes_value;
  uint16_t tpm_nvram_size;
  uint16_t mac_nvram_size;
  uint32_t Power_Budget2;
  uint32_t Power_Budget3;
  uint32_t cksum;
} Vt_FW_MEDIA_MANUFACT_REGION;

typedef struct Vt_FW_MEDIA_VPD_READ {
  uint8_t data[128];
} Vt_FW_MEDIA_VPD_READ;

typedef struct Vt_FW_MEDIA_VPD_WRITE {
  uint8_t data[128];
} Vt_FW_MEDIA_VPD_WRITE;

typedef struct Vt_FW_MEDIA_VPD {
  Vt_FW_MEDIA_VPD_READ vpd_r;
  Vt_FW_MEDIA_VPD_WRITE vpd_w;
} Vt_FW_MEDIA_VPD;

typedef struct Vt_FW_EEPROM_INFO {
  Vt_FW_MEDIA_BOOTSTRAP_REGION bootstrap;
  Vt_FW_MEDIA_CODE_OFFSET_REGION code_offsets[8];
  Vt_FW_MEDIA_MANUFACT_REGION manufact;
  Vt_FW_MEDIA_VPD vpd;
} Vt_FW_EEPROM_INFO;

// Firmware information of the first-generation family (NIC type 2);
// version 1 to 11.
typedef struct Vt_FW_INFO {
  uint32_t version;
  Vt_FW_EEPROM_INFO eeprom_info;
  char firmware_ver_desc[16];
  char pxe_ver_desc[16];
  uint32_t is_selfboot;
  uint32_t selfboot_format;
  char iscsi[16];
  char iscsi_cprg[16];
  uint32_t is_hw_selfboot;
  char mgmt_ver[16];
  uint32_t flags;
  uint32_t is_otp_selfboot;
  uint32_t has_extended_vpd;
  char efi_x86[16];
  char efi_ipf[16];
  char efi_ebc[16];
  char efi_x64[16];
  uint32_t RbxVendorFlags;
  uint32_t iscsi_boot_flags;
  char iscsib_cfg[16];
  char iscsib_cfg2[16];
  char iscsib_cfg3[16];
  char iscsib_cfg4[16];
  char rbx_ver[32];
  char fcode[16];
  char rqk[16];
  char mgmt_ver_na[16];
} Vt_FW_INFO;

// Second generation (NIC type 4).
typedef struct Vt_FW_INFO_K373 {
  uint32_t version;
  char bc1_ver[16];
  char bc2_ver[16];
  char pxe_ver[16];
  char l2rxp_ver[16];
  char ump_ver[16];
  char ipmi_cfg[16];
  char ipmi_init[16];
  char ipmi_serv[16];
  char iscsi[16];
  char iscsi_cprg[16];
  char ncsi_common[16];
  char ncsi_libK373[16];
  Vt_FW_MEDIA_VPD vpd;
  char iscsib_cfg[16];
  char iscsib_cfg2[16];
  uint32_t has_extended_vpd;
  char rbx_ver[32];
  char fcode[16];
  char efi_x86[16];
  char efi_ipf[16];
  char efi_ebc[16];
  char efi_x64[16];
  uint32_t RbxVendorFlags;
  uint32_t iscsi_boot_flags;
  char rqk[16];
  uint8_t backup_mac_address[8];
} Vt_FW_INFO_K373;

// Morvik (NIC type 5).
typedef struct Vt_FW_INFO_K8V47 {
  uint32_t version;
  char bc1_ver[16];
  char bc2_ver[16];
  char pxe_ver[16];
  char ump_ver[16];
  char ipmi_ver[16];
  char iscsib[16];
  char iscsi_cprg[16];
  char iscsib_cfg[16];
  char iscsib_cfg2[16];
  char ncsi_ver[16];
  char l2t_ver[16];
  char l2c_ver[16];
  char l2x_ver[16];
  char l2u_ver[16];
  Vt_FW_MEDIA_VPD vpd;
  char ext_phy_fw_ver[16];
  char ncsi_common[16];
  char fcoe_boot[16];
  char fcoe_cprg[16];
  char fcoe_cfg[16];
  char fcoe_cfg2[16];
  uint32_t has_extended_vpd;
  char rbx_ver[32];
  char fcode[16];
  char efi_x86[16];
  char efi_ipf[16];
  char efi_ebc[16];
  char efi_x64[16];
  uint32_t RbxVendorFlags;
  char iscsib_cfg3[16];
  char iscsib_cfg4[16];
  char fcoe_cfg3[16];
  char fcoe_cfg4[16];
  char rqk[16];
  uint32_t iscsi_boot_flags;
  uint8_t backup_mac_address[8];
  uint32_t mfgKit_version;
  uint32_t mfgKit_date;
  uint32_t mbi_version;
  uint32_t mbi_date;
} Vt_FW_INFO_K8V47;

// Zr4 VPD as the management firmware reports it.
typedef struct Vt_K8YXX_VPD_TAG_INFO_T {
  uint8_t tag_name[3];
  uint8_t tag_len;
  uint8_t tag_data[251];
} Vt_K8YXX_VPD_TAG_INFO_T;

constexpr uint32_t VT_K8YXX_VPD_MAX_TAGS = 20;

typedef struct Vt_K8YXX_VPD_TABLE_T {
  uint8_t product_name[81];
  uint16_t product_name_len;
  uint32_t no_tags;  // entries of vpd_tags in use
  uint16_t vpd_len;
  Vt_K8YXX_VPD_TAG_INFO_T vpd_tags[VT_K8YXX_VPD_MAX_TAGS];
} Vt_K8YXX_VPD_TABLE_T;

// Zr4 (NIC type 6).
typedef struct Vt_FW_INFO_K8YXX {
  uint32_t version;
  char mfw_ver[16];
  char rbx_ver[16];
  Vt_K8YXX_VPD_TABLE_T vpd;
  char rqk_ver[16];
  char mbi_ver[16];
} Vt_FW_INFO_K8YXX;

typedef struct Vt_FW_INFO_K8YXX_EX {
  uint32_t version;
  char mfw_ver[128];
  char rbx_ver[128];
  Vt_K8YXX_VPD_TABLE_T vpd;
  char rqk_ver[128];
  char mbi_ver[128];
  char ext_phy_fw_ver[128];
  uint32_t active_bundle;
  char init_hw[128];
  uint32_t mfg_kit_version;
  uint32_t mfg_timestamp;
  char pldm_version[16];
  uint64_t reserved[14];
} Vt_FW_INFO_K8YXX_EX;

static_assert(sizeof(Vt_NVM_CFG_OPTION) == 208, "Vt_NVM_CFG_OPTION layout");
static_assert(sizeof(Vt_NVM_CFG_OPTION_LEN) == 72, "Vt_NVM_CFG_OPTION_LEN is 72 bytes");
static_assert(offsetof(Vt_NIC_PCI_INFO, revision) == 92 && sizeof(Vt_NIC_PCI_INFO) == 124,
              "Vt_NIC_PCI_INFO layout");
static_assert(sizeof(Vt_FW_MEDIA_BOOTSTRAP_REGION) == 20, "bootstrap region is 20 bytes");
static_assert(sizeof(Vt_FW_MEDIA_CODE_OFFSET_REGION) * 8 == 96, "NVRAM directory is 96 bytes");
static_assert(sizeof(Vt_FW_FEATURE_CONFIG) == 4 && sizeof(Vt_FW_NIC_HW_CONFIG) == 4 &&
                  sizeof(Vt_NIC_SHARED_CONFIG) == 4,
              "configuration words are 32 bits");
static_assert(sizeof(Vt_FW_MEDIA_MANUFACT_REGION) == 140, "manufacturing region is 140 bytes");
static_assert(offsetof(Vt_FW_MEDIA_MANUFACT_REGION, bootcode_fw_revision) == 34 &&
                  offsetof(Vt_FW_MEDIA_MANUFACT_REGION, pci_dev_id) == 44 &&
                  offsetof(Vt_FW_MEDIA_MANUFACT_REGION, feature_config) == 80 &&
                  offsetof(Vt_FW_MEDIA_MANUFACT_REGION, shared_config) == 104 &&
                  offsetof(Vt_FW_MEDIA_MANUFACT_REGION, tpm_nvram_size) == 124 &&
                  offsetof(Vt_FW_MEDIA_MANUFACT_REGION, cksum) == 136,
              "manufacturing region layout");
static_assert(sizeof(Vt_FW_MEDIA_VPD) == 256, "VPD area is 256 bytes");
static_assert(offsetof(Vt_FW_EEPROM_INFO, code_offsets) == 20 && offsetof(Vt_FW_EEPROM_INFO, manufact) == 116 &&
                  offsetof(Vt_FW_EEPROM_INFO, vpd) == 256 && sizeof(Vt_FW_EEPROM_INFO) == 512,
              "NVRAM header image is NVRAM bytes 0 to 511");
static_assert(offsetof(Vt_FW_INFO, eeprom_info) == 4 && offsetof(Vt_FW_INFO, pxe_ver_desc) == 532,
              "firmware_ver_desc follows the 512-byte header image");
static_assert(sizeof(Vt_K8YXX_VPD_TAG_INFO_T) == 255, "VPD tag entry is 255 bytes");

// --- NVRAM, firmware, NIC memory and device control ------------------------------

// NVRAM in 32-bit words at a byte offset (a multiple of 4): 0, 79, 36, 5, 93
// (read) or 91 (write), 97, or the chip routine's status.
VTMAPI_STATUS VtmapiReadFirmware(uint32_t handle, uint32_t offset, uint32_t* buffer, uint32_t length,
                                 const char* token);
VTMAPI_STATUS VtmapiWriteFirmware(uint32_t handle, uint32_t offset, const uint32_t* data, uint32_t length,
                                  const char* token);
// External PHY firmware (Morvik, Zr4); length passed unchanged to the routine.
VTMAPI_STATUS VtmapiWritePhyFirmware(uint32_t handle, const uint8_t* data, uint32_t length, const char* token);
// Secure NVRAM of Zr4 adapters.
VTMAPI_STATUS VtmapiSecureNvmDeleteFile(uint32_t handle, uint32_t fileId, const char* token);
VTMAPI_STATUS VtmapiSecureNvmUpgradeStart(uint32_t handle, uint32_t imageKind, const char* token);
VTMAPI_STATUS VtmapiSecureNvmUpgradeStartEx(uint32_t handle, const char* token,
                                            Vt_SECURE_NVM_UPGRADE_OPTIONS options);
// One 32-bit value of a NIC memory kind (VTMAPI_NICMEM_*): 0, 79, 36, 5, 100
// (read) or 102 (write), 97, 101 (read) or 103 (write).
VTMAPI_STATUS VtmapiReadNicMem(uint32_t handle, uint32_t type, uint32_t offset, uint32_t* value,
                               const char* token);
VTMAPI_STATUS VtmapiWriteNicMem(uint32_t handle, uint32_t type, uint32_t offset, uint32_t value,
                                const char* token);
// NVRAM configuration options of Zr4 adapters (diagnostics frame, no token).
VTMAPI_STATUS VtmapiSetNvmCFGOptions(uint32_t handle, uint32_t count, Vt_NVM_CFG_OPTION* options);
VTMAPI_STATUS VtmapiGetNvmCFGOptions(uint32_t handle, uint32_t count, Vt_NVM_CFG_OPTION* options);
VTMAPI_STATUS VtmapiGetNvmCFGOptionsLength(uint32_t handle, uint32_t count, Vt_NVM_CFG_OPTION_LEN* lengths);
// PCI ids, manufacturer and (version 2) location words: 0, 39, 4, 54.
VTMAPI_STATUS VtmapiGetNicPciInfo(uint32_t handle, Vt_NIC_PCI_INFO* info);
// IPv4 address, mask or gateway text (VTMAPI_IPINFO_*); without a buffer
// only the required length (256) is stored.
VTMAPI_STATUS VtmapiGetIpAddrInfo(uint32_t handle, uint32_t kind, char* buffer, uint32_t* length);
VTMAPI_STATUS VtmapiGetMgmtOTPKeys(uint32_t handle, uint32_t* key1, uint32_t* key2);
VTMAPI_STATUS VtmapiGetMgmtProcessors(uint32_t handle, uint32_t* processors);
// Disable, enable or restart the interface (VTMAPI_DEVICE_*).
VTMAPI_STATUS VtmapiEnableDevice(uint32_t handle, uint32_t mode);

// --- Diagnostics mode and tests -----------------------------------------------------

// Enters diagnostics mode for the NIC (and its port group): 0, 39, 4, 131,
// 15, 63 (another process holds the NIC or a port-group member, or a member
// is already in the mode here), or InitDiag's status.
VTMAPI_STATUS VtmapiInitDiag(uint32_t handle);
// Leaves it (0 also when the NIC was not in the mode): 0, 39, 4, 15.
VTMAPI_STATUS VtmapiUnInitDiag(uint32_t handle);
VTMAPI_STATUS VtmapiSuspendDriverEx(uint32_t handle);
VTMAPI_STATUS VtmapiResumeDriverEx(uint32_t handle);
// The self tests (NIC in diagnostics mode, else 79): 0 passed, else the
// test's failure status (59, 205, 78, 68, 67, 66, 65) or 36.
VTMAPI_STATUS VtmapiTestEEPROMEx(uint32_t handle);
VTMAPI_STATUS VtmapiTestLEDsEx(uint32_t handle, uint32_t seconds);  // 0 blinks 2 seconds
VTMAPI_STATUS VtmapiTestLoopBackEx(uint32_t handle, uint32_t mode);  // VTMAPI_LOOPBACK_*
VTMAPI_STATUS VtmapiTestInterruptEx(uint32_t handle);
VTMAPI_STATUS VtmapiTestInternalMemoryEx(uint32_t handle);
VTMAPI_STATUS VtmapiTestMIIRegistersEx(uint32_t handle);
VTMAPI_STATUS VtmapiTestControlRegistersEx(uint32_t handle);
// Not offered by the drivers' self test: 36 once the frame checks pass.
VTMAPI_STATUS VtmapiTestCPUEx(uint32_t handle);
VTMAPI_STATUS VtmapiTestExternalMemoryEx(uint32_t handle, uint32_t size);
VTMAPI_STATUS VtmapiTestASF(uint32_t handle);

// --- Firmware information --------------------------------------------------------------

VTMAPI_STATUS VtmapiGetFirmwareInfo(uint32_t handle, Vt_FW_INFO* info);
// options bit 0: write the manufacturing region (with a fresh CRC) back.
VTMAPI_STATUS VtmapiWriteFirmwareInfo(uint32_t handle, Vt_FW_INFO* info, uint32_t options);
VTMAPI_STATUS VtmapiGetK373FwInfo(uint32_t handle, Vt_FW_INFO_K373* info);
VTMAPI_STATUS VtmapiGetK8V47FwInfo(uint32_t handle, Vt_FW_INFO_K8V47* info);
VTMAPI_STATUS VtmapiGetK8YXXFwInfo(uint32_t handle, Vt_FW_INFO_K8YXX* info);
VTMAPI_STATUS VtmapiGetK8YXXFwInfoEx(uint32_t handle, Vt_FW_INFO_K8YXX_EX* info);
// The interface name of any handle (network function or storage child).
VTMAPI_STATUS VtmapiGetServiceName(uint32_t handle, char* buffer, uint32_t length);
// A private driver ioctl with the request buffer (a struct ifreq); *error
// receives the system error number. The three middle arguments are unused.
VTMAPI_STATUS VtmapiDoNicIOCTL(uint32_t handle, uint32_t request, void* buffer, uint32_t unused1,
                               void* unused2, void* unused3, uint32_t* error);

// --- BIOS memory ----------------------------------------------------------------------

// Copies length bytes of physical memory at address into buffer through
// "/dev/mem": 0, 106 (cannot open), 107 (cannot map). No lock, no
// initialisation test.
VTMAPI_STATUS VtmapiGetBIOS(uint64_t address, uint8_t* buffer, uint32_t length);

#endif
