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

#include "BiosMemory.h"  // VtmapiGetBIOS
#include "FwInfoRecords.h"
#include "FwTables.h"  // Vt_SYSTEM_ASF_TABLE
#include "VtmapiStatus.h"
#include "Zr4NvmCfg.h"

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
// support that fills them (Zr4NvmCfg.h).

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

static_assert(sizeof(Vt_NVM_CFG_OPTION) == 208, "Vt_NVM_CFG_OPTION layout");
static_assert(sizeof(Vt_NVM_CFG_OPTION_LEN) == 72, "Vt_NVM_CFG_OPTION_LEN is 72 bytes");
static_assert(offsetof(Vt_NIC_PCI_INFO, revision) == 92 && sizeof(Vt_NIC_PCI_INFO) == 124,
              "Vt_NIC_PCI_INFO layout");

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

// --- Start -------------------------------------------------------------------------

// Registers the hooks of the layers above the core (chip support in the
// family descriptors, the link layer's and this API's services of the core);
// VtmapiInitializeEx does it first. Safe to call more than once.
void RegisterDeviceLayers();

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

// --- ASF tables ------------------------------------------------------------------------

// The ASF table record: byte 0 its version (4 to 8), set by the caller, which
// fixes its size (452, 488, 568, 1600 or 1604 bytes); bytes 0 to 231, the
// head, have one layout in every version.
typedef struct _Vt_ASF_TABLE {
  Vt_SYSTEM_ASF_TABLE head;
  uint8_t rest[1604 - sizeof(Vt_SYSTEM_ASF_TABLE)];
} Vt_ASF_TABLE;

// Fills the head from the platform's SMBIOS system UUID and its ACPI ASF!
// table, read from physical memory (0xE0000 to 0xFFFFF, else the first
// kilobyte of the extended BIOS data area); the other bytes are not touched.
// 0, 39, 5 (no record), 54 (version not 4 to 8), 1, 94 (no SMBIOS system
// information), 95 (no ACPI root pointer, or no ASF! table that decodes), or
// the status of a failed memory read.
VTMAPI_STATUS VtmapiGetSystemASFTables(Vt_ASF_TABLE* table);

// The NIC's ASF configuration image (ASFCFG, format 4, 5 or 6) as the record
// of the caller's version (4 to 8), and the record written back in the
// image's format with the port's management enable state (bit 0 of byte
// 188). 0, 39, 4, 5 (no record), 56 (not an ASF-capable first-generation
// NIC), 15, 36 (self-boot NVRAM), 255 (device down), 54 (version), 57, 58,
// 60 (bad CRC, or an image truncated or longer than its buffer), 96 (format
// not served; a version-8 write on a UMP configuration image) or a read's or
// write's status. The write also sets bytes 19 and 117 (and, for version 8,
// the flags) of the caller's record.
VTMAPI_STATUS VtmapiGetASFTable(uint32_t handle, Vt_ASF_TABLE* table);
VTMAPI_STATUS VtmapiSetASFTable(uint32_t handle, Vt_ASF_TABLE* table);

// --- Management firmware data (first-generation NICs) -----------------------------

// Byte access to the APE web data and APE data images at a 4-byte aligned
// offset: 5 for no buffer or an unaligned offset, 36 for a NIC without
// SeraManage firmware, 255 (web data) when the device is down; a write to a
// missing image 235, past its end 3; a read of a missing image 0 with the
// buffer untouched, past its end 234.
VTMAPI_STATUS VtmapiSetMgmtWebData(uint32_t handle, uint32_t offset, uint8_t* buf, uint32_t len);
VTMAPI_STATUS VtmapiGetMgmtWebData(uint32_t handle, uint32_t offset, uint8_t* buf, uint32_t len);
VTMAPI_STATUS VtmapiSetMgmtData(uint32_t handle, uint32_t offset, uint8_t* buf, uint32_t len);
VTMAPI_STATUS VtmapiGetMgmtData(uint32_t handle, uint32_t offset, uint8_t* buf, uint32_t len);
// Creates (or replaces) the image zero-filled; a length of 0 or not a
// multiple of 4: 5.
VTMAPI_STATUS VtmapiCreateMgmtWebData(uint32_t handle, uint32_t length);
VTMAPI_STATUS VtmapiCreateMgmtData(uint32_t handle, uint32_t length);
VTMAPI_STATUS VtmapiGetMgmtWebDataLength(uint32_t handle, uint32_t* pLength);
VTMAPI_STATUS VtmapiGetMgmtDataLength(uint32_t handle, uint32_t* pLength);
// The management configuration image, whole (ASF-capable or APE chips):
// 3 for a buffer shorter than the image; a write keeps the port's enable
// state.
VTMAPI_STATUS VtmapiGetMgmtConfigLength(uint32_t handle, uint32_t* pLength);
VTMAPI_STATUS VtmapiGetMgmtConfig(uint32_t handle, uint8_t* buf, uint32_t len);
VTMAPI_STATUS VtmapiSetMgmtConfig(uint32_t handle, uint8_t* buf, uint32_t len);
// The APE's 4 KiB shared-memory window: aligned offset and length inside it
// (5 otherwise); 21 when it cannot be read.
VTMAPI_STATUS VtmapiGetMgmtSharedMem(uint32_t handle, uint32_t offset, uint8_t* buf, uint32_t len);
// An event for the running management firmware: 236 when it does not run,
// 97 for a message length not a multiple of 4.
VTMAPI_STATUS VtmapiAssertMgmtEvent(uint32_t handle, uint8_t event1, uint8_t event2, uint8_t event3, uint8_t* pMsg,
                                    uint32_t uMsgLen);
// The port's management enable state (0 or 1) in the manufacturing region
// of legacy NVRAM (36 otherwise).
VTMAPI_STATUS VtmapiSetMgmtEnableState(uint32_t handle, uint32_t state);
VTMAPI_STATUS VtmapiGetMgmtEnableState(uint32_t handle, uint32_t* pEnable);

#endif
