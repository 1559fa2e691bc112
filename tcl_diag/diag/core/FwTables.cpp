// The iSCSI boot firmware table and the PCI interrupt routing table, read
// from physical memory through the driver seam, and the adapter's service name.
#include "FwTables.h"

#include "AdapterInfo.h"
#include "DriverSeam.h"
#include "StorageChildren.h"
#include "VtmapiLog.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/mman.h>
#include <vector>

namespace {

// iBFT and $PIR tables are shorter than their headers only when malformed.
constexpr uint32_t kIbftHeaderLen = 48;
constexpr size_t kPirHeaderLen = 32;
constexpr size_t kPirEntryLen = 16;

uint32_t FwTablesLe32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
uint16_t FwTablesLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

uint8_t FwTablesSum8(const uint8_t* p, size_t n) {
  uint8_t s = 0;
  for (size_t i = 0; i < n; ++i) s = static_cast<uint8_t>(s + p[i]);
  return s;
}

bool IsIbftSignature(const uint8_t* p) {
  return memcmp(p, "iBFT", 4) == 0 || memcmp(p, "BIFT", 4) == 0 || memcmp(p, "fBFT", 4) == 0;
}

// A valid $PIR header: signature, version 1.0, a size that is a multiple of
// 16 and at least the header.
bool IsPirHeader(const uint8_t* p) {
  uint16_t size = FwTablesLe16(p + 6);
  return memcmp(p, "$PIR", 4) == 0 && FwTablesLe16(p + 4) == 0x0100 && size % kPirEntryLen == 0 && size >= kPirHeaderLen;
}

void ApplySlots(const std::vector<uint8_t>& table) {
  size_t entries = (table.size() - kPirHeaderLen) / kPirEntryLen;
  for (ADAPTER_INFO* a = tmapi.phy_list; a != nullptr; a = a->next) {
    a->ui_number = static_cast<uint32_t>(-1);
    for (size_t i = 0; i < entries; ++i) {
      const uint8_t* e = &table[kPirHeaderLen + i * kPirEntryLen];
      if (e[0] != a->bus_no || (e[1] >> 3) != a->device_no) continue;
      a->ui_number = e[14] != 0 ? e[14] : static_cast<uint32_t>(-1);
      LogMsg(VTMAPI_LOG_INFO, "%s: slot %d\n", a->service_name, static_cast<int>(a->ui_number));
    }
  }
}

}  // namespace

uint32_t search_ibft(const uint8_t* window, size_t length) {
  if (window != nullptr) {
    for (size_t p = 0; p + 4 < length; p += 4) {
      if (!IsIbftSignature(window + p) || p + kIbftHeaderLen > length) continue;
      uint32_t len = FwTablesLe32(window + p + 4);
      // The whole table lies before the window's end, revision 1, sum 0.
      if (window[p + 8] != 1 || len < kIbftHeaderLen || len >= length - p) continue;
      if (FwTablesSum8(window + p, len) != 0) continue;
      uint8_t* copy = static_cast<uint8_t*>(malloc(len));
      if (copy == nullptr) return 1;
      LogMsg(VTMAPI_LOG_INFO, "search_ibft: allocated buffer at %p of length 0x%x\n", static_cast<void*>(copy), len);
      memcpy(copy, window + p, len);
      tmapi.ibft_loc = copy;
      return 0;
    }
  }
  tmapi.ibft_loc = nullptr;
  return 0;
}

uint32_t CheckIscsiBoot() {
  LogMsg(VTMAPI_LOG_INFO, "CheckIscsiBoot: enter\n");
  // A copy left by an earlier build of the lists is not needed any more.
  free(tmapi.ibft_loc);
  tmapi.ibft_loc = nullptr;
  vtdm::Driver& drv = vtdm::GetDriver();
  vtdm::DriverHandle hGuard = vtdm::OpenNode("/dev/mem", O_RDONLY);
  const int h = hGuard.Get();
  if (h < 0) {
    int e = errno;
    LogMsg(VTMAPI_LOG_INFO, "CheckIscsiBoot: Unable to open /dev/mem\n");
    LogMsg(VTMAPI_LOG_INFO, "CheckIscsiBoot: errno = %d, errmsg = %s\n", e, strerror(e));
    return 0;
  }
  uint32_t ret = 28;
  std::unique_ptr<vtdm::MemWindow> w = drv.Map(h, kIbftWindowBase, kIbftWindowLen, PROT_READ, MAP_PRIVATE);
  std::vector<uint8_t> copy(kIbftWindowLen);
  if (w != nullptr && w->Read(0, copy.data(), copy.size())) {
    ret = search_ibft(copy.data(), copy.size());
  } else {
    LogMsg(VTMAPI_LOG_INFO, "CheckIscsiBoot: Unable to do mmap()\n");
  }
  w.reset();
  LogMsg(VTMAPI_LOG_INFO, "CheckIscsiBoot: exit, tmapi.ibft_loc = %p, uRet = 0x%x\n",
         static_cast<void*>(tmapi.ibft_loc), ret);
  return ret;
}

