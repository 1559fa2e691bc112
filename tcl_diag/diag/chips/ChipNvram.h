// NVRAM services of the chip support that the device-access API's raw-access
// and firmware-information entry points use: first-generation NVRAM reads
// and writes, the kind of boot code the NVRAM holds, its version texts, and
// the Zr4 secure NVRAM and indirect register access.
//
// All of them go through the driver: the first generation through the ethtool
// EEPROM requests (the interface's NVRAM), the Zr4 family through the same
// requests, which its driver answers only when it gives NVRAM access.
#ifndef VTDM_CHIPS_CHIP_NVRAM_H
#define VTDM_CHIPS_CHIP_NVRAM_H

#include <cstdint>

struct _ADAPTER_INFO;
struct Vt_FW_INFO;
struct Vt_FW_INFO_K373;
struct Vt_FW_INFO_K8V47;
struct Vt_FW_INFO_K8YXX;
struct Vt_FW_INFO_K8YXX_EX;

// NVRAM bytes of a first-generation (and second-generation / Morvik) adapter:
// 0, 36 when its driver allows no ethtool access, or the transfer's status.
uint32_t Wt3ReadEeprom(_ADAPTER_INFO* adapter, uint32_t offset, void* buffer, uint32_t count);
uint32_t Wt3WriteEeprom(_ADAPTER_INFO* adapter, uint32_t offset, const void* data, uint32_t count);

// 1 when the NVRAM holds a hardware self-boot image, a self-boot image, or the
// chip's one-time-programmable memory a self-boot II image; else 0 (also when
// it cannot be read).
int HW_SB_NvramIsSelfboot(_ADAPTER_INFO* adapter);
int SB_NvramIsSelfboot(_ADAPTER_INFO* adapter);
int SB2_OTPIsSelfbootII(_ADAPTER_INFO* adapter);

// NVRAM directory image types the version texts come from.
constexpr uint32_t kNvmDirTypePxe = 0x00;        // boot agent
constexpr uint32_t kNvmDirTypeAsfCpuA = 0x02;    // management firmware
constexpr uint32_t kNvmDirTypeIscsi = 0x05;      // iSCSI boot code
// A version text lies in the first 16 bytes of its image.
constexpr uint32_t kNvmVersionTextLen = 16;

// The boot code version text into info->firmware_ver_desc ("hwsb %2d.%02d",
// "sb %01d.%02d" with an optional revision letter, "v%u.%u" for legacy boot
// code from the manufacturing region's boot code revision): 0 or the NVRAM
// read's status.
uint32_t GetFWVerDesc(_ADAPTER_INFO* adapter, Vt_FW_INFO* info);
// Walks the NVRAM directory (taken from info->eeprom_info) and fills the boot
// agent, iSCSI and management firmware version texts: 0 or the read's status.
uint32_t GetPXEVerDesc(_ADAPTER_INFO* adapter, Vt_FW_INFO* info);

// Zr4 secure NVRAM by interface name: 0, 257 when the driver gives no NVRAM
// access, or 28.
uint32_t secure_nvm_read(const char* ifname, uint32_t offset, uint32_t count, void* buffer, uint32_t flag);
uint32_t secure_nvm_write_data_internal(const char* ifname, uint32_t offset, const void* data, uint32_t count);
// The other secure NVRAM operations are ethtool EEPROM writes that carry
// the operation in the request's magic word (the data-write magic for data):
// a file deletion (offset = file id), the start of an upgrade (offset = image
// kind; the extended form sends the options record as data) and a write of
// external PHY firmware (the image as data). 0, 257 when the driver gives no
// NVRAM access, 5 or 28.
constexpr uint32_t kZr4NvmMagicData = 0x669955AA;
constexpr uint32_t kZr4NvmMagicDeleteFile = 0x669955D1;
constexpr uint32_t kZr4NvmMagicUpgradeBegin = 0x669955B1;
constexpr uint32_t kZr4NvmMagicUpgradeBeginEx = 0x669955B2;
constexpr uint32_t kZr4NvmMagicPhyWrite = 0x669955C1;
// The Zr4 adapter's FCoE and iSCSI boot configuration images, each read and
// written whole through the data requests where the Zr4 NVRAM directory
// lists them (FCOE_CFG, ISCSI_CFG): a 4-byte header and four port blocks of
// 2,048 (FCoE) or 6,144 (iSCSI) bytes.
constexpr uint32_t kZr4NvmFcoeCfgImageLen = 8196;
constexpr uint32_t kZr4NvmIscsiCfgImageLen = 24580;
uint32_t secure_nvm_delete_file(const char* ifname, uint32_t fileId);
uint32_t secure_nvm_upgrade_begin(const char* ifname, uint32_t imageKind);
uint32_t secure_nvm_upgrade_begin_ex(const char* ifname, const void* options, uint32_t size);
uint32_t secure_nvm_write_data_internal_phy(uint32_t flags, const uint8_t* data, uint32_t length,
                                            const _ADAPTER_INFO* adapter);

// Morvik external PHY firmware: the image is stored in the NVRAM region the
// boot code loads the PHY from (kMorvikNvramPhyImage, at most
// kMorvikNvramPhyImageMax bytes; a longer image gives 5). 0 or the write's status.
constexpr uint32_t kMorvikNvramPhyImage = 0x80000;
constexpr uint32_t kMorvikNvramPhyImageMax = 0x40000;
uint32_t WriteK8V47PhyFirmware(_ADAPTER_INFO* adapter, const uint8_t* data, uint32_t length);

// Zr4 indirect register read: the 32-bit register holding the offset,
// shifted so that the addressed byte comes first. 0 or the read's status.
uint32_t reg_iread(const _ADAPTER_INFO* adapter, uint32_t offset, uint32_t* value);

// Firmware version records of the later families, from the versions the
// driver reports for the running firmware (the adapter record's firmware
// text, "bc 7.13.75 phy 4.3.4", "mfw 8.59.18.0 storm 8.59.1.0"): boot code
// into bc1_ver, the external PHY into ext_phy_fw_ver, NC-SI into ncsi_common,
// the management firmware into mfw_ver. The second-generation and Morvik
// readers first check the NVRAM's magic value (58 when it is wrong). A record
// version of 0 is not served (54). 0, 54, 58 or the NVRAM read's status.
uint32_t GetK373FwInfo(_ADAPTER_INFO* adapter, Vt_FW_INFO_K373* info);
uint32_t GetK8V47FwInfo(_ADAPTER_INFO* adapter, Vt_FW_INFO_K8V47* info);
uint32_t GetK8YXXFwInfo(_ADAPTER_INFO* adapter, Vt_FW_INFO_K8YXX* info);
uint32_t GetK8YXXFwInfoEx(_ADAPTER_INFO* adapter, Vt_FW_INFO_K8YXX_EX* info);

#endif
