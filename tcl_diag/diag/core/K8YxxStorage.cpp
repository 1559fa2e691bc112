// Zr4 storage functions: iSCSI ("ozdi") and FCoE ("ozdf") PCI functions
// without a network interface of their own, one record per SCSI host.
#include "StorageChildren.h"

#include "ChipFamily.h"
#include "CoreText.h"
#include "Discovery.h"
#include "DriverSeam.h"
#include "PciDev.h"
#include "StorageFiles.h"
#include "SysRoot.h"
#include "SysfsReaders.h"
#include "VtmapiLog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>

namespace {

constexpr size_t kConfigReadSize = 1024;
constexpr size_t kPcieLinkDword = 0xBC;  // PCIe link control and status of these devices

uint32_t HexFile(const std::string& dir, const char* file) {
  return static_cast<uint32_t>(strtoul(storage::FirstLine(dir, file).c_str(), nullptr, 16));
}

uint32_t Dword(const uint8_t* cfg, size_t offset) {
  return static_cast<uint32_t>(cfg[offset]) | (static_cast<uint32_t>(cfg[offset + 1]) << 8) |
         (static_cast<uint32_t>(cfg[offset + 2]) << 16) | (static_cast<uint32_t>(cfg[offset + 3]) << 24);
}

// Identity, BARs and PCIe link from the function's configuration space.
void ReadConfigSpace(ADAPTER_INFO* a, const std::string& dir) {
  uint8_t cfg[kConfigReadSize] = {};
  vtdm::Driver& drv = vtdm::GetDriver();
  vtdm::DriverHandle hGuard = vtdm::OpenNode(dir + "/config", O_RDONLY);
  const int h = hGuard.Get();
  if (h < 0) return;
  ssize_t n = drv.Pread(h, cfg, sizeof cfg, 0);
  hGuard.Reset();
  if (n <= 0) return;
  a->revision = cfg[0x08];
  a->irq = cfg[0x3C];
  a->mem_base_low = Dword(cfg, 0x10) & ~0xFu;
  a->mem_base_high = Dword(cfg, 0x14) & ~0xFu;
  a->mem_base_low2 = Dword(cfg, 0x18) & ~0xFu;
  a->mem_base_high2 = Dword(cfg, 0x1C) & ~0xFu;
  SetPcieLinkCodes(a, Dword(cfg, kPcieLinkDword) >> 16);
}

void ModuleVersion(ADAPTER_INFO* a, const char* module) {
  std::string version = storage::FirstLine(std::string("/sys/module/") + module, "version");
  FormatField(a->adapter.driver_version, sizeof a->adapter.driver_version, "%s", version.c_str());
}

void NameStorageFunction(ADAPTER_INFO* a, const char* kind) {
  char device_name[512] = {};
  ReadDataFromPciIds(static_cast<uint16_t>(a->vendor_id), static_cast<uint16_t>(a->device_id), device_name);
  device_name[strcspn(device_name, "\n")] = '\0';
  if (a->revision != 0)
    FormatField(a->adapter.title, sizeof a->adapter.title, "%s %s Adapter (Revision %x)", device_name, kind,
             a->revision);
  else
    FormatField(a->adapter.title, sizeof a->adapter.title, "%s %s Adapter", device_name, kind);
  FormatField(a->adapter.description, sizeof a->adapter.description, "%s %s Adapter", device_name, kind);
}

}  // namespace

void DetectK8YxxStorageAdapters(const char* driver, int is_iscsi) {
  const std::string drv_dir = std::string("/sys/bus/pci/drivers/") + driver;
  DIR* dir = opendir(vtdm::RootPath(drv_dir).c_str());
  if (dir == nullptr) return;
  while (struct dirent* e = readdir(dir)) {
    DIR* fn = opendir(vtdm::RootPath(drv_dir + "/" + e->d_name).c_str());
    if (fn == nullptr) continue;
    while (struct dirent* h = readdir(fn)) {
      if (strstr(h->d_name, "host") != nullptr) FillK8YxxStorageAdapterData(e->d_name, h->d_name, is_iscsi);
    }
    closedir(fn);
  }
  closedir(dir);
}

void FillK8YxxStorageAdapterData(const char* pci, const char* host, int is_iscsi) {
  ADAPTER_INFO* a = AllocateAdapter();
  if (a == nullptr) {
    LogMsg(VTMAPI_LOG_DEBUG, "FillAdapterData() memory allocation failed");
    return;
  }
  FormatField(a->service_name, sizeof a->service_name, "%s", host);
  const std::string dir = std::string(is_iscsi ? "/sys/bus/pci/drivers/ozdi/" : "/sys/bus/pci/drivers/ozdf/") + pci;
  a->vendor_id = HexFile(dir, "vendor");
  a->device_id = HexFile(dir, "device");
  a->subsystem_vendor_id = HexFile(dir, "subsystem_vendor");
  a->subsystem_id = HexFile(dir, "subsystem_device");
  FormatField(a->manufacturer, sizeof a->manufacturer, "Veltrin Corporation");
  unsigned domain = 0, bus = 0, device = 0;
  int function = 0;
  if (sscanf(pci, "%x : %x : %x . %d", &domain, &bus, &device, &function) == 4) {
    a->domain_no = domain;
    a->bus_no = bus;
    a->device_no = device;
    a->function_no = static_cast<uint32_t>(function);
  }
  a->duplex_mode = 2;
  ReadConfigSpace(a, dir);

  a->adapter.nic_type = VT_NIC_K8YXX;
  if (is_iscsi) {
    a->flags |= VTMAPI_ISCSI_FUNC;
    FormatField(a->driver_name, sizeof a->driver_name, "ozdi");
    storage::ParseMac(storage::FirstLine(std::string("/sys/class/iscsi_host/") + host, "hwaddress"),
                      a->iscsi_mac_addr);
    NameStorageFunction(a, "iSCSI");
    FormatField(a->adapter.product_name, sizeof a->adapter.product_name, "ozdi");
    ModuleVersion(a, "ozdi");
  } else {
    a->flags |= VTMAPI_FCOE_FUNC;
    FormatField(a->fcoe_host_name, sizeof a->fcoe_host_name, "%s", host);
    FormatField(a->driver_name, sizeof a->driver_name, "ozdf");
    const std::string fc = std::string("/sys/class/fc_host/") + host;
    storage::HexTextToBytes(a->fcoe_wwn_node_name, storage::FirstLine(fc, "node_name").c_str(),
                            sizeof a->fcoe_wwn_node_name);
    storage::HexTextToBytes(a->fcoe_wwn_port_name, storage::FirstLine(fc, "port_name").c_str(),
                            sizeof a->fcoe_wwn_port_name);
    NameStorageFunction(a, "FCoE");
    FormatField(a->adapter.product_name, sizeof a->adapter.product_name, "ozdf");
    ModuleVersion(a, "ozdf");
    storage::ParseMac(storage::FirstLine(std::string("/sys/class/scsi_host/") + host, "fcoe_mac"), a->fcoe_mac_addr);
  }

  a->adapter.driver_loaded = 1;
  if (auto update = FamilyOf(a)->hooks.update_adapter_info) update(a);
  GetSpecialDevInfo(a, nullptr);
  UpdateK8YXXStorageLinkStateAndSpeed(a);

  AppendAdapterList(a, &tmapi.phy_list, &tmapi.phy_list_tail);
  TakeNextHandle(a, 1);
  LogMsg(VTMAPI_LOG_DEBUG, "handle = %d, handle_count = %d\n", static_cast<int>(a->handle),
         static_cast<int>(tmapi.handle_count));
}
