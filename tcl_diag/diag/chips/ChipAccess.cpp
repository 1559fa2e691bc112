#include "ChipAccess.h"

#include "AdapterInfo.h"
#include "DiscoveryCache.h"
#include "DriverSeam.h"
#include "Ethtool.h"
#include "VtmapiLog.h"
#include "VtmapiStatus.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/mman.h>
#include <vector>

namespace vtdm {
namespace chips {
namespace {

constexpr uint64_t kPageSize = 4096;
constexpr size_t kChipAccessAnswerMax = 64;

}  // namespace

uint64_t RegisterWindowBase(const _ADAPTER_INFO* a) {
  if (a->pci_base_addr != 0) return a->pci_base_addr;
  // Without the sysfs resource address: the register windows of these chips
  // are 64-bit BARs, whose upper half is the next configuration dword.
  return (static_cast<uint64_t>(a->mem_base_high) << 32 | a->mem_base_low) & ~0xFull;
}

bool ReadRegisterMapped(const _ADAPTER_INFO* adapter, uint32_t offset, uint32_t* value) {
  uint64_t base = RegisterWindowBase(adapter);
  if (base == 0) return false;
  uint64_t addr = base + offset;
  uint64_t page = addr & ~(kPageSize - 1);
  constexpr int kFlags = O_RDONLY | O_SYNC;
  // A page this discovery mapped already is read again without opening
  // anything; one mapped now stays with the discovery.
  MemWindow* w = vtdisc::KeptRegisterPage(kFlags, page, kPageSize, PROT_READ);
  if (w == nullptr) {
    vtdm::DriverHandle hGuard = vtdm::OpenNode("/dev/mem", kFlags);
    const int h = hGuard.Get();
    if (h < 0) return false;
    std::unique_ptr<MemWindow> own = GetDriver().Map(h, page, kPageSize, PROT_READ, MAP_SHARED);
    if (own == nullptr) return false;
    w = vtdisc::KeepRegisterPage(kFlags, page, kPageSize, PROT_READ, &own);
    if (own != nullptr) {
      *value = own->Read32(static_cast<size_t>(addr - page));
      return true;
    }
  }
  *value = w->Read32(static_cast<size_t>(addr - page));
  return true;
}

uint32_t DebugfsCommand(const std::string& node, const std::string& command, std::string* answer) {
  Driver& drv = GetDriver();
  vtdm::DriverHandle hGuard = vtdm::OpenNode(node, O_RDWR);
  const int h = hGuard.Get();
  if (h < 0) return VTMAPI_DRIVER_COMMUNICATE_ERROR;
  uint32_t status = 0;
  if (drv.Pwrite(h, command.data(), command.size(), 0) != static_cast<ssize_t>(command.size())) {
    status = VTMAPI_DRIVER_COMMUNICATE_ERROR;
  } else if (answer != nullptr) {
    char buf[kChipAccessAnswerMax + 1] = {};
    ssize_t n = drv.Pread(h, buf, kChipAccessAnswerMax, 0);
    if (n < 0)
      status = VTMAPI_DRIVER_COMMUNICATE_ERROR;
    else
      answer->assign(buf, static_cast<size_t>(n));
  }
  return status;
}

uint32_t ReadRegisterDebugfs(const std::string& node, uint32_t offset, uint32_t* value) {
  char cmd[48];
  snprintf(cmd, sizeof cmd, "reg_read 0x%X \n", offset);
  std::string answer;
  uint32_t s = DebugfsCommand(node, cmd, &answer);
  if (s == 0) *value = static_cast<uint32_t>(atoi(answer.c_str()));
  return s;
}

std::string Kzx2xDebugfsNode(const _ADAPTER_INFO* a, const char* file) {
  char path[128];
  snprintf(path, sizeof path, "/sys/kernel/debug/kzx2x/%04x:%02x:%02x.%x/%s", a->domain_no & 0xFFFF,
           a->bus_no & 0xFF, a->device_no & 0x1F, a->function_no & 0x7, file);
  return path;
}

std::string OzdDebugfsNode(const _ADAPTER_INFO* a, const char* file) {
  char path[128];
  snprintf(path, sizeof path, "/sys/kernel/debug/ozd/%02x:%02x.%x/%s", a->bus_no & 0xFF,
           a->device_no & 0x1F, a->function_no & 0x7, file);
  return path;
}

uint32_t ReadNvram(_ADAPTER_INFO* adapter, uint32_t offset, void* buf, uint32_t len) {
  std::vector<uint8_t> req(sizeof(ethtool_eeprom) + len, 0);
  ethtool_eeprom e{};
  e.cmd = ETHTOOL_GEEPROM;
  e.offset = offset;
  e.len = len;
  memcpy(req.data(), &e, sizeof e);
  ifreq envelope{};
  size_t n = strnlen(adapter->service_name, IFNAMSIZ);
  if (n >= IFNAMSIZ) return VTMAPI_READ_EEPROM_FAILED;
  memcpy(envelope.ifr_name, adapter->service_name, n);
  envelope.ifr_data = reinterpret_cast<char*>(req.data());
  if (send_ethtool_ioctl(adapter, &envelope) < 0) return VTMAPI_READ_EEPROM_FAILED;
  memcpy(buf, req.data() + sizeof e, len);
  return 0;
}

void CopyField(char* dst, size_t size, const char* src) {
  if (size == 0) return;
  size_t n = strnlen(src, size - 1);
  memcpy(dst, src, n);
  dst[n] = '\0';
}

}  // namespace chips
}  // namespace vtdm
