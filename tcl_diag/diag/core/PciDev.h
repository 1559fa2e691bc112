// PCI functions of the host with a copy of their configuration space, and
// their names from the system's pci.ids or the maker's own ids file.
//
// The list is read at every build of the adapter lists from
// /proc/bus/pci/devices; a function that is not in domain 0 is found in
// /sys/bus/pci/devices (listed once per build and indexed by bus address).
// Configuration spaces are read through the driver seam.
#ifndef VTDM_CORE_PCI_DEV_H
#define VTDM_CORE_PCI_DEV_H

#include "TslyList.h"

#include <cstddef>
#include <cstdint>

struct _ADAPTER_INFO;

// Length of the ids file paths and the module path texts.
constexpr size_t kPciIdsPathLen = 512;

// One PCI function, held by value in the list (pci_dev_list of tmapi).
struct pci_dev {
  uint16_t vendor_id;
  uint16_t device_id;
  uint16_t bus_num;
  uint8_t dev_num;
  uint8_t func_num;
  uint32_t irq;
  uint8_t config[256];      // zero beyond what was read
  uint32_t config_size;     // 256 for the maker's vendor ids, 64 for others
  uint64_t base_addr[6];
  uint64_t size[6];
  uint64_t rom_base_addr;
  uint64_t rom_size;
  uint32_t domain_num;      // 0 unless found by the domain probe
};

// Process-wide module paths (GetInstallationPath).
extern char gpInstallationPath[kPciIdsPathLen];
extern char gpModuleNamePath[kPciIdsPathLen];

// The last PCI domain the probe tries: 0xFFFF in the agent, 0x1FFFF in the
// command line utility (which sets it before the library starts).
extern uint32_t g_pciDomainProbeLast;

// The list (possibly empty), or null when its head cannot be allocated.
LIST* GetAllPciDevInfo();
// Fills domain_num and config of one record.
void GetPciCfgData(pci_dev* dev);
void FreePciDevList(LIST* list);
// The record of the adapter's domain, bus, device and function in
// tmapi.pci_dev_list, or null.
pci_dev* GetPciCfgInfo(const _ADAPTER_INFO* adapter);

// path: kPciIdsPathLen bytes. 1 with the path, or 0 (path emptied).
int FindPciIdsFile(char* path);
int FindZV2PciIdsFile(char* path);
// The maker's ids file: looked for once per discovery (DiscoveryCache.h),
// each time outside one.
int FindTslyPciIdsFile(char* path);
void GetInstallationPath();

// Vendor and product name of a function. 0, or -1 when no ids file is given
// (the "Unknown vendor"/"Unknown device" names are written then). The lookup
// stays inside the vendor's section of the file.
int GetProdInfo(const pci_dev* dev, const char* sysIdsFile, const char* makerIdsFile, char* vendorOut,
                size_t vendorSize, char* productOut, size_t productSize, int flag);
// 1 with the subsystem name (newline included) when the subsystem lines after
// deviceLine hold subVendor/subDevice, else 0.
int CheckSubvendorId(const char* idsFile, int deviceLine, uint16_t subVendor, uint16_t subDevice, char* out,
                     size_t outSize);

// pci_base_addr and pci_base_addr2 from the function's sysfs "resource".
void GetPciBaseAddr(_ADAPTER_INFO* adapter);
// The chip revision value to report.
uint32_t MapChipRev(_ADAPTER_INFO* adapter);
// The record's PCIe link codes from the PCI Express link status register:
// pcie_speed 25, 50 or 80 (hundreds of Mb/s per lane of generations 1 to 3;
// 0 for any other speed) and pcie_width 3, 4, 5, 6, 8 or 9 for x1, x2, x4,
// x8, x16 or x32 (any other width leaves it as it was).
void SetPcieLinkCodes(_ADAPTER_INFO* adapter, uint32_t linkStatus);

#endif