int GetSlotNumber() {
  vtdm::Driver& drv = vtdm::GetDriver();
  vtdm::DriverHandle mem = vtdm::OpenNode("/dev/mem", O_RDONLY);
  const int h = mem.Get();
  if (h < 0) {
    int e = errno;
    LogMsg(VTMAPI_LOG_DEBUG, "GetSlotNumber() fopen() failed %d %s\n", e, strerror(e));
    return 0;
  }
  // The BIOS area is read once; the 16-byte steps search the copy.
  const size_t windowLen = static_cast<size_t>(kPirWindowEnd - kPirWindowBase);
  std::vector<uint8_t> area(windowLen);
  ssize_t got = drv.Pread(h, area.data(), area.size(), static_cast<off_t>(kPirWindowBase));
  size_t have = got > 0 ? static_cast<size_t>(got) : 0;
  int result = 0;
  bool stopped = false;
  std::vector<uint8_t> table;
  for (size_t off = 0; off < windowLen; off += kPirEntryLen) {
    if (off + kPirHeaderLen > have) {
      int e = errno;
      LogMsg(VTMAPI_LOG_DEBUG, "GetSlotNumber() fread() failed %d %s\n", e, strerror(e));
      stopped = true;
      break;
    }
    if (!IsPirHeader(&area[off])) continue;
    size_t size = FwTablesLe16(&area[off + 6]);
    table.assign(size, 0);
    ssize_t n = off + size <= have ? static_cast<ssize_t>(size)
                                   : drv.Pread(h, table.data(), size, static_cast<off_t>(kPirWindowBase + off));
    if (n != static_cast<ssize_t>(size)) {
      int e = errno;
      LogMsg(VTMAPI_LOG_DEBUG, "GetSlotNumber() fread() failed %d %s\n", e, strerror(e));
      stopped = true;
      break;
    }
    if (off + size <= have) memcpy(table.data(), &area[off], size);
    if (FwTablesSum8(table.data(), size) == 0) {
      LogMsg(VTMAPI_LOG_INFO, "Interrupt Routing Table found at %p\n",
             reinterpret_cast<void*>(static_cast<uintptr_t>(kPirWindowBase + off)));
      result = 1;
      break;
    }
  }
  if (result == 1) {
    ApplySlots(table);
  } else if (!stopped) {
    LogMsg(VTMAPI_LOG_DEBUG, "GetSlotNumber() Can't find the IRQ table in /proc/kcore\n");
  }
  if (mem.Reset() != 0) {
    int e = errno;
    LogMsg(VTMAPI_LOG_INFO, "GetSlotNumber() fclose() failed %d %s", e, strerror(e));
    result = 0;
  }
  return result;
}

uint32_t GetNicServiceName(_ADAPTER_INFO* adapter, char* buf, uint32_t length) {
  if (buf == nullptr) {
    LogMsg(VTMAPI_LOG_DEBUG, "GetNicServiceName(): service name buffer is NULL");
    return 5;
  }
  if (length > 0) buf[0] = '\0';
  if (adapter == nullptr) return 5;
  if (adapter->flags & VTMAPI_NO_MINIPORT) {
    LogMsg(VTMAPI_LOG_DEBUG, "GetNicServiceName(): miniport driver is not installed");
    return 15;
  }
  if (adapter->adapter.nic_type == VT_NIC_FCOE) UpdateFcoeServiceName(adapter);
  size_t need = strnlen(adapter->service_name, sizeof adapter->service_name) + 1;
  if (length < need) {
    LogMsg(VTMAPI_LOG_DEBUG, "GetNicServiceName(): service name buffer is too short");
    return 3;
  }
  memcpy(buf, adapter->service_name, need - 1);
  buf[need - 1] = '\0';
  LogMsg(VTMAPI_LOG_INFO, "GetNicServiceName() return VTMAPI_OK");
  return 0;
}
