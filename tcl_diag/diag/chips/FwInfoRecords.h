// Firmware-information records of the four chip families, in the layouts the
// device-access API hands out: the first-generation NVRAM header image with
// its manufacturing region and configuration words, and the version records
// of the second-generation, Morvik and Zr4 families. The chip support fills
// them; api/VtmapiService.h hands them out.
#ifndef VTDM_CHIPS_FW_INFO_RECORDS_H
#define VTDM_CHIPS_FW_INFO_RECORDS_H

#include <cstddef>
#include <cstdint>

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

#endif
