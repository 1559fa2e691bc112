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

uint32_t FirstGenMgmtBe32(const uint8_t* b) {
  return static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 |
         static_cast<uint32_t>(b[2]) << 8 | b[3];
}
// The byte holding the port's enable bit, or 0 for a port without a word
// in the first manufacturing region.
uint32_t EnableByte(const _ADAPTER_INFO* adapter) {
  if (adapter->port_id == 0) return kFeatureConfigPort0 + 3;
  if (adapter->port_id == 1) return kFeatureConfigPort1 + 3;
  return 0;
}

}  // namespace

uint32_t NvmLe32(const uint8_t* b) {
  return static_cast<uint32_t>(b[3]) << 24 | static_cast<uint32_t>(b[2]) << 16 |
         static_cast<uint32_t>(b[1]) << 8 | b[0];
}
void NvmPutLe32(uint8_t* b, uint32_t v) {
  b[0] = static_cast<uint8_t>(v), b[1] = static_cast<uint8_t>(v >> 8);
  b[2] = static_cast<uint8_t>(v >> 16), b[3] = static_cast<uint8_t>(v >> 24);
}
uint32_t NvmCrc32(const uint8_t* p, uint32_t n) { return static_cast<uint32_t>(crc32(0L, p, n)); }

NvmDirEntry FindNvmDirEntry(const uint8_t* header, uint32_t type) {
  NvmDirEntry e;
  for (uint32_t i = 0; i < kNvmDirEntries; ++i) {
    const uint8_t* w = header + kNvmDirOffset + i * kNvmDirEntrySize;
    const uint32_t typeLen = FirstGenMgmtBe32(w + 4);
    if ((typeLen >> 24) != type || FirstGenMgmtBe32(w + 8) == 0) continue;
    e.found = true;
    e.index = i;
    e.length = (typeLen & 0x3FFFFF) * 4;
    e.offset = FirstGenMgmtBe32(w + 8);
    return e;
  }
  return e;
}

