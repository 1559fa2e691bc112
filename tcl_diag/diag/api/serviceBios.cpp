// Copies of the platform's BIOS memory areas through "/dev/mem".
#include "ChipSupport.h"

#include "DriverSeam.h"
#include "VtmapiLog.h"
#include "VtmapiStatus.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/mman.h>

uint32_t VtmapiGetBIOS(uint64_t address, void* buffer, uint32_t length) {
  constexpr uint64_t kPage = 4096;
  vtdm::Driver& drv = vtdm::GetDriver();
  int h = drv.Open("/dev/mem", O_RDONLY);
  if (h < 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetBIOS() open() /dev/mem failed! %s", strerror(errno));
    return VTMAPI_FILE_OPEN_FAILED;
  }
  uint64_t start = address & ~(kPage - 1);
  uint64_t span = (address - start + length + kPage - 1) & ~(kPage - 1);
  std::unique_ptr<vtdm::MemWindow> w =
      drv.Map(h, start, static_cast<size_t>(span), PROT_READ, MAP_PRIVATE);
  if (w == nullptr || !w->Read(static_cast<size_t>(address - start), buffer, length)) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetBIOS() mmap() failed! %s", strerror(errno));
    drv.Close(h);
    return VTMAPI_MEM_MAP_FAILED;
  }
  w.reset();
  drv.Close(h);
  return VTMAPI_OK;
}
