// The selected device of the firmware front end: the device context that the
// NVRAM engines read from the interpreter (the arrays "::toe" and "::sys"),
// the register and NVRAM accesses behind the interface record's callbacks
// (through the device-access API, with a cache of the first 256 NVRAM
// words), the conversion of device-access statuses into firmware status
// codes, and whether the adapter's firmware may be upgraded.
//
// The selected device is the one whose records the caller copied into
// g_AdapterInfoEx and g_TslyAdapterInfoEx (FwUpgNvmCfg.h).
#ifndef VTDM_FWUPG_KZX2_HELPER_H
#define VTDM_FWUPG_KZX2_HELPER_H

#include "NvmInterface.h"
#include "VtmapiApi.h"

#include <cstdint>
#include <cstdio>

// Chip numbers compared with the "::toe" element "BOARD". K375 is the chip
// 0x5709; the others are the first PCI device id of their row.
enum : uint32_t {
  K319 = 0x1600, K375 = 0x5709, K343 = 0x163B, K376 = 0x1648, K373 = 0x164A, K372 = 0x164C,
  K379 = 0x164D, K371 = 0x1653, K8V92 = 0x1660, K346 = 0x1668, K327 = 0x166A, K311 = 0x1673,
  K341 = 0x1678, K317 = 0x167C, K314 = 0x167D, K370 = 0x16A7, K324 = 0x16DD, K310 = 0x16F7,
  K574 = 0x170E,
};

class Kzx2Helper {
 public:
  Kzx2Helper();
  virtual ~Kzx2Helper() = default;

  // Publishes the device context into the record's interpreter: 0, 16 for an
  // adapter of another kind or an unknown medium, or a register read's status.
  uint32_t SetSelectedNIC(_NVM_INTERFACE_ nvm, uint32_t unused = 0);
  // The family's own part of the device context, after the common part:
  // 0, or SetSelectedNIC's failure.
  uint32_t PublishZv2Context(Tcl_Interp* interp, uint32_t port, uint32_t chip, const _NVM_INTERFACE_& nvm);
  uint32_t PublishMorvikContext(Tcl_Interp* interp, uint32_t port, uint32_t chip, const _NVM_INTERFACE_& nvm);
  uint32_t PublishZr4Context(Tcl_Interp* interp, uint32_t port, uint32_t chip, const _NVM_INTERFACE_& nvm);
  uint32_t SetK375EnvVars(Tcl_Interp* interp, uint32_t port_id);
  uint32_t SetK8V47EnvVars(Tcl_Interp* interp, uint32_t port_id);
  uint32_t SetK8YXXEnvVars(Tcl_Interp* interp, uint32_t port_id);

  uint32_t GetNvmSize(uint32_t dev);
  static uint32_t GetChipNumber(uint32_t device_id);
  void GetAsicRev(uint32_t dev, char* asic_rev);
  bool IsDeviceInD0State(const Vt_ADAPTER_INFO_EX* info);
  static bool IsDeviceInLockDownMode(const Vt_ADAPTER_INFO_EX* info);
  bool CanUpgradeFW(const Vt_ADAPTER_INFO_EX* info);
  bool VtmapiVersionCheck();

  toe_status_t td_read_reg32(u32_t dev, u32_t addr, u32_t* value);
  toe_status_t td_write_reg32(u32_t dev, u32_t addr, u32_t value);
  toe_status_t td_read_nv_mem32(u32_t dev, u32_t addr, u32_t* value, bool swap);
  toe_status_t td_write_nv_mem32(u32_t dev, u32_t addr, u32_t value, bool swap);
  toe_status_t td_read_nv_mem_blk(u32_t dev, u32_t start, u32_t nbytes, u32_t* array, bool swap);
  toe_status_t td_write_nv_mem_blk(u32_t dev, u32_t start, u32_t nbytes, u32_t* array, bool swap);
  // Configuration options of the selected NIC's port by number
  // (param_index in, param_value out or in), one record after the other,
  // inside the NIC's diagnostics mode: 0, 2 for null records, 4 when an
  // option cannot be read, 18 when one cannot be written.
  toe_status_t td_read_nvm_cfg(u32_t dev, FWUPG_CFG_DATA_T* items, U32 count);
  toe_status_t td_write_nvm_cfg(u32_t dev, FWUPG_CFG_DATA_T* items, U32 count);
  int env_get_int(Tcl_Interp* interp, const char* name, u32_t* value);
  int tm_exec_cmd(Tcl_Interp* interp, const u8_t* cmd, u8_t all_device);
  void toe_flush() {}