uint32_t GetNvramAsfReady(_ADAPTER_INFO* adapter, uint8_t* header) {
  uint32_t s = Wt3ReadEeprom(adapter, 0, header, kNvramHeaderLen);
  if (s != VTMAPI_OK) return s;
  if (FirstGenMgmtBe32(header) != VT_FW_BOOTSTRAP_MAGIC || NvmLe32(header + VT_FW_BOOTSTRAP_CRC_LEN) != NvmCrc32(header, VT_FW_BOOTSTRAP_CRC_LEN) ||
      NvmLe32(header + VT_FW_MANUFACT_OFFSET + VT_FW_MANUFACT_CRC_LEN) !=
          NvmCrc32(header + VT_FW_MANUFACT_OFFSET, VT_FW_MANUFACT_CRC_LEN)) {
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
  NvmPutLe32(m + VT_FW_MANUFACT_CRC_LEN, NvmCrc32(m, VT_FW_MANUFACT_CRC_LEN));
  uint32_t s = Wt3WriteEeprom(adapter, VT_FW_MANUFACT_OFFSET, m, kManufactWriteLen);
  if (s != VTMAPI_OK) return s;
  // The management processor rereads the setting when it starts.
  if (HasAPE(adapter) && (IsAPERunning(adapter) != 0) != (state != 0)) return ResetAPE(adapter);
  return VTMAPI_OK;
}

// ---- Management firmware images -------------------------------------------------

namespace {

void PutBe32(uint8_t* b, uint32_t v) {
  b[0] = static_cast<uint8_t>(v >> 24), b[1] = static_cast<uint8_t>(v >> 16);
  b[2] = static_cast<uint8_t>(v >> 8), b[3] = static_cast<uint8_t>(v);
}

// Whether an image lies inside the NVRAM, computed without overflow.
bool InsideNvram(const _ADAPTER_INFO* adapter, uint32_t offset, uint32_t length) {
  const uint64_t end = static_cast<uint64_t>(offset) + length;
  return adapter->nvram_size == 0 || end <= adapter->nvram_size;
}

}  // namespace

uint32_t GetMgmtImageLen(_ADAPTER_INFO* adapter, uint32_t type, uint8_t* header, NvmDirEntry* entry) {
  uint32_t s = GetNvramAsfReady(adapter, header);
  if (s != VTMAPI_OK) return s;
  *entry = FindNvmDirEntry(header, type);
  if (entry->found && !InsideNvram(adapter, entry->offset, entry->length)) {
    LogMsg(VTMAPI_LOG_DEBUG, "GetMgmtImageLen() image type %u at 0x%08X of %u bytes passes the NVRAM end", type,
           entry->offset, entry->length);
    return VTMAPI_EEPROM_CORRUPTED;
  }
  if (!entry->found) entry->length = 0;
  return VTMAPI_OK;
}

uint32_t GetMgmtWebDataLen(_ADAPTER_INFO* adapter, uint8_t* header, NvmDirEntry* entry) {
  return GetMgmtImageLen(adapter, kNvmDirTypeApeWebData, header, entry);
}

uint32_t GetMgmtDataLen(_ADAPTER_INFO* adapter, uint8_t* header, NvmDirEntry* entry) {
  return GetMgmtImageLen(adapter, kNvmDirTypeApeData, header, entry);
}

uint32_t GetMgmtCfgLen(_ADAPTER_INFO* adapter, uint8_t* header, NvmDirEntry* entry) {
  uint32_t s = GetMgmtImageLen(adapter, HasAPE(adapter) ? kNvmDirTypeApeCfg : kNvmDirTypeAsfCfg, header, entry);
  if (s != VTMAPI_OK) return s;
  return entry->found ? VTMAPI_OK : VTMAPI_DATA_NOT_FOUND;
}

uint32_t GetMgmtCfg(_ADAPTER_INFO* adapter, uint8_t* buffer, uint32_t bufferLen) {
  uint8_t header[kNvramHeaderLen];
  NvmDirEntry e;
  uint32_t s = GetMgmtCfgLen(adapter, header, &e);
  if (s != VTMAPI_OK) return s;
  if (bufferLen < e.length) return VTMAPI_BUFSHORT;
  return Wt3ReadEeprom(adapter, e.offset, buffer, e.length);
}

uint32_t SetMgmtCfg(_ADAPTER_INFO* adapter, const uint8_t* data, uint32_t length) {
  uint8_t header[kNvramHeaderLen];
  NvmDirEntry e;
  uint32_t s = GetMgmtCfgLen(adapter, header, &e);
  if (s != VTMAPI_OK) return s;
  if (length < e.length) return VTMAPI_BUFSHORT;
  return Wt3WriteEeprom(adapter, e.offset, data, e.length);
}

uint32_t DirWrite(_ADAPTER_INFO* adapter, uint32_t type, const uint8_t* data, uint32_t length) {
  uint8_t header[kNvramHeaderLen];
  uint32_t s = GetNvramAsfReady(adapter, header);
  if (s != VTMAPI_OK) return s;
  const NvmDirEntry old = FindNvmDirEntry(header, type);
  if (old.found && old.length == length && InsideNvram(adapter, old.offset, length))
    return Wt3WriteEeprom(adapter, old.offset, data, length);
  // A new place: after the end of every image the directory and the
  // bootstrap name, in a free entry (or the image's own).
  uint64_t end = static_cast<uint64_t>(FirstGenMgmtBe32(header + 12)) + static_cast<uint64_t>(FirstGenMgmtBe32(header + 8)) * 4;
  int32_t slot = old.found ? static_cast<int32_t>(old.index) : -1;
  for (uint32_t i = 0; i < kNvmDirEntries; ++i) {
    const uint8_t* w = header + kNvmDirOffset + i * kNvmDirEntrySize;
    const uint32_t offset = FirstGenMgmtBe32(w + 8);
    if (offset == 0) {
      if (slot < 0) slot = static_cast<int32_t>(i);
      continue;
    }
    const uint64_t e = static_cast<uint64_t>(offset) + (FirstGenMgmtBe32(w + 4) & 0x3FFFFF) * 4ull;
    if (e > end) end = e;
  }
  if (slot < 0) return VTMAPI_DIR_FULL;
  end = (end + 3) & ~3ull;
  if (adapter->nvram_size == 0 || end + length > adapter->nvram_size) return VTMAPI_NVRAM_FULL;
  s = Wt3WriteEeprom(adapter, static_cast<uint32_t>(end), data, length);
  if (s != VTMAPI_OK) return s;
  uint8_t entry[kNvmDirEntrySize];
  PutBe32(entry, 0);
  PutBe32(entry + 4, type << 24 | ((length / 4) & 0x3FFFFF));
  PutBe32(entry + 8, static_cast<uint32_t>(end));
  return Wt3WriteEeprom(adapter, kNvmDirOffset + static_cast<uint32_t>(slot) * kNvmDirEntrySize, entry, sizeof entry);
}
