// The platform's ASF tables: the system UUID from the SMBIOS tables and the
// ASF! table of ACPI, both read from copies of physical memory.
#include "VtmapiService.h"

#include "Vtmapi.h"
#include "VtmapiLock.h"
#include "VtmapiLog.h"

#include <new>
#include <vector>

namespace {

constexpr uint64_t kBiosBase = 0xE0000;
constexpr uint32_t kBiosLength = 0x20000;       // 0xE0000 to 0xFFFFF
constexpr uint32_t kSmbiosWindow = 0x10000;     // its upper half, 0xF0000 to 0xFFFFF
constexpr uint64_t kEbdaPointer = 0x40E;        // real-mode segment of the extended BIOS data area
constexpr uint32_t kEbdaLength = 1024;

const char* const kFn = "VtmapiGetSystemASFTables";

// A zeroed buffer filled from physical memory: 0, 1 (no memory) or the
// read's status (logged with the address and length, and eol).
VTMAPI_STATUS ReadBios(uint64_t address, uint32_t length, std::vector<uint8_t>* out, const char* eol) {
  try {
    out->assign(length, 0);
  } catch (const std::bad_alloc&) {
    LogMsg(VTMAPI_LOG_DEBUG, "%s() return VTMAPI_MEMALLOC", kFn);
    return VTMAPI_MEMALLOC;
  }
  VTMAPI_STATUS st = VtmapiGetBIOS(address, out->data(), length);
  if (st != VTMAPI_OK)
    LogMsg(VTMAPI_LOG_DEBUG, "%s() VtmapiGetBIOS() failed at addr(%016llX) len(%lu) ret(%lu)%s", kFn,
           static_cast<unsigned long long>(address), static_cast<unsigned long>(length),
           static_cast<unsigned long>(st), eol);
  return st;
}

}  // namespace

VTMAPI_STATUS VtmapiGetSystemASFTables(Vt_ASF_TABLE* table) {
  LogMsg(VTMAPI_LOG_INFO, "Enter VtmapiGetSystemASFTables()");
  {
    LibraryLock lock(tmapi.lock_id);
    if (VtmapiIsInitialized() != VTMAPI_OK) {
      lock.Leave();
      LogMsg(VTMAPI_LOG_INFO, "%s() return VTMAPI_VTMAPI_NOT_INITIALIZED", kFn);
      return VTMAPI_VTMAPI_NOT_INITIALIZED;
    }
  }
  if (table == nullptr) return VTMAPI_INVALID_PARAMETER;
  Vt_SYSTEM_ASF_TABLE* asf = &table->head;
  if (asf->Version < 4 || asf->Version > 8) {
    LogMsg(VTMAPI_LOG_DEBUG, "%s() return VTMAPI_UNSUPPORTED_VERSION", kFn);
    return VTMAPI_UNSUPPORTED_VERSION;
  }
  std::vector<uint8_t> bios;
  if (VTMAPI_STATUS st = ReadBios(kBiosBase, kBiosLength, &bios, "")) return st;
  if (!ScanSMBios(asf, bios.data() + (kBiosLength - kSmbiosWindow), kSmbiosWindow,
                  kBiosBase + (kBiosLength - kSmbiosWindow))) {
    LogMsg(VTMAPI_LOG_DEBUG, "%s() ScanSMBios() failed!", kFn);
    return VTMAPI_NO_SYSTEM_UUID;
  }
  uint32_t asfFound = 0;
  int root = ScanACPI(asf, bios.data(), kBiosLength, kBiosBase, &asfFound);
  if (!root) {
    // The root pointer may lie in the first kilobyte of the extended BIOS
    // data area, whose segment the BIOS data area holds.
    std::vector<uint8_t> segment;
    if (VTMAPI_STATUS st = ReadBios(kEbdaPointer, 2, &segment, "")) return st;
    const uint64_t ebda = static_cast<uint64_t>(segment[0] | segment[1] << 8) * 16;
    std::vector<uint8_t> area;
    if (VTMAPI_STATUS st = ReadBios(ebda, kEbdaLength, &area, "\n")) return st;
    root = ScanACPI(asf, area.data(), kEbdaLength, ebda, &asfFound);
  }
  if (!root) {
    LogMsg(VTMAPI_LOG_DEBUG, "%s() no ACPI table found.\n", kFn);
    return VTMAPI_NO_ASF_TABLES;
  }
  if (!asfFound) {
    LogMsg(VTMAPI_LOG_DEBUG, "%s() no ASF table found.\n", kFn);
    return VTMAPI_NO_ASF_TABLES;
  }
  PrintASFTables(asf);
  LogMsg(VTMAPI_LOG_INFO, "%s() return VTMAPI_OK", kFn);
  return VTMAPI_OK;
}