  // Reads through the cache of the first 256 words; uOffset in bytes,
  // uBufLen in words. Device-access statuses.
  static uint32_t VtmapiReadFirmwareWrapper(uint32_t handle, uint32_t uOffset, uint32_t* pDataBuf, uint32_t uBufLen);
  static uint32_t VtmapiWriteFirmwareWrapper(uint32_t handle, uint32_t uOffset, uint32_t* pDataBuf, uint32_t uBufLen);
  // A device-access status as a firmware status code; other statuses give
  // the fallback. A non-zero code is also reported as the operation's status.
  static int vtmapi_to_fwupg_error_code_map(int status, int fallback);
  uint32_t GetActiveMfwBundle(uint32_t* active_bundle, uint32_t* mfw_ver);
  bool CanIbAddedForThisDevice();

  // Console text (standard output and the trace log) and trace text.
  static void Output(uint32_t wAttr, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  static void DebugPrint(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
  static uint32_t SwapByteU32(uint32_t v) { return __builtin_bswap32(v); }
  static void swap_buffer(uint32_t* buf, uint32_t words);

  // Forgets the cached NVRAM words (every write does).
  static void EmptyCache();

  // NVRAM reads from a dump file in place of the device (mszNvramDumpFile):
  // a page dump of 264-byte flash pages (256 data bytes and 8 padding bytes)
  // is read at the data's places. Firmware status codes: 13 the file cannot
  // be read, 47 it ends before the words asked for.
  static uint32_t IsAtmelDumpFile(FILE* file, bool* atmel);
  toe_status_t f_td_read_nv_mem32(const char* file, u32_t addr, u32_t* value, bool swap);
  toe_status_t f_td_read_nv_mem_blk(const char* file, u32_t start, u32_t nbytes, u32_t* array, bool swap);

  // Dump-file writes: the file stands for the device only to be read, so a
  // write does nothing and answers 0.
  toe_status_t f_td_write_nv_mem32(const char* file, u32_t addr, u32_t value, bool swap);
  toe_status_t f_td_write_nv_mem_blk(const char* file, u32_t start, u32_t nbytes, u32_t* array, bool swap);

  // The adapters whose NIC partitions' MAC addresses are checked and
  // corrected from their ports' addresses.
  bool CanUpdateNPARMAC();
  void UpdateNPARMAC();

  uint32_t muCurSel = 0;
  // A dump file that takes the place of the device for NVRAM reads (writes
  // then do nothing); empty, the device is read.
  char mszNvramDumpFile[520] = {};
  bool mbValid = false;
  // Bit 0x40 sends the firmware wrappers' reads and writes to the adapter's
  // own dump file (GetDumpFile) in place of the device.
  static uint32_t mdwFlags;
  static uint32_t mhHandle;
  static uint32_t muBuf[256];
  static bool mbReadBytesInBuffer;
  static char msCmdStr[520];
};

extern Kzx2Helper g_Kzx2Helper;
extern Kzx2Helper* gpToolHlp;

// The adapter's own dump file, "./" + its permanent MAC address text +
// ".dmp", in a newly allocated 520-byte text the caller frees with
// delete[]; null when it cannot be allocated or the address text would
// lead out of the folder.
char* GetDumpFile(const Vt_ADAPTER_INFO_EX* info);

// Virtual functions in virtual-connect mode: none here.
uint32_t GetVFVC();

#endif
