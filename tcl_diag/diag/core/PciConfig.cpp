// The PCI configuration space of a function, opened and accessed through the
// driver seam.
#include "RegAccess.h"

#include "DriverSeam.h"
#include "VtmapiLog.h"
#include "VtmapiStatus.h"

#include <cstdio>

int open_device(uint32_t domain, uint32_t bus, uint32_t device, uint32_t function, int flags) {
  vtdm::Driver& drv = vtdm::GetDriver();
  char path[96];
  snprintf(path, sizeof path, "/sys/bus/pci/devices/%04x:%02x:%02x.%x/config", domain & 0xFFFF,
           bus & 0xFF, device & 0x1F, function & 0x7);
  int h = drv.Open(path, flags);
  if (h >= 0) return h;
  snprintf(path, sizeof path, "/proc/bus/pci/%02x/%02x.%x", bus & 0xFF, device & 0x1F,
           function & 0x7);
  return drv.Open(path, flags);
}

uint32_t vt_read_pci_config(int handle, uint32_t offset, void* value4) {
  if (vtdm::GetDriver().Pread(handle, value4, 4, offset) != 4) {
    LogMsg(VTMAPI_LOG_DEBUG, "vt_read_pci_config() read() failed");
    return VTMAPI_READ_PCI_CONFIG_FAILED;
  }
  return 0;
}

uint32_t vt_write_pci_config(int handle, uint32_t offset, uint32_t value) {
  if (vtdm::GetDriver().Pwrite(handle, &value, 4, offset) != 4) {
    LogMsg(VTMAPI_LOG_DEBUG, "vt_write_pci_config() write() failed");
    return VTMAPI_WRITE_REGISTER_FAILED;
  }
  return 0;
}
