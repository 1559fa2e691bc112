// See DeviceAccessFallback.h.
#include "DeviceAccessFallback.h"

#include "AdapterInfo.h"
#include "DriverSeam.h"
#include "IfiInfo.h"
#include "SysRoot.h"
#include "SysfsReaders.h"
#include "VtmapiLog.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

int ReadTqmReg(_ADAPTER_INFO* adapter, uint32_t offset, uint32_t* value) {
  if (adapter == nullptr || value == nullptr) return 0;
  uint32_t up = 0;
  GetIfconfigInfo(adapter->service_name, &up);
  if (!up && !IsDeviceInD0State(adapter)) {
    LogMsg(VTMAPI_LOG_INFO, "ReadTqmReg(): device is DOWN, can NOT access register through BAR.\n");
    return 0;
  }
  vtdm::Driver& drv = vtdm::GetDriver();
  int mem = drv.Open("/dev/mem", O_RDWR | O_SYNC);
  if (mem < 0) return 0;
  const uint64_t page = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
  const uint64_t base = adapter->pci_base_addr != 0 ? adapter->pci_base_addr : adapter->mem_base_low;
  const uint64_t page_base = (offset / page) * page;
  std::unique_ptr<vtdm::MemWindow> window =
      drv.Map(mem, base + page_base, static_cast<size_t>(page), PROT_READ | PROT_WRITE, MAP_SHARED);
  if (!window) {
    drv.Close(mem);
    return 0;
  }
  const uint32_t in_page = static_cast<uint32_t>(offset - page_base);
  *value = window->Read32(in_page);
  LogMsg(VTMAPI_LOG_DEBUG, "ReadTqmReg() %s reg_id=0x%x, uData=%x\n", adapter->service_name, in_page, *value);
  window.reset();
  drv.Close(mem);
  return 1;
}

int NicUseNVRAM(_ADAPTER_INFO* adapter) { return adapter != nullptr ? 1 : 0; }

int GetDrvInfo(_ADAPTER_INFO* adapter, void* block, uint32_t size) {
  if (adapter == nullptr || block == nullptr) return 0;
  memset(block, 0, size);
  std::string path = vtdm::RootPath(std::string("/proc/net/nicinfo/") + adapter->service_name + ".info");
  FILE* f = fopen(path.c_str(), "r");
  if (f == nullptr) return 0;
  fclose(f);
  return 1;
}
