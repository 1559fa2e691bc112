// Management firmware in first-generation NVRAM: header checks, the ASFCFG
// image and the per-port management enable bit.
#include "FirstGenMgmt.h"

#include "AdapterInfo.h"
#include "Ape.h"
#include "ChipNvram.h"
#include "ChipPredicates.h"
#include "FwInfoRecords.h"
#include "SelfBoot.h"  // kNvmDirEntrySize
#include "VtmapiLog.h"
#include "VtmapiStatus.h"

#include <cstring>
#include <zlib.h>

namespace {

// Manufacturing region fields, as NVRAM offsets.
constexpr uint32_t kBootcodeRevMajor = VT_FW_MANUFACT_OFFSET + 34;
constexpr uint32_t kBootcodeRevMinor = VT_FW_MANUFACT_OFFSET + 35;
constexpr uint32_t kFeatureConfigPort0 = 196;
constexpr uint32_t kFeatureConfigPort1 = 212;
constexpr uint8_t kAsfEnableBit = 0x80;  // bit 7 of the big-endian word: its last byte
constexpr uint32_t kManufactWriteLen = 140;

uint32_t Be32(const uint8_t* b) {
  return static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 |
         static_cast<uint32_t>(b[2]) << 8 | b[3];
}
uint32_t Le32(const uint8_t* b) {
  return static_cast<uint32_t>(b[3]) << 24 | static_cast<uint32_t>(b[2]) << 16 |
         static_cast<uint32_t>(b[1]) << 8 | b[0];
}
void PutLe32(uint8_t* b, uint32_t v) {
  b[0] = static_cast<uint8_t>(v), b[1] = static_cast<uint8_t>(v >> 8);
  b[2] = static_cast<uint8_t>(v >> 16), b[3] = static_cast<uint8_t>(v >> 24);
}
uint32_t Crc(const uint8_t* p, uint32_t n) { return static_cast<uint32_t>(crc32(0L, p, n)); }

// The byte holding the port's enable bit, or 0 for a port without a word
// in the first manufacturing region.
uint32_t EnableByte(const _ADAPTER_INFO* adapter) {
  if (adapter->port_id == 0) return kFeatureConfigPort0 + 3;
  if (adapter->port_id == 1) return kFeatureConfigPort1 + 3;
  return 0;
}

}  // namespace

NvmDirEntry FindNvmDirEntry(const uint8_t* header, uint32_t type) {
  NvmDirEntry e;
  for (uint32_t i = 0; i < kNvmDirEntries; ++i) {
    const uint8_t* w = header + kNvmDirOffset + i * kNvmDirEntrySize;
    const uint32_t typeLen = Be32(w + 4);
    if ((typeLen >> 24) != type || Be32(w + 8) == 0) continue;
    e.found = true;
    e.index = i;
    e.length = (typeLen & 0x3FFFFF) * 4;
    e.offset = Be32(w + 8);
    return e;
  }
  return e;
}

uint32_t GetNvramAsfReady(_ADAPTER_INFO* adapter, uint8_t* header) {
  uint32_t s = Wt3ReadEeprom(adapter, 0, header, kNvramHeaderLen);
  if (s != VTMAPI_OK) return s;
  if (Be32(header) != VT_FW_BOOTSTRAP_MAGIC || Le32(header + VT_FW_BOOTSTRAP_CRC_LEN) != Crc(header, VT_FW_BOOTSTRAP_CRC_LEN) ||
      Le32(header + VT_FW_MANUFACT_OFFSET + VT_FW_MANUFACT_CRC_LEN) !=
          Crc(header + VT_FW_MANUFACT_OFFSET, VT_FW_MANUFACT_CRC_LEN)) {
    LogMsg(VTMAPI_LOG_DEBUG, "GetNvramAsfReady() NVRAM header corrupted");
    return VTMAPI_EEPROM_CORRUPTED;
  }
  const uint8_t major = header[kBootcodeRevMajor], minor = header[kBootcodeRevMinor];
  if ((major < 2 || (major == 2 && minor <= 5)) && !IsK371(adapter)) {
    LogMsg(VTMAPI_LOG_DEBUG, "GetNvramAsfReady() boot code %u.%u does not support ASF", major, minor);
    return VTMAPI_ASF_NOT_CONFIGURED;
  }
  return VTMAPI_OK;
}

uint32_t GetAsfInfo(_ADAPTER_INFO* adapter, uint8_t* header, uint8_t* image, char* versionText,
                    uint32_t* imageOffset, uint32_t* imageLength) {
  uint32_t s = GetNvramAsfReady(adapter, header);
  if (s != VTMAPI_OK) return s;
  const NvmDirEntry cfg = FindNvmDirEntry(header, kNvmDirTypeAsfCfg);
  if (!cfg.found) {
    LogMsg(VTMAPI_LOG_DEBUG, "GetAsfInfo() no ASFCFG image");
    return VTMAPI_ASF_NOT_CONFIGURED;
  }
  // The directory's length sizes a read into a fixed buffer: bounded first,
  // and the image's end must lie inside the NVRAM.
  const uint64_t end = static_cast<uint64_t>(cfg.offset) + cfg.length;
  if (cfg.length < 4 || cfg.length > kAsfImageMax || (adapter->nvram_size != 0 && end > adapter->nvram_size)) {
    LogMsg(VTMAPI_LOG_DEBUG, "GetAsfInfo() ASFCFG image at 0x%08X of %u bytes refused", cfg.offset, cfg.length);
    return VTMAPI_ASF_TABLE_CORRUPTED;
  }
  s = Wt3ReadEeprom(adapter, cfg.offset, image, cfg.length);
  if (s != VTMAPI_OK) return s;
  *imageOffset = cfg.offset;
  *imageLength = cfg.length;
  const NvmDirEntry cpu = FindNvmDirEntry(header, kNvmDirTypeAsfCpuA);
  if (cpu.found && cpu.length >= kAsfVersionTextLen) {
    s = Wt3ReadEeprom(adapter, cpu.offset, versionText, kAsfVersionTextLen);
    if (s != VTMAPI_OK) return s;
  }
  return VTMAPI_OK;
}

uint32_t GetMgmtEnableState(const _ADAPTER_INFO* adapter, const uint8_t* header, uint32_t* state) {
  const uint32_t at = EnableByte(adapter);
  if (at == 0) return VTMAPI_NOT_SUPPORTED_NIC;
  *state = (header[at] & kAsfEnableBit) != 0 ? 1 : 0;
  return VTMAPI_OK;
}

uint32_t CommitMgmtEnableState(_ADAPTER_INFO* adapter, uint32_t state, uint8_t* header) {
  const uint32_t at = EnableByte(adapter);
  if (at == 0) return VTMAPI_NOT_SUPPORTED_NIC;
  if (state)
    header[at] |= kAsfEnableBit;
  else
    header[at] &= static_cast<uint8_t>(~kAsfEnableBit);
  uint8_t* m = header + VT_FW_MANUFACT_OFFSET;
  PutLe32(m + VT_FW_MANUFACT_CRC_LEN, Crc(m, VT_FW_MANUFACT_CRC_LEN));
  uint32_t s = Wt3WriteEeprom(adapter, VT_FW_MANUFACT_OFFSET, m, kManufactWriteLen);
  if (s != VTMAPI_OK) return s;
  // The management processor rereads the setting when it starts.
  if (HasAPE(adapter) && (IsAPERunning(adapter) != 0) != (state != 0)) return ResetAPE(adapter);
  return VTMAPI_OK;
}
