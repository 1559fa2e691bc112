// Copies of the platform's BIOS memory (BIOS area, SMBIOS and ACPI tables)
// through "/dev/mem", read-only and mapped private. It touches no NIC and
// needs neither the library lock nor a started library.
#include "BiosMemory.h"

#include "DriverSeam.h"
#include "VtmapiLog.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/mman.h>
#include <unistd.h>

VTMAPI_STATUS VtmapiGetBIOS(uint64_t address, uint8_t* buffer, uint32_t length) {
  LogMsg(VTMAPI_LOG_INFO, "Enter VtmapiGetBIOS()");
  vtdm::Driver& drv = vtdm::GetDriver();
  vtdm::DriverHandle hGuard = vtdm::OpenNode("/dev/mem", O_RDONLY);
  const int h = hGuard.Get();
  if (h < 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetBIOS() open() /dev/mem failed! %s", strerror(errno));
    return VTMAPI_FILE_OPEN_FAILED;
  }
  long page = sysconf(_SC_PAGESIZE);
  uint64_t pageOffset = address % static_cast<uint64_t>(page > 0 ? page : 4096);
  // The mapping covers the whole range from the page start and is unmapped whole.
  std::unique_ptr<vtdm::MemWindow> w =
      drv.Map(h, address - pageOffset, static_cast<size_t>(length + pageOffset), PROT_READ, MAP_PRIVATE);
  if (w == nullptr || !w->Read(static_cast<size_t>(pageOffset), buffer, length)) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetBIOS() mmap() failed! %s", strerror(errno));
    return VTMAPI_MEM_MAP_FAILED;
  }
  w.reset();
  LogMsg(VTMAPI_LOG_INFO, "VtmapiGetBIOS() return VTMAPI_OK");
  return VTMAPI_OK;
}
