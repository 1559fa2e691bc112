// See DeviceAccessFallback.h.
#include "DeviceAccessFallback.h"

#include "AdapterInfo.h"
#include "SysRoot.h"

#include <cstdio>
#include <cstring>
#include <string>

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
